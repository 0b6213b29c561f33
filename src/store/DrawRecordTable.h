#pragma once
// The table of the draw record in the catalog file (DBTESMO.DB, table `draw_record`): one row
// per draw a run made, never deleted. Each row has a state, changed in the same transaction as
// the tables whose change makes it so:
//   current     the draw is in `result` as the run made it (substitutions aside);
//   annulled    the run ended with incidents and its draws were discarded;
//   deleted     the draws were deleted ("Borrar sorteos", or discarded with a later run);
//   superseded  a new census was loaded, or a later run made a draw of the same number.
// At most one row per draw number is current. A verifiable run's rows name the commitment it
// matched (`commitment`, the id of a row of `draw_commitment`; draw/DrawCommitment.h). The draw subsystem writes and reads the rows
// (draw/DrawProof.h); here are the table itself and the state changes other subsystems make.
// A table made before rows had a state is brought to these columns by the first writer: a row
// whose draw still has members in `result` is current, any other deleted.

#include <QString>

class Database;

namespace store {

inline QString DrawCurrent() { return QStringLiteral("current"); }
inline QString DrawAnnulled() { return QStringLiteral("annulled"); }
inline QString DrawDeleted() { return QStringLiteral("deleted"); }
inline QString DrawSuperseded() { return QStringLiteral("superseded"); }

// The table exists (in any form).
bool HasDrawRecordTable(Database &db);
// The table exists with a state per row (readers of an older table compute the state).
bool DrawRecordHasStates(Database &db);
bool DrawRecordHasColumn(Database &db, const QString &column);
// Makes the table, or brings an older one to the present columns. Inside the caller's
// transaction.
void EnsureDrawRecordTable(Database &db);
// Every current row of draw `fromDraw` or later gets `state`, dated now. Nothing when the
// folder has no draw record. Call it inside the transaction that makes the change.
void EndCurrentDraws(Database &db, const QString &state, int fromDraw = 1);

} // namespace store
