/*
 * Builds the census grid model over `cinta` and the two actions on a row. MakeCensusModel
 * registers computed fields derived from SEXO and MUNACI, plus the birth municipality look-up, and
 * then sets the column list. That list names those fields (CALC_..., LOOKUP_CODNUM) and ends by
 * loading the whole census. ProvinceName maps the code behind the birth province column through
 * kProvinces. ExclusionButtonFor and ToggleExclusion both decide direction from EXCLUIRSORTEO
 * being exactly "S". The toggle writes the opposite flag inside store::AuditedChange together with
 * its log entry.
 */
#include "census/CensusView.h"

#include "census/CensusTexts.h"
#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/ErrorText.h"
#include "views/Lookup.h"
#include "util/Interaction.h"

namespace {

// 52 names indexed by the numeric code minus one: "01" gives ALAVA, "41" SEVILLA, "52" MELILLA.
const char *const kProvinces[] = {
    "ALAVA",      "ALBACETE",  "ALICANTE", "ALMERIA",   "AVILA",       "BADAJOZ",     "BALEARES",
    "BARCELONA",  "BURGOS",    "CACERES",  "CADIZ",     "CASTELLON",   "CIUDAD REAL", "CORDOBA",
    "A CORUÑA",   "CUENCA",    "GIRONA",   "GRANADA",   "GUADALAJARA", "GUIPUZCOA",   "HUELVA",
    "HUESCA",     "JAEN",      "LEON",     "LLEIDA",    "LA RIOJA",    "LUGO",        "MADRID",
    "MALAGA",     "MURCIA",    "NAVARRA",  "OURENSE",   "ASTURIAS",    "PALENCIA",    "LAS PALMAS",
    "PONTEVEDRA", "SALAMANCA", "TENERIFE", "CANTABRIA", "SEGOVIA",     "SEVILLA",     "SORIA",
    "TARRAGONA",  "TERUEL",    "TOLEDO",   "VALENCIA",  "VALLADOLID",  "VIZCAYA",     "ZAMORA",
    "ZARAGOZA",   "CEUTA",     "MELILLA"};

// Only an exact "S" marks a row; "N", blank or any other text shows normally.
bool excluded(const ViewRow &r)
{
    return r.text(QStringLiteral("EXCLUIRSORTEO")) == QLatin1String("S");
}

// Excluded voters: surnames and name in red, struck through, on yellow.
const QList<ColourRule> kExcludedMarks = {{excluded, {0xff0000, 0xffff00, false, true}}};

// Grid order. The red-on-yellow rule applies only to the two surname and name columns.
// CALC_CODPROVMUNACI is computed but not listed here.
QList<GridColumn> censusColumns()
{
    return {
        {"DISTRITO", "DI~ST", 3, true},
        {"SECCION", "SEC~CION", 5, true},
        {"MESA", "ME~SA", 3, true},
        {"ORDENENLISTAS", "ORDEN~LISTAS", 8, true},
        {"APELLIDO1", "APELLIDO 1º", 23, false, false, kExcludedMarks},
        {"APELLIDO2", "APELLIDO 2º", 23, false, false, kExcludedMarks},
        {"NOMBRE", "NOMBRE", 17, false, false, kExcludedMarks},
        {"IDENTIFICADOR", "DOC.~IDENTIDAD", 11},
        {"DOMICILIOELECTOR1", "ELECTOR~DOMICILIO 1", 55},
        {"DOMICILIOELECTOR2", "ELECTOR~DOMICILIO 2", 20},
        {"DOMICILIOELECTOR3", "ELECTOR~DOMICILIO 3", 20},
        {"CODPOSTALELECTOR", "COD.~POSTAL", 7},
        {"FENACI", "FECHA~NACMTO", 10},
        {"LOOKUP_CODNUM", "MUNICIPIO DE~NACIMIENTO", 25},
        {"CALC_PROVINCIANACIMIENTO", "PROVINCIA DE~NACIMIENTO", 20},
        {"NACIONALIDAD", "NACIONALIDAD~ELECTOR", 25},
        {"CALC_SEXO", "SEXO", 5},
        {"DESCGRADOESCOLARIDAD", "GRADO~ESCOLARIDAD", 25},
        {"ENTIDAD1", "NOMBRE ENTIDAD~1", 20},
        {"ENTIDAD2", "NOMBRE ENTIDAD~2", 20},
        {"ENTIDAD3", "NOMBRE ENTIDAD~3", 20},
        {"LOCALELECTORAL1", "LOCAL~ELCTORAL 1", 40},
        {"LOCALELECTORAL2", "LOCAL~ELCTORAL 2", 20},
        {"INFOADICMESA", "INFORMACION~ADICIONAL MESA", 20},
        {"DIRMESA1", "DIRECCION~MESA 1", 55},
        {"DIRMESA2", "DIRECCION~MESA 2", 20},
        {"DIRMESA3", "DIRECCION~MESA 3", 20},
        {"DIRMESA4", "DIRECCION~MESA 4", 20},
        {"CODPOSTALMESA", "COD.~POSTAL", 7},
        {"NIE", "N.I.E.~ELECTOR", 12},
        {"NIA", "N.I.A.~AYUNTAMIENTO", 15},
        {"INTENCIONVOTO", "INTENCION~VOTO", 11},
        {"TIPOFICHERO", "TIPO~FICHERO", 6},
        {"EXCLUIRSORTEO", "EXCLUIR DEL~SORTEO", 1, false, true},
    };
}

} // namespace

QString census::ProvinceName(const QString &code)
{
    // Exactly two digits are required: "4", " 4", "4a" give empty. After that, only 1 to 52 name a
    // province, so "00", "53" or "66" give empty.
    if (code.size() != 2 || !code.at(0).isDigit() || !code.at(1).isDigit())
        return QString();
    const int n = code.toInt();
    return (n >= 1 && n <= 52) ? QString::fromUtf8(kProvinces[n - 1]) : QString();
}

ViewStatement census::WholeCensus()
{
    return {QStringLiteral("cinta")};
}

std::unique_ptr<BigTableModel> census::MakeCensusModel(Database &db, QObject *parent)
{
    auto model = std::make_unique<BigTableModel>(db, QStringLiteral("cinta"), parent);
    // "V" gives VARON, "M" gives MUJER, and any other value shows blank.
    model->addComputedField(QStringLiteral("CALC_SEXO"), [](const ViewRow &r) {
        const QString s = r.text(QStringLiteral("SEXO"));
        return QVariant(s == QLatin1String("V")   ? QStringLiteral("VARON")
                        : s == QLatin1String("M") ? QStringLiteral("MUJER")
                                                  : QString());
    });
    model->addComputedField(QStringLiteral("CALC_PROVINCIANACIMIENTO"), [](const ViewRow &r) {
        // Takes the first two characters of MUNACI. Six blanks (stored for a municipality read as
        // 0) give "  ", which ProvinceName turns into empty.
        return QVariant(ProvinceName(r.text(QStringLiteral("MUNACI")).left(2)));
    });
    model->addComputedField(QStringLiteral("CALC_CODPROVMUNACI"), [](const ViewRow &r) {
        const QString code = r.text(QStringLiteral("MUNACI")).left(2);
        // Unlike the province name, any two characters pass through unchecked ("41" stays "41"),
        // except "66", which gives empty.
        return QVariant(code == QLatin1String("66") ? QString() : code);
    });
    model->addComputedField(QStringLiteral("LOOKUP_CODNUM"),
                            views::MunicipalityName(db, QStringLiteral("MUNACI"), 60));
    model->setColumns(censusColumns());
    // The model starts out showing every voter.
    model->setStatement(census::WholeCensus());
    return model;
}

QString census::CensusCountText(const BigTableModel &model)
{
    return QStringLiteral("Regs: ") + QString::number(model.rowCount());
}

ExclusionButton census::ExclusionButtonFor(const BigTableModel &model, int row)
{
    // The caption names the action the button will take: "+" to admit an excluded voter, "-" to
    // exclude any other.
    if (model.fieldValue(row, QStringLiteral("EXCLUIRSORTEO")).toString() == QLatin1String("S"))
        return {QStringLiteral("+"), text::IncludeTitle()};
    return {QStringLiteral("-"), text::ExcludeTitle()};
}

bool census::ToggleExclusion(BigTableModel &model, int row, Interaction &ui)
{
    // An out-of-range row returns false without asking anything.
    if (row < 0 || row >= model.rowCount())
        return false;
    const bool excluded =
        model.fieldValue(row, QStringLiteral("EXCLUIRSORTEO")).toString() == QLatin1String("S");
    // The question matches the current state: an excluded voter is offered inclusion, anyone else
    // exclusion.
    const bool yes = excluded ? ui.ask(text::IncludeTitle(), text::IncludeQuestion())
                              : ui.ask(text::ExcludeTitle(), text::ExcludeQuestion());
    if (!yes)
        return false;
    const auto field = [&](const char *name) {
        return model.fieldValue(row, QLatin1String(name)).toString().trimmed();
    };
    // Describes the voter in the log entry. simplified() collapses the double spaces left by empty
    // fields, so a missing second surname gives "ANA GARCIA (orden de carga ...".
    const QString voter =
        QStringLiteral("%1 %2 %3 (orden de carga %4, mesa %5-%6-%7)")
            .arg(field("NOMBRE"), field("APELLIDO1"), field("APELLIDO2"), field("ORDENCARGA"),
                 field("DISTRITO"), field("SECCION"), field("MESA"))
            .simplified();
    // The log action follows the direction of the change. Any std::exception is shown to the user
    // and reported as no change.
    try {
        // The change and its entry in one transaction.
        store::AuditedChange(model.database(), &ui,
                             excluded ? store::audit::Inclusion() : store::audit::Exclusion(),
                             [&]() {
                                 model.setFieldValue(row, QStringLiteral("EXCLUIRSORTEO"),
                                                     excluded ? QStringLiteral("N")
                                                              : QStringLiteral("S"));
                                 return QStringList{
                                     store::audit::Field(QStringLiteral("elector"), voter)};
                             });
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
        return false;
    }
    return true;
}
