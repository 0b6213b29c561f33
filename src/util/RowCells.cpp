/*
 * Appends the cells of a row to one shared byte buffer, recording each cell as an offset and a
 * size, with -1 as the size of a null cell. Fixed-width fields are cut from a Windows-1252 line,
 * then copied as they are when ASCII or decoded to UTF-8 otherwise. Codes with check digits and
 * birth dates take a byte-level road for plain digits and fall back to the general text helpers
 * otherwise.
 */
#include "util/RowCells.h"

#include "util/Cp1252.h"

void RowCells::addBytes(const char *bytes, qsizetype n, bool trimmed, bool ascii)
{
    if (trimmed)
        TrimBlanks(bytes, n);
    // Offsets, not pointers, stay right when appending makes the buffer grow.
    const int offset = int(m_buffer.size());
    if (ascii || AsciiOnly(bytes, n))
        m_buffer.append(bytes, size_t(n));
    else
        m_buffer.append(util::FromCp1252(bytes, n).toStdString());
    m_offsets.emplace_back(offset, int(m_buffer.size()) - offset);
}

#include "util/DateUtils.h"
#include "util/NumberUtils.h"

#include <cstring>

namespace {

bool allDigits(const char *p, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return false;
    }
    return n > 0;
}

int digitsValue(const char *p, qsizetype n)
{
    int v = 0;
    for (qsizetype i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Writes `value` with `width` digits (zero-filled) at `out`.
void putDigits(char *out, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = char('0' + value % 10);
        value /= 10;
    }
}

// Check digits of five-digit codes, computed once per code (the loaders parse on one worker
// thread at a time).
char checkDigitChar(const char *five)
{
    // One entry per five-digit code, -1 until computed. The static lambda fills it with -1 once.
    static signed char cache[100000];
    static bool init = [] {
        std::memset(cache, -1, sizeof cache);
        return true;
    }();
    Q_UNUSED(init);
    const int code = digitsValue(five, 5);
    if (cache[code] < 0)
        cache[code] =
            static_cast<signed char>(util::MunicipalityCheckDigit(QString::fromLatin1(five, 5)));
    return char('0' + cache[code]);
}

} // namespace

void RowCells::addCheckedCode(const char *line, qsizetype length, int pos, int width,
                              const char *prefix)
{
    auto [p, n] = Cut(line, length, pos, width);
    const int prefixLength = int(std::strlen(prefix));
    // The fast road needs exactly `width` digits, with prefix and field making the five-character
    // code. Its result is always six bytes.
    if (n == width && allDigits(p, n) && prefixLength + width == 5) {
        char code[6];
        // A zero code gives six blanks, as util::CodeWithCheckDigit does for a zero.
        if (digitsValue(p, n) == 0) {
            std::memset(code, ' ', 6);
        } else {
            std::memcpy(code, prefix, size_t(prefixLength));
            std::memcpy(code + prefixLength, p, size_t(width));
            // For example, prefix "66" and field "108" give "66108" and digit 6.
            code[5] = checkDigitChar(code);
        }
        addAscii(code, 6);
        return;
    }
    addText(util::CodeWithCheckDigit(util::FromCp1252(p, n), width, QString::fromLatin1(prefix)));
}

void RowCells::addBirthDate(const char *line, qsizetype length, int dayPos, int monthPos,
                            int yearPos)
{
    // Plain digits are built directly; anything else goes the general way.
    auto [dp, dn] = Cut(line, length, dayPos, 2);
    auto [op, on] = Cut(line, length, monthPos, 2);
    auto [yp, yn] = Cut(line, length, yearPos, 4);
    QDate birth;
    if (dn == 2 && on == 2 && yn == 4 && allDigits(dp, dn) && allDigits(op, on) &&
        allDigits(yp, yn)) {
        const int d = digitsValue(dp, 2);
        // Day 00 leaves the date null, so the cell is null. A date that does not exist, such as
        // day 31 of month 02, becomes util::ZeroDate().
        if (d >= 1) {
            birth = QDate(digitsValue(yp, 4), digitsValue(op, 2), d);
            if (!birth.isValid())
                birth = util::ZeroDate();
        }
    } else {
        birth = util::BirthDate(util::FromCp1252(dp, dn), util::FromCp1252(op, on),
                                util::FromCp1252(yp, yn));
    }
    addDate(birth);
}

void RowCells::addDate(const QDate &date)
{
    if (!date.isValid()) {
        addNull();
        return;
    }
    // The dashes are fixed at positions 4 and 7, and putDigits fills the rest, writing month 3 as
    // "03".
    char iso[10] = {0, 0, 0, 0, '-', 0, 0, '-', 0, 0};
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    putDigits(iso, y, 4);
    putDigits(iso + 5, m, 2);
    putDigits(iso + 8, d, 2);
    addAscii(iso, 10);
}
