#pragma once
// Substitution and recovery of main-draw members. A substitution moves a member of a reserve
// draw (same station and role) into a position of the main draw, keeping in `resultbck` the
// first copy of every voter it displaces; a recovery puts a kept copy back into a position.
// Each runs in one transaction with the folder taken (FolderLock), and reads and checks its rows
// again inside it: a store error, another long operation on the folder, or rows changed by
// another program while the question was asked leave `result` and `resultbck` as they were.
// Nobody is lost: every voter who leaves `result` is in `resultbck`.

#include "draw/MemberView.h"

#include <QDate>
#include <QVariantMap>

class Database;
class Interaction;
class Store;

enum class ReplaceOutcome
{
    Done,
    Refused,  // the member chosen is already in a draw, or the rows changed meanwhile (shown)
    Declined, // the user answered No
    Failed    // a store error (shown); nothing changed
};

namespace draw {

// Rows of `result` of draw 1 for the voter.
qint64 CuentaEnPrincipal(Database &db, qint64 ordencarga);
// Rows of `resultbck` for the voter.
qint64 CuentaEnBck(Database &db, qint64 ordencarga);
// Copies every field of row `fromRowId` of `fromTable` into `toTable`: a new row when
// `toRowId` < 0, otherwise over that row; fields in `overrides` take the given value instead.
// Returns the row id written.
qint64 CopiaRegistro(Database &db, const QString &fromTable, qint64 fromRowId,
                     const QString &toTable, qint64 toRowId, const QVariantMap &overrides = {});

// The reserve candidates of a main member: rows of the reserve draws of the same station
// and role, by draw, station, AB, role, ORPV, ORTS.
ViewStatement ReserveCandidates(const MemberPosition &main);
// The kept copies of the same station and role that can be recovered (their voter is in no
// draw now), in the same order.
ViewStatement KeptMembers(const MemberPosition &main);
// True when a row of draw `numsorteo` at `p` is the proposed reserve member of `main`: the
// member of draw 2 with the same AB, TS, ORPV and ORTS.
bool IsProposed(const MemberPosition &main, const MemberPosition &p, int numsorteo);
// Row id of the proposed reserve member in `result`, or -1.
qint64 ProposedReserveRow(Database &db, const MemberPosition &main);

// Why the kept voter cannot be recovered now, empty when she can: she is in the main draw, or
// back in her reserve draw (from where a substitution moves her).
QString RecoverRefusal(Database &db, qint64 ordencarga);

// False, with the error "** NO HAY SORTEOS AUXILIARES **", when there is no reserve draw.
bool CheckReserveDraws(Database &db, Interaction &ui);

// Replaces the main member of row `mainRowId` by the reserve member of row `reserveRowId`
// after the refusal check and the question (`cargo`: the position text of the main member).
ReplaceOutcome SustituirElector(Store &store, Interaction &ui, qint64 mainRowId,
                                qint64 reserveRowId, const QString &cargo, const QDate &today);
// Puts the kept member of `resultbck` row `keptRowId` back into the main position: as drawn
// (FSUSTITUCION null) when she was drawn in the main draw, with `today` as FSUSTITUCION when she
// comes from a reserve draw. The member displaced is kept in `resultbck` if not kept already,
// and when she came from a reserve draw and her place there is free she goes back to it: a
// recovery right after a substitution leaves both draws as they were. Refused (shown) when the
// kept voter is in a draw now.
ReplaceOutcome RecuperarElector(Store &store, Interaction &ui, qint64 mainRowId, qint64 keptRowId,
                                const QString &cargo, const QDate &today);

} // namespace draw
