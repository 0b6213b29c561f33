/*
 * A reader thread parses a census file into a fixed pool of row batches. It hands full batches to
 * the consumer through m_full and gets them back through m_free; one mutex and one condition
 * variable guard both queues. The consumer calls next() and must recycle() each batch after use.
 * The last batch pushed has `last` set, and carries badLength, or failed with its error, when
 * reading stopped early. Destruction sets m_stop so that a worker waiting for a free batch
 * returns, then joins it.
 */
#include "census/CensusReader.h"

#include "census/LineReader.h"

namespace {
constexpr size_t kBatches = 4;
constexpr size_t kRowsPerBatch = 1024;
} // namespace

CensusReader::CensusReader(const QString &path, qint64 firstOrder)
{
    // Four batches of 1024 rows bound memory: the worker is at most 4096 rows ahead of the
    // consumer, then waits in takeFree.
    for (size_t i = 0; i < kBatches; ++i) {
        m_pool.push_back(std::make_unique<CensusBatch>());
        m_pool.back()->rows.resize(kRowsPerBatch);
        m_free.push_back(m_pool.back().get());
    }
    // The thread starts only once the pool and free list are complete, since work() takes a free
    // batch at once.
    m_thread = std::thread(&CensusReader::work, this, path, firstOrder);
}

CensusReader::~CensusReader()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

CensusBatch *CensusReader::takeFree()
{
    std::unique_lock lock(m_mutex);
    // Wakes on a recycled batch or on stop; null on stop makes work() return without pushing.
    m_changed.wait(lock, [this] { return m_stop || !m_free.empty(); });
    if (m_stop)
        return nullptr;
    CensusBatch *b = m_free.front();
    m_free.pop_front();
    return b;
}

void CensusReader::push(CensusBatch *batch)
{
    {
        std::lock_guard lock(m_mutex);
        m_full.push_back(batch);
    }
    m_changed.notify_all();
}

CensusBatch *CensusReader::next()
{
    std::unique_lock lock(m_mutex);
    // Nothing is pushed after a batch with `last` set, so the consumer must stop there.
    m_changed.wait(lock, [this] { return !m_full.empty(); });
    CensusBatch *b = m_full.front();
    m_full.pop_front();
    return b;
}

void CensusReader::recycle(CensusBatch *batch)
{
    {
        std::lock_guard lock(m_mutex);
        m_free.push_back(batch);
    }
    m_changed.notify_all();
}

void CensusReader::work(QString path, qint64 order)
{
    CensusBatch *batch = takeFree();
    if (!batch)
        return;
    auto reset = [](CensusBatch *b) {
        b->used = 0;
        b->badLength = b->failed = b->last = false;
        b->error.clear();
    };
    reset(batch);
    try {
        LineReader reader(path);
        if (!reader.open())
            throw std::runtime_error(reader.errorString().toStdString());
        const char *line = nullptr;
        qsizetype length = 0;
        while (reader.next(line, length)) {
            // A wrong-length line ends the read; the rows before it stay in the batch, and the
            // flag rides on the final batch.
            if (!census::IsCensusLineLength(length)) {
                batch->badLength = true;
                break;
            }
            // Orders run on across batches: with firstOrder 1, the 1025th line, the first row of
            // the second batch, gets 1025.
            batch->rows[size_t(batch->used++)].parse(line, length, order++);
            // For a file of exactly 1024 lines, the batch pushed after the loop is empty (used 0)
            // and carries only `last`.
            if (batch->used == qsizetype(batch->rows.size())) {
                push(batch);
                batch = takeFree();
                if (!batch)
                    return;
                reset(batch);
            }
        }
    } catch (const std::exception &e) {
        // An open or read failure marks the batch under way, which keeps the rows parsed before
        // it.
        batch->failed = true;
        batch->error = QString::fromUtf8(e.what());
    }
    batch->last = true;
    push(batch);
}
