#pragma once
// Reads a file of fixed-width lines on a worker thread and parses each line into a `Row`,
// handing the rows to the caller in batches, so that parsing the next lines overlaps with
// storing the previous ones. Reading stops at the first bad line: a line of an unexpected
// length, or one of blanks only (or of 0xFF or NUL bytes only: a block of a damaged or padded
// file), which is no row whatever its length. badLine() then tells which line and why.
//
// `Row` is default-constructible and has
//     static bool acceptsLength(qsizetype length); // an accepted line length (no line end)
//     void parse(const char *line, qsizetype length, qint64 order);
// where `order` counts the accepted lines from the first order given to the reader. A loaded
// row of census or list is a new `Row` type; the reader stays the same.

#include "util/LineReader.h"

#include <QString>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

template <typename Row> class ThreadedReader
{
public:
    // The line reading stopped at.
    struct BadLine
    {
        qint64 number = 0;    // 1 for the file's first line; 0 when reading did not stop
        qsizetype length = 0; // its bytes, without the line end
        bool blank = false;   // of an accepted length, but blanks (or 0xFF, NUL) only
    };
    // True when the line holds only one filler byte: blanks, 0xFF or NUL.
    static bool IsFillerLine(const char *line, qsizetype length)
    {
        if (length == 0)
            return true;
        const char fill = line[0];
        if (fill != ' ' && fill != char(0xFF) && fill != '\0')
            return false;
        for (qsizetype i = 1; i < length; ++i) {
            if (line[i] != fill)
                return false;
        }
        return true;
    }

    struct Batch
    {
        std::vector<Row> rows; // the first `used` are parsed
        qsizetype used = 0;
        bool badLength = false; // the line after these rows is a bad line (badLine())
        bool failed = false;    // the file could not be opened or read
        QString error;          // why it failed
        bool last = false;      // nothing follows this batch
    };

    // Starts reading `path`; the first accepted line gets order `firstOrder`.
    ThreadedReader(const QString &path, qint64 firstOrder)
    {
        for (size_t i = 0; i < kBatches; ++i) {
            m_pool.push_back(std::make_unique<Batch>());
            m_pool.back()->rows.resize(kRowsPerBatch);
            m_free.push_back(m_pool.back().get());
        }
        m_thread = std::thread(&ThreadedReader::work, this, path, firstOrder);
    }
    // Stops the worker.
    ~ThreadedReader()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    ThreadedReader(const ThreadedReader &) = delete;
    ThreadedReader &operator=(const ThreadedReader &) = delete;

    // The SHA-256 of the whole file (lower-case hex) once the last batch was handed out;
    // empty when the file could not be read to its end.
    QString fileSha256() const
    {
        std::lock_guard lock(m_mutex);
        return m_sha256;
    }

    // The bad line reading stopped at, once the batch that ends there was handed out.
    BadLine badLine() const
    {
        std::lock_guard lock(m_mutex);
        return m_badLine;
    }

    // The next batch, waiting for it; give it back with recycle() when its rows are stored.
    Batch *next()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_full.empty(); });
        Batch *b = m_full.front();
        m_full.pop_front();
        return b;
    }
    void recycle(Batch *batch)
    {
        {
            std::lock_guard lock(m_mutex);
            m_free.push_back(batch);
        }
        m_changed.notify_all();
    }

private:
    static constexpr size_t kBatches = 16;
    static constexpr size_t kRowsPerBatch = 1024;

    Batch *takeFree()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
        if (m_stop)
            return nullptr;
        Batch *b = m_free.front();
        m_free.pop_front();
        b->used = 0;
        b->badLength = b->failed = b->last = false;
        b->error.clear();
        return b;
    }

    void push(Batch *batch)
    {
        {
            std::lock_guard lock(m_mutex);
            m_full.push_back(batch);
        }
        m_changed.notify_all();
    }

    void work(QString path, qint64 order)
    {
        Batch *batch = takeFree();
        if (!batch)
            return;
        try {
            LineReader reader(path);
            if (!reader.open())
                throw std::runtime_error(reader.errorString().toStdString());
            const char *line = nullptr;
            qsizetype length = 0;
            qint64 number = 0;
            while (reader.next(line, length)) {
                ++number;
                const bool accepted = Row::acceptsLength(length);
                if (!accepted || IsFillerLine(line, length)) {
                    {
                        std::lock_guard lock(m_mutex);
                        m_badLine = {number, length, accepted};
                    }
                    batch->badLength = true;
                    break;
                }
                batch->rows[size_t(batch->used++)].parse(line, length, order++);
                if (batch->used == qsizetype(batch->rows.size())) {
                    push(batch);
                    batch = takeFree();
                    if (!batch)
                        return;
                }
            }
            const QString sha = reader.fileSha256();
            std::lock_guard lock(m_mutex);
            m_sha256 = sha;
        } catch (const std::exception &e) {
            batch->failed = true;
            batch->error = QString::fromUtf8(e.what());
        }
        batch->last = true;
        push(batch);
    }

    std::vector<std::unique_ptr<Batch>> m_pool;
    std::deque<Batch *> m_free;
    std::deque<Batch *> m_full;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QString m_sha256;
    BadLine m_badLine;
    bool m_stop = false;
    std::thread m_thread;
};
