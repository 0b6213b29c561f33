/*
 * Builds the WHERE conditions of a person search from typed text: MatchPattern turns the text into
 * a LIKE pattern, and AddTrimmedCondition either compares trimmed values or hands contains matches
 * to AddContainsCondition, which uses trim_holds unless the text holds a wildcard.
 */
#include "views/SearchConditions.h"

#include "store/TextFunctions.h"
#include "util/TextUtils.h"

QString views::MatchPattern(const QString &text, MatchKind kind)
{
    switch (kind) {
    case MatchKind::Initials:
        return text + QLatin1Char('%');
    case MatchKind::Contains:
        return QLatin1Char('%') + text + QLatin1Char('%');
    case MatchKind::Exact:
        break;
    }
    return text;
}

bool views::AddTrimmedCondition(ViewStatement &statement, const QString &field,
                                const QString &input, MatchKind kind)
{
    if (util::IsBlank(input))
        return false;
    // Every kind other than Contains, Initials included, compares the trimmed input with
    // trim_equal; only Contains goes on to a pattern.
    if (kind != MatchKind::Contains)
        statement.where(QStringLiteral("trim_equal(%1, :%1, 0)").arg(field),
                        {{field, util::TrimBoth(input)}});
    else
        AddContainsCondition(statement, field, input);
    return true;
}

void views::AddContainsCondition(ViewStatement &statement, const QString &field,
                                 const QString &text)
{
    if (store::HoldsWithoutWildcards(text))
        statement.where(QStringLiteral("trim_holds(%1, :%1)").arg(field), {{field, text}});
    else
        statement.where(QStringLiteral("TRIM(%1) like :%1").arg(field),
                        {{field, MatchPattern(text, MatchKind::Contains)}});
}
