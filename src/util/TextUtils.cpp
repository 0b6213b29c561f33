/*
 * Text helpers that trim only the blank character (not tabs or other spaces), pad and fit text to
 * a width, change case within what Windows-1252 can hold, filter digits and read integers
 * strictly, yielding 0 for anything else.
 */
#include "util/TextUtils.h"

#include "util/Cp1252.h"

namespace {

const QChar kBlank = QLatin1Char(' ');

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

QStringView util::TrimmedView(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // Only ' ' is trimmed; a text of blanks gives an empty view.
    while (first < last && text.at(first) == kBlank)
        ++first;
    while (last > first && text.at(last - 1) == kBlank)
        --last;
    return text.sliced(first, last - first);
}

QString util::TrimBoth(const QString &text)
{
    const QStringView trimmed = TrimmedView(text);
    return trimmed.size() == text.size() ? text : trimmed.toString();
}

bool util::IsBlank(QStringView text)
{
    return TrimmedView(text).isEmpty();
}

QString util::RepeatChar(QChar c, int count)
{
    return count <= 0 ? QString() : QString(count, c);
}

QString util::PadLeftWith(const QString &text, QChar c, int width)
{
    if (text.size() >= width)
        return text;
    return RepeatChar(c, int(width - text.size())) + text;
}

QString util::PadLeftSpaces(int width)
{
    return PadLeftWith(QString(), kBlank, width);
}

QString util::FitWidth(const QString &text, int width, QChar fill, bool rightAligned)
{
    if (width <= 0)
        return QString();
    // The text is trimmed first, then filled and cut from the far side. "12" in 5 places with '0',
    // right-aligned, gives "00012". "123456" in 3 gives "456". "ab" left-aligned in 4 with '.'
    // gives "ab..".
    const QString trimmed = TrimBoth(text);
    if (rightAligned)
        return (RepeatChar(fill, width) + trimmed).right(width);
    return (trimmed + RepeatChar(fill, width)).left(width);
}

QString util::ReplaceCharWith(const QString &text, QChar c, const QString &replacement)
{
    QString out = text;
    out.replace(c, replacement);
    return out;
}

QString util::ProperCase(const QString &text)
{
    QString out = text;
    bool capitalNext = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (capitalNext)
            out[i] = c.toUpper();
        // Only the first letter and letters after a blank, '-' or '.' are raised; the others keep
        // their case, so "juan-pedro de la" gives "Juan-Pedro De La".
        capitalNext = c == kBlank || c == QLatin1Char('-') || c == QLatin1Char('.');
    }
    return out;
}

bool util::ContainsAnyChar(const QString &text, const QString &set)
{
    for (QChar c : set) {
        if (text.contains(c))
            return true;
    }
    return false;
}

QString util::DigitsOnly(const QString &text)
{
    QString out;
    for (QChar c : TrimBoth(text)) {
        if (isAsciiDigit(c))
            out.append(c);
    }
    return out;
}

QString util::StripLeadingZeros(const QString &text)
{
    // Zeros are stripped only after trimming, so "0000" gives an empty text.
    const QString trimmed = TrimBoth(text);
    qsizetype i = 0;
    while (i < trimmed.size() && trimmed.at(i) == QLatin1Char('0'))
        ++i;
    return trimmed.mid(i);
}

qint64 util::ToIntOrZero(QStringView text)
{
    const QStringView trimmed = TrimmedView(text);
    qsizetype i = 0;
    // One sign is allowed, then digits only: "+12" gives 12 and " -7 " gives -7, while "1.5", "-"
    // and "" give 0.
    if (!trimmed.isEmpty() &&
        (trimmed.at(0) == QLatin1Char('+') || trimmed.at(0) == QLatin1Char('-')))
        i = 1;
    if (i == trimmed.size())
        return 0;
    for (qsizetype j = i; j < trimmed.size(); ++j) {
        if (!isAsciiDigit(trimmed.at(j)))
            return 0;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok, 10);
    return ok ? value : 0; // out of range counts as unreadable
}

QString util::ScrambleKey(const QString &text)
{
    QByteArray bytes = ToCp1252(text);
    // Each Windows-1252 byte moves by the text length mod 256, wrapping past 255. "AB" shifts by 2
    // to "CD".
    const int shift = int(text.size() % 256);
    for (char &b : bytes)
        b = char((static_cast<unsigned char>(b) + shift) % 256);
    return FromCp1252(bytes);
}

QString util::UpperEs(QStringView text)
{
    QString out;
    AppendUpperEs(out, text);
    return out;
}

void util::AppendUpperEs(QString &out, QStringView text)
{
    // The room is made once, then filled by index, one character out for each character in.
    qsizetype i = out.size();
    out.resize(i + text.size());
    QChar *dst = out.data();
    for (const QChar c : text) {
        QChar upper = c;
        // ASCII letters are raised by the fixed offset 0x20, with no lookup.
        if (c.unicode() < 0x80) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                upper = QChar(c.unicode() - 0x20);
        } else {
            // Keep the text single-byte: a capital with no Windows-1252 byte (µ) is not used.
            upper = c.toUpper();
            if (upper != c && ToCp1252(QString(upper)) == "?")
                upper = c;
        }
        dst[i++] = upper;
    }
}
