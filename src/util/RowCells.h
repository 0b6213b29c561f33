#pragma once
// The cells of one loaded row as UTF-8 texts ready to store (BulkInsert::RowValues): each cell
// is a slice of one buffer, or null. The rows of the census and list loaders build on it.
// Bytes of a line are Windows-1252: a cell is cut first, then decoded.

#include <QDate>
#include <QString>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class RowCells
{
public:
    qsizetype count() const { return qsizetype(m_offsets.size()); }
    const char *data(qsizetype i) const { return m_buffer.data() + m_offsets[size_t(i)].first; }
    int size(qsizetype i) const { return m_offsets[size_t(i)].second; }
    bool isNull(qsizetype i) const { return m_offsets[size_t(i)].second < 0; }

    // True when every byte is below 0x80 (the same in ASCII, Windows-1252 and UTF-8).
    static bool AsciiOnly(const char *p, qsizetype n)
    {
        // Eight bytes at a time: a whole line is checked for every row loaded.
        quint64 any = 0;
        qsizetype i = 0;
        for (; i + 8 <= n; i += 8) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            any |= word;
        }
        for (; i < n; ++i)
            any |= static_cast<unsigned char>(p[i]);
        return (any & 0x8080808080808080ULL) == 0;
    }

    // The bytes of the field at 1-based `pos` that lie within the line (a field past the end
    // reads empty).
    static std::pair<const char *, qsizetype> Cut(const char *line, qsizetype length, int pos,
                                                  int width)
    {
        const qsizetype start = pos - 1;
        if (start >= length)
            return {line + length, 0};
        return {line + start, qMin<qsizetype>(width, length - start)};
    }
    // Leaves out the blanks on both sides of the bytes.
    static void TrimBlanks(const char *&p, qsizetype &n)
    {
        while (n > 0 && *p == ' ')
            ++p, --n;
        while (n > 0 && p[n - 1] == ' ')
            --n;
    }
    static bool BlankOnly(const char *p, qsizetype n)
    {
        for (qsizetype i = 0; i < n; ++i) {
            if (p[i] != ' ')
                return false;
        }
        return true;
    }

protected:
    void clearCells()
    {
        m_buffer.clear();
        m_offsets.clear();
    }
    // Windows-1252 bytes, trimmed of blanks on both sides when asked; `ascii` says the bytes
    // are known to be ASCII (no decoding).
    void addBytes(const char *bytes, qsizetype n, bool trimmed, bool ascii);
    // Bytes that are already UTF-8.
    void addAscii(const char *text, int n)
    {
        const int offset = int(m_buffer.size());
        m_buffer.append(text, size_t(n));
        m_offsets.emplace_back(offset, n);
    }
    void addText(const QString &text)
    {
        const std::string utf8 = text.toStdString();
        addAscii(utf8.data(), int(utf8.size()));
    }
    void addNull() { m_offsets.emplace_back(int(m_buffer.size()), -1); }
    // util::CodeWithCheckDigit of the `width` bytes at `pos` (plain digits take a fast road).
    void addCheckedCode(const char *line, qsizetype length, int pos, int width,
                        const char *prefix);
    // util::BirthDate of day, month and year as read, as ISO text; null for a null date.
    void addBirthDate(const char *line, qsizetype length, int dayPos, int monthPos, int yearPos);
    // A date as ISO text; null for a null date.
    void addDate(const QDate &date);

private:
    std::string m_buffer;
    std::vector<std::pair<int, int>> m_offsets; // offset, size (-1: null)
};
