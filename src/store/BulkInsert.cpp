#include "store/BulkInsert.h"

#include "store/Schema.h"

#include <exception>
#include <stdexcept>
#include <sqlite3.h>
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// Page cache of the table while the rows go in, and while its indexes are built: the index
// sorter runs faster with a small cache (its runs stay in the CPU caches).
constexpr int kInsertCacheKb = 131072;
constexpr int kIndexCacheKb = 32768;
// Helper threads of the index sorter: more than the two processors, so that one sorting its
// run never leaves the reading of the next one waiting (a 3,000,000-row list's two indexes
// build about half a second sooner than with two).
constexpr int kSorterThreads = 4;

// The rows of one addRows() call as the engine reads them: the table-valued function
// `bulk_rows(feed)` with columns c0, c1, ... and the feed as its hidden argument.
constexpr const char *kModule = "bulk_rows";
constexpr const char *kFeedType = "BulkInsert::Feed";
constexpr int kFeedColumn = BulkInsert::RowValues::kMaxColumns;

struct Feed
{
    const BulkInsert::NextRow *next = nullptr;
    BulkInsert::RowValues values;
    qint64 rows = 0;
    std::exception_ptr error; // thrown by `next`: the rows end there
};

struct Cursor
{
    sqlite3_vtab_cursor base{};
    Feed *feed = nullptr;
    bool atEnd = true;
};

void advance(Cursor *c)
{
    try {
        c->atEnd = !(*c->feed->next)(c->feed->values);
    } catch (...) {
        c->feed->error = std::current_exception();
        c->atEnd = true;
    }
    if (!c->atEnd)
        ++c->feed->rows;
}

int rowsConnect(sqlite3 *db, void *, int, const char *const *, sqlite3_vtab **table, char **)
{
    QByteArray sql = "CREATE TABLE x(";
    for (int i = 0; i < kFeedColumn; ++i)
        sql += "c" + QByteArray::number(i) + ",";
    sql += "feed HIDDEN)";
    const int rc = sqlite3_declare_vtab(db, sql.constData());
    if (rc != SQLITE_OK)
        return rc;
    *table = static_cast<sqlite3_vtab *>(sqlite3_malloc(sizeof(sqlite3_vtab)));
    if (!*table)
        return SQLITE_NOMEM;
    **table = {};
    return SQLITE_OK;
}

int rowsDisconnect(sqlite3_vtab *table)
{
    sqlite3_free(table);
    return SQLITE_OK;
}

// Readable only with its feed: `bulk_rows(?)`.
int rowsBestIndex(sqlite3_vtab *, sqlite3_index_info *info)
{
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto &c = info->aConstraint[i];
        if (c.iColumn == kFeedColumn && c.op == SQLITE_INDEX_CONSTRAINT_EQ && c.usable) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->aConstraintUsage[i].omit = 1;
            info->estimatedCost = 1;
            return SQLITE_OK;
        }
    }
    return SQLITE_CONSTRAINT;
}

int rowsOpen(sqlite3_vtab *, sqlite3_vtab_cursor **cursor)
{
    *cursor = &(new Cursor)->base;
    return SQLITE_OK;
}

int rowsClose(sqlite3_vtab_cursor *cursor)
{
    delete reinterpret_cast<Cursor *>(cursor);
    return SQLITE_OK;
}

int rowsFilter(sqlite3_vtab_cursor *cursor, int, const char *, int argc, sqlite3_value **argv)
{
    auto *c = reinterpret_cast<Cursor *>(cursor);
    c->feed = argc == 1 ? static_cast<Feed *>(sqlite3_value_pointer(argv[0], kFeedType)) : nullptr;
    if (!c->feed)
        return SQLITE_MISUSE;
    advance(c);
    return SQLITE_OK;
}

int rowsNext(sqlite3_vtab_cursor *cursor)
{
    advance(reinterpret_cast<Cursor *>(cursor));
    return SQLITE_OK;
}

int rowsAtEnd(sqlite3_vtab_cursor *cursor)
{
    return reinterpret_cast<Cursor *>(cursor)->atEnd;
}

// The text stays where the caller keeps it until its addRows() returns.
int rowsColumn(sqlite3_vtab_cursor *cursor, sqlite3_context *context, int i)
{
    const BulkInsert::RowValues &values = reinterpret_cast<Cursor *>(cursor)->feed->values;
    if (i >= values.count()) {
        sqlite3_result_null(context);
        return SQLITE_OK;
    }
    const BulkInsert::RowValues::Value &v = values.at(i);
    switch (v.kind) {
    case BulkInsert::RowValues::Kind::Text:
        sqlite3_result_text(context, v.text, v.size, SQLITE_STATIC);
        break;
    case BulkInsert::RowValues::Kind::Number:
        sqlite3_result_int64(context, v.number);
        break;
    case BulkInsert::RowValues::Kind::Null:
        sqlite3_result_null(context);
        break;
    }
    return SQLITE_OK;
}

int rowsRowId(sqlite3_vtab_cursor *cursor, sqlite3_int64 *id)
{
    *id = reinterpret_cast<Cursor *>(cursor)->feed->rows;
    return SQLITE_OK;
}

// Eponymous only (no xCreate): used as a table-valued function, never stored in a schema.
sqlite3_module rowsModule()
{
    sqlite3_module m{};
    m.xConnect = rowsConnect;
    m.xBestIndex = rowsBestIndex;
    m.xDisconnect = rowsDisconnect;
    m.xOpen = rowsOpen;
    m.xClose = rowsClose;
    m.xFilter = rowsFilter;
    m.xNext = rowsNext;
    m.xEof = rowsAtEnd;
    m.xColumn = rowsColumn;
    m.xRowid = rowsRowId;
    return m;
}
const sqlite3_module kRowsModule = rowsModule();

} // namespace

BulkInsert::BulkInsert(Database &db, const QString &table, const QStringList &columns,
                       Progress &progress)
    : m_db(db), m_progress(progress), m_table(store::Table(table).name),
      m_schema(store::Table(table).schemaName()), m_alive(db, progress)
{
    m_cacheSize = m_db.scalar(QStringLiteral("PRAGMA %1.cache_size").arg(m_schema)).toLongLong();
    m_threads = m_db.scalar(QStringLiteral("PRAGMA threads")).toLongLong();
    m_mapSize = m_db.scalar(QStringLiteral("PRAGMA %1.mmap_size").arg(m_schema)).toLongLong();
    // No memory map while writing: the index sorter would read the whole file through it.
    m_db.exec(QStringLiteral("PRAGMA %1.cache_size=-%2; PRAGMA threads=%3; PRAGMA %1.mmap_size=0")
                  .arg(m_schema)
                  .arg(kInsertCacheKb)
                  .arg(kSorterThreads));
    try {
        m_tx = std::make_unique<Transaction>(m_db);
        for (const QString &name : store::IndexNames(store::Table(m_table)))
            m_db.exec(QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(m_schema, name));
        if (columns.size() > RowValues::kMaxColumns)
            throw std::logic_error("BulkInsert: more columns than a row holds");
        const int rc = sqlite3_create_module_v2(m_db.handle(), kModule, &kRowsModule, nullptr,
                                                nullptr);
        if (rc != SQLITE_OK)
            throw StoreError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
        QStringList values;
        for (qsizetype i = 0; i < columns.size(); ++i)
            values << QStringLiteral("c%1").arg(i);
        m_insert = m_db.prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4(?)")
                                    .arg(m_table, columns.join(QLatin1Char(',')),
                                         values.join(QLatin1Char(',')),
                                         QLatin1String(kModule)));
    } catch (...) {
        m_tx.reset();
        restoreCache();
        throw;
    }
}

BulkInsert::~BulkInsert()
{
    m_insert = Statement();
    m_tx.reset(); // rolls back unless committed
    restoreCache();
}

void BulkInsert::restoreCache() noexcept
{
    try {
        m_db.exec(QStringLiteral("PRAGMA %1.cache_size=%2; PRAGMA threads=%3; "
                                 "PRAGMA %1.mmap_size=%4")
                      .arg(m_schema)
                      .arg(m_cacheSize)
                      .arg(m_threads)
                      .arg(m_mapSize));
    } catch (const StoreError &) {
        // Only the page cache stays larger than usual; the rows are as committed.
    }
}

void BulkInsert::addRows(const NextRow &next)
{
    Feed feed;
    feed.next = &next;
    const int rc = sqlite3_bind_pointer(m_insert.handle(), 1, &feed, kFeedType, nullptr);
    if (rc != SQLITE_OK)
        throw StoreError(QString::fromUtf8(sqlite3_errstr(rc)), rc);
    m_insert.run();
    m_insert.rewind();
    m_added += feed.rows;
    if (feed.error)
        std::rethrow_exception(feed.error);
}

bool BulkInsert::transactionOpen() const
{
    return sqlite3_get_autocommit(m_db.handle()) == 0;
}

void BulkInsert::startWriteback() const noexcept
{
#ifdef Q_OS_LINUX
    // Pages the engine has already written to the file only: the journal's order is kept.
    const QByteArray schema = m_schema.toUtf8();
    const char *path = sqlite3_db_filename(m_db.handle(), schema.constData());
    if (!path || !*path)
        return;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    ::close(fd);
#endif
}

void BulkInsert::buildIndexes()
{
    m_insert = Statement();
    m_db.exec(QStringLiteral("PRAGMA %1.cache_size=-%2").arg(m_schema).arg(kIndexCacheKb));
    // The disk writes what the rows (then each index) left in the file while the next index
    // is built.
    for (const QString &sql : store::CreateIndexSql(store::Table(m_table))) {
        startWriteback();
        m_db.exec(sql);
    }
    startWriteback();
}

void BulkInsert::finish()
{
    buildIndexes();
    m_tx->commit();
}

bool BulkInsert::keepAdded() noexcept
{
    try {
        finish();
        return true;
    } catch (const std::exception &) {
        // The rollback on destruction brings the dropped indexes back with the old rows.
        return false;
    }
}
