#include "views/SearchConditions.h"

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
    const bool contains = kind == MatchKind::Contains;
    statement.where(
        QStringLiteral("TRIM(%1) %2 :%1")
            .arg(field, contains ? QStringLiteral("like") : QStringLiteral("=")),
        {{field, contains ? MatchPattern(input, MatchKind::Contains) : util::TrimBoth(input)}});
    return true;
}
