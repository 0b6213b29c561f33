#pragma once
// The fast road for adding many rows to one table (a census or list load): the table's indexes
// are dropped, the rows go in inside one transaction through one INSERT ... SELECT that reads
// them from the caller (a table-valued function of the connection, so no parameter is bound per
// value), and the indexes are built once at the end: sorting once is much faster than keeping
// them up to date row by row. Long statements keep the progress window painted meanwhile.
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
#include <functional>
#include <memory>
#include <stdexcept>

class BulkInsert
{
public:
    // The values of one row, in the order of the columns: UTF-8 texts that stay valid until
    // the call of addRows() that reads them returns, nulls and whole numbers.
    class RowValues
    {
    public:
        static constexpr int kMaxColumns = 64;
        enum class Kind : char
        {
            Text,
            Null,
            Number
        };
        struct Value
        {
            Kind kind = Kind::Null;
            int size = 0;
            const char *text = nullptr;
            qint64 number = 0;
        };

        void clear() { m_count = 0; }
        void addText(const char *utf8, int bytes) { push({Kind::Text, bytes, utf8, 0}); }
        void addNull() { push({}); }
        void addNumber(qint64 value) { push({Kind::Number, 0, nullptr, value}); }
        // Every cell of a loaded row: `Row` has count(), isNull(i), data(i) and size(i).
        template <typename Row> void addCells(const Row &row)
        {
            const qsizetype n = row.count();
            for (qsizetype i = 0; i < n; ++i) {
                if (row.isNull(i))
                    addNull();
                else
                    addText(row.data(i), row.size(i));
            }
        }
        int count() const { return m_count; }
        const Value &at(int i) const { return m_values[i]; }

    private:
        void push(const Value &v)
        {
            if (m_count == kMaxColumns)
                throw std::logic_error("BulkInsert: too many values in a row");
            m_values[m_count++] = v;
        }
        Value m_values[kMaxColumns];
        int m_count = 0;
    };
    // Gives the next row: fills the values and returns true, or returns false when there are
    // no more (for this call of addRows()).
    using NextRow = std::function<bool(RowValues &)>;

    // Starts on `table` (one of the store's tables) for the given columns (at most
    // RowValues::kMaxColumns), in the order of each row's values.
    BulkInsert(Database &db, const QString &table, const QStringList &columns, Progress &progress);
    ~BulkInsert(); // restores the table's page cache and memory map
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // Adds the rows `next` gives, in one statement. An exception thrown by `next` ends the
    // rows there: the rows given before it are added, then it is thrown again. Throws
    // StoreError when the engine fails (the rows of this call are then not added).
    void addRows(const NextRow &next);

    // Every row the reader delivers: its cells, then the numbers `numbers(row)` gives (a
    // range of qint64) for the columns after them. `progress.count` shows the `loadOrder()`
    // of the last row added at most every 50 ms and at the end; `lastOrder` receives it.
    // Returns false when reading stopped at a line of an unexpected length (the rows before it
    // are added); throws std::runtime_error when the file cannot be opened or read (the rows
    // read before are added), StoreError when a row cannot be added (the rows before it are
    // added).
    template <typename Row, typename Numbers>
    bool addAll(ThreadedReader<Row> &reader, Numbers numbers, qint64 &lastOrder)
    {
        QElapsedTimer clock;
        clock.start();
        qint64 lastShown = 0;
        for (;;) {
            typename ThreadedReader<Row>::Batch *batch = reader.next();
            // The batch's rows from `first` to `end` in one statement (they stay where they
            // are until it has run).
            const auto addRange = [&](qsizetype first, qsizetype end) {
                qsizetype r = first;
                addRows([&](RowValues &values) {
                    if (r == end)
                        return false;
                    const Row &row = batch->rows[size_t(r++)];
                    values.clear();
                    values.addCells(row);
                    for (const qint64 n : numbers(row))
                        values.addNumber(n);
                    return true;
                });
                if (end > first)
                    lastOrder = batch->rows[size_t(end - 1)].loadOrder();
            };
            try {
                addRange(0, batch->used);
            } catch (const StoreError &) {
                // A failed statement adds none of its rows: again one row per statement, so
                // that the rows before the one that fails stay added. Not when the engine
                // has given up the whole transaction (a failing disk): nothing is left to add
                // to.
                if (!transactionOpen())
                    throw;
                for (qsizetype r = 0; r < batch->used; ++r)
                    addRange(r, r + 1);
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
    // False once the engine has rolled back the road's transaction by itself.
    bool transactionOpen() const;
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
    Statement m_insert; // INSERT ... SELECT from the rows given to addRows()
    qint64 m_added = 0;
};
