/*
 * Builds the database views of a draw's members and formats their positions and names.
 * MembersOfDraw fixes the rows and their order, and SelectMembers reuses it, so a plain query
 * returns the same rows in the same order as the grid. MemberColumns adjusts titles, widths and
 * colouring for each of the three grids. MakeMemberModel combines those columns with a computed
 * municipality field over `result` or `resultbck`. ReadMemberRow, PositionOf, CargoText and
 * MemberName turn one stored row into the texts shown to the user.
 */
#include "draw/MemberView.h"

#include "draw/DrawTexts.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "views/Lookup.h"

namespace {

const QString kPv = QStringLiteral("PV");
const QString kTs = QStringLiteral("TS");

bool textIs(const ViewRow &r, const QString &field, const char *value)
{
    return r.text(field) == QLatin1String(value);
}

// The colours of the draw number, role and titular columns, as on the results page.
const QList<ColourRule> kNumberColours = {{[](const ViewRow &r) {
                                               // The draw number is coloured whenever its displayed
                                               // text is not "0".
                                               return BigTableModel::displayText(
                                                          r.value(QStringLiteral("NUMSORTEO"))) !=
                                                      QLatin1String("0");
                                           },
                                           {0xff0000, -1, true}}};
const QList<ColourRule> kRoleColours = {
    {[](const ViewRow &r) { return textIs(r, kPv, "P"); }, {0xffffff, 0xff0000, true}},
    {[](const ViewRow &r) { return textIs(r, kPv, "V"); }, {0xffffff, 0x008000, true}}};
const QList<ColourRule> kTitularColours = {
    {[](const ViewRow &r) { return textIs(r, kTs, "T"); }, {-1, 0xffff00, true}},
    {[](const ViewRow &r) { return textIs(r, kTs, "S"); }, {-1, 0x00ffff, true}}};
// A member who came in by a substitution: the first surname in bold on lime.
const QList<ColourRule> kSubstitutedColours = {
    {[](const ViewRow &r) {
         // Rows with no FSUSTITUCION value leave the surname uncoloured; only a stored
         // substitution time triggers the colour.
         return !r.value(QStringLiteral("FSUSTITUCION")).isNull() &&
                r.value(QStringLiteral("FSUSTITUCION")).isValid();
     },
     {-1, 0x00ff00, true}}};

} // namespace

ViewStatement draw::MembersOfDraw(int numsorteo)
{
    ViewStatement s{QStringLiteral("result")};
    // The draw number is a bound parameter, so SelectMembers can hand the same statement
    // parameters to its own query.
    s.where(QStringLiteral("numsorteo=:numsorteo"), {{QStringLiteral("numsorteo"), numsorteo}});
    // Ordering by the whole primary key of `result` gives the key order in which every reader sees
    // the members.
    s.order = store::Table(QStringLiteral("result")).primaryKey;
    return s;
}

Statement draw::SelectMembers(Database &db, int numsorteo)
{
    // The same rows and order as the member view.
    const ViewStatement view = MembersOfDraw(numsorteo);
    const TableDef &t = store::Table(view.table);
    // The field list comes from the table definition and the filter and order from the view. For
    // MembersOfDraw this gives "... WHERE numsorteo=:numsorteo ORDER BY <key fields>".
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                  .arg(t.fieldNames().join(QLatin1Char(',')), t.name,
                                       view.conditions.join(QStringLiteral(" AND ")),
                                       view.order.join(QLatin1Char(','))));
    st.bindAll(view.params);
    return st;
}

QList<GridColumn> draw::MemberColumns(MemberGrid grid)
{
    // The Results grid differs in four ways: it colours APELLIDO1 for substituted members, titles
    // and sizes two columns differently, and adds FSUSTITUCION at the end.
    const bool results = grid == MemberGrid::Results;
    QList<GridColumn> c = {
        {"NUMSORTEO", "Nº~SORTEO", 4, true, false, kNumberColours},
        {"DISTRITO", "DI~ST", 3, true},
        {"SECCION", "SEC~CION", 5, true},
        {"MESA", "ME~SA", 3, true},
        {"ORDENENLISTAS", "ORDEN~LISTAS", 8, true},
        {"ORPV", "O~R", 1, true},
        {"PV", "PR~VO", 3, true, false, kRoleColours},
        {"TS", "TI~SU", 3, true, false, kTitularColours},
        {"ORTS", "O~R", 2, true},
        {"APELLIDO1", "APELLIDO 1º", 22, false, false,
         results ? kSubstitutedColours : QList<ColourRule>{}},
        {"APELLIDO2", "APELLIDO 2º", 22},
        {"NOMBRE", "NOMBRE", 17},
        {"IDENTIFICADOR", "DOC.~IDENTIDAD", 11},
        {"SEXO", "S~X", 2},
        {"GRADOESCOLARIDAD", "TI~TU", 3},
        {"DOMICILIOELECTOR1", "ELECTOR~DOMICILIO 1", 55},
        {"DOMICILIOELECTOR2", "ELECTOR~DOMICILIO 2", 20},
        {"DOMICILIOELECTOR3", "ELECTOR~DOMICILIO 3", 20},
        {"CODPOSTALELECTOR", "COD.~POSTAL", 7},
        {"FENACI", "FECHA~NACMTO", 10},
        {"MUNACI", "CODIGO~MUN.NAC", 9},
        {"LOOKUP_CODNUM", "MUNICIPIO DE~NACIMIENTO", 24},
        {"NACIONALIDAD", "NACIONALIDAD~ELECTOR", 25},
        {"ENTIDAD1", "NOMBRE ENTIDAD~1", 20},
        {"ENTIDAD2", "NOMBRE ENTIDAD~2", 20},
        {"ENTIDAD3", "NOMBRE ENTIDAD~3", 20},
        {"LOCALELECTORAL1", "LOCAL~ELCTORAL 1", 40},
        {"LOCALELECTORAL2", results ? "LOCAL~ELCTORAL 2 - IDIOMA" : "LOCAL~ELCTORAL 2", 20},
        {"INFOADICMESA", "INFORMACION~ADICIONAL MESA", results ? 15 : 20},
        {"DIRMESA1", "DIRECCION~MESA 1", grid == MemberGrid::Substitution ? 50 : 55},
        {"DIRMESA2", "DIRECCION~MESA 2", 20},
        {"DIRMESA3", "DIRECCION~MESA 3", 20},
        {"DIRMESA4", "DIRECCION~MESA 4", 20},
        {"CODPOSTALMESA", "COD.~POSTAL", 7},
        {"NIE", "N.I.E.~ELECTOR", 12},
        {"NIA", "N.I.A.~AYUNTAMIENTO", 15},
        {"INTENCIONVOTO", "INTENCION~VOTO", 11},
        {"TIPOFICHERO", "TIPO~FICHERO", 6},
    };
    // FSUSTITUCION is appended last, so every other column keeps the same position in all three
    // grids.
    if (results)
        c.append({"FSUSTITUCION", "FSUSTITUCION", 18});
    return c;
}

std::unique_ptr<BigTableModel> draw::MakeMemberModel(Database &db, MemberGrid grid,
                                                     QObject *parent)
{
    // Only the recovery window reads the backup table; the other two grids read `result`.
    auto model = std::make_unique<BigTableModel>(
        db, grid == MemberGrid::Recovery ? QStringLiteral("resultbck") : QStringLiteral("result"),
        parent);
    // LOOKUP_CODNUM is not a stored field; the lookup computes it from MUNACI. This is why the
    // column list can name it.
    model->addComputedField(QStringLiteral("LOOKUP_CODNUM"),
                            views::MunicipalityName(db, QStringLiteral("MUNACI"), 60));
    model->setColumns(MemberColumns(grid));
    return model;
}

QVariantMap draw::ReadMemberRow(Database &db, const QString &table, qint64 rowid)
{
    const TableDef &t = store::Table(table);
    // Columns come out in table field order, which lets the loop below read each field by its
    // index.
    Statement st = db.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid=?1")
                                  .arg(t.fieldNames().join(QLatin1Char(',')), t.name));
    st.bindInt(1, rowid);
    QVariantMap row;
    // An unknown row id returns an empty map rather than a map of null values.
    if (!st.step())
        return row;
    // Keys are the table's field names, so PositionOf and MemberName find their fields by name.
    for (int i = 0; i < int(t.fields.size()); ++i)
        row.insert(t.fields[size_t(i)].name, st.value(i));
    return row;
}

namespace {

// A single extraction serves both row kinds. A field the row lacks gives an empty text or 0,
// through QVariant's conversions.
template <typename Get> MemberPosition positionFrom(Get get)
{
    MemberPosition p;
    p.dt = get("DISTRITO").toString();
    p.sec = get("SECCION").toString();
    p.mesa = get("MESA").toString();
    p.pv = get("PV").toString();
    p.ab = get("AB").toString();
    p.ts = get("TS").toString();
    p.orpv = get("ORPV").toLongLong();
    p.orts = get("ORTS").toLongLong();
    return p;
}

} // namespace

MemberPosition draw::PositionOf(const QVariantMap &row)
{
    return positionFrom([&](const char *f) { return row.value(QLatin1String(f)); });
}

MemberPosition draw::PositionOf(const ViewRow &row)
{
    return positionFrom([&](const char *f) { return row.value(QLatin1String(f)); });
}

QString draw::CargoText(const MemberPosition &p)
{
    QString s = QStringLiteral("DT: ") + p.dt + QStringLiteral(" SEC: ") + p.sec +
                QStringLiteral(" MESA: ") + p.mesa + QStringLiteral("    ");
    const bool president = p.pv == QLatin1String("P");
    // The ordinal is left out only for the first president. A vocal always gets one, so P/1 yields
    // just the role text, while V/2 yields "2º " before it.
    if (!(president && p.orpv == 1))
        s += QString::number(p.orpv) + QStringLiteral("º ");
    s += president ? text::President() : text::Vocal();
    const bool titular = p.ts == QLatin1String("T");
    // The titular/substitute suffix is left out only for the first titular. For example, S with
    // ORTS 1 adds " 1º SUPLENTE" and T with ORTS 2 adds " 2º TITULAR".
    if (!(titular && p.orts == 1))
        s += QLatin1Char(' ') + QString::number(p.orts) + QStringLiteral("º ") +
             (titular ? QStringLiteral("TITULAR") : QStringLiteral("SUPLENTE"));
    return s;
}

QString draw::MemberName(const QVariantMap &row)
{
    // Missing name fields become empty texts, so the separators " " and ", " still appear.
    return row.value(QStringLiteral("APELLIDO1")).toString() + QLatin1Char(' ') +
           row.value(QStringLiteral("APELLIDO2")).toString() + QStringLiteral(", ") +
           row.value(QStringLiteral("NOMBRE")).toString();
}
