/*
 * Compacts the program's main table files one at a time, under the folder lock. For each table of
 * kSteps, Step deletes the stem's .PX, .X* and .Y* files, locks the table file and opens it in
 * SQLite's exclusive locking mode. It copies every row into a temporary file attached as "fresh",
 * built from the same CREATE statement, builds the key and indexes there, and renames the
 * temporary file over the table file. When the copy fails for a reason other than the key, the
 * user sees the error and the indexes are rebuilt in place instead; a key failure stops the whole
 * run. RunMaintenance writes an audit entry before the run and another after it, on failure too.
 */
#include "store/Maintenance.h"

#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/ErrorText.h"
#include "store/FileOps.h"
#include "store/FolderLock.h"
#include "store/KeepAlive.h"
#include "store/Schema.h"
#include "store/StoreTexts.h"
#include "store/TableFileLock.h"
#include "util/Interaction.h"
#include "util/UtilTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Tables are processed in this order; each name is looked up with Table().
const char *const kSteps[] = {"result", "resultbck", "mesas", "cinta", "cinta1", "municipi",
                              "tablas"};
// Negative cache_size values are in KiB, so this is 64 MiB of page cache for the sort.
constexpr int kSortCacheKb = 65536;

// Quotes are doubled: a'b gives 'a''b'.
QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

void syncPath(const QString &path, bool folder)
{
    // A file is opened for writing and a folder read-only; failures of open or fsync are ignored.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The statement that created the table in its own file, made to create it in `schema`.
QString tableSqlIn(Database &db, const TableDef &t, const QString &schema)
{
    // The stored CREATE TABLE text of the table, found by name without regard to case.
    const QString sql =
        db.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='table' AND "
                                 "name=:name COLLATE NOCASE"),
                  {{QStringLiteral("name"), t.name}})
            .toString();
    static const QRegularExpression kHead(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = kHead.match(sql);
    if (!m.hasMatch()) {
        // SQLITE_CORRUPT is given so that ErrorText chooses the damaged-table cause.
        throw StoreError(QStringLiteral("la tabla %1 no está en su fichero (SELECT FROM %1)")
                             .arg(t.name),
                         SQLITE_CORRUPT);
    }
    // Puts the schema before the rest, so "CREATE TABLE cinta (...)" becomes "CREATE TABLE
    // fresh.cinta (...)".
    return m.captured(0) + schema + QLatin1Char('.') + sql.mid(m.capturedEnd(0));
}

void dropIndexes(Database &db, const TableDef &t, const QString &schema)
{
    // "sql IS NOT NULL" leaves out the automatic indexes of PRIMARY KEY and UNIQUE constraints,
    // which cannot be dropped.
    Statement list = db.prepare(
        QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type='index' AND tbl_name=:t "
                       "COLLATE NOCASE AND sql IS NOT NULL")
            .arg(schema));
    list.bind(QStringLiteral("t"), t.name);
    QStringList names;
    while (list.step())
        names << list.text(0);
    // Finalises the listing before the DROPs, so no read of the schema is still open while it
    // changes.
    list = Statement();
    for (const QString &name : names)
        db.exec(QStringLiteral("DROP INDEX %1.\"%2\"").arg(schema, name));
}

void buildIndexes(Database &db, const TableDef &t, const QString &schema)
{
    for (const QString &sql : store::CreateIndexSql(t, schema))
        db.exec(sql);
}

// A key or index that cannot be built: not a compaction failure, the run stops.
class KeyFailure : public StoreError
{
public:
    // A type of its own, so runLocked can rethrow it untouched while other failures take the
    // fallback path.
    explicit KeyFailure(const StoreError &e) : StoreError(e.message(), e.code()) {}
};

class Step
{
public:
    Step(const QString &folder, const TableDef &t, Interaction &ui, Progress &progress)
        : m_folder(folder), m_table(t), m_ui(ui), m_progress(progress),
          m_path(QDir(folder).filePath(t.fileName())),
          m_temp(QDir(folder).filePath(QStringLiteral("MANT_") + t.fileStem +
                                       QStringLiteral(".tmp")))
    {
    }

    void run()
    {
        // Removed before the table file is even checked, so these files are gone whatever the
        // step's outcome.
        for (const char *suffix : {".PX", ".X*", ".Y*"})
            store::DeleteFilesMatching(m_folder, m_table.fileStem + QLatin1String(suffix));
        // A temporary file left in place would be attached with its old content.
        removeTemp();
        if (!QFileInfo(m_path).isFile())
            throw StoreError(store::text::TableFileMissing(m_table.fileName()));
        try {
            runLocked();
        } catch (const StoreError &e) {
            removeTemp();
            // The prefix names the table file. The code is kept so ErrorText still picks its
            // cause; a KeyFailure leaves here as a plain StoreError.
            throw StoreError(store::text::TableInFile(m_table.fileName()) + e.message(),
                             e.code());
        }
    }

private:
    void runLocked()
    {
        // The file lock is taken before the connection opens. closeFirst is declared after it, so
        // it is destroyed first and the connection closes before the lock is released.
        TableFileLock lock(m_path, TableFileLock::Mode::Exclusive);
        // The connection closes before the lock is released: see TableFileLock.
        struct CloseFirst
        {
            Database &db;
            ~CloseFirst() { db.close(); }
        } closeFirst{m_db};
        // May create files (the new one, attached below); the table file was found in run().
        m_db.open(m_path);
        // The engine's own lock too, kept until the connection closes: refused at once while
        // another connection reads or writes the table.
        m_db.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE"));
        // Under locking_mode EXCLUSIVE, this empty transaction takes the engine's lock and keeps
        // it after COMMIT. It fails at once if another connection holds the file.
        m_db.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        m_db.exec(QStringLiteral("COMMIT"));
        // Lets the engine use helper threads for the sorts of the index builds.
        m_db.exec(QStringLiteral("PRAGMA threads=2"));
        // Declared after closeFirst, so the handler is removed before the connection closes.
        KeepAlive alive(m_db, m_progress);
        // Read from main before "fresh" is attached. A failure here is outside the try below, so
        // it ends the step instead of falling back.
        const QString createSql = tableSqlIn(m_db, m_table, QStringLiteral("fresh"));

        QString compactError;
        try {
            compact(createSql);
        } catch (const KeyFailure &) {
            throw;
        } catch (const std::exception &e) {
            compactError = store::ErrorText(e);
            // Each cleanup is tried on its own and its failure ignored: ROLLBACK fails when no
            // transaction is open, and DETACH fails when nothing is attached.
            for (const char *sql : {"ROLLBACK", "DETACH DATABASE fresh"}) {
                try {
                    m_db.exec(QLatin1String(sql));
                } catch (const StoreError &) {
                }
            }
        }
        if (compactError.isEmpty()) {
            // The new file is whole and on the disk: it takes the table's name at once.
            syncPath(m_temp, false);
            if (::rename(QFile::encodeName(m_temp).constData(),
                         QFile::encodeName(m_path).constData()) != 0) {
                throw StoreError(QStringLiteral("no se puede sustituir el fichero: %1")
                                     .arg(QString::fromLocal8Bit(std::strerror(errno))),
                                 SQLITE_IOERR);
            }
            // Syncs the folder so that the rename itself reaches the disk.
            syncPath(m_folder, true);
        } else {
            removeTemp();
            m_progress.keepAlive();
            // The box names the table file and gives ErrorText's full text of the failure.
            m_ui.error(util::text::AppTitle(),
                       store::text::CompactionFailed(m_table.fileName()) + QLatin1Char('\n') +
                           compactError);
            // Keeps the old file but rebuilds its indexes; failures here propagate and end the
            // step.
            rebuildInPlace();
        }
    }

    // Copies the rows into the new file and builds the key and indexes there. Throws for a
    // failed copy, KeyFailure for a key or index that cannot be built.
    void compact(const QString &createSql)
    {
        // The page size is carried over, so the new file keeps the old one's page size.
        const qint64 pageSize = m_db.scalar(QStringLiteral("PRAGMA main.page_size")).toLongLong();
        const QString uri =
            QStringLiteral("file:") +
            QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(m_temp).absoluteFilePath(), "/")) +
            QStringLiteral("?mode=rwc");
        m_db.exec(QStringLiteral("ATTACH DATABASE %1 AS fresh").arg(quoted(uri)));
        // With the journal off, a failure leaves a partial temporary file, which is then deleted
        // and never used. The cache size serves the index sort.
        m_db.exec(QStringLiteral("PRAGMA fresh.page_size=%1; PRAGMA fresh.journal_mode=OFF; "
                                 "PRAGMA fresh.synchronous=FULL; PRAGMA fresh.cache_size=-%2")
                      .arg(pageSize)
                      .arg(kSortCacheKb));
        m_db.exec(QStringLiteral("BEGIN"));
        m_db.exec(createSql);
        // Same columns, same types: the engine copies the records as they are, in row order.
        m_db.exec(QStringLiteral("INSERT INTO fresh.%1 SELECT * FROM main.%1").arg(m_table.name));
        try {
            // Only index building raises KeyFailure; a failure while copying rows takes the
            // fallback path.
            buildIndexes(m_db, m_table, QStringLiteral("fresh"));
        } catch (const StoreError &e) {
            throw KeyFailure(e);
        }
        m_db.exec(QStringLiteral("COMMIT"));
        m_db.exec(QStringLiteral("DETACH DATABASE fresh"));
    }

    void rebuildInPlace()
    {
        m_db.exec(QStringLiteral("PRAGMA main.cache_size=-%1").arg(kSortCacheKb));
        // An Immediate transaction rolls back on any exception, so a failed rebuild leaves the old
        // indexes in place.
        Transaction tx(m_db);
        dropIndexes(m_db, m_table, QStringLiteral("main"));
        buildIndexes(m_db, m_table, QStringLiteral("main"));
        tx.commit();
    }

    void removeTemp()
    {
        QFile::remove(m_temp);
        // The journal goes too, so a later attach starts from nothing.
        QFile::remove(m_temp + QStringLiteral("-journal"));
    }

    QString m_folder;
    // A reference into Table()'s definition, which must outlive the Step.
    const TableDef &m_table;
    Interaction &m_ui;
    Progress &m_progress;
    QString m_path;
    QString m_temp;
    Database m_db;
};

} // namespace

namespace store {

QStringList MaintenanceTables()
{
    QStringList tables;
    for (const char *t : kSteps)
        tables << QLatin1String(t);
    return tables;
}

void RunMaintenance(const QString &folder, Interaction &ui, Progress &progress)
{
    const QStringList tables = MaintenanceTables();
    // One long operation per folder: refused at once while another one runs.
    FolderLock folderLock(folder, text::OpMaintenance());
    progress.phase(text::MaintenanceCaption());
    const QString done = QStringLiteral("tablas: ") + tables.join(QStringLiteral(", "));
    // The start is recorded before any change. The outcome, Failed with the error text or Done, is
    // recorded afterwards, and a failure is rethrown for the caller to show.
    AuditBegin(folder, audit::Maintenance(), {done});
    try {
        for (int i = 0; i < tables.size(); ++i) {
            progress.count(text::MaintenanceStep(i + 1, int(tables.size())));
            // One Step per table. Tables compacted before a failure stay compacted.
            Step(folder, Table(tables.at(i)), ui, progress).run();
        }
    } catch (const std::exception &e) {
        AuditRecord(folder, ui, audit::Maintenance(), {done},
                    audit::Failed() + QStringLiteral(": ") + ErrorText(e));
        throw;
    }
    AuditRecord(folder, ui, audit::Maintenance(), {done}, audit::Done());
}

} // namespace store
