#pragma once
// The lines the draw's operations write in the folder's operation log (store/AuditLog.h): a
// draw run, the deletion of every draw, a substitution and a recovery.

#include <QList>
#include <QStringList>
#include <QVariantMap>

class Database;

namespace draw {

// A run: the draws made and the members of each (read inside the run's transaction).
QStringList AuditDrawLines(Database &db, const QList<int> &draws, bool incidents);
// The deletion of every draw: the draws and members there were (read before deleting).
QStringList AuditDeleteLines(Database &db);
// A member replaced in a position of the main draw: the position, who leaves and who takes it
// (rows of `result`/`resultbck` as read).
QStringList AuditMemberLines(const QVariantMap &position, const QVariantMap &leaves,
                             const QVariantMap &takes);

} // namespace draw
