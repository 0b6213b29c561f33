#include "store/Store.h"

#include "store/ErrorText.h"
#include "store/Schema.h"
#include "store/StoreTexts.h"
#include "util/Bde.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

const QString kCatalog = Store::catalogFileName();

QString uriFor(const QString &path)
{
    QString abs = QFileInfo(path).absoluteFilePath();
    return QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(abs, "/")) +
           QStringLiteral("?mode=rw");
}

QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

} // namespace

Store::Store(const QString &folder) : m_folder(QDir::cleanPath(folder.trimmed())) {}

Store::~Store()
{
    close();
}

QString Store::tablePath(const QString &table) const
{
    return m_folder + QLatin1Char('/') + store::Table(table).fileName();
}

QStringList Store::missingTableFiles(const QString &folder)
{
    QStringList missing;
    for (const TableDef &t : store::AllTables()) {
        if (!QFileInfo::exists(folder + QLatin1Char('/') + t.fileName()))
            missing << t.fileName();
    }
    return missing;
}

void Store::requireTables(const QString &folder)
{
    const QStringList missing = missingTableFiles(folder);
    if (!missing.isEmpty()) {
        throw StoreError(
            QStringLiteral(
                "LA CARPETA DEL PROGRAMA %1 NO TIENE LAS TABLAS INSTALADAS (falta %2).\n"
                "Prepárela antes con la orden: sorteo-mesas --data \"%1\" init")
                .arg(QDir::toNativeSeparators(folder), missing.join(QStringLiteral(", "))));
    }
}

void Store::open()
{
    close();
    requireTables(m_folder);
    store::SetErrorFolder(m_folder);
    const QString catalog = m_folder + QLatin1Char('/') + kCatalog;
    try {
        m_db.open(catalog);
        // The rollback journal keeps a transaction over several table files atomic.
        if (m_db.scalar(QStringLiteral("PRAGMA journal_mode"))
                .toString()
                .compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
            m_db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
    } catch (const StoreError &e) {
        m_db.close();
        const int primary = e.code() & 0xff;
        if (primary == 11 /* SQLITE_CORRUPT */ || primary == 26 /* SQLITE_NOTADB */)
            throw StoreError(store::text::CatalogDamaged(catalog) + QLatin1Char('\n') +
                             store::text::TechnicalDetail(e.message()));
        // The statement names no table: the message names the catalog's file.
        throw StoreError(e.message() + QStringLiteral(" [") + QDir::toNativeSeparators(catalog) +
                             QLatin1Char(']'),
                         e.code());
    }
    m_db.exec(QStringLiteral("PRAGMA synchronous=NORMAL; PRAGMA secure_delete=OFF; "
                             "PRAGMA foreign_keys=OFF"));
    // With LOCAL SHARE other processes may use the files: wait a little for their locks,
    // then say that the table is busy.
    if (util::BdeLocalShare())
        m_db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs));
    for (const TableDef &t : store::AllTables())
        attach(t.name);
}

void Store::close()
{
    m_db.close();
    m_locks.clear(); // after the connection: see TableFileLock
}

void Store::detach(const QString &table)
{
    const TableDef &t = store::Table(table);
    m_db.exec(QStringLiteral("DETACH DATABASE ") + t.schemaName());
    m_locks.erase(t.name);
}

void Store::attachFile(const QString &path, const QString &schema)
{
    try {
        m_db.exec(QStringLiteral("ATTACH DATABASE %1 AS %2").arg(quoted(uriFor(path)), schema));
    } catch (const StoreError &e) {
        // The statement names a URI; the message names the file as the user knows it.
        throw StoreError(e.message().section(QStringLiteral(" ["), 0, 0) + QStringLiteral(" [") +
                             QDir::toNativeSeparators(path) + QLatin1Char(']'),
                         e.code());
    }
}

void Store::attach(const QString &table)
{
    const TableDef &t = store::Table(table);
    TableFileLock lock(tablePath(t.name), TableFileLock::Mode::Shared);
    attachFile(tablePath(t.name), t.schemaName());
    // Only what changes is written: a read-only folder stays readable.
    const QString mode =
        m_db.scalar(QStringLiteral("PRAGMA %1.journal_mode").arg(t.schemaName())).toString();
    if (mode.compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0)
        m_db.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(t.schemaName()));
    m_db.exec(QStringLiteral("PRAGMA %1.synchronous=NORMAL").arg(t.schemaName()));
    // The census and the list are read through a memory map: a view's scan of millions of
    // rows then costs no copy of every page (the bulk insert turns it off while it writes).
    if (t.name == QLatin1String("cinta") || t.name == QLatin1String("cinta1"))
        m_db.exec(QStringLiteral("PRAGMA %1.cache_size=-65536; PRAGMA %1.mmap_size=%2")
                      .arg(t.schemaName())
                      .arg(store::kBigTableMapBytes));
    m_locks.insert_or_assign(t.name, std::move(lock));
}

QStringList Store::lockedTableFiles() const
{
    QStringList locked;
    for (const TableDef &t : store::AllTables()) {
        try {
            Database probe;
            probe.open(uriFor(tablePath(t.name)));
            probe.exec(QStringLiteral("BEGIN EXCLUSIVE; ROLLBACK"));
        } catch (const StoreError &e) {
            if ((e.code() & 0xff) == 5 /* SQLITE_BUSY */ || (e.code() & 0xff) == 6)
                locked << t.fileName();
        }
    }
    return locked;
}

std::unique_ptr<Transaction> Store::transaction(Transaction::Mode mode)
{
    try {
        return std::make_unique<Transaction>(m_db, mode);
    } catch (const StoreError &e) {
        const QStringList locked = lockedTableFiles();
        if (locked.isEmpty())
            throw;
        throw StoreError(e.message() + QStringLiteral(" [") + locked.join(QStringLiteral(", ")) +
                             QLatin1Char(']'),
                         e.code());
    }
}

qint64 Store::count(const QString &table)
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + store::Table(table).name)
        .toLongLong();
}
