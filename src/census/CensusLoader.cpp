#include "census/CensusLoader.h"

#include "census/CensusRecord.h"
#include "census/CensusTexts.h"
#include "stations/Stations.h"
#include "store/AuditLog.h"
#include "store/BulkInsert.h"
#include "store/ErrorText.h"
#include "store/FileOps.h"
#include "store/FolderLock.h"
#include "store/PendingWork.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreTexts.h"
#include "util/DateUtils.h"
#include "util/FileUtils.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <array>
#include <cstdio>
#include <optional>

namespace {

// Schema of the new census file on the store's connection while it is swapped in.
const QString kNewSchema = QStringLiteral("t_cinta_nuevo");

QString uriFor(const QString &path)
{
    return QStringLiteral("file:") +
           QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/"));
}

void removeWorkFile(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace

CensusLoader::CensusLoader(Store &store, Interaction &ui, Progress &progress)
    : m_store(store), m_ui(ui), m_progress(progress)
{
}

QString CensusLoader::cleanPath(const QString &path)
{
    return util::ReplaceCharWith(path, QLatin1Char('"'), QString());
}

bool CensusLoader::confirm(const CensusLoadRequest &request)
{
    const QString cer = cleanPath(request.cerPath);
    const QString cere = cleanPath(request.cerePath);
    if (!util::CheckDateFormat(m_ui, true))
        return false;
    if (!QFileInfo(cer).isFile()) {
        m_ui.warn(census::text::LoadTitle(),
                  census::text::CerMissing());
        return false;
    }
    if (request.loadCere && !QFileInfo(cere).isFile()) {
        m_ui.warn(census::text::LoadTitle(), census::text::CereMissing());
        return false;
    }
    // Another program's long operation: refused before the question.
    const QString running = FolderLock::runningOperation(m_store.folder());
    if (!running.isEmpty()) {
        m_ui.error(census::text::LoadErrorTitle(), store::text::FolderBusy(running, m_store.folder()));
        return false;
    }
    // A draw table that cannot be read now (held by another program) may hold draws: the
    // question says they go; the load itself then names what is in the way.
    bool draws = true;
    try {
        draws = m_store.count(QStringLiteral("result")) > 0;
    } catch (const std::exception &) {
    }
    return m_ui.ask(census::text::LoadTitle(),
                    census::text::LoadQuestion() +
                        (draws ? census::text::LoadDeletesDraws() : QString()));
}

CensusLoadResult CensusLoader::run(const CensusLoadRequest &request, bool *started)
{
    const bool go = confirm(request);
    if (started)
        *started = go;
    if (!go)
        return {};
    return load(request);
}

void CensusLoader::prepareNewFile(const QString &path)
{
    removeWorkFile(path);
    const TableDef &t = store::Table(QStringLiteral("cinta"));
    const QString empty = m_store.folder() + QStringLiteral("/FICHEROS/") + t.fileName();
    if (QFileInfo::exists(empty)) {
        // A damaged empty copy is never used: the census stays as it is.
        if (!store::TableFileIsSound(empty, t.name))
            throw StoreError(store::text::DamagedTemplate(empty));
        if (!util::CopyFileChecked(empty, path)) {
            removeWorkFile(path);
            throw StoreError(store::text::CannotWrite(path));
        }
        return;
    }
    // Without the empty copy the new census starts from an empty table all the same.
    Database db;
    db.open(path);
    db.exec(store::CreateTableSql(t, QStringLiteral("main")));
    for (const QString &sql : store::CreateIndexSql(t, QStringLiteral("main")))
        db.exec(sql);
}

CensusLoadResult CensusLoader::load(const CensusLoadRequest &request,
                                    const std::function<void()> &beforeFinalMessage)
{
    CensusLoadResult result;
    const QString newPath = m_store.folder() + QLatin1Char('/') + newCensusFileName();
    // The counts are what the tables hold, whatever happened.
    auto done = [&] {
        try {
            result.rows = m_store.count(QStringLiteral("cinta"));
            result.stations = int(m_store.count(QStringLiteral("mesas")));
        } catch (const std::exception &) {
        }
        m_progress.hide();
        if (beforeFinalMessage)
            beforeFinalMessage();
    };
    auto stop = [&](const QString &text) {
        result.failed = true;
        done();
        m_ui.error(census::text::LoadErrorTitle(), text);
        return result;
    };

    std::unique_ptr<FolderLock> lock;
    try {
        lock = std::make_unique<FolderLock>(m_store.folder(), store::text::OpCensusLoad());
        prepareNewFile(newPath);
    } catch (const std::exception &e) {
        return stop(store::ErrorText(e));
    }

    qint64 order = 0;
    qint64 cerLast = 0;
    bool broken = false;
    {
        // The new census is written through a connection of its own, so the working tables
        // stay free for other programs while the files are read.
        Database target;
        try {
            target.open(QStringLiteral(":memory:"));
            target.exec(QStringLiteral("ATTACH DATABASE '%1' AS %2")
                            .arg(uriFor(newPath).replace(QLatin1Char('\''), QStringLiteral("''")),
                                 store::Table(QStringLiteral("cinta")).schemaName()));
            // A kill leaves only this work file behind; it reaches the disk before the swap.
            target.exec(QStringLiteral("PRAGMA t_cinta.synchronous=OFF"));
        } catch (const std::exception &e) {
            target.close();
            removeWorkFile(newPath);
            return stop(store::ErrorText(e));
        }
        const QString cer = cleanPath(request.cerPath);
        FileOutcome outcome = loadFile(target, cer, order);
        cerLast = order;
        result.failed = outcome != FileOutcome::Loaded;
        broken = outcome == FileOutcome::Broken;
        if (!broken && request.loadCere) {
            outcome = loadFile(target, cleanPath(request.cerePath), order);
            result.failed = result.failed || outcome != FileOutcome::Loaded;
            broken = outcome == FileOutcome::Broken;
        }
    }
    if (broken) {
        removeWorkFile(newPath);
        done();
        store::AuditRecord(m_store.folder(), m_ui, store::audit::CensusLoad(), m_audit,
                           census::text::AuditNotLoaded());
        return result;
    }
    m_auditOutcome = result.failed ? census::text::AuditLoadedWithErrors() : store::audit::Done();

    bool committed = false;
    try {
        swapIn(newPath, cerLast, committed);
        result.replaced = true;
    } catch (const std::exception &e) {
        if (!committed)
            removeWorkFile(newPath);
        if (!committed)
            store::AuditRecord(m_store.folder(), m_ui, store::audit::CensusLoad(), m_audit,
                               census::text::AuditNotLoaded());
        return stop(store::ErrorText(e) + QStringLiteral("\n\n") +
                    (committed ? census::text::FinishedAtNextStart() : census::text::OldCensusKept()));
    }
    store::AuditFlush(m_store.db(), m_ui);
    done();
    if (!result.failed)
        m_ui.info(census::text::LoadTitle(),
                  census::text::LoadFinished());
    return result;
}

CensusLoader::FileOutcome CensusLoader::loadFile(Database &target, const QString &path,
                                                 qint64 &order)
{
    m_progress.phase(census::text::LoadPhase());
    m_progress.count(QString::number(order));

    FileOutcome outcome = FileOutcome::Loaded;
    std::optional<BulkInsert> bulk;
    const qint64 firstOrder = order;
    QString sha256;
    try {
        ThreadedReader<CensusRow> reader(path, order + 1);
        bulk.emplace(target, QStringLiteral("cinta"), census::CensusColumns(), m_progress);
        // NUMSORTEO and ORDENCARGA, the two columns after the row's cells.
        const auto numbers = [](const CensusRow &row) {
            return std::array<qint64, 2>{0, row.loadOrder()};
        };
        qint64 last = order;
        const bool whole = bulk->addAll(reader, numbers, last);
        if (!whole) {
            m_progress.hide();
            m_ui.error(census::text::LoadErrorTitle(), census::text::WrongLength(path));
            outcome = FileOutcome::Failed;
        }
        bulk->finish();
        order = last;
        sha256 = reader.fileSha256();
    } catch (const std::exception &e) {
        // What was added before the error stays, with the table's indexes; when even that
        // cannot be committed (a full disk) the new census is given up.
        const bool started = bulk.has_value();
        const bool kept = started && bulk->keepAdded();
        if (kept)
            order = target.scalar(QStringLiteral("SELECT COALESCE(MAX(ORDENCARGA),0) FROM "
                                                 "cinta"))
                        .toLongLong();
        outcome = !started && !dynamic_cast<const StoreError *>(&e) ? FileOutcome::Failed
                  : kept                                            ? FileOutcome::Failed
                                                                    : FileOutcome::Broken;
        m_progress.hide();
        QString text = census::text::LoadError(path);
        // What happened, when it is a failure the user can act on (a full disk, ...).
        const auto *se = dynamic_cast<const StoreError *>(&e);
        if (se && !store::FailureCause(se->code()).isEmpty())
            text += QStringLiteral("\n\n") + store::ErrorText(e);
        if (outcome == FileOutcome::Broken)
            text += QStringLiteral("\n\n") + census::text::OldCensusKept();
        m_ui.error(census::text::LoadErrorTitle(), text);
    }
    bulk.reset();
    m_progress.hide();
    m_audit << store::AuditFileLines(path, sha256, order - firstOrder);
    return outcome;
}

void CensusLoader::swapIn(const QString &path, qint64 cerLastOrder, bool &committed)
{
    Database &db = m_store.db();
    m_progress.phase(census::text::LoadPhase());
    if (!store::SyncFile(path))
        throw StoreError(store::text::CannotWrite(path));
    // The old census is not read meanwhile (and the connection takes ten files at most).
    m_store.detach(QStringLiteral("cinta"));
    try {
        m_store.attachFile(path, kNewSchema);
    } catch (...) {
        m_store.attach(QStringLiteral("cinta"));
        throw;
    }
    try {
        KeepAlive alive(db, m_progress);
        // Busy: the error names the files another program holds.
        const std::unique_ptr<Transaction> held = m_store.transaction(Transaction::Exclusive);
        Transaction &tx = *held;
        db.exec(QStringLiteral("DELETE FROM result"));
        db.exec(QStringLiteral("DELETE FROM resultbck"));
        db.exec(QStringLiteral("DELETE FROM inc"));
        // The stations count the voters of the CER file.
        stations::RebuildStationsFrom(db, kNewSchema + QStringLiteral(".cinta"), cerLastOrder,
                                      &m_progress);
        store::SetPendingWork(db, store::PendingCensus(),
                              {{QStringLiteral("cerLastOrder"), cerLastOrder}});
        store::AuditQueue(db, store::audit::CensusLoad(), m_audit, m_auditOutcome);
        tx.commit();
        committed = true;
    } catch (...) {
        try {
            db.exec(QStringLiteral("DETACH DATABASE ") + kNewSchema);
            m_store.attach(QStringLiteral("cinta"));
        } catch (const std::exception &) {
        }
        throw;
    }
    db.exec(QStringLiteral("DETACH DATABASE ") + kNewSchema);
    m_store.attach(QStringLiteral("cinta"));
    census::FinishCensusSwap(m_store);
}

bool census::FinishCensusSwap(Store &store)
{
    Database &db = store.db();
    const QString newPath = store.folder() + QLatin1Char('/') + CensusLoader::newCensusFileName();
    bool pending = false;
    for (const PendingWork &w : store::ReadPendingWork(db))
        pending = pending || w.kind == store::PendingCensus();
    if (!pending) {
        if (QFileInfo::exists(newPath))
            removeWorkFile(newPath);
        return false;
    }
    if (QFileInfo::exists(newPath)) {
        const QString target = store.tablePath(QStringLiteral("cinta"));
        {
            // No other program may be inside a change of the old census while it is replaced.
            Transaction hold(db, Transaction::Exclusive);
            QFile::remove(target + QStringLiteral("-journal"));
            if (std::rename(QFile::encodeName(newPath).constData(),
                            QFile::encodeName(target).constData()) != 0)
                throw StoreError(store::text::CannotWrite(target));
            store::SyncFolder(store.folder());
            hold.commit();
        }
        store.detach(QStringLiteral("cinta"));
        store.attach(QStringLiteral("cinta"));
    }
    Transaction tx(db);
    store::ClearPendingWork(db, store::PendingCensus());
    tx.commit();
    return true;
}
