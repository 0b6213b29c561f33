#pragma once
// Conditions of the person searches of the census and of the electoral list, added to a view
// statement: how a typed text is matched, and the code fields compared without their stored
// blanks (N.I.E., N.I.A.).

#include "views/ViewStatement.h"

enum class MatchKind
{
    Initials,
    Contains,
    Exact
};

namespace views {

// The LIKE pattern of a text: "text%" for initials, "%text%" for contains, the text for exact.
QString MatchPattern(const QString &text, MatchKind kind);
// Exact: TRIM(field) equals the trimmed input; contains: TRIM(field) holds the input as typed.
// The parameter is named after the field. Nothing is added for a blank input (false).
bool AddTrimmedCondition(ViewStatement &statement, const QString &field, const QString &input,
                         MatchKind kind);
// TRIM(field) LIKE '%text%' (a..z and A..Z alike), the parameter named after the field;
// written with the program's trim_holds (store/TextFunctions.h) unless the text holds a LIKE
// wildcard.
void AddContainsCondition(ViewStatement &statement, const QString &field, const QString &text);

} // namespace views
