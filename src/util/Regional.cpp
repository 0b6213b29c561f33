/*
 * Keeps the short date format in one file-scope text shared by every caller, with "dd/MM/yyyy"
 * restored when it is set empty. The decimal separator is fixed.
 */
#include "util/Regional.h"

namespace {
const QString kDefaultFormat = QStringLiteral("dd/MM/yyyy");
QString g_format = kDefaultFormat;
} // namespace

namespace util {

QString ShortDateFormat()
{
    return g_format;
}

void SetShortDateFormat(const QString &fmt)
{
    g_format = fmt.isEmpty() ? kDefaultFormat : fmt;
}

QChar DateSeparator()
{
    // Returns the first non-letter of the format: "dd.MM.yyyy" gives '.'. A format of letters only
    // gives '/'.
    for (QChar c : g_format) {
        if (!c.isLetter())
            return c;
    }
    return QLatin1Char('/');
}

QChar DecimalSeparator()
{
    return QLatin1Char(',');
}

} // namespace util
