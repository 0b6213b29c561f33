#pragma once
// The end of a draw run: a copy of the draw tables into a dated backup folder of the program
// folder (the store is closed meanwhile and opened again), then the verdict: when the last
// draw recorded incidents every draw is discarded, otherwise the draws are kept.

#include "draw/DrawRunResult.h"

#include <QDateTime>
#include <QStringList>
#include <QVariantMap>

class Store;
class Interaction;
class Progress;

struct BackupCopy
{
    QString path; // full path of the folder
    bool copied = false;
};

namespace draw {

// "COPIA_SORTEO_ddmmyyyy_PROCESADO_ddmmyyyy_hhmm" from the draw date text and `now`.
QString BackupFolderName(const QString &drawDateText, const QDateTime &now);
// The file masks copied, in order.
QStringList BackupMasks();

// Closes the store, copies the backup set, opens the store again (also after an error) and
// shows the finishing message. The files are copied into a folder of the same name ending in
// "_INCOMPLETA" and moved into place when every copy is complete, so an interrupted copy is
// never taken for a backup.
BackupCopy CopyDrawBackup(Store &store, Interaction &ui, Progress &progress,
                          const QString &drawDateText, const QDateTime &now);

// Backup, reopening and verdict; fills `result` (outcome, page, current draw, incidents).
// The run's pending record (store/PendingWork.h) is removed with the verdict's changes; a
// discarded run's records (draws `firstDraw` on) become annulled and those of earlier runs,
// discarded with it, deleted (0: every current record annulled).
void CompleteDrawRun(Store &store, Interaction &ui, Progress &progress, bool incidentFlag,
                     const QString &drawDateText, const QDateTime &now, DrawRunResult &result,
                     int firstDraw = 0);

// What the run records, in the transaction of its draws, for its completion.
QVariantMap PendingDrawData(bool incidentFlag, const QString &drawDateText, const QDateTime &now,
                            int currentDraw, int firstDraw);
// At start: a run killed after its draws were committed and before its verdict is finished
// (backup and verdict) and the user told. The caller holds the folder. True when one was.
bool FinishInterruptedDraw(Store &store, Interaction &ui, Progress &progress);

} // namespace draw
