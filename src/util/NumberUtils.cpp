/*
 * Spells numbers as Spanish words, computes the check digit of five-digit municipality codes and
 * completes codes with it, masks identifiers at random positions and builds one-line postal
 * addresses. Number words are built from small pieces upward: units and tens, then hundreds, then
 * thousands, then millions. Each level calls the one below for its count and its remainder and
 * joins the two with a blank. Check digits weigh each digit by its position through three fixed
 * rows. The address composer reuses the number-kind and street-number helpers and the Spanish
 * upper-casing of the text helpers.
 */
#include "util/NumberUtils.h"

#include "util/Regional.h"
#include "util/TextUtils.h"

#include <QDateTime>
#include <QList>
#include <QRandomGenerator>

#include <chrono>

namespace {

// Word for one digit from 0 to 9. 0 gives an empty text, so a zero remainder adds nothing when
// joined. 1 reads "uno", or "una" for the feminine.
QString unitWord(int d, bool masculine)
{
    static const char *const kUnits[] = {"",      "uno",  "dos",   "tres", "cuatro",
                                         "cinco", "seis", "siete", "ocho", "nueve"};
    if (d == 1 && !masculine)
        return QStringLiteral("una");
    return QString::fromLatin1(kUnits[d]);
}

// 0 to 99.
QString tensWords(int n, bool masculine)
{
    // Indexed by n - 10, covering 10 to 20. One entry is accented UTF-8, hence the fromUtf8 below.
    static const char *const kTeens[] = {"diez",      "once",       "doce",      "trece",
                                         "catorce",   "quince",     "dieciséis", "diecisiete",
                                         "dieciocho", "diecinueve", "veinte"};
    static const char *const kTens[] = {"",          "",        "",        "treinta", "cuarenta",
                                        "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
    if (n < 10)
        return unitWord(n, masculine);
    if (n <= 20)
        return QString::fromUtf8(kTeens[n - 10]);
    // 21 and 22 are spelled whole. 23 to 29 are "veinti" plus the unit, e.g. 24 gives
    // "veinticuatro".
    if (n == 21)
        return masculine ? QStringLiteral("veintiuno") : QStringLiteral("veintiuna");
    if (n == 22)
        return QStringLiteral("veintidós");
    if (n < 30)
        return QStringLiteral("veinti") + unitWord(n % 10, masculine);
    // From 30 on, a round ten is the tens word alone; any other value is joined by "y", e.g. 45
    // gives "cuarenta y cinco".
    const QString ten = QString::fromLatin1(kTens[n / 10]);
    if (n % 10 == 0)
        return ten;
    return ten + QStringLiteral(" y ") + unitWord(n % 10, masculine);
}

// Joins two pieces with a blank, leaving out an empty piece.
QString join(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QLatin1Char(' ') + b;
}

// 0 to 999.
QString hundredsWords(int n, bool masculine)
{
    if (n < 100)
        return tensWords(n, masculine);
    const int h = n / 100;
    const int rest = n % 100;
    const QString tail = tensWords(rest, masculine);
    // Exactly 100 is "cien". 101 to 199 use "ciento", e.g. 115 gives "ciento quince".
    if (n == 100)
        return QStringLiteral("cien");
    if (h == 1)
        return join(QStringLiteral("ciento"), tail);
    // Hundreds from 200 up agree in gender: 200 gives "doscientos" or "doscientas". 500, 700 and
    // 900 have their own stems instead of unit plus "cient".
    const QString suffix = masculine ? QStringLiteral("os") : QStringLiteral("as");
    if (h == 5)
        return join(QStringLiteral("quinient") + suffix, tail);
    if (h == 7)
        return join(QStringLiteral("setecient") + suffix, tail);
    if (h == 9)
        return join(QStringLiteral("novecient") + suffix, tail);
    return join(unitWord(h, masculine) + QStringLiteral("cient") + suffix, tail);
}

// 0 to 999999.
QString thousandsWords(int n, bool masculine)
{
    if (n < 1000)
        return hundredsWords(n, masculine);
    // The thousands count is spelled as hundreds, e.g. 1234 gives "mil doscientos treinta y
    // cuatro". 2000 gives "dos mil", because join leaves out the empty remainder.
    const int th = n / 1000;
    const QString tail = hundredsWords(n % 1000, masculine);
    if (th == 1)
        return join(QStringLiteral("mil"), tail);
    return join(hundredsWords(th, masculine) + QStringLiteral(" mil"), tail);
}

// Weight of the digit at `index`, taken from a row of ten. A position past the end, or a character
// that is not a digit, counts 0.
int weight(const QString &digits, int index, const int (&row)[10])
{
    if (index >= digits.size())
        return 0;
    const QChar c = digits.at(index);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return 0;
    return row[c.unicode() - '0'];
}

QRandomGenerator &maskGenerator()
{
    // Seeded once from the high-resolution clock: reseeding on every call from a millisecond
    // clock would repeat the same positions for identifiers masked within one millisecond.
    static QRandomGenerator generator(
        quint32(std::chrono::high_resolution_clock::now().time_since_epoch().count() ^
                QDateTime::currentMSecsSinceEpoch()));
    return generator;
}

} // namespace

QString util::NumberToWordsEs(qint64 n, QChar gender)
{
    const bool masculine = gender == QLatin1Char('M');
    // The sign is dropped, so the words are those of the magnitude. Negating in unsigned
    // arithmetic also covers the most negative qint64.
    const quint64 value = n < 0 ? 0 - quint64(n) : quint64(n);
    // Nine or more digits are refused with a fixed text.
    if (value >= 1000000000ULL)
        return QStringLiteral("Demasiado grande");
    if (value < 1000000)
        return thousandsWords(int(value), masculine);
    // Millions go on top, e.g. 2500000 gives "dos millones quinientos mil"; exactly one million
    // gives "un millón".
    const int millions = int(value / 1000000);
    const QString tail = thousandsWords(int(value % 1000000), masculine);
    if (millions == 1)
        return join(QStringLiteral("un millón"), tail);
    return join(thousandsWords(millions, masculine) + QStringLiteral(" millones"), tail);
}

int util::MunicipalityCheckDigit(const QString &fiveDigits)
{
    // Positions 1 and 4 take row B, positions 2 and 5 take row A, and position 3 takes row C (the
    // digit itself). For "41091": 8 + 3 + 0 + 9 + 3 = 23, remainder 3, check digit 10 - 3 = 7.
    static const int kRowA[10] = {0, 3, 8, 2, 7, 4, 1, 5, 9, 6};
    static const int kRowB[10] = {0, 2, 4, 6, 8, 1, 3, 5, 7, 9};
    static const int kRowC[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const int sum = weight(fiveDigits, 0, kRowB) + weight(fiveDigits, 1, kRowA) +
                    weight(fiveDigits, 2, kRowC) + weight(fiveDigits, 3, kRowB) +
                    weight(fiveDigits, 4, kRowA);
    // A remainder of 0 gives digit 0, not 10, so the result always lies between 0 and 9.
    const int r = sum % 10;
    return r == 0 ? 0 : 10 - r;
}

QString util::CodeWithCheckDigit(const QString &text, int width, const QString &prefix)
{
    // The text is trimmed and right-aligned in `width` blanks. A text shorter than the width, or
    // one with an inner blank such as "41 91" at width 5, then shows a blank and is returned as
    // read.
    if (FitWidth(text, width, QLatin1Char(' '), true).contains(QLatin1Char(' ')))
        return text;
    // The untrimmed text is joined to the prefix. "108" with prefix "66" checks "66108" (3 + 1 + 1
    // + 0 + 9 = 14, digit 6) and gives "661086".
    if (ToIntOrZero(text) != 0)
        return prefix + text + QString::number(MunicipalityCheckDigit(prefix + text));
    // Zero or unreadable digits give blanks as wide as a completed code, e.g. 6 blanks for width 3
    // and prefix "66".
    return QString(prefix.size() + width + 1, QLatin1Char(' '));
}

QString util::MaskIdentifier(const QString &kind, const QString &identifier, int count)
{
    QString text = TrimBoth(identifier);
    // For kinds holding D or T only the digits remain, so "12345678Z" is masked over eight places.
    if (kind.contains(QLatin1Char('D')) || kind.contains(QLatin1Char('T')))
        text = DigitsOnly(text);
    const int length = int(text.size());
    // The count is held to 0..length, so the loop below always ends. It draws positions until that
    // many distinct ones are chosen, redrawing any already taken.
    const int keep = qBound(0, count, length);
    QList<bool> chosen(length, false);
    QRandomGenerator &random = maskGenerator();
    for (int kept = 0; kept < keep;) {
        const int pos = int(random.bounded(length));
        if (!chosen.at(pos)) {
            chosen[pos] = true;
            ++kept;
        }
    }
    // Unchosen places show '*', e.g. "*2**5**8" for eight digits with three kept.
    QString out(length, QLatin1Char('*'));
    for (int i = 0; i < length; ++i) {
        if (chosen.at(i))
            out[i] = text.at(i);
    }
    return out;
}

QString util::NumberKindText(QStringView kind)
{
    // Unknown or blank kinds give an empty text.
    const QStringView k = TrimmedView(kind);
    if (k == QLatin1String("N"))
        return QStringLiteral("Nº");
    if (k == QLatin1String("S"))
        return QStringLiteral("SN");
    if (k == QLatin1String("K"))
        return QStringLiteral("KM");
    if (k == QLatin1String("P"))
        return QStringLiteral("PC");
    return QString();
}

QString util::StreetNumberText(QStringView kind, qint64 number)
{
    // Ordinary numbers are six digits zero-filled on the left, e.g. 12 gives "000012". Longer
    // numbers keep their last six digits.
    if (TrimmedView(kind) != QLatin1String("K"))
        return FitWidth(QString::number(number), 6, QLatin1Char('0'), true);
    // Kilometres: number / 1000 with the decimal comma and no trailing zeros.
    const quint64 magnitude = number < 0 ? 0 - quint64(number) : quint64(number);
    // Kilometres are given in metres. 1500 gives "1,5" and 500 gives "0,5"; 2000 gives "2" once
    // the zero fraction is chopped. The sign is put back in front.
    QString text = QString::number(magnitude / 1000);
    QString fraction = QStringLiteral("%1").arg(magnitude % 1000, 3, 10, QLatin1Char('0'));
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (!fraction.isEmpty())
        text += util::DecimalSeparator() + fraction;
    return number < 0 ? QLatin1Char('-') + text : text;
}

// Pieces come in this order: street type; second text when asked; name, cut to `nameLengthLimit`
// characters when that is positive; number kind; number; qualifier; labelled block, portal and
// staircase; floor; door. For example, type "Calle", name "Mayor", kind "N", number 12, floor "2"
// and door "B" give "CALLE MAYOR Nº 12 2-B".
QString util::ComposeAddress(QStringView streetType, QStringView secondText,
                             QStringView streetName, bool includeSecond, int nameLengthLimit,
                             QStringView door, QStringView floor, QStringView staircase,
                             QStringView portal, QStringView block, QStringView qualifier,
                             qint64 number, QStringView numberKind)
{
    // Built in one text: a list load composes one address per line.
    QString out;
    out.reserve(128);
    // Stays false until the first piece, so the address never starts with a blank.
    bool appended = false;
    // Starts a piece: one blank after the piece before it.
    auto next = [&] {
        if (appended)
            out += QLatin1Char(' ');
        appended = true;
    };
    // Adds the text trimmed and in capitals.
    auto clean = [&](QStringView s) { AppendUpperEs(out, TrimmedView(s)); };

    const QStringView type = TrimmedView(streetType);
    const QStringView second = TrimmedView(secondText);
    const QStringView name = TrimmedView(streetName);
    const QStringView floorText = TrimmedView(floor);
    const QStringView doorText = TrimmedView(door);
    if (!type.isEmpty()) {
        next();
        clean(type);
    }
    if (includeSecond && !second.isEmpty()) {
        next();
        clean(second);
    }
    if (!name.isEmpty()) {
        next();
        clean(nameLengthLimit > 0 ? name.left(nameLengthLimit) : name);
    }
    // The number kind and the number always open a piece each, even when their text is empty.
    next();
    out += NumberKindText(numberKind);
    // Kilometre points keep their leading "0" ("0,5"); a zero number gives no digits.
    const bool kilometres = TrimmedView(numberKind) == QLatin1String("K");
    const QString digits = StreetNumberText(numberKind, number);
    next();
    // Non-kilometre numbers lose the zero fill, and a zero number gives no digits at all ("000000"
    // strips to empty).
    out += (kilometres && number != 0) ? digits : StripLeadingZeros(digits);
    // The qualifier follows the digits with no blank, e.g. 12 and "bis" give "12BIS".
    clean(qualifier);
    const std::pair<QLatin1String, QStringView> labelled[] = {
        {QLatin1String("Bl "), block}, {QLatin1String("Por "), portal},
        {QLatin1String("Esc "), staircase}};
    // A labelled piece appears only when it is not blank, e.g. block "3" adds "Bl 3".
    for (const auto &[label, text] : labelled) {
        if (!IsBlank(text)) {
            next();
            out += label;
            clean(text);
        }
    }
    if (!floorText.isEmpty()) {
        next();
        clean(floorText);
    }
    if (!doorText.isEmpty()) {
        // The door is joined to a floor with '-', or stands as its own piece when there is no
        // floor.
        if (!floorText.isEmpty())
            out += QLatin1Char('-');
        else
            next();
        clean(doorText);
    }
    return out;
}
