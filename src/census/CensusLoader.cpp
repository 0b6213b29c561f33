#include "census/CensusLoader.h"

#include "census/CensusRecord.h"
#include "census/CensusTexts.h"
#include "stations/Stations.h"
#include "store/BulkInsert.h"
#include "store/ErrorText.h"
#include "store/FileOps.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "util/DateUtils.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"

#include <QFileInfo>
#include <optional>

namespace {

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
        m_ui.warn(census::text::LoadTitle(), census::text::CerMissing());
        return false;
    }
    if (request.loadCere && !QFileInfo(cere).isFile()) {
        m_ui.warn(census::text::LoadTitle(), census::text::CereMissing());
        return false;
    }
    return m_ui.ask(census::text::LoadTitle(), census::text::LoadQuestion());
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

void CensusLoader::emptyTables()
{
    Database &db = m_store.db();
    store::RestoreTableFiles(m_store, QStringLiteral("cinta"));
    Transaction tx(db);
    db.exec(QStringLiteral("DELETE FROM cinta"));
    db.exec(QStringLiteral("DELETE FROM result"));
    db.exec(QStringLiteral("DELETE FROM resultbck"));
    db.exec(QStringLiteral("DELETE FROM inc"));
    tx.commit();
}

CensusLoadResult CensusLoader::load(const CensusLoadRequest &request,
                                    const std::function<void()> &beforeFinalMessage)
{
    CensusLoadResult result;
    qint64 order = 0;
    const QString cer = cleanPath(request.cerPath);
    if (!loadFile(cer, true, order, result.rows))
        result.failed = true;
    if (request.loadCere && !loadFile(cleanPath(request.cerePath), false, order, result.rows))
        result.failed = true;
    result.stations = int(m_store.count(QStringLiteral("mesas")));
    if (beforeFinalMessage)
        beforeFinalMessage();
    if (!result.failed)
        m_ui.info(census::text::LoadTitle(), census::text::LoadFinished());
    return result;
}

bool CensusLoader::loadFile(const QString &path, bool isCer, qint64 &order, qint64 &rows)
{
    Database &db = m_store.db();
    m_progress.phase(census::text::LoadPhase());
    m_progress.count(QString::number(order));

    bool ok = true;
    std::optional<BulkInsert> bulk;
    try {
        if (isCer)
            emptyTables();
        ThreadedReader<CensusRow> reader(path, order + 1);
        bulk.emplace(db, QStringLiteral("cinta"), census::CensusColumns(), m_progress);
        // NUMSORTEO and ORDENCARGA, the two columns after the row's cells.
        const auto numbers = [](const CensusRow &row, Statement &insert) {
            insert.bindInt(int(row.count()) + 1, 0);
            insert.bindInt(int(row.count()) + 2, row.loadOrder());
        };
        const bool whole = bulk->addAll(reader, numbers, order);
        if (!whole) {
            m_progress.hide();
            m_ui.error(census::text::LoadErrorTitle(), census::text::WrongLength(path));
            ok = false;
        }
        bulk->finish();
    } catch (const std::exception &) {
        // What was added before the error stays, with the table's indexes.
        if (bulk)
            bulk->keepAdded();
        m_progress.hide();
        m_ui.error(census::text::LoadErrorTitle(), census::text::LoadError(path));
        ok = false;
    }
    if (bulk)
        rows += bulk->added();
    bulk.reset();
    if (isCer) {
        try {
            KeepAlive alive(db, m_progress);
            stations::RebuildStationsFromCensus(db, &m_progress);
        } catch (const std::exception &e) {
            m_progress.hide();
            m_ui.error(census::text::LoadErrorTitle(), store::ErrorText(e));
            ok = false;
        }
    }
    m_progress.hide();
    return ok;
}
