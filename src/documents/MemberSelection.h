#pragma once
// The members of a draw that the documents page prints: the model letters, the communication
// report and the command line all select them here, so the filter means the same everywhere.
//
// Contract:
// - Rows are `result` rows of one draw, every field of the table in the table's own field order
//   (store::Table("result").fieldNames()), so column i is field i.
// - The order is always explicit (the physical order of `result` is the order of the picks and
//   means nothing): MemberOrder::Key is the key of `result` (district, section, station, role,
//   titular/substitute, ordinals, draw) and serves the letters; MemberOrder::Report puts the
//   titulares of a station before its substitutes and then presidents before vocales, as the
//   communication report lists them.
// - District range: whole numbers sent as two-digit texts ("05"); section range: the texts as
//   typed, brought to the stored four-character form by stations::SectionCode (the rule of the
//   stations page: "001" is "001 ") and compared as text ("    " to "999Z" takes every
//   section); both bounds inclusive.
// - Role filter (`pv`) 1 keeps presidents and their substitutes, 2 vocales and theirs, 0 all.
//   It applies only when `applyRole` is set (the letters; the report ignores it).
// - Substitution dates: only with `onlySubstitutions`; members without a substitution date are
//   left out then, and both bounds are inclusive (a null lower bound means no lower bound).
// Store errors throw StoreError.

#include <QDate>
#include <QString>
#include <QVariantMap>

class Database;
class Statement;

enum class MemberOrder
{
    Key,   // DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO
    Report // DISTRITO,SECCION,MESA,AB,PV,ORPV,ORTS (then TS,NUMSORTEO)
};

struct MemberFilter
{
    int numsorteo = 1;
    int dt1 = 0;
    int dt2 = 99;
    QString sec1 = QStringLiteral("    ");
    QString sec2 = QStringLiteral("999Z");
    int pv = 0; // 0 presidents, vocales and substitutes; 1 presidents; 2 vocales
    bool applyRole = true;
    bool onlySubstitutions = false;
    QDate substFrom; // null or the zero date: no lower bound
    QDate substTo;   // null: no upper bound
};

namespace documents {

// The statement text with named parameters and the values to bind to it.
QString MemberSelectionSql(const MemberFilter &filter, MemberOrder order);
QVariantMap MemberSelectionParams(const MemberFilter &filter);

// The statement prepared and bound, ready to step through.
Statement SelectMembers(Database &db, const MemberFilter &filter, MemberOrder order);
// Number of rows the same filter selects.
qint64 CountMembers(Database &db, const MemberFilter &filter);

// The one member row of the individual print: `result` row of that voter in that draw.
Statement SelectMember(Database &db, qint64 ordencarga, int numsorteo);

} // namespace documents
