#include "census/CensusLoader.h"

#include "census/CensusRecord.h"
#include "census/CensusTexts.h"
#include "stations/Stations.h"
#include "store/AuditLog.h"
#include "store/BulkInsert.h"
#include "store/DrawRecordTable.h"
#include "store/ErrorText.h"
#include "store/FileOps.h"
#include "store/FolderLock.h"
#include "store/PendingWork.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "store/StoreTexts.h"
#include "store/TableSwap.h"
#include "util/DateUtils.h"
#include "util/FileUtils.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"
#include "util/UtilTexts.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <optional>

namespace {

// Schema of the new census file on the store's connection while it is swapped in.
const QString kNewSchema = QStringLiteral("t_cinta_nuevo");
const QString kCinta = QStringLiteral("cinta");

} // namespace

CensusLoader::CensusLoader(Store &store, Interaction &ui, Progress &progress)
    : m_store(store), m_ui(ui), m_progress(progress)
{
}

QString CensusLoader::newCensusFileName()
{
    return store::NewTableFileName(kCinta);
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

CensusLoadResult CensusLoader::load(const CensusLoadRequest &request,
                                    const std::function<void()> &beforeFinalMessage)
{
    CensusLoadResult result;
    // The counts are what the tables hold, whatever happened.
    auto done = [&] {
        try {
            result.rows = m_store.count(kCinta);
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
        store::PrepareNewTableFile(m_store, kCinta);
    } catch (const std::exception &e) {
        return stop(store::ErrorText(e));
    }

    // Only whole, good files replace the census: the first failure ends the load and the
    // new census is given up.
    qint64 order = 0;
    qint64 cerLast = 0;
    QString failure;
    {
        // The new census is written through a connection of its own, so the working tables
        // stay free for other programs while the files are read.
        Database target;
        try {
            target.open(QStringLiteral(":memory:"));
            store::AttachNewTableFile(target, m_store, kCinta);
        } catch (const std::exception &e) {
            failure = store::ErrorText(e);
        }
        if (failure.isEmpty())
            failure = loadFile(target, cleanPath(request.cerPath), order);
        cerLast = order;
        if (failure.isEmpty() && request.loadCere)
            failure = loadFile(target, cleanPath(request.cerePath), order);
    }
    if (!failure.isEmpty()) {
        store::RemoveNewTableFile(m_store, kCinta);
        store::AuditRecord(m_store.folder(), m_ui, store::audit::CensusLoad(), m_audit,
                           census::text::AuditNotLoaded());
        return stop(failure + QStringLiteral("\n\n") + census::text::OldCensusKept());
    }
    m_auditOutcome = store::audit::Done();

    bool committed = false;
    try {
        swapIn(m_store.folder() + QLatin1Char('/') + newCensusFileName(), cerLast, committed);
        result.replaced = true;
    } catch (const std::exception &e) {
        if (!committed) {
            store::RemoveNewTableFile(m_store, kCinta);
            store::AuditRecord(m_store.folder(), m_ui, store::audit::CensusLoad(), m_audit,
                               census::text::AuditNotLoaded());
        }
        return stop(store::ErrorText(e) + QStringLiteral("\n\n") +
                    (committed ? census::text::FinishedAtNextStart() : census::text::OldCensusKept()));
    }
    store::AuditFlush(m_store.db(), m_ui);
    done();
    m_ui.info(census::text::LoadTitle(), census::text::LoadFinished());
    return result;
}

QString CensusLoader::loadFile(Database &target, const QString &path, qint64 &order)
{
    m_progress.phase(census::text::LoadPhase());
    m_progress.count(QString::number(order));

    QString failure;
    std::optional<BulkInsert> bulk;
    const qint64 firstOrder = order;
    QString sha256;
    const QString shown = QDir::toNativeSeparators(path);
    try {
        ThreadedReader<CensusRow> reader(path, order + 1);
        bulk.emplace(target, kCinta, census::CensusColumns(), m_progress);
        // NUMSORTEO and ORDENCARGA, the two columns after the row's cells.
        const auto numbers = [](const CensusRow &row) {
            return std::array<qint64, 2>{0, row.loadOrder()};
        };
        qint64 last = order;
        const bool whole = bulk->addAll(reader, numbers, last);
        sha256 = reader.fileSha256();
        order = last;
        if (!whole) {
            const auto bad = reader.badLine();
            failure = census::text::WrongLength(shown) + QStringLiteral("\n\n") +
                      util::text::BadLine(shown, bad.number, bad.length, bad.blank);
        } else if (order == firstOrder) {
            failure = util::text::EmptyLoadFile(shown);
        } else {
            bulk->finish();
        }
    } catch (const std::exception &e) {
        failure = census::text::LoadError(shown);
        // What happened, when it is a failure the user can act on (a full disk, ...).
        const auto *se = dynamic_cast<const StoreError *>(&e);
        if (se && !store::FailureCause(se->code()).isEmpty())
            failure += QStringLiteral("\n\n") + store::ErrorText(e);
    }
    // A file that failed leaves nothing in the new census: it is given up whole.
    bulk.reset();
    m_progress.hide();
    m_audit << store::AuditFileLines(path, sha256, order - firstOrder);
    return failure;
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
        store::EndCurrentDraws(db, store::DrawSuperseded());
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
    return store::FinishTableSwap(store, store::PendingCensus(), kCinta);
}
