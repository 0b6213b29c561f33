/*
 * Runs a list load end to end. confirm() checks the date format and the file and asks the
 * question. load() takes the folder lock and streams the file's lines into a side table file
 * through a connection of its own, handing over to swapIn only when every line was accepted and at
 * least one was read. swapIn syncs that file, commits the pending-swap mark with its audit entry,
 * then finishes the swap. Any stop before that commit removes the side file and records a
 * not-loaded audit entry, leaving the old list in place.
 */
#include "lists/ListLoader.h"

#include "lists/ListRecord.h"
#include "lists/ListsTexts.h"
#include "store/BulkInsert.h"
#include "store/ErrorText.h"
#include "store/FileOps.h"
#include "store/AuditLog.h"
#include "store/FolderLock.h"
#include "store/PendingWork.h"
#include "store/Store.h"
#include "store/StoreTexts.h"
#include "store/TableSwap.h"
#include "util/DateUtils.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"
#include "util/UtilTexts.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <memory>
#include <optional>

ListLoader::ListLoader(Store &store, Interaction &ui, Progress &progress)
    : m_store(store), m_ui(ui), m_progress(progress)
{
}

QString ListLoader::CleanPath(const QString &path)
{
    // Drops every double quote, as left by a path pasted with quotes around it.
    return util::ReplaceCharWith(path, QLatin1Char('"'), QString());
}

bool ListLoader::confirm(const QString &path)
{
    if (!util::CheckDateFormat(m_ui, true))
        return false;
    if (!QFileInfo(CleanPath(path)).isFile()) {
        m_ui.warn(lists::text::LoadTitle(), lists::text::FileMissing());
        return false;
    }
    return m_ui.ask(lists::text::LoadTitle(), lists::text::LoadQuestion());
}

ListLoadResult ListLoader::run(const QString &path)
{
    if (!confirm(path))
        return {};
    return load(path);
}

ListLoadResult ListLoader::load(const QString &chosen)
{
    const QString path = CleanPath(chosen);
    const QString shown = QDir::toNativeSeparators(path);
    const QString table = QStringLiteral("cinta1");
    ListLoadResult result;
    // The folder is the load's until it ends: another program's long operation refuses it.
    std::unique_ptr<FolderLock> lock;
    try {
        // Created inside the try so that a refused lock is shown as a load error. The pointer
        // keeps the lock held until load() returns, past the swap.
        lock = std::make_unique<FolderLock>(m_store.folder(), store::text::OpListLoad());
        store::PrepareNewTableFile(m_store, table);
    } catch (const std::exception &e) {
        result.failed = true;
        m_ui.error(lists::text::LoadTitle(), store::ErrorText(e));
        return result;
    }
    result.started = true;
    m_progress.phase(lists::text::LoadPhase());
    m_progress.count(QStringLiteral("0"));
    QString badLine; // the message of a bad line, or of a file without lines
    QString failure; // the error that stopped the load
    QString sha256;
    qint64 read = 0;
    {
        // The new list is built in a file of its own through a connection of its own: the
        // current list stays as it is, and readable, until the whole file is in.
        Database target;
        std::optional<BulkInsert> bulk;
        try {
            // An in-memory main database with the new table's file attached, so the bulk writes
            // reach only that file.
            target.open(QStringLiteral(":memory:"));
            store::AttachNewTableFile(target, m_store, table);
            ThreadedReader<ListRow> reader(path, 1);
            bulk.emplace(target, table, lists::ListColumns(), m_progress);
            // ORDENCARGA, the column after the row's cells.
            const auto loadOrder = [](const ListRow &row) {
                return std::array<qint64, 1>{row.loadOrder()};
            };
            qint64 last = 0;
            // False when the reader stopped at a refused line; the rows added before it are still
            // counted.
            const bool whole = bulk->addAll(reader, loadOrder, last);
            sha256 = reader.fileSha256();
            read = bulk->added();
            // Three outcomes: a bad line, an empty file, or a whole file whose insert is finished.
            if (!whole) {
                const auto bad = reader.badLine();
                badLine = lists::text::LengthMessage() + QStringLiteral("\n\n") +
                          util::text::BadLine(shown, bad.number, bad.length, bad.blank);
            } else if (read == 0) {
                badLine = util::text::EmptyLoadFile(shown);
            } else {
                bulk->finish();
            }
        } catch (const std::exception &e) {
            // The rows added before a failure still go into the audit record.
            if (bulk)
                read = bulk->added();
            failure = store::ErrorText(e);
        }
    }
    // `target`, the reader and the bulk insert were destroyed with the block above, so the new
    // file is no longer held by them during the swap.
    bool committed = false;
    if (badLine.isEmpty() && failure.isEmpty()) {
        try {
            swapIn(path, sha256, read, committed);
            result.rows = read;
        } catch (const std::exception &e) {
            failure = store::ErrorText(e);
        }
    }
    m_progress.hide();
    // Covers a bad line, a read or store failure, and a throw inside swapIn before its COMMIT.
    // `rows` then reports what the old list holds.
    if (!committed) {
        store::RemoveNewTableFile(m_store, table);
        store::AuditRecord(m_store.db(), m_ui, store::audit::ListLoad(),
                           store::AuditFileLines(path, sha256, read),
                           lists::text::AuditNotLoaded(badLine.isEmpty() ? failure : badLine));
        result.rows = m_store.count(table);
    }
    // After the commit, a later failure still leaves the new list pending, to be finished at the
    // next start.
    const QString kept = committed ? lists::text::FinishedAtNextStart() : lists::text::OldListKept();
    if (!badLine.isEmpty()) {
        result.badLength = true;
        m_ui.error(lists::text::LengthTitle(), badLine + QStringLiteral("\n\n") + kept);
    }
    // Shown in every case, before any error message.
    m_ui.info(lists::text::LoadTitle(), lists::text::LoadFinished());
    if (!failure.isEmpty()) {
        result.failed = true;
        m_ui.error(lists::text::LoadTitle(), lists::text::LoadFailed() + QStringLiteral("\n\n") +
                                                 shown + QStringLiteral("\n") + failure +
                                                 QStringLiteral("\n\n") + kept);
    }
    return result;
}

void ListLoader::swapIn(const QString &path, const QString &sha256, qint64 rows, bool &committed)
{
    const QString table = QStringLiteral("cinta1");
    // Synced before the pending mark is committed, so the mark never refers to a file not yet on
    // disk.
    if (!store::SyncFile(store::NewTableFilePath(m_store, table)))
        throw StoreError(store::text::CannotWrite(store::NewTableFilePath(m_store, table)));
    Database &db = m_store.db();
    {
        // The pending swap and its log entry, committed together in the catalog alone (a
        // deferred transaction locks only what it writes: another program reading or writing
        // other tables is not in the way).
        db.exec(QStringLiteral("BEGIN"));
        try {
            store::SetPendingWork(db, store::PendingList(), {});
            store::AuditQueue(db, store::audit::ListLoad(),
                              store::AuditFileLines(path, sha256, rows), store::audit::Done());
            db.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try {
                db.exec(QStringLiteral("ROLLBACK"));
            } catch (const std::exception &) {
            }
            throw;
        }
        // Set only once COMMIT has returned; from here a failure in FinishTableSwap leaves the
        // swap to the next start.
        committed = true;
    }
    store::FinishTableSwap(m_store, store::PendingList(), table);
    store::AuditFlush(db, m_ui);
}
