#pragma once
// Work that a long operation commits before it is whole: the last steps of a census or list load
// (the new table file put in place) and of a draw (backup and verdict). The operation records it
// in the catalog file (DBTESMO.DB) inside the same transaction as its other changes, so the
// record exists exactly when those changes were committed; it is removed when the work is
// done. The next start finds a record left by a killed program and finishes the work.

#include <QString>
#include <QVariantMap>

#include <vector>

class Database;

struct PendingWork
{
    QString kind; // "census", "list" or "draw"
    QVariantMap data;
};

namespace store {

inline QString PendingCensus() { return QStringLiteral("census"); }
inline QString PendingDraw() { return QStringLiteral("draw"); }
inline QString PendingList() { return QStringLiteral("list"); }

// Records `kind` with its data (replacing an earlier record of that kind). Call it inside the
// transaction whose commit makes the work pending.
void SetPendingWork(Database &db, const QString &kind, const QVariantMap &data);
// Removes the record of `kind` (nothing when there is none).
void ClearPendingWork(Database &db, const QString &kind);
// The pending work, oldest first; reads only (a read-only folder is fine).
std::vector<PendingWork> ReadPendingWork(Database &db);

} // namespace store
