/*
 * Reads and writes dates. ParseDateOrZero trims the text and splits it at its first blank. It
 * reads the date with readDate, in the order and separator of the short date format, and the rest
 * with readTime, giving ZeroDate() at midnight when either fails. BirthDate builds its text and
 * goes the same way. DateText and DateFromText keep to a fixed dd/mm/yyyy whatever the regional
 * format.
 */
#include "util/DateUtils.h"

#include "util/Interaction.h"
#include "util/Regional.h"
#include "util/TextUtils.h"
#include "util/UtilTexts.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// A run of 1 to 4 ASCII digits as a number, or -1.
int smallNumber(const QString &text)
{
    // More than four characters are refused: "0031" gives 31, while "12345" and "3a" give -1.
    if (text.isEmpty() || text.size() > 4)
        return -1;
    int value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// Reads "h:m" or "h:m:s"; an invalid QTime when it is not a time of day.
QTime readTime(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 2 || parts.size() > 3)
        return QTime();
    const int h = smallNumber(parts.at(0));
    const int m = smallNumber(parts.at(1));
    const int s = parts.size() == 3 ? smallNumber(parts.at(2)) : 0;
    if (h < 0 || m < 0 || s < 0)
        return QTime();
    // QTime rejects an hour above 23 or a minute or second above 59, so "25:00" comes back
    // invalid.
    return QTime(h, m, s);
}

// Reads the date part in the order of the short date format (day, month, year letters).
QDate readDate(const QString &text)
{
    const QChar sep = util::DateSeparator();
    const QStringList fmtParts = util::ShortDateFormat().split(sep);
    const QStringList parts = text.split(sep);
    if (fmtParts.size() != 3 || parts.size() != 3)
        return QDate();
    int d = -1, m = -1, y = -1;
    for (int i = 0; i < 3; ++i) {
        const int value = smallNumber(parts.at(i));
        // A part's meaning is the first letter of its format part, lower-cased, with 'a' also
        // taken as the year. With "dd/MM/yyyy", "5/3/2024" gives day 5, month 3; with "MM/dd/yyyy"
        // the same text is 3 May.
        const QChar kind = fmtParts.at(i).isEmpty() ? QChar() : fmtParts.at(i).at(0).toLower();
        if (kind == QLatin1Char('d'))
            d = value;
        else if (kind == QLatin1Char('m'))
            m = value;
        else if (kind == QLatin1Char('y') || kind == QLatin1Char('a'))
            y = value;
    }
    // An unreadable part (-1), a zero, or a format part with another letter leaves a value below
    // 1. An impossible day such as 31/2 makes QDate invalid instead.
    if (d <= 0 || m <= 0 || y <= 0)
        return QDate();
    return QDate(y, m, d);
}

} // namespace

QDate util::BirthDate(const QString &day, const QString &month, const QString &year)
{
    if (ToIntOrZero(day) < 1)
        return QDate();
    const QChar sep = DateSeparator();
    return ParseDateOrZero(day + sep + month + sep + year).date();
}

QDate util::ZeroDate()
{
    return QDate(1899, 12, 30);
}

int util::DayOf(const QDate &d)
{
    return d.day();
}
int util::MonthOf(const QDate &d)
{
    return d.month();
}
int util::YearOf(const QDate &d)
{
    return d.year();
}
int util::HourOf(const QDateTime &dt)
{
    // An invalid or null time reads as 0; the same holds for minutes and seconds below.
    return dt.time().isValid() ? dt.time().hour() : 0;
}
int util::MinuteOf(const QDateTime &dt)
{
    return dt.time().isValid() ? dt.time().minute() : 0;
}
int util::SecondOf(const QDateTime &dt)
{
    return dt.time().isValid() ? dt.time().second() : 0;
}

QString util::WeekdayNameEs(const QDate &d)
{
    static const char *const kNames[] = {"Lunes",   "Martes", "Miércoles", "Jueves",
                                         "Viernes", "Sábado", "Domingo"};
    if (!d.isValid())
        return QString();
    // dayOfWeek runs from 1 (Monday) to 7 (Sunday); the names are decoded as UTF-8 because two of
    // them carry accents.
    return QString::fromUtf8(kNames[d.dayOfWeek() - 1]);
}

QString util::MonthNameEs(const QDate &d)
{
    static const char *const kNames[] = {"ENERO",      "FEBRERO", "MARZO",     "ABRIL",
                                         "MAYO",       "JUNIO",   "JULIO",     "AGOSTO",
                                         "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE"};
    if (!d.isValid())
        return QString();
    return QString::fromLatin1(kNames[d.month() - 1]);
}

int util::AgeInYears(const QDate &reference, const QDate &birth)
{
    int years = reference.year() - birth.year();
    const int months = reference.month() - birth.month();
    // Reference 10/05/2024 and birth 20/05/1990 give 34, and the earlier day makes 33. Within the
    // same year and month, an earlier day still gives 0.
    if (months == 0 && reference.day() < birth.day() && years != 0)
        --years;
    // Reference 01/03/2024 and birth 15/06/2000 give 24, less one for the month not yet reached:
    // 23.
    if (months < 0)
        --years;
    return years;
}

QDateTime util::ParseDateOrZero(const QString &text)
{
    const QDateTime zero(ZeroDate(), QTime(0, 0));
    const QString trimmed = TrimBoth(text);
    // "05/03/2024 14:30" splits into the date and "14:30", read as 14:30:00; with no blank the
    // time is midnight.
    const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    const QString timePart = blank < 0 ? QString() : TrimBoth(trimmed.mid(blank + 1));
    const QDate date = readDate(datePart);
    if (!date.isValid())
        return zero;
    QTime time(0, 0);
    if (!timePart.isEmpty()) {
        time = readTime(timePart);
        if (!time.isValid())
            return zero;
    }
    return QDateTime(date, time);
}

bool util::CheckDateFormat(Interaction &ui, bool show)
{
    // "dd/MM/yyyy" yields "YYYY" and passes; "dd/MM/yy" yields "YY" and fails.
    const QString year = util::ShortDateFormat().mid(6, 4).toUpper();
    if (year == QLatin1String("YYYY") || year == QLatin1String("AAAA"))
        return true;
    if (show) {
        ui.error(util::text::DateFormatTitle(), util::text::DateFormatWrong());
    }
    return false;
}

QString util::DateText(const QDate &d)
{
    if (!d.isValid())
        return QString();
    // 5 March 2024 gives "05/03/2024"; each part is zero-padded.
    return QStringLiteral("%1/%2/%3")
        .arg(d.day(), 2, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.year(), 4, 10, QLatin1Char('0'));
}

QDate util::DateFromText(const QString &text)
{
    static const QRegularExpression kPattern(
        QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    const QRegularExpressionMatch match = kPattern.match(TrimBoth(text));
    if (!match.hasMatch())
        return QDate();
    const QDate d(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    // "31/02/2024" fits the pattern but is no real day, so it reads as null.
    return d.isValid() ? d : QDate();
}
