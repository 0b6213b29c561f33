#pragma once
// Reads a text file as lines of bytes, in large blocks. A line ends at CR LF, LF or CR; the
// line end is not part of the line. The line stays valid until the next call. A DOS
// end-of-file mark (byte 0x1A) among the line ends that close the file is its end: it and
// what follows it are not read.
// Every byte of the file goes through a SHA-256 as it is read; fileSha256() reads what is left
// of the file (after a stop at a line of the wrong length, or after the end mark) to give the
// hash of the whole file as it was read.

#include "util/Sha256.h"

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
    // The SHA-256 of the whole file, lower-case hex (the rest is read first); call it once,
    // when done with the lines. Throws std::runtime_error on a read error.
    QString fileSha256();

private:
    bool fill();
    QFile m_file;
    std::vector<char> m_buffer = std::vector<char>(1 << 22);
    qsizetype m_start = 0; // first byte not yet returned
    qsizetype m_end = 0;   // end of valid data
    bool m_eof = false;
    qint64 m_left = -1;    // bytes still to read before the end mark; -1 without one
    bool m_skipLf = false; // the last block ended in CR: a LF that follows belongs to it
    Sha256 m_hash;         // of the bytes read so far, in file order
};
