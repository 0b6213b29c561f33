/*
 * Sets up the grid over `cinta1`: its columns, the computed and lookup fields that turn stored
 * codes into text, and the table that turns a clicked column title into ORDER BY terms.
 * MakeListModel registers the CALC_ and LOOKUP_ fields that listColumns names. SortBy rewrites
 * only the order of a statement, so the conditions of a search survive a re-sort. InitialStatement
 * gives the order used before any search.
 */
#include "lists/ListView.h"

#include "census/CensusView.h"
#include "util/TextUtils.h"
#include "views/Lookup.h"

namespace {

QList<GridColumn> listColumns()
{
    // Each entry is field, caption, width and, for the first five only, a true flag; the CALC_ and
    // LOOKUP_ names must match the computed fields registered in MakeListModel.
    return {
        {"DISTRITO", "DI~ST", 3, true},
        {"SECCION", "SEC~CION", 5, true},
        {"SUBSECCION", "SUB~SEC", 4, true},
        {"MESA", "ME~SA", 3, true},
        {"ORDENENLISTAS", "ORDEN~LISTAS", 7, true},
        {"APELLIDO1", "APELLIDO 1º", 21},
        {"APELLIDO2", "APELLIDO 2º", 21},
        {"NOMBRE", "NOMBRE", 15},
        {"CALC_TIPOIDENTIFICADOR", "TIPO~DOCUMENTO", 13},
        {"IDENTIFICADOR", "Nº DOCUMENTO~IDENTIDAD", 15},
        {"CALC_SEXO", "SEXO", 7},
        {"GRADOESCOLARIDAD", "GR~ES", 3},
        {"CALC_ESTUDIOS", "GRADO~ESCOLARIDAD", 30},
        {"FENACI", "FECHA~NACMTO", 10},
        {"MUNACI", "CODIGO~MUN.NAC", 9},
        {"LOOKUP_CODNUM", "MUNICIPIO DE~NACIMIENTO", 30},
        {"PROVINCIA", "PR~NA", 3},
        {"CALC_PROVINCIA", "PROVINCIA~NACIMIENTO", 25},
        {"CODNAC", "CODG~NAC.", 6},
        {"LOOKUP_NACION", "NACIONALIDAD~ELECTOR", 24},
        {"DOMICILIO1", "DOMICILIO~ELECTOR", 63},
        {"PSVIA", "NOMBRE~PSEUDOVIA", 20},
        {"ENT", "COD~ENT", 4},
        {"NENT", "NOMBRE CORTO DE LA~ENTIDAD", 25},
        {"NUCL", "COD~NUC", 5},
        {"NNUCL", "NOMBRE CORTO DEL~NUCLEO", 25},
        {"NIE", "N.I.E. IDTF.~ELECTOR", 12},
        {"NIA", "N.I.A.~IDTF. AYTO.", 10},
    };
}

// Column title -> order; computed and lookup columns sort by the code behind them.
const QList<QPair<QStringList, QStringList>> &sortTable()
{
    // Built once, on first use. Each title appears in one entry only, so the first match is the
    // only match. Station columns cascade: a click on DISTRITO sorts by district, then section,
    // subsection, station and list order.
    static const QList<QPair<QStringList, QStringList>> table = {
        {{"DISTRITO"}, {"distrito", "seccion", "subseccion", "mesa", "ordenenlistas"}},
        {{"SECCION"}, {"seccion", "subseccion", "mesa", "ordenenlistas"}},
        {{"SUBSECCION"}, {"subseccion", "mesa", "ordenenlistas"}},
        {{"MESA"}, {"mesa", "ordenenlistas"}},
        {{"ORDENENLISTAS"}, {"ordenenlistas"}},
        {{"APELLIDO1"}, lists::NameOrder()},
        {{"APELLIDO2"}, {"apellido2", "nombre"}},
        {{"NOMBRE"}, {"nombre"}},
        {{"TIPOIDENTIFICADOR", "CALC_TIPOIDENTIFICADOR"}, {"tipoidentificador", "identificador"}},
        {{"IDENTIFICADOR"}, {"identificador"}},
        {{"GRADOESCOLARIDAD", "CALC_ESTUDIOS"}, {"gradoescolaridad"}},
        {{"MUNACI", "LOOKUP_CODNUM"}, {"munaci"}},
        {{"PROVINCIA", "CALC_PROVINCIA"}, {"provincia"}},
        {{"CODNAC", "LOOKUP_NACION"}, {"codnac"}},
        {{"FENACI"}, {"fenaci"}},
        {{"SEXO", "CALC_SEXO"}, {"sexo"}},
        {{"DOMICILIO1"}, {"domicilio1"}},
        {{"PSVIA"}, {"psvia"}},
        {{"ENT"}, {"ent", "nucl"}},
        {{"NENT"}, {"nent", "nucl"}},
        {{"NUCL"}, {"nucl"}},
        {{"NNUCL"}, {"nnucl"}},
        {{"NIE"}, {"nie"}},
        {{"NIA"}, {"nia"}},
    };
    return table;
}

} // namespace

QStringList lists::NameOrder()
{
    // Names are stored in capitals: the case-insensitive order is the same, and it is the
    // order of the name index, which the view then walks instead of sorting.
    return {QStringLiteral("apellido1 COLLATE NOCASE"), QStringLiteral("apellido2 COLLATE NOCASE"),
            QStringLiteral("nombre COLLATE NOCASE")};
}

QString lists::EducationText(const QString &code)
{
    // Example: "40" gives the BACHILLER text, "15" gives an empty string, and "" gives the text of
    // code 0.
    switch (util::ToIntOrZero(code)) {
    case 0:
        return QStringLiteral("NO APLICABLE POR SER MENOR DE 10 AÑOS");
    case 10:
        return QStringLiteral("NO SABE LEER NI ESCRIBIR");
    case 20:
        return QStringLiteral("TITULACION INFERIOR A GRADUADO ESCOLAR");
    case 30:
        return QStringLiteral("GRADUADO ESCOLAR O EQUIVALENTE");
    case 40:
        return QStringLiteral("BACHILLER, FORMACION PROFESIONAL DE 2º GRADO O TITULOS "
                              "EQUIVALENTES O SUPERIORES");
    case 99:
        return QStringLiteral("DESCONOCIDO");
    default:
        return QString();
    }
}

ViewStatement lists::InitialStatement()
{
    ViewStatement s{QStringLiteral("cinta1")};
    // ordencarga, the line number from the file load, breaks ties last, so rows with the same
    // station, birth date and education keep the file's order.
    s.order = QStringList{"distrito", "seccion", "mesa", "fenaci", "gradoescolaridad",
                          "ordencarga"};
    return s;
}

std::unique_ptr<BigTableModel> lists::MakeListModel(Database &db, QObject *parent)
{
    auto model = std::make_unique<BigTableModel>(db, QStringLiteral("cinta1"), parent);
    // Only the exact codes "V" and "M" get a text; any other value, blank included, shows empty.
    model->addComputedField(QStringLiteral("CALC_SEXO"), [](const ViewRow &r) {
        const QString s = r.text(QStringLiteral("SEXO"));
        return QVariant(s == QLatin1String("V")   ? QStringLiteral("VARON")
                        : s == QLatin1String("M") ? QStringLiteral("MUJER")
                                                  : QString());
    });
    // The codes D, P and T become DNI, PASAPORTE and TARJETA; any other code shows empty.
    model->addComputedField(QStringLiteral("CALC_TIPOIDENTIFICADOR"), [](const ViewRow &r) {
        const QString t = r.text(QStringLiteral("TIPOIDENTIFICADOR"));
        return QVariant(t == QLatin1String("D")   ? QStringLiteral("DNI")
                        : t == QLatin1String("P") ? QStringLiteral("PASAPORTE")
                        : t == QLatin1String("T") ? QStringLiteral("TARJETA")
                                                  : QString());
    });
    // This reuses EducationText, so a blank GRADOESCOLARIDAD reads as code 0 and shows the
    // under-ten text.
    model->addComputedField(QStringLiteral("CALC_ESTUDIOS"), [](const ViewRow &r) {
        return QVariant(EducationText(r.text(QStringLiteral("GRADOESCOLARIDAD"))));
    });
    model->addComputedField(QStringLiteral("CALC_PROVINCIA"), [](const ViewRow &r) {
        return QVariant(census::ProvinceName(r.text(QStringLiteral("PROVINCIA"))));
    });
    model->addComputedField(QStringLiteral("LOOKUP_CODNUM"),
                            views::MunicipalityName(db, QStringLiteral("MUNACI"), 60));
    model->addComputedField(QStringLiteral("LOOKUP_NACION"),
                            views::MunicipalityName(db, QStringLiteral("CODNAC"), 30));
    model->setColumns(listColumns());
    return model;
}

QStringList lists::SortOrder(const QString &field)
{
    // Titles are matched in capitals, so "calc_sexo" finds the CALC_SEXO entry and gives {"sexo"}.
    const QString upper = field.toUpper();
    for (const auto &[fields, order] : sortTable()) {
        if (fields.contains(upper))
            return order;
    }
    // An empty list means the field has no order; SortBy reads it as "leave the statement alone".
    return {};
}

bool lists::SortBy(ViewStatement &statement, const QString &field)
{
    const QStringList order = SortOrder(field);
    // A field outside the table leaves the statement untouched, with its current order still in
    // force.
    if (order.isEmpty())
        return false;
    statement.order = order;
    return true;
}

QString lists::CountText(qint64 shown, qint64 total)
{
    // Example: CountText(12, 3400) gives "Regs: 12 / 3400".
    return QStringLiteral("Regs: %1 / %2").arg(shown).arg(total);
}
