/*
 * Builds, stores and compares commitments. CommitmentNow derives one from the folder as it is: the
 * dry-run check must report no problems, then the census fingerprint, the settings text for the
 * next draw and the count lines are gathered. RegisterCommitment stamps it, stores it in
 * draw_commitment and queues its audit entry in one transaction under the folder lock. readOne
 * reads rows back, and CompareCommitment splits the settings text into general and MESA lines to
 * tell which part differs from the folder.
 */
#include "draw/DrawCommitment.h"

#include "draw/DrawCheck.h"
#include "draw/DrawProof.h"
#include "draw/DrawTables.h"
#include "draw/DrawTexts.h"
#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/FolderLock.h"
#include "store/Store.h"

#include <QCryptographicHash>

namespace {

const char *const kCreate =
    "CREATE TABLE IF NOT EXISTS main.draw_commitment (id INTEGER PRIMARY KEY, at TEXT, "
    "census TEXT, settings TEXT, counts TEXT, log_head TEXT)";

// Readers check for the table first, so a catalog where no commitment was ever registered yields
// nullopt instead of querying a table that does not exist.
bool hasTable(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master "
                                    "WHERE type='table' AND name='draw_commitment'"))
               .toLongLong() > 0;
}

// `where` is appended to the SELECT and `p` bound to it; only the first row is read. The counts
// are stored newline-joined and split back here, dropping empty lines.
std::optional<DrawCommitment> readOne(Database &db, const QString &where, const QVariantMap &p)
{
    if (!hasTable(db))
        return std::nullopt;
    Statement st = db.prepare(
        QStringLiteral("SELECT id,at,census,settings,counts,log_head FROM main.draw_commitment ") +
        where);
    st.bindAll(p);
    if (!st.step())
        return std::nullopt;
    DrawCommitment c;
    c.id = st.integer(0);
    c.at = QDateTime::fromString(st.text(1), Qt::ISODate);
    c.censusFingerprint = QByteArray::fromHex(st.text(2).toLatin1());
    c.settingsText = st.text(3);
    c.counts = st.text(4).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    c.logHead = st.text(5);
    return c;
}

// The settings text without its station lines, and its station lines alone.
QString generalPart(const QString &settings, bool stations)
{
    // Keeps the lines in their order, each ended by a newline, and drops empty ones, so the
    // comparison is order-sensitive: the same stations listed in another order count as changed.
    QString out;
    for (const QString &line : settings.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("MESA=")) == stations)
            out += line + QLatin1Char('\n');
    }
    return out;
}

} // namespace

QByteArray DrawCommitment::settingsFingerprint() const
{
    return QCryptographicHash::hash(settingsText.toUtf8(), QCryptographicHash::Sha256);
}

DrawCommitment draw::CommitmentNow(Database &db)
{
    const DrawCheckReport check = CheckDraw(db);
    // Any problem of the dry run refuses the commitment, including the draw limit and a bad birth
    // window, not only the ones that end CheckDraw early.
    if (!check.problems.isEmpty())
        throw StoreError(text::CommitmentRefused(check.problems.join(QLatin1Char('\n'))));
    DrawCommitment c;
    c.censusFingerprint = CensusFingerprint(db);
    c.settingsText = SettingsText(db, check.nextDraw);
    QStringList draws;
    for (int n : check.draws)
        draws << QString::number(n);
    qint64 places = 0;
    QStringList perStation;
    // The row after a 'P' row is that station's vocal row, so the number of stations is half the
    // rows; places sums both roles over every station.
    for (size_t i = 0; i < check.rows.size(); ++i) {
        const DrawCheckRow &r = check.rows[i];
        places += r.places;
        if (r.role != 'P')
            continue;
        const DrawCheckRow *v = i + 1 < check.rows.size() ? &check.rows[i + 1] : nullptr;
        perStation << text::CommitmentStation(r.station.dt, r.station.sec, r.station.mesa,
                                              r.candidates, v ? v->candidates : 0);
    }
    c.counts << text::CommitmentCount(
                    QStringLiteral("electores en el censo"),
                    QString::number(db.scalar(QStringLiteral("SELECT COUNT(*) FROM cinta"))
                                        .toLongLong()))
             << text::CommitmentCount(QStringLiteral("mesas"),
                                      QString::number(check.rows.size() / 2))
             << text::CommitmentCount(QStringLiteral("puestos por sorteo"),
                                      QString::number(places))
             << text::CommitmentCount(QStringLiteral("sorteos de la ejecución"),
                                      draws.join(QStringLiteral(", ")))
             << perStation;
    return c;
}

DrawCommitment draw::RegisterCommitment(Store &store, const QDateTime &now)
{
    // The lock is taken and the audit log read before the transaction opens; the head recorded is
    // the one the log has at that moment.
    const FolderLock lock(store.folder(), text::OpCommitment());
    Database &db = store.db();
    const store::AuditReading log = store::ReadAuditLog(store.folder());
    Transaction tx(db);
    DrawCommitment c = CommitmentNow(db);
    c.at = now.isValid() ? now : QDateTime::currentDateTime();
    // Milliseconds are dropped because Qt::ISODate text carries whole seconds, so the returned
    // time equals the one stored and read back.
    c.at = c.at.addMSecs(-c.at.time().msec());
    // A log with no entries leaves logHead empty, which the audit line below writes as "ninguno".
    if (log.headNumber > 0)
        c.logHead = text::CommitmentLogHead(log.headNumber, log.headHash);
    // The table is created inside the same transaction as the insert and the audit entry.
    db.exec(QString::fromLatin1(kCreate));
    db.exec(QStringLiteral("INSERT INTO main.draw_commitment (at,census,settings,counts,log_head) "
                           "VALUES (:at,:census,:settings,:counts,:head)"),
            {{QStringLiteral("at"), c.at.toString(Qt::ISODate)},
             {QStringLiteral("census"), QString::fromLatin1(c.censusFingerprint.toHex())},
             {QStringLiteral("settings"), c.settingsText},
             {QStringLiteral("counts"), c.counts.join(QLatin1Char('\n'))},
             {QStringLiteral("head"), c.logHead}});
    // The id SQLite assigned to the INTEGER PRIMARY KEY, which LastCommitment orders by.
    c.id = db.lastInsertRowId();
    QStringList lines{
        store::audit::Field(QStringLiteral("huella del censo"),
                            QString::fromLatin1(c.censusFingerprint.toHex())),
        store::audit::Field(QStringLiteral("huella de los datos del sorteo"),
                            QString::fromLatin1(c.settingsFingerprint().toHex())),
        store::audit::Field(QStringLiteral("último asiento del registro"),
                            c.logHead.isEmpty() ? QStringLiteral("ninguno") : c.logHead)};
    lines << c.counts;
    store::AuditQueue(db, text::AuditCommitment(), lines, store::audit::Done());
    tx.commit();
    return c;
}

NextRunCheck draw::CheckNextRun(Database &db)
{
    NextRunCheck r;
    r.mode = ReadDrawMode(db);
    r.mode.seed = TrimSeed(r.mode.seed);
    // An ordinary mode returns with no commitment and a mismatch with every flag false;
    // verifiable() is still false because of the mode.
    if (!r.mode.verifiable)
        return r;
    r.commitment = LastCommitment(db);
    // The settings text is built for the current next draw number, and its SORTEO_INICIAL line is
    // a general line: a commitment taken before another run's draws therefore reports a general
    // change.
    r.mismatch = CompareCommitment(r.commitment, CensusFingerprint(db),
                                   SettingsText(db, SiguienteNumSorteo(db)));
    return r;
}

QString draw::MismatchText(const CommitmentMismatch &m)
{
    QStringList what;
    if (m.census)
        what << text::ChangedCensus();
    if (m.general)
        what << text::ChangedGeneral();
    if (m.stations)
        what << text::ChangedStations();
    // missing is not listed, so a mismatch that is only missing gives an empty text.
    return what.join(QStringLiteral(", "));
}

std::optional<DrawCommitment> draw::ReadCommitment(Database &db, qint64 id)
{
    return readOne(db, QStringLiteral("WHERE id=:id"), {{QStringLiteral("id"), id}});
}

std::optional<DrawCommitment> draw::LastCommitment(Database &db)
{
    return readOne(db, QStringLiteral("ORDER BY id DESC LIMIT 1"), {});
}

CommitmentMismatch draw::CompareCommitment(const std::optional<DrawCommitment> &committed,
                                           const QByteArray &census, const QString &settings)
{
    CommitmentMismatch m;
    // With no commitment only missing is set; the other flags stay false.
    if (!committed) {
        m.missing = true;
        return m;
    }
    m.census = committed->censusFingerprint != census;
    m.general = generalPart(committed->settingsText, false) != generalPart(settings, false);
    m.stations = generalPart(committed->settingsText, true) != generalPart(settings, true);
    return m;
}
