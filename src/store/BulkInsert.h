#pragma once
// The fast road for adding many rows to one table (a census or list load): the table's indexes
// are dropped, the rows go in through one prepared INSERT inside one transaction, and the
// indexes are built once at the end: sorting once is much faster than keeping them up to
// date row by row. Long statements keep the progress window painted meanwhile.
//
// finish() builds the indexes and commits. After an error, keepAdded() keeps the rows added
// so far, with the table's indexes; when even that fails, or when neither ran, the
// transaction is rolled back on destruction (the dropped indexes come back with it).

#include "store/Database.h"
#include "store/KeepAlive.h"
#include "util/Interaction.h"
#include "util/ThreadedReader.h"

#include <QElapsedTimer>
#include <QStringList>
#include <memory>
#include <stdexcept>

class BulkInsert
{
public:
    // Starts on `table` (one of the store's tables) for the given columns, in the order of
    // the INSERT's parameters.
    BulkInsert(Database &db, const QString &table, const QStringList &columns, Progress &progress);
    ~BulkInsert(); // restores the table's page cache and memory map
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // The INSERT, for binding its parameters (1-based, in the order of the columns).
    Statement &insert() { return m_insert; }
    // Binds the row's cells to the first parameters: each cell is UTF-8 text that stays valid
    // until add(), or null. `Row` has count(), isNull(i), data(i) and size(i). Returns the
    // number of cells.
    template <typename Row> int bindCells(const Row &row)
    {
        const int n = int(row.count());
        for (int i = 0; i < n; ++i) {
            if (row.isNull(i))
                m_insert.bindNull(i + 1);
            else
                m_insert.bindTextRef(i + 1, row.data(i), row.size(i));
        }
        return n;
    }
    // Adds the row whose values are bound.
    void add()
    {
        m_insert.run();
        m_insert.rewind();
        ++m_added;
    }
    // Every row the reader delivers: its cells, then what `bindRest(row, insert())` binds
    // after them. `progress.count` shows the `loadOrder()` of the last row added at most
    // every 50 ms and at the end; `lastOrder` receives it. Returns false when reading stopped
    // at a line of an unexpected length (the rows before it are added); throws
    // std::runtime_error when the file cannot be opened or read.
    template <typename Row, typename BindRest>
    bool addAll(ThreadedReader<Row> &reader, BindRest bindRest, qint64 &lastOrder)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 lastShown = 0;
        for (;;) {
            typename ThreadedReader<Row>::Batch *batch = reader.next();
            for (qsizetype r = 0; r < batch->used; ++r) {
                const Row &row = batch->rows[size_t(r)];
                bindCells(row);
                bindRest(row, m_insert);
                add();
                lastOrder = row.loadOrder();
            }
            const bool last = batch->last;
            const bool badLength = batch->badLength;
            const bool failed = batch->failed;
            const QString error = batch->error;
            reader.recycle(batch);
            if (badLength || last || clock.elapsed() - lastShown >= kCountEveryMs) {
                lastShown = clock.elapsed();
                m_progress.count(QString::number(lastOrder));
            }
            if (badLength)
                return false;
            if (failed)
                throw std::runtime_error(error.toStdString());
            if (last)
                return true;
        }
    }
    qint64 added() const { return m_added; }

    // Builds the indexes and commits. Throws StoreError.
    void finish();
    // After an error: builds the indexes and commits what was added; when that fails too, the
    // transaction is rolled back. Never throws. True when the rows were committed.
    bool keepAdded() noexcept;

private:
    static constexpr qint64 kCountEveryMs = 50;
    void buildIndexes();
    // Asks the system to start writing the table file's changed pages to the disk now, while
    // the work goes on, so that the commit has less to wait for. Changes nothing else.
    void startWriteback() const noexcept;
    void restoreCache() noexcept;

    Database &m_db;
    Progress &m_progress;
    QString m_table;
    QString m_schema;
    qint64 m_cacheSize = 0; // the table's page cache before the road, restored after it
    qint64 m_threads = 0;
    qint64 m_mapSize = 0; // the table's memory map before the road
    KeepAlive m_alive;
    std::unique_ptr<Transaction> m_tx;
    Statement m_insert;
    qint64 m_added = 0;
};
