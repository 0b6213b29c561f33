#include "store/BulkInsert.h"

#include "store/Schema.h"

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
    m_db.exec(QStringLiteral("PRAGMA %1.cache_size=-%2; PRAGMA threads=2; PRAGMA %1.mmap_size=0")
                  .arg(m_schema)
                  .arg(kInsertCacheKb));
    try {
        m_tx = std::make_unique<Transaction>(m_db);
        for (const QString &name : store::IndexNames(store::Table(m_table)))
            m_db.exec(QStringLiteral("DROP INDEX IF EXISTS %1.%2").arg(m_schema, name));
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        m_insert = m_db.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(m_table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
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
