/*
 * Builds a table's replacement in a file of its own and later puts it over the working table's
 * file. PrepareNewTableFile makes the empty file, from the FICHEROS template when one exists and
 * otherwise from the schema. AttachNewTableFile exposes that file on a loader's connection.
 * FinishTableSwap decides from the pending-work records whether to rename the file into place or
 * delete it as a left-over. Every failure while writing deletes the partial file before StoreError
 * is thrown.
 */
#include "store/TableSwap.h"

#include "store/Database.h"
#include "store/FileOps.h"
#include "store/PendingWork.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreTexts.h"
#include "util/FileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cstdio>
#include <memory>

namespace store {

QString NewTableFileName(const QString &table)
{
    return Table(table).fileStem + QStringLiteral("_NUEVO.DB");
}

QString NewTableFilePath(const Store &store, const QString &table)
{
    return store.folder() + QLatin1Char('/') + NewTableFileName(table);
}

void RemoveNewTableFile(const Store &store, const QString &table)
{
    const QString path = NewTableFilePath(store, table);
    QFile::remove(path);
    // The journal goes too: SQLite would treat a journal left beside a new file of the same name
    // as hot and roll it into that file.
    QFile::remove(path + QStringLiteral("-journal"));
}

void PrepareNewTableFile(Store &store, const QString &table)
{
    // Starting from nothing: an earlier new file or its journal would otherwise be opened instead
    // of built afresh.
    RemoveNewTableFile(store, table);
    const QString path = NewTableFilePath(store, table);
    const TableDef &t = Table(table);
    const QString empty = store.folder() + QStringLiteral("/FICHEROS/") + t.fileName();
    if (QFileInfo::exists(empty)) {
        // A template that fails the check is never copied; the error names the template, not the
        // new file.
        if (!TableFileIsSound(empty, t.name))
            throw StoreError(text::DamagedTemplate(empty));
        if (!util::CopyFileChecked(empty, path)) {
            RemoveNewTableFile(store, table);
            throw StoreError(text::CannotWrite(path));
        }
        return;
    }
    try {
        Database db;
        db.open(path);
        // The page size must be set before the first table is created; SQLite ignores it on a
        // database that already holds pages.
        if (t.pageSize > 0)
            db.exec(QStringLiteral("PRAGMA page_size=%1").arg(t.pageSize));
        db.exec(CreateTableSql(t, QStringLiteral("main")));
        for (const QString &sql : CreateIndexSql(t, QStringLiteral("main")))
            db.exec(sql);
    } catch (const std::exception &) {
        // Any failure while opening or creating leaves no half-built file behind.
        RemoveNewTableFile(store, table);
        throw StoreError(text::CannotWrite(path));
    }
}

void AttachNewTableFile(Database &target, const Store &store, const QString &table)
{
    const TableDef &t = Table(table);
    // The absolute path is percent-encoded with '/' kept, so characters such as spaces or '#'
    // cannot end the URI early. Single quotes are then doubled for the SQL literal.
    const QString uri =
        QStringLiteral("file:") +
        QString::fromUtf8(QUrl::toPercentEncoding(
            QFileInfo(NewTableFilePath(store, table)).absoluteFilePath(), "/"));
    target.exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
                    .arg(QString(uri).replace(QLatin1Char('\''), QStringLiteral("''")),
                         t.schemaName()));
    target.exec(QStringLiteral("PRAGMA %1.synchronous=OFF").arg(t.schemaName()));
}

bool FinishTableSwap(Store &store, const QString &kind, const QString &table)
{
    Database &db = store.db();
    const QString newPath = NewTableFilePath(store, table);
    bool pending = false;
    // Pending when any record has this kind.
    for (const PendingWork &w : ReadPendingWork(db))
        pending = pending || w.kind == kind;
    if (!pending) {
        if (QFileInfo::exists(newPath))
            RemoveNewTableFile(store, table);
        return false;
    }
    // A pending record with no new file is only cleared.
    if (QFileInfo::exists(newPath)) {
        const QString target = store.tablePath(table);
        {
            // No other program may be inside a change of the old table while it is replaced
            // (the other tables are not in the way).
            Database only;
            only.openExisting(target);
            only.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
            std::unique_ptr<Transaction> held;
            try {
                // The exclusive transaction on a connection of the table's own file waits up to
                // the busy timeout for other writers. When it cannot be taken, the message gains
                // the file name in brackets and keeps the error code.
                held = std::make_unique<Transaction>(only, Transaction::Exclusive);
            } catch (const StoreError &e) {
                throw StoreError(e.message() + QStringLiteral(" [") + Table(table).fileName() +
                                     QLatin1Char(']'),
                                 e.code());
            }
            Transaction &hold = *held;
            // Done while the lock is held, so the old file's journal cannot be rolled into the
            // file renamed in.
            QFile::remove(target + QStringLiteral("-journal"));
            if (std::rename(QFile::encodeName(newPath).constData(),
                            QFile::encodeName(target).constData()) != 0)
                throw StoreError(text::CannotWrite(target));
            // The folder is synced so the rename reaches the disk before the lock is given up.
            // Closing this scope also closes `only` before the store reattaches.
            SyncFolder(store.folder());
            hold.commit();
        }
        // The store's connection still has the old file attached; it is detached and attached
        // again to see the new one.
        store.detach(table);
        store.attach(table);
    }
    // The record is cleared in its own transaction on the main connection, after the rename, so a
    // kill in between leaves the record for the next start.
    Transaction tx(db);
    ClearPendingWork(db, kind);
    tx.commit();
    return true;
}

} // namespace store
