// Text, number, date, message, file and engine-configuration helpers.

#include "support/FakeInteraction.h"
#include "util/Bde.h"
#include "util/Cp1252.h"
#include "util/DateUtils.h"
#include "util/FileUtils.h"
#include "util/Messages.h"
#include "util/NumberUtils.h"
#include "util/Regional.h"
#include "util/TextUtils.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Shorthand that makes the UTF-8 decoding of the accented literals in the rows below explicit, so
// each expected value holds the intended characters.
QString U(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// First field (the six-digit code) of every data row of an INE reference file.
QStringList readCodes(const QString &path)
{
    QFile file(path);
    // If the file cannot be opened an empty list comes back. The callers then fail on their count
    // checks rather than passing on an empty list with no mismatches.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList codes;
    // The first line is thrown away as the column header, so a file without a header would lose
    // its first code.
    file.readLine(); // header
    while (!file.atEnd()) {
        // trimmed() removes the line break and any surrounding blanks. Empty lines, such as a
        // trailing one, are skipped, so they add no empty code.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // section(',', 0, 0) takes the text before the first comma, or the whole line when there
        // is none.
        if (!line.isEmpty())
            codes << line.section(QLatin1Char(','), 0, 0);
    }
    return codes;
}

// Codes whose sixth digit differs from the computed check digit of the first five.
QStringList checkDigitMismatches(const QStringList &codes)
{
    QStringList bad;
    for (const QString &code : codes) {
        // The length test comes first, so at(5) is only reached on six-character codes. A code of
        // any other length is reported without computing a digit. A non-digit sixth character
        // gives -1 from digitValue().
        if (code.size() != 6 ||
            util::MunicipalityCheckDigit(code.left(5)) != code.at(5).digitValue())
            bad << code;
    }
    return bad;
}

} // namespace

// Qt Test runs each private slot as a test function in declaration order. A slot ending in _data
// supplies the rows that its namesake reads with QFETCH, and the namesake runs once per row.
class TestUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls cleanup after every test function. Clearing the program-wide short date format
    // here stops a format set by parseDateFollowsProgramFormat or checkDateFormat from leaking
    // into later date tests. The "default" row of checkDateFormat shows that an empty format is
    // accepted.
    void cleanup() { util::SetShortDateFormat(QString()); }

    void trimAndBlank_data();
    void trimAndBlank();
    void fitWidth_data();
    void fitWidth();
    void padding();
    void properCase_data();
    void properCase();
    void digitsAndZeros_data();
    void digitsAndZeros();
    void toIntOrZero_data();
    void toIntOrZero();
    void charHelpers();
    void scrambleKey_data();
    void scrambleKey();
    void upperEs();
    void cp1252RoundTrip();

    void ageInYears_data();
    void ageInYears();
    void dayAndMonthNames();
    void parseDateOrZero_data();
    void parseDateOrZero();
    void parseDateFollowsProgramFormat();
    void checkDateFormat_data();
    void checkDateFormat();
    void dateText_data();
    void dateText();

    void numberToWords_data();
    void numberToWords();
    void checkDigit_data();
    void checkDigit();
    void checkDigitAllMunicipalities();
    void checkDigitAllCountries();
    void maskIdentifier_data();
    void maskIdentifier();
    void streetNumber_data();
    void streetNumber();
    void composeAddress_data();
    void composeAddress();

    void validationMessage_data();
    void validationMessage();
    void copyFileChecked();
    void makeTempTableName();
    void waitWithMessages();
    void bdeConfiguration();
};

// ---- text ---------------------------------------------------------------------------------

void TestUtil::trimAndBlank_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<bool>("blank");
    QTest::newRow("blanks only") << "   "
                                 << "" << true;
    QTest::newRow("empty") << ""
                           << "" << true;
    QTest::newRow("both sides") << "  ab c  "
                                << "ab c" << false;
    // TrimBoth removes spaces only. Tabs at either end survive, and a lone tab is not blank, so
    // IsBlank treats a string as blank only when nothing but spaces remains.
    QTest::newRow("tab is not a blank") << "\tx \t"
                                        << "\tx \t" << false;
    QTest::newRow("lone tab") << "\t"
                              << "\t" << false;
}

void TestUtil::trimAndBlank()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QFETCH(bool, blank);
    // Both helpers run on the same rows, which ties IsBlank to the same notion of blank that
    // TrimBoth uses: empty after space trimming.
    QCOMPARE(util::TrimBoth(text), trimmed);
    QCOMPARE(util::IsBlank(text), blank);
}

void TestUtil::fitWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QChar>("fill");
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("expected");
    // With right set, the text is right-aligned. It is padded on the left with the fill, and when
    // too long it keeps the last width characters, so "1234567" at width 6 loses its leading "1".
    // Left alignment pads on the right and cuts from the right. Both trim blanks first.
    const QChar zero('0'), blank(' ');
    QTest::newRow("right pads") << "123" << 6 << zero << true << "000123";
    QTest::newRow("right cuts left") << "1234567" << 6 << zero << true << "234567";
    QTest::newRow("right trims first") << " 12 " << 4 << zero << true << "0012";
    QTest::newRow("left pads, trims") << " ab " << 4 << blank << false << "ab  ";
    QTest::newRow("left cuts right") << "abcdefg" << 3 << blank << false << "abc";
    // Width counts QChars, so "ñ" counts as one. The four-character "Peña" gets two blanks to
    // reach 6.
    QTest::newRow("accents kept") << U("Peña") << 6 << blank << false << U("Peña  ");
    QTest::newRow("zero width") << "abc" << 0 << blank << true << "";
}

void TestUtil::fitWidth()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QChar, fill);
    QFETCH(bool, right);
    QFETCH(QString, expected);
    QCOMPARE(util::FitWidth(text, width, fill, right), expected);
}

void TestUtil::padding()
{
    // RepeatChar returns an empty string for a count of zero or below rather than failing.
    QCOMPARE(util::RepeatChar('x', 3), QString("xxx"));
    QCOMPARE(util::RepeatChar('x', 0), QString());
    QCOMPARE(util::RepeatChar('x', -2), QString());
    QCOMPARE(util::PadLeftWith("7", '0', 3), QString("007"));
    // PadLeftWith only pads, never truncates: a text already longer than the width comes back
    // unchanged.
    QCOMPARE(util::PadLeftWith("12345", '0', 3), QString("12345"));
    QCOMPARE(util::PadLeftSpaces(4), QString("    "));
    QCOMPARE(util::PadLeftSpaces(0), QString());
}

void TestUtil::properCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // ProperCase uppercases the first letter of the text and each letter after a blank, hyphen or
    // dot. Other letters are left as they are, so existing capitals stay and lower-case letters
    // are not forced.
    QTest::newRow("words") << U("josé maría") << U("José María");
    QTest::newRow("hyphen and dot") << "ana-luz j.r.r."
                                    << "Ana-Luz J.R.R.";
    QTest::newRow("capitals kept") << "mcDONALD"
                                   << "McDONALD";
    QTest::newRow("accented initial") << U("ángel ñoño") << U("Ángel Ñoño");
    // Only a space, not a tab, starts a new word, so the "b" after the tab stays lower case.
    QTest::newRow("tab is no separator") << "a\tb"
                                         << "A\tb";
    QTest::newRow("empty") << ""
                           << "";
}

void TestUtil::properCase()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(util::ProperCase(text), expected);
}

void TestUtil::digitsAndZeros_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("stripped");
    // DigitsOnly keeps only the digits 0-9, dropping blanks, dots, hyphens and letters.
    // StripLeadingZeros trims blanks and removes leading zeros but keeps every other character.
    QTest::newRow("dni") << " 12.345.678-Z "
                         << "12345678"
                         << "12.345.678-Z";
    QTest::newRow("leading zeros") << "000120"
                                   << "000120"
                                   << "120";
    // A text made only of zeros is stripped to an empty string, not to a single "0".
    QTest::newRow("single zero") << "0"
                                 << "0"
                                 << "";
    QTest::newRow("all zeros") << "000"
                               << "000"
                               << "";
    QTest::newRow("zeros inside kept") << "  0102 "
                                       << "0102"
                                       << "102";
    QTest::newRow("blank") << "   "
                           << ""
                           << "";
    // A digit outside 0-9 is dropped by DigitsOnly. Since the text has no leading zero or blank,
    // StripLeadingZeros returns it unchanged.
    QTest::newRow("non-ASCII digits ignored") << U("1\u0663 2") << "12" << U("1\u0663 2");
}

void TestUtil::digitsAndZeros()
{
    QFETCH(QString, text);
    QFETCH(QString, digits);
    QFETCH(QString, stripped);
    QCOMPARE(util::DigitsOnly(text), digits);
    QCOMPARE(util::StripLeadingZeros(text), stripped);
}

void TestUtil::toIntOrZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("expected");
    // After blanks are trimmed, ToIntOrZero accepts only an optional sign followed by digits.
    // Leading zeros are fine, so "  0042 " gives 42. Anything else gives 0 rather than an error: a
    // decimal comma, an inner blank, a hex prefix, a tab or a bare sign.
    QTest::newRow("plain") << "42" << qint64(42);
    QTest::newRow("blanks") << "  0042 " << qint64(42);
    QTest::newRow("minus") << "-17" << qint64(-17);
    QTest::newRow("plus") << "+5" << qint64(5);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("sign only") << "-" << qint64(0);
    QTest::newRow("decimal") << "1,5" << qint64(0);
    QTest::newRow("inner blank") << "1 2" << qint64(0);
    QTest::newRow("hex") << "0x1F" << qint64(0);
    QTest::newRow("tab") << "\t3" << qint64(0);
    // Twenty nines exceed the qint64 maximum, which has 19 digits. Out-of-range input gives 0
    // instead of a wrapped or clamped value.
    QTest::newRow("overflow") << "99999999999999999999" << qint64(0);
}

void TestUtil::toIntOrZero()
{
    QFETCH(QString, text);
    QFETCH(qint64, expected);
    QCOMPARE(util::ToIntOrZero(text), expected);
}

void TestUtil::charHelpers()
{
    // ContainsAnyChar is true when the text holds at least one character of the set. An empty set
    // never matches.
    QVERIFY(util::ContainsAnyChar("a/b", "\\/"));
    QVERIFY(!util::ContainsAnyChar("abc", "xyz"));
    QVERIFY(!util::ContainsAnyChar("abc", ""));
    // An empty replacement deletes every occurrence, here removing the quotes around a path.
    QCOMPARE(util::ReplaceCharWith("\"C:\\a b\\f.doc\"", '"', ""), QString("C:\\a b\\f.doc"));
    QCOMPARE(util::ReplaceCharWith("a.b.c", '.', "--"), QString("a--b--c"));
    QCOMPARE(util::IfThen(true, QString("S"), QString("N")), QString("S"));
    // IfThen is generic in its value type, as the QString and int calls show.
    QCOMPARE(util::IfThen(false, 1, 2), 2);
}

void TestUtil::scrambleKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // ScrambleKey adds the text length to every Windows-1252 byte, modulo 256. "abc" has length 3,
    // so 'a'+3 gives 'd'. "clave " has length 6, so 'c' (0x63) becomes 'i' (0x69) and the trailing
    // blank (0x20) becomes '&' (0x26).
    QTest::newRow("shift by length") << "abc"
                                     << "def";
    QTest::newRow("padded password") << "clave "
                                     << "irg|k&";
    // 'ÿ' is 0xFF in Windows-1252. Adding the length 1 gives 0x100, which wraps to 0.
    QTest::newRow("wraps at 256") << U("ÿ") << QString(QChar(0));
    // 'ñ' is 0xF1, and adding 1 gives 0xF2, which is 'ò'.
    QTest::newRow("accented letter") << U("ñ") << U("ò");
    // '~' is 0x7E, and adding the length 2 gives 0x80, which Windows-1252 maps to '€'. The shift
    // works on Windows-1252 byte values, not on Unicode code points.
    QTest::newRow("into the 0x80 block") << "~~" << U("€€");
    QTest::newRow("empty") << ""
                           << "";
}

void TestUtil::scrambleKey()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString scrambled = util::ScrambleKey(text);
    // The scrambled text always has as many characters as the input, one byte each.
    QCOMPARE(scrambled.size(), text.size());
    QCOMPARE(scrambled, expected);
    // Reversible: every byte moves back by the length.
    QByteArray back = util::ToCp1252(scrambled);
    for (char &b : back)
        b = char((static_cast<unsigned char>(b) + 256 - text.size() % 256) % 256);
    QCOMPARE(util::FromCp1252(back), text);
}

void TestUtil::upperEs()
{
    // UpperEs uppercases the Spanish accented vowels, ñ, ü and ç. The ordinal signs º and ª and
    // the digits are left unchanged.
    QCOMPARE(util::UpperEs(U("áéíóúñüç mañana º ª 12")), U("ÁÉÍÓÚÑÜÇ MAÑANA º ª 12"));
    // Every result stays one Windows-1252 byte per character.
    QCOMPARE(util::UpperEs(U("ßµÿ")), U("ßµŸ"));
}

void TestUtil::cp1252RoundTrip()
{
    const QString spanish = U("ÁÉÍÓÚÑñüºª€");
    const QByteArray bytes = util::ToCp1252(spanish);
    // The conversion gives one byte per character, with '€' at 0x80 as in Windows-1252.
    QCOMPARE(bytes, QByteArray("\xC1\xC9\xCD\xD3\xDA\xD1\xF1\xFC\xBA\xAA\x80"));
    QCOMPARE(util::FromCp1252(bytes), spanish);
    // A character with no Windows-1252 byte becomes '?', so only representable text survives a
    // round trip.
    QCOMPARE(util::ToCp1252(U("a\u4E2Db")), QByteArray("a?b"));
}

// ---- dates --------------------------------------------------------------------------------

void TestUtil::ageInYears_data()
{
    // AgeInYears counts completed years. The year difference is reduced by one when the reference
    // day and month fall before the birthday: born 2001-06-16 with reference 2019-06-15 gives 18 -
    // 1 = 17.
    QTest::addColumn<QDate>("reference");
    QTest::addColumn<QDate>("birth");
    QTest::addColumn<int>("age");
    const QDate ref(2019, 6, 15);
    QTest::newRow("day before birthday") << ref << QDate(2001, 6, 16) << 17;
    QTest::newRow("birthday") << ref << QDate(2001, 6, 15) << 18;
    QTest::newRow("later month") << ref << QDate(2001, 7, 1) << 17;
    QTest::newRow("earlier month") << ref << QDate(2001, 5, 31) << 18;
    // A birth date later than the reference date gives 0, never a negative age.
    QTest::newRow("same month, earlier day, same year") << ref << QDate(2019, 6, 20) << 0;
    // A 29 February birth on 28 February of a non-leap year does not count as a birthday yet: 19 -
    // 1 = 18.
    QTest::newRow("leap day") << QDate(2019, 2, 28) << QDate(2000, 2, 29) << 18;
}

void TestUtil::ageInYears()
{
    QFETCH(QDate, reference);
    QFETCH(QDate, birth);
    QFETCH(int, age);
    QCOMPARE(util::AgeInYears(reference, birth), age);
}

void TestUtil::dayAndMonthNames()
{
    const QStringList days = {U("Lunes"),   U("Martes"), U("Miércoles"), U("Jueves"),
                              U("Viernes"), U("Sábado"), U("Domingo")};
    for (int i = 0; i < 7; ++i) // 2019-07-01 was a Monday
        QCOMPARE(util::WeekdayNameEs(QDate(2019, 7, 1 + i)), days.at(i));
    // ZeroDate is the date ParseDateOrZero returns on failure, 30/12/1899, which falls on a
    // Saturday.
    QCOMPARE(util::WeekdayNameEs(util::ZeroDate()), U("Sábado"));
    // MonthNameEs answers in capitals, unlike the title-case weekday names.
    QCOMPARE(util::MonthNameEs(QDate(2019, 1, 31)), QString("ENERO"));
    QCOMPARE(util::MonthNameEs(QDate(2019, 9, 1)), QString("SEPTIEMBRE"));
    QCOMPARE(util::MonthNameEs(QDate(2019, 12, 1)), QString("DICIEMBRE"));
    // DayOf, MonthOf and YearOf read the date part, while HourOf, MinuteOf and SecondOf read the
    // time part of the same value.
    const QDateTime dt(QDate(2019, 5, 26), QTime(21, 7, 9));
    QCOMPARE(util::DayOf(dt.date()), 26);
    QCOMPARE(util::MonthOf(dt.date()), 5);
    QCOMPARE(util::YearOf(dt.date()), 2019);
    QCOMPARE(util::HourOf(dt), 21);
    QCOMPARE(util::MinuteOf(dt), 7);
    QCOMPARE(util::SecondOf(dt), 9);
}

void TestUtil::parseDateOrZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // On failure the parser returns this zero date at midnight, not an invalid QDateTime. Callers
    // detect failure by comparing with it.
    const QDateTime zero(QDate(1899, 12, 30), QTime(0, 0));
    QTest::newRow("date") << "26/05/2019" << QDateTime(QDate(2019, 5, 26), QTime(0, 0));
    // Day and month may have one or two digits under the default format.
    QTest::newRow("short fields") << "1/2/2019" << QDateTime(QDate(2019, 2, 1), QTime(0, 0));
    // Leading blanks are trimmed. An optional time after one blank may give seconds or stop at
    // minutes, and a one-digit hour is accepted.
    QTest::newRow("with time") << " 26/05/2019 09:30:15"
                               << QDateTime(QDate(2019, 5, 26), QTime(9, 30, 15));
    QTest::newRow("hours and minutes")
        << "26/05/2019 9:30" << QDateTime(QDate(2019, 5, 26), QTime(9, 30));
    // An impossible day or hour gives the zero date instead of rolling over into the next month or
    // day.
    QTest::newRow("not a day") << "31/02/2019" << zero;
    QTest::newRow("bad time") << "26/05/2019 25:00" << zero;
    QTest::newRow("empty") << "" << zero;
    QTest::newRow("words") << "ayer" << zero;
    // The separators must match the format exactly, so hyphens fail under the default slash
    // format.
    QTest::newRow("wrong separator") << "26-05-2019" << zero;
    QTest::newRow("letters in field") << "2a/05/2019" << zero;
}

void TestUtil::parseDateOrZero()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(util::ParseDateOrZero(text), expected);
}

void TestUtil::parseDateFollowsProgramFormat()
{
    // ParseDateOrZero reads the program-wide short date format. The same text parses under one
    // format and gives the zero date under another.
    util::SetShortDateFormat("yyyy-MM-dd");
    QCOMPARE(util::ParseDateOrZero("2019-05-26").date(), QDate(2019, 5, 26));
    QCOMPARE(util::ParseDateOrZero("26/05/2019").date(), util::ZeroDate());
    util::SetShortDateFormat("MM.dd.yyyy");
    QCOMPARE(util::ParseDateOrZero("05.26.2019").date(), QDate(2019, 5, 26));
}

void TestUtil::checkDateFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("show");
    QTest::addColumn<bool>("ok");
    // CheckDateFormat accepts an empty format and day/month/four-digit-year formats, including the
    // Spanish "aaaa" for the year. It rejects two-digit years and year-first order.
    QTest::newRow("default") << "" << true << true;
    QTest::newRow("Spanish letters") << "dd/mm/aaaa" << true << true;
    QTest::newRow("two-digit year") << "dd/MM/yy" << true << false;
    QTest::newRow("two-digit year, silent") << "dd/MM/yy" << false << false;
    QTest::newRow("year first") << "yyyy/MM/dd" << true << false;
}

void TestUtil::checkDateFormat()
{
    QFETCH(QString, format);
    QFETCH(bool, show);
    QFETCH(bool, ok);
    util::SetShortDateFormat(format);
    FakeInteraction ui;
    // The return value does not depend on show. Show only decides whether a rejected format is
    // reported through the interaction object.
    QCOMPARE(util::CheckDateFormat(ui, show), ok);
    // An accepted format, or a rejected one checked silently, must leave no message.
    if (ok || !show) {
        QVERIFY(ui.messages.isEmpty());
        return;
    }
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages.at(0).kind, QString("error"));
    QCOMPARE(ui.messages.at(0).title, QString("CONFIGURACION FORMATO FECHA DEL SISTEMA"));
    QCOMPARE(ui.messages.at(0).text,
             U("¡¡ ATENCION !!\n\nEl formato de FECHA de WINDOWS no está correctamente "
               "configurada.\nCompruebe en la carpeta <INICIO - CONFIGURACION - PANEL DE "
               "CONTROL - CONFIGURACION REGIONAL> que el formato de fecha sea:\n\ndd/MM/aaaa"));
}

void TestUtil::dateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("canonical");
    // DateFromText is strict and returns an invalid QDate on failure, unlike the zero date of
    // ParseDateOrZero. DateText writes dd/MM/yyyy with zero padding, so "1/2/2019" becomes
    // "01/02/2019", and gives an empty text for an invalid date.
    QTest::newRow("full") << "26/05/2019" << QDate(2019, 5, 26) << "26/05/2019";
    QTest::newRow("short") << "1/2/2019" << QDate(2019, 2, 1) << "01/02/2019";
    QTest::newRow("leap day") << "29/02/2020" << QDate(2020, 2, 29) << "29/02/2020";
    // 29/02 is rejected in the non-leap 2019 but accepted in 2020.
    QTest::newRow("not a day") << "29/02/2019" << QDate() << "";
    QTest::newRow("two-digit year") << "01/02/19" << QDate() << "";
    QTest::newRow("empty") << "" << QDate() << "";
}

void TestUtil::dateText()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QString, canonical);
    QCOMPARE(util::DateFromText(text), date);
    QCOMPARE(util::DateText(date), canonical);
}

// ---- numbers and codes --------------------------------------------------------------------

void TestUtil::numberToWords_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QChar>("gender");
    QTest::addColumn<QString>("words");
    const QChar m('M'), f('F');
    // The lambda keeps each row to one line and decodes the UTF-8 expected words.
    const auto row = [](const char *name, qint64 n, QChar g, const char *words) {
        QTest::newRow(name) << n << g << QString::fromUtf8(words);
    };
    // Zero gives an empty text, not a word.
    row("zero", 0, m, "");
    row("one m", 1, m, "uno");
    // Gender 'F' changes the feminine forms, uno to una, including in compounds such as veintiuna
    // and in hundreds such as quinientas and ochocientas.
    row("one f", 1, f, "una");
    row("16", 16, m, "dieciséis");
    row("20", 20, m, "veinte");
    row("21 m", 21, m, "veintiuno");
    row("21 f", 21, f, "veintiuna");
    row("22", 22, m, "veintidós");
    row("23", 23, m, "veintitres");
    row("26", 26, m, "veintiseis");
    row("30", 30, m, "treinta");
    row("31 f", 31, f, "treinta y una");
    row("99", 99, m, "noventa y nueve");
    // Exactly 100 is "cien", while 101 to 199 use "ciento"; the same holds inside thousands, as
    // 100100 shows.
    row("100", 100, m, "cien");
    row("101", 101, m, "ciento uno");
    row("115", 115, m, "ciento quince");
    row("200", 200, m, "doscientos");
    row("201", 201, m, "doscientos uno");
    row("312", 312, m, "trescientos doce");
    row("300", 300, m, "trescientos");
    row("500 f", 500, f, "quinientas");
    row("555", 555, m, "quinientos cincuenta y cinco");
    row("700", 700, m, "setecientos");
    row("805 f", 805, f, "ochocientas cinco");
    row("900", 900, m, "novecientos");
    row("999", 999, m, "novecientos noventa y nueve");
    row("1000", 1000, m, "mil");
    row("1001", 1001, m, "mil uno");
    row("1984", 1984, m, "mil novecientos ochenta y cuatro");
    row("2019", 2019, m, "dos mil diecinueve");
    row("9000", 9000, m, "nueve mil");
    row("15000", 15000, m, "quince mil");
    row("45312", 45312, m, "cuarenta y cinco mil trescientos doce");
    row("300000", 300000, m, "trescientos mil");
    row("100100", 100100, m, "cien mil cien");
    // One million takes "un millón" and larger counts "millones", whereas one thousand is plain
    // "mil" with no "un".
    row("1000000", 1000000, m, "un millón");
    row("1500000", 1500000, m, "un millón quinientos mil");
    row("2000001", 2000001, m, "dos millones uno");
    row("9999999", 9999999, m,
        "nueve millones novecientos noventa y nueve mil novecientos noventa y nueve");
    // A negative number is written by its absolute value, so -21 reads as 21.
    row("negative", -21, m, "veintiuno");
    // 1,000,000,000 is already too large and gives a fixed message. The qint64 minimum also gives
    // it, although its negation cannot be represented in qint64.
    row("ten digits", 1000000000, m, "Demasiado grande");
    row("lowest", std::numeric_limits<qint64>::min(), m, "Demasiado grande");
}

void TestUtil::numberToWords()
{
    QFETCH(qint64, n);
    QFETCH(QChar, gender);
    QFETCH(QString, words);
    QCOMPARE(util::NumberToWordsEs(n, gender), words);
}

void TestUtil::checkDigit_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("digit");
    // MunicipalityCheckDigit takes the five-digit code and returns the single check digit as an
    // int; the all-zero code gives 0.
    QTest::newRow("41091") << "41091" << 7;
    QTest::newRow("08019") << "08019" << 3;
    QTest::newRow("01001") << "01001" << 4;
    QTest::newRow("00000") << "00000" << 0;
    // Published and checked cases, with names and sources, kept with the reference data.
    QFile file(SM_SOURCE_DIR "/data/dc_casos_verificados.csv");
    // QVERIFY in a _data function aborts the test when the reference file is missing, instead of
    // running with only the fixed rows.
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    // The header line is skipped.
    file.readLine();
    while (!file.atEnd()) {
        const QStringList f = QString::fromUtf8(file.readLine()).split(QLatin1Char(','));
        // Lines with fewer than two comma-separated fields, such as an empty trailing line, add no
        // row.
        if (f.size() < 2)
            continue;
        // Each CSV row is named after its code, so a failure report shows which code disagrees.
        QTest::addRow("csv %s", qPrintable(f.at(0))) << f.at(0) << f.at(1).toInt();
    }
}

void TestUtil::checkDigit()
{
    QFETCH(QString, code);
    QFETCH(int, digit);
    QCOMPARE(util::MunicipalityCheckDigit(code), digit);
}

void TestUtil::checkDigitAllMunicipalities()
{
    const QStringList codes = readCodes(SM_SOURCE_DIR "/data/municipios_ine.csv");
    // The exact count guards against a truncated file, and against the empty list readCodes
    // returns when the file cannot be opened. Either would make the mismatch check pass with
    // nothing checked.
    QCOMPARE(codes.size(), 8132); // the file was read in full
    QCOMPARE(checkDigitMismatches(codes), QStringList());
}

void TestUtil::checkDigitAllCountries()
{
    const QStringList codes = readCodes(SM_SOURCE_DIR "/data/paises_ine.csv");
    // The country file is only required to hold more than 200 codes, not an exact number.
    QVERIFY(codes.size() > 200);
    QCOMPARE(checkDigitMismatches(codes), QStringList());
}

void TestUtil::maskIdentifier_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("source"); // the text whose characters may show through
    QTest::addColumn<int>("shown");
    // MaskIdentifier keeps `count` characters at their positions and replaces the rest with '*'.
    // For kinds D and T the identifier is reduced to its digits, while P keeps its letters. A
    // count above the length shows everything, and a blank identifier gives an empty result.
    QTest::newRow("dni digits") << "D"
                                << " 12345678Z " << 4 << "12345678" << 4;
    QTest::newRow("card digits") << "T"
                                 << "X-1234567-L" << 4 << "1234567" << 4;
    QTest::newRow("passport keeps letters") << "P"
                                            << "AB123456" << 4 << "AB123456" << 4;
    QTest::newRow("count above length") << "D"
                                        << "123" << 4 << "123" << 3;
    QTest::newRow("count zero") << "D"
                                << "123" << 0 << "123" << 0;
    QTest::newRow("empty") << "D"
                           << "   " << 4 << "" << 0;
}

void TestUtil::maskIdentifier()
{
    QFETCH(QString, kind);
    QFETCH(QString, identifier);
    QFETCH(int, count);
    QFETCH(QString, source);
    QFETCH(int, shown);
    QSet<QString> seen;
    // Two hundred calls check that every result has the source's length and that each visible
    // character sits at its own position in the source.
    for (int round = 0; round < 200; ++round) {
        const QString masked = util::MaskIdentifier(kind, identifier, count);
        QCOMPARE(masked.size(), source.size());
        int visible = 0;
        for (int i = 0; i < masked.size(); ++i) {
            if (masked.at(i) == QLatin1Char('*'))
                continue;
            QCOMPARE(masked.at(i), source.at(i));
            ++visible;
        }
        QCOMPARE(visible, shown);
        // Distinct results are collected. When all or none of the characters show, only one result
        // is possible, so variety is checked only between those cases.
        seen.insert(masked);
    }
    // Positions are drawn at random, also for calls made in quick succession.
    if (shown > 0 && shown < source.size())
        QVERIFY(seen.size() > 1);
}

void TestUtil::streetNumber_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("kindText");
    QTest::addColumn<QString>("numberText");
    // NumberKindText maps N, S, P and K to their labels and any other kind to an empty text.
    // StreetNumberText zero-pads to six digits and keeps the last six, so 1234567 becomes 234567.
    QTest::newRow("N") << "N" << qint64(12) << U("Nº") << "000012";
    QTest::newRow("S") << "S" << qint64(0) << "SN"
                       << "000000";
    QTest::newRow("P") << "P" << qint64(1234567) << "PC"
                       << "234567";
    // For kind K the number is read in thousandths and written with a decimal comma. Trailing
    // zeros and a bare comma are dropped: 1500 gives 1,5, 12345 gives 12,345, 3000 gives 3 and 500
    // gives 0,5.
    QTest::newRow("K fraction") << "K" << qint64(1500) << "KM"
                                << "1,5";
    QTest::newRow("K three decimals") << "K" << qint64(12345) << "KM"
                                      << "12,345";
    QTest::newRow("K whole") << "K" << qint64(3000) << "KM"
                             << "3";
    QTest::newRow("K below one") << "K" << qint64(500) << "KM"
                                 << "0,5";
    QTest::newRow("other") << "X" << qint64(7) << ""
                           << "000007";
}

void TestUtil::streetNumber()
{
    QFETCH(QString, kind);
    QFETCH(qint64, number);
    QFETCH(QString, kindText);
    QFETCH(QString, numberText);
    QCOMPARE(util::NumberKindText(kind), kindText);
    QCOMPARE(util::StreetNumberText(kind, number), numberText);
}

void TestUtil::composeAddress_data()
{
    // Arguments in order: type, second, name, includeSecond, limit, door, floor, staircase,
    // portal, block, qualifier, number, kind.
    QTest::addColumn<QStringList>("a");
    // The list holds the ten text arguments: type, second, name, door, floor, staircase, portal,
    // block, qualifier and kind. composeAddress splices includeSecond, limit and number in
    // between.
    QTest::addColumn<bool>("includeSecond");
    QTest::addColumn<int>("limit");
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("expected");
    using L = QStringList;
    // Number 12 is written unpadded and followed directly by qualifier B, then floor and door are
    // joined by a hyphen: "2-A".
    QTest::newRow("example") << L{"CALLE", "", "MAYOR", "A", "2", "", "", "", "B", "N"} << false
                             << 0 << qint64(12) << U("CALLE MAYOR Nº 12B 2-A");
    QTest::newRow("capitals and trimming")
        << L{" calle ", "", " peña  ", "izda", " 3 ", "", "", "", "", "N"} << false << 0
        << qint64(5) << U("CALLE PEÑA Nº 5 3-IZDA");
    QTest::newRow("no number") << L{"AV", "", "", "", "", "", "", "", "", "S"} << false << 0
                               << qint64(0) << "AV SN ";
    QTest::newRow("second text and limit")
        << L{"PZ", "de la", "constitucion", "", "", "", "", "", "", "N"} << true << 5 << qint64(1)
        << U("PZ DE LA CONST Nº 1");
    QTest::newRow("second text left out") << L{"PZ", "de la", "sol", "", "", "", "", "", "", "N"}
                                          << false << 0 << qint64(1) << U("PZ SOL Nº 1");
    QTest::newRow("block, portal, staircase, door only")
        << L{"CL", "", "RIO", "B", "", "izq", "2", "4", "", "N"} << false << 0 << qint64(3)
        << U("CL RIO Nº 3 Bl 4 Por 2 Esc IZQ B");
    QTest::newRow("kilometre") << L{"CR", "", "N-340", "", "", "", "", "", "", "K"} << false << 0
                               << qint64(1500) << "CR N-340 KM 1,5";
    QTest::newRow("kilometre below one") << L{"CR", "", "A-7", "", "", "", "", "", "", "K"}
                                         << false << 0 << qint64(500) << "CR A-7 KM 0,5";
}

void TestUtil::composeAddress()
{
    QFETCH(QStringList, a);
    QFETCH(bool, includeSecond);
    QFETCH(int, limit);
    QFETCH(qint64, number);
    QFETCH(QString, expected);
    QCOMPARE(util::ComposeAddress(a[0], a[1], a[2], includeSecond, limit, a[3], a[4], a[5], a[6],
                                  a[7], a[8], number, a[9]),
             expected);
}

// ---- messages, files, engine configuration ------------------------------------------------

void TestUtil::validationMessage_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shownTitle");
    QTest::addColumn<QString>("text");
    // ValidationMessage maps known four-character codes to fixed texts and shows any other
    // non-blank code as the text itself. An empty title becomes "Error", and a blank code shows
    // nothing.
    QTest::newRow("0100, no title") << ""
                                    << "0100"
                                    << "Error"
                                    << "El valor <hasta> debe ser mayor o igual al valor <desde>";
    QTest::newRow("0105") << "Fechas"
                          << "0105"
                          << "Fechas" << U("Valor máximo 31 días");
    QTest::newRow("0106") << ""
                          << "0106"
                          << "Error" << U("Valor máximo 12 meses");
    QTest::newRow("0200") << ""
                          << "0200"
                          << "Error" << U("Valor no válido");
    QTest::newRow("0210") << ""
                          << "0210"
                          << "Error" << U("Valor no válido. Debe indicar algún contenido");
    QTest::newRow("0215") << ""
                          << "0215"
                          << "Error"
                          << "Ya existe";
    QTest::newRow("free text") << "Aviso"
                               << "OTRO TEXTO"
                               << "Aviso"
                               << "OTRO TEXTO";
    QTest::newRow("blank code") << "Aviso"
                                << "   "
                                << ""
                                << "";
}

void TestUtil::validationMessage()
{
    QFETCH(QString, title);
    QFETCH(QString, code);
    QFETCH(QString, shownTitle);
    QFETCH(QString, text);
    FakeInteraction ui;
    util::ValidationMessage(ui, title, code);
    // An empty expected text marks the rows where no message may be shown.
    if (text.isEmpty()) {
        QVERIFY(ui.messages.isEmpty());
        return;
    }
    QCOMPARE(ui.messages.size(), 1);
    QCOMPARE(ui.messages.at(0).kind, QString("error"));
    QCOMPARE(ui.messages.at(0).title, shownTitle);
    QCOMPARE(ui.messages.at(0).text, text);
}

void TestUtil::copyFileChecked()
{
    // QTemporaryDir removes the directory and everything in it when it goes out of scope.
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString source = tmp.filePath("CINTA.DB");
    const QString target = tmp.filePath("copia.db");
    const auto write = [](const QString &path, const QByteArray &data) {
        QFile f(path);
        // write is true only when the file opens and every byte is written.
        return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
    };
    const auto read = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    QVERIFY(write(source, "nuevo"));
    QVERIFY(write(target, "viejo contenido"));

    // Copying onto an existing file replaces its contents; it neither appends nor refuses.
    QVERIFY(util::CopyFileChecked(source, target));
    QCOMPARE(read(target), QByteArray("nuevo"));

    // A missing source gives false and leaves no target file behind.
    QVERIFY(!util::CopyFileChecked(tmp.filePath("no-existe.db"), tmp.filePath("otro.db")));
    QVERIFY(!QFile::exists(tmp.filePath("otro.db")));

    // Something at the target that cannot be replaced: the copy failed, whatever is there.
    QVERIFY(QDir(tmp.path()).mkdir("carpeta"));
    // A directory at the target makes the copy report false.
    QVERIFY(!util::CopyFileChecked(source, tmp.filePath("carpeta")));

    // A file copied onto itself keeps its contents.
    QVERIFY(util::CopyFileChecked(source, source));
    QCOMPARE(read(source), QByteArray("nuevo"));
}

void TestUtil::makeTempTableName()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    // The name has no directory part: the first three characters of the prefix, four uppercase hex
    // digits, then the extension.
    const QRegularExpression pattern("^TM_[0-9A-F]{4}\\.MES$");
    QSet<QString> names;
    for (int i = 0; i < 20; ++i) {
        const QString name = util::MakeTempTableName("TM_PREFIJO", ".MES", tmp.path());
        QVERIFY2(pattern.match(name).hasMatch(), qPrintable(name));
        names.insert(name);
        // Reserve it as the caller would, so the next name must differ.
        QFile f(tmp.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // All twenty names differ because each one is created on disk before the next is drawn.
    QCOMPARE(names.size(), 20);
    // Only the files created here remain: the reserving file is removed.
    QCOMPARE(QDir(tmp.path()).entryList(QDir::Files).size(), 20);
    // A prefix shorter than three characters is used whole, and an extension given without a dot
    // still yields ".MES", giving 2 + 4 + 4 = 10 characters.
    QCOMPARE(util::MakeTempTableName("AB", "MES", tmp.path()).size(), 10); // "AB" + 4 + ".MES"
    // A directory that does not exist gives an empty name.
    QCOMPARE(util::MakeTempTableName("TM_", ".MES", tmp.filePath("no-existe")), QString());
}

void TestUtil::waitWithMessages()
{
    bool fired = false;
    // The 10 ms timer can only fire if WaitWithMessages keeps processing events during its wait.
    QTimer::singleShot(10, this, [&fired] { fired = true; });
    QElapsedTimer clock;
    clock.start();
    util::WaitWithMessages(80);
    // One millisecond below the requested 80 is allowed, to absorb rounding in the elapsed-time
    // clock.
    QVERIFY(clock.elapsed() >= 79);
    QVERIFY(fired); // events ran while waiting
}

void TestUtil::bdeConfiguration()
{
    // A status of zero raises nothing.
    util::CheckBde(0);
    try {
        // Any non-zero status throws BdeError. The message shows the code in hex digits, so 0x2501
        // reads "#2501".
        util::CheckBde(0x2501);
        QFAIL("no error raised");
    } catch (const BdeError &e) {
        QCOMPARE(QString(e.what()), QString("BDE Error #2501"));
    }
    QVERIFY_THROWS_EXCEPTION(BdeError, util::CheckBde(0xA));

    // BdeLocalShare reads "LOCAL SHARE" under \SYSTEM\INIT and starts out false in this process.
    QVERIFY(!util::BdeLocalShare());
    // Section paths and parameter names match regardless of case: the value is set in lower case
    // and read back in upper case.
    util::SetBdeSystemParam("\\system\\init", "local share", "true");
    QVERIFY(util::BdeLocalShare());
    QCOMPARE(util::BdeSystemParam("\\SYSTEM\\INIT", "LOCAL SHARE"), QString("true"));
    // An unknown parameter in a known section is ignored without error, while an unknown section
    // throws BdeError.
    util::SetBdeSystemParam("\\SYSTEM\\INIT", "NO EXISTE", "X"); // no entry: nothing changes
    QCOMPARE(util::BdeSystemParam("\\SYSTEM\\INIT", "NO EXISTE"), QString());
    QVERIFY_THROWS_EXCEPTION(BdeError,
                             util::SetBdeSystemParam("\\NO\\EXISTE", "LOCAL SHARE", "X"));
    // Any value other than "true" turns local share off again.
    util::SetBdeSystemParam("\\SYSTEM\\INIT", "LOCAL SHARE", "FALSE");
    QVERIFY(!util::BdeLocalShare());
}

QTEST_GUILESS_MAIN(TestUtil)
#include "test_util.moc"
