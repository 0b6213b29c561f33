#pragma once
// The members of a draw as every reader sees them: in the key order of `result` (district,
// section, station, role, titular before substitute, ordinal, substitute ordinal), never in
// the order the draw wrote them. The grids of the results page and of the substitution and
// recovery windows (columns, titles, widths, fixed columns, colours), the position text of a
// member, and the rows read for the command line.

#include "store/Database.h"
#include "views/BigTableModel.h"

#include <QVariantMap>
#include <memory>

// The place of a member row: station, role (PV "P"/"V"), AB, TS, ORPV, ORTS; with NUMSORTEO
// it is the key of `result` and `resultbck`.
struct MemberPosition
{
    QString dt, sec, mesa, pv, ab, ts;
    qint64 orpv = 0, orts = 0;
};

// Which grid: the results page, the substitution window, the recovery window.
enum class MemberGrid
{
    Results,
    Substitution,
    Recovery
};

namespace draw {

// The rows of draw `numsorteo` (the member view of the results page).
ViewStatement MembersOfDraw(int numsorteo);
// Every stored field of the rows of a draw, in key order (fields in table order).
Statement SelectMembers(Database &db, int numsorteo);

QList<GridColumn> MemberColumns(MemberGrid grid);
// A view over `result` (or `resultbck` for the recovery window) with the LOOKUP_CODNUM
// field and the grid's columns, showing no rows until a statement is set.
std::unique_ptr<BigTableModel> MakeMemberModel(Database &db, MemberGrid grid,
                                               QObject *parent = nullptr);

// One stored row of `result` or `resultbck` by row id; empty when there is none.
QVariantMap ReadMemberRow(Database &db, const QString &table, qint64 rowid);
MemberPosition PositionOf(const QVariantMap &row);
MemberPosition PositionOf(const ViewRow &row);

// The position label `lbCargo`: "DT: 01 SEC: 003 MESA: A    2º VOCAL 1º SUPLENTE".
QString CargoText(const MemberPosition &p);
// APELLIDO1 + " " + APELLIDO2 + ", " + NOMBRE.
QString MemberName(const QVariantMap &row);

} // namespace draw
