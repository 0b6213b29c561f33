/*
 * Copies the draw tables at the end of a draw run, then either keeps or discards the run.
 * CompleteDrawRun closes the store, copies the files matching BackupMasks into a folder named by
 * the draw date and the processing time, and reopens the store. Depending on the incident flag, it
 * then either just clears the pending-draw record or also wipes every draw stamp and result.
 * PendingDrawData stores the run's inputs under keys that FinishInterruptedDraw reads back to redo
 * this completion after an interruption.
 */
#include "draw/DrawBackup.h"

#include "draw/DrawTables.h"
#include "draw/DrawTexts.h"
#include "store/FileOps.h"
#include "store/PendingWork.h"
#include "store/Store.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"
#include "util/UtilTexts.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// Takes characters 0–1, 3–4 and 6–9 of the draw date, so a DD/MM/YYYY text gives DDMMYYYY,
// followed by the processing day and minute. Two runs with the same draw date in the same minute
// therefore get the same folder name.
QString draw::BackupFolderName(const QString &drawDateText, const QDateTime &now)
{
    const QChar zero(QLatin1Char('0'));
    auto two = [&](int n) { return QStringLiteral("%1").arg(n, 2, 10, zero); };
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("COPIA_SORTEO_") +
           util::FitWidth(drawDateText.mid(0, 2), 2, zero, true) +
           util::FitWidth(drawDateText.mid(3, 2), 2, zero, true) +
           util::FitWidth(drawDateText.mid(6, 4), 4, zero, true) + QStringLiteral("_PROCESADO_") +
           two(d.day()) + two(d.month()) + QStringLiteral("%1").arg(d.year(), 4, 10, zero) +
           QLatin1Char('_') + two(t.hour()) + two(t.minute());
}

namespace {

// Returns true when the folder is absent or was fully removed.
bool removeTree(const QString &path)
{
    QDir dir(path);
    return !dir.exists() || dir.removeRecursively();
}

// Copies the backup set of `folder` into `target`: first into "<target>_INCOMPLETA", then
// moved into place. False when a copy fails (the incomplete folder is removed).
bool copyInto(const QString &folder, const QString &target)
{
    // Any partial folder left by an earlier attempt is removed first, so its files do not mix into
    // this copy.
    const QString partial = target + QStringLiteral("_INCOMPLETA");
    // A folder that cannot be made makes the copies fail, which is reported.
    if (!removeTree(partial) || !QDir().mkpath(partial))
        return false;
    bool ok = true;
    for (const QString &mask : draw::BackupMasks()) {
        if (!store::CopyFilesMatching(folder, partial, mask)) {
            ok = false;
            break;
        }
    }
    if (ok) {
        // An existing folder is reused: its files of the same names are replaced, each at
        // once by a rename.
        if (!QDir(target).exists()) {
            ok = QDir().rename(partial, target);
        } else {
            const QStringList names = QDir(partial).entryList(QDir::Files | QDir::Hidden);
            for (const QString &name : names) {
                const QString to = target + QLatin1Char('/') + name;
                if (std::rename(QFile::encodeName(partial + QLatin1Char('/') + name).constData(),
                                QFile::encodeName(to).constData()) != 0) {
                    ok = false;
                    break;
                }
            }
        }
        // The folder is synced only after every copy succeeded.
        store::SyncFolder(folder);
    }
    // After a whole-folder rename the partial folder no longer exists. The result of this removal
    // does not change the returned value.
    removeTree(partial);
    return ok;
}

} // namespace

QStringList draw::BackupMasks()
{
    return {QStringLiteral("RESULT.*"), QStringLiteral("RESULTBCK.*"), QStringLiteral("CINTA.*"),
            QStringLiteral("CINTA1.*"), QStringLiteral("MIEMBROS.*"),  QStringLiteral("MESAS.DB"),
            QStringLiteral("MESAS.PX"), QStringLiteral("INC.*")};
}

BackupCopy draw::CopyDrawBackup(Store &store, Interaction &ui, Progress &progress,
                                const QString &drawDateText, const QDateTime &now)
{
    progress.phase(text::BackupPhase());
    const QString folder = store.folder();
    BackupCopy copy;
    copy.path = folder + QLatin1Char('/') + BackupFolderName(drawDateText, now);
    // The store is closed for the copy and reopened on both paths: on an exception before
    // rethrowing, and otherwise after the message is shown.
    store.close();
    try {
        copy.copied = copyInto(folder, copy.path);
    } catch (...) {
        store.open();
        throw;
    }
    // The progress display is hidden before the message box appears.
    progress.hide();
    // As it is: where case matters, the folder in capitals is another folder.
    const QString shown = QDir::toNativeSeparators(copy.path);
    if (copy.copied) {
        ui.warn(util::text::Attention(), text::BackupDone(shown));
    } else {
        ui.warn(util::text::Attention(), text::BackupFailed(shown));
    }
    store.open();
    return copy;
}

void draw::CompleteDrawRun(Store &store, Interaction &ui, Progress &progress, bool incidentFlag,
                           const QString &drawDateText, const QDateTime &now,
                           DrawRunResult &result)
{
    // An invalid time, such as an unreadable saved one, falls back to the current time.
    const BackupCopy copy = CopyDrawBackup(store, ui, progress, drawDateText,
                                           now.isValid() ? now : QDateTime::currentDateTime());
    result.backupFolder = copy.path;
    result.backupCopied = copy.copied;
    // currentDraw becomes 1 only after a successful copy; otherwise it keeps the caller's value.
    if (copy.copied)
        result.currentDraw = 1;
    Database &db = store.db();
    result.membersLabel = QStringLiteral("Miembros: ") +
                          QString::number(CuentaMiembrosSorteo(db, result.currentDraw));
    // A kept run only drops its pending record and goes to page 5.
    if (!incidentFlag) {
        {
            Transaction tx(db);
            store::ClearPendingWork(db, store::PendingDraw());
            tx.commit();
        }
        result.outcome = DrawOutcome::Kept;
        result.page = 5;
        result.incidentNotice = MuestraAvisoInc(db).verdict;
        return;
    }
    {
        // The stamps, both result tables and the pending record are cleared in one transaction and
        // committed together. The backup copy was made before this, so it holds the draw being
        // discarded.
        Transaction tx(db);
        // Only rows that carry a stamp change; the rest already read 0 and null.
        db.exec(QStringLiteral("UPDATE cinta SET numsorteo=0, fechasorteo=null "
                               "WHERE numsorteo IS NOT 0 OR fechasorteo IS NOT NULL"));
        BorraResult(db, 0);
        BorraResultBck(db);
        store::ClearPendingWork(db, store::PendingDraw());
        tx.commit();
    }
    ui.warn(util::text::Attention(), text::NotEnoughMembers());
    const IncidentNotice notice = MuestraAvisoInc(db);
    result.outcome = DrawOutcome::Discarded;
    result.page = 6;
    result.incidentNotice = notice.verdict;
    result.incidents = notice.incidents;
}

QVariantMap draw::PendingDrawData(bool incidentFlag, const QString &drawDateText,
                                  const QDateTime &now, int currentDraw)
{
    // These keys must match the ones FinishInterruptedDraw reads. The time is stored as ISO text,
    // the same form it is parsed from.
    return {{QStringLiteral("incidents"), incidentFlag},
            {QStringLiteral("drawDate"), drawDateText},
            {QStringLiteral("now"), now.toString(Qt::ISODate)},
            {QStringLiteral("currentDraw"), currentDraw}};
}

bool draw::FinishInterruptedDraw(Store &store, Interaction &ui, Progress &progress)
{
    // Only the first pending draw record found is finished.
    for (const PendingWork &w : store::ReadPendingWork(store.db())) {
        if (w.kind != store::PendingDraw())
            continue;
        ui.warn(util::text::Attention(), text::InterruptedRunFinished());
        DrawRunResult result;
        result.currentDraw = w.data.value(QStringLiteral("currentDraw")).toInt();
        // The saved time gives the same backup folder name as the interrupted run, so if that run
        // had already created the folder, copyInto reuses it.
        QDateTime now = QDateTime::fromString(w.data.value(QStringLiteral("now")).toString(),
                                              Qt::ISODate);
        CompleteDrawRun(store, ui, progress, w.data.value(QStringLiteral("incidents")).toBool(),
                        w.data.value(QStringLiteral("drawDate")).toString(), now, result);
        return true;
    }
    return false;
}
