#include "lists/ListLoader.h"

#include "lists/ListRecord.h"
#include "lists/ListsTexts.h"
#include "store/BulkInsert.h"
#include "store/ErrorText.h"
#include "store/FileOps.h"
#include "store/AuditLog.h"
#include "store/FolderLock.h"
#include "store/Store.h"
#include "util/DateUtils.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"

#include <QDir>
#include <sqlite3.h>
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
    ListLoadResult result;
    // The folder is the load's until it ends: another program's long operation refuses it.
    std::unique_ptr<FolderLock> lock;
    try {
        lock = std::make_unique<FolderLock>(m_store.folder(), store::text::OpListLoad());
    } catch (const std::exception &e) {
        result.failed = true;
        m_ui.error(lists::text::LoadTitle(), store::ErrorText(e));
        return result;
    }
    result.started = true;
    m_progress.phase(lists::text::LoadPhase());
    m_progress.count(QStringLiteral("0"));
    Database &db = m_store.db();
    QString failure;
    QString sha256;
    std::optional<BulkInsert> bulk;
    bool queued = false;
    bool kept = false;
    try {
        // The empty table files first (a damaged table is replaced), then the rows go in with
        // the emptying of the table in one transaction.
        store::RestoreTableFiles(m_store, QStringLiteral("cinta1"));
        ThreadedReader<ListRow> reader(path, 1);
        bulk.emplace(db, QStringLiteral("cinta1"), lists::ListColumns(), m_progress);
        db.exec(QStringLiteral("DELETE FROM cinta1"));
        // ORDENCARGA, the column after the row's cells.
        const auto loadOrder = [](const ListRow &row) {
            return std::array<qint64, 1>{row.loadOrder()};
        };
        qint64 last = 0;
        result.badLength = !bulk->addAll(reader, loadOrder, last);
        if (result.badLength) {
            m_progress.hide();
            m_ui.error(lists::text::LengthTitle(), lists::text::LengthMessage());
        }
        sha256 = reader.fileSha256();
        // The entry goes in the load's own transaction: committed with the rows or not at all.
        queued = true;
        store::AuditQueue(db, store::audit::ListLoad(),
                          store::AuditFileLines(path, sha256, bulk->added()),
                          result.badLength ? lists::text::AuditLoadFailed(QString())
                                           : store::audit::Done());
        bulk->finish();
    } catch (const std::exception &e) {
        result.failed = true;
        failure = store::ErrorText(e);
        // The rows posted before the error stay, with the table's indexes, only when their
        // entry goes with them; otherwise the whole load is rolled back (also when the entry
        // saying it was done is already in, and the commit failed).
        if (bulk && !queued && sqlite3_get_autocommit(db.handle()) == 0) {
            try {
                store::AuditQueue(db, store::audit::ListLoad(),
                                  store::AuditFileLines(path, sha256, bulk->added()),
                                  lists::text::AuditLoadFailed(failure));
                kept = bulk->keepAdded();
            } catch (const std::exception &) {
            }
        }
    }
    if (bulk)
        result.rows = bulk->added();
    bulk.reset();
    m_progress.hide();
    if (result.failed && !kept)
        // Nothing of the load stayed: the failed try is logged on its own.
        store::AuditRecord(db, m_ui, store::audit::ListLoad(),
                           store::AuditFileLines(path, sha256, 0),
                           store::audit::Failed() + QStringLiteral(": ") + failure);
    else
        store::AuditFlush(db, m_ui);
    m_ui.info(lists::text::LoadTitle(), lists::text::LoadFinished());
    if (result.failed)
        m_ui.error(lists::text::LoadTitle(), lists::text::LoadFailed() + QStringLiteral("\n\n") +
                                                 QDir::toNativeSeparators(path) +
                                                 QStringLiteral("\n") + failure);
    return result;
}
