#include "util/LineReader.h"

#include <cstring>
#include <stdexcept>

namespace {

constexpr char kEndOfFileByte = 0x1A;

} // namespace

bool LineReader::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    if (m_file.isSequential())
        return true;
    // The run of line ends and 0x1A bytes that closes the file; its first 0x1A ends it.
    const qint64 size = m_file.size();
    const qint64 tail = qMin<qint64>(size, 4096);
    if (tail == 0 || !m_file.seek(size - tail))
        return m_file.seek(0);
    const QByteArray bytes = m_file.read(tail);
    qint64 mark = -1;
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        const char c = bytes.at(i);
        if (c == 0x1A)
            mark = size - tail + i;
        else if (c != '\r' && c != '\n')
            break;
    }
    m_left = mark;
    return m_file.seek(0);
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    // Move the unread tail to the front and read after it.
    const qsizetype tail = m_end - m_start;
    if (tail > 0 && m_start > 0)
        std::memmove(m_buffer.data(), m_buffer.data() + m_start, size_t(tail));
    m_start = 0;
    m_end = tail;
    if (m_end == qsizetype(m_buffer.size()))
        m_buffer.resize(m_buffer.size() * 2); // a line longer than the block
    qint64 room = qint64(m_buffer.size()) - m_end;
    if (m_left >= 0)
        room = qMin(room, m_left);
    const qint64 n = room > 0 ? m_file.read(m_buffer.data() + m_end, room) : 0;
    if (n < 0)
        throw std::runtime_error(m_file.errorString().toStdString());
    if (n == 0) {
        m_eof = true;
        return false;
    }
    m_hash.add(m_buffer.data() + m_end, n);
    m_end += n;
    if (m_left >= 0)
        m_left -= n;
    return true;
}

bool LineReader::next(const char *&line, qsizetype &length)
{
    for (;;) {
        if (m_skipLf && m_start < m_end) {
            if (m_buffer[size_t(m_start)] == '\n')
                ++m_start;
            m_skipLf = false;
        }
        const char *base = m_buffer.data();
        const char *p = base + m_start;
        const char *end = base + m_end;
        // The first LF, then the first CR before it (both searched with memchr).
        const char *q = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
        const char *cr =
            static_cast<const char *>(std::memchr(p, '\r', size_t((q ? q : end) - p)));
        if (cr)
            q = cr;
        if (q) {
            line = p;
            length = q - p;
            m_start = (q - base) + 1;
            if (*q == '\r') {
                if (m_start < m_end) {
                    if (base[m_start] == '\n')
                        ++m_start;
                } else {
                    m_skipLf = true;
                }
            }
            return true;
        }
        if (!fill()) {
            if (m_skipLf && m_start < m_end && m_buffer[size_t(m_start)] == '\n')
                ++m_start;
            m_skipLf = false;
            if (m_start < m_end) { // a last line without a line end
                line = m_buffer.data() + m_start;
                length = m_end - m_start;
                m_start = m_end;
                return true;
            }
            return false;
        }
    }
}

QString LineReader::fileSha256()
{
    // The lines read the file in order from its start: what is left follows on.
    std::vector<char> block(1 << 20);
    for (;;) {
        const qint64 n = m_file.read(block.data(), qint64(block.size()));
        if (n < 0)
            throw std::runtime_error(m_file.errorString().toStdString());
        if (n == 0)
            break;
        m_hash.add(block.data(), n);
    }
    return m_hash.hex();
}
