#pragma once
// Reads a text file as lines of bytes, in large blocks. A line ends at CR LF, LF or CR; the
// line end is not part of the line. The line stays valid until the next call. A DOS
// end-of-file mark (byte 0x1A) among the line ends that close the file is its end: it and
// what follows it are not read.

#include <QFile>
#include <QString>
#include <vector>

class LineReader
{
public:
    explicit LineReader(const QString &path) : m_file(path) {}
    bool open();
    QString errorString() const { return m_file.errorString(); }
    // Next line; false at the end of the file. Throws std::runtime_error on a read error.
    bool next(const char *&line, qsizetype &length);

private:
    bool fill();
    QFile m_file;
    std::vector<char> m_buffer = std::vector<char>(1 << 22);
    qsizetype m_start = 0; // first byte not yet returned
    qsizetype m_end = 0;   // end of valid data
    bool m_eof = false;
    qint64 m_left = -1;    // bytes still to read before the end mark; -1 without one
    bool m_skipLf = false; // the last block ended in CR: a LF that follows belongs to it
};
