/*
 * Builds the merge table: a new database file in `folder` holding one table tm, with one TEXT
 * column per MergeFields entry and one row per row the person statement steps through. Each row
 * starts from the values worked out once from the general data and the clock. It then gets either
 * the station fields of a member (result or cinta sources) or the list fields, and finally the
 * person fields; every value is cut to its field's width before it is inserted. ReadMergeTable and
 * MissingGeneralData read the table back in rowid order. GeneralMergeFields pairs each general
 * field with the Spanish words MissingGeneralData reports when that field is blank.
 */
#include "documents/MergeRecord.h"

#include "stations/GeneralData.h"
#include "store/Database.h"
#include "util/DateUtils.h"
#include "util/FileUtils.h"
#include "util/NumberUtils.h"
#include "util/TextUtils.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace {

// Each enumerator is the index of its field both in a record and in MergeFields, so this list and
// `defs` in makeFields must stay in the same order one for one. kFieldCount is the number of
// fields, which BuildMergeTable asserts.
enum F {
    ALCALDE, ANO, APELLIDO1, APELLIDO2, CIRCUNSCRIPCION, CODIGOMUNICIPIOELECTOR,
    CODIGOPOSTALAYTO, CODIGOPROVINCIAELECTOR, CODMUNACI, CODNACIONALIDAD, CODPOSTALELECTOR,
    CODPOSTALMESA, DCCODIGOMUNICIPIOELECTOR, DESCGRADOESCOLARIDAD, DIA, DIRMESA1, DIRMESA2,
    DIRMESA3, DIRMESA4, DISTRITO, DNI, DNI_4DIGITOS, DOMICILIOAYTO, DOMICILIOELECTOR1,
    DOMICILIOELECTOR2, DOMICILIOELECTOR3, DON, DONABR, EDAD, EDADL, ENT, ENTIDAD1, ENTIDAD2,
    ENTIDAD3, FECHACOMPLETA, FECHAELECTORAL, FECHANACIMIENTO, FECHASORTEO, GENERO,
    GRADOESCOLARIDAD, HORACOMPLETA, HORAS, HORASORTEO, INTENCIONVOTO, JUNTAELECTORALDEZONA,
    DOMICILIOJUNTAE, TELEFONOJUNTAE, FAXJUNTAE, HORARIOJUNTAE, LOCALELECTORAL1,
    LOCALELECTORAL2, INFOADICMESA, MES, MESA, MINUTOS, MUNICIPIOAYTO, MUNICIPIOELECTOR,
    MUNICIPIONACIMIENTO, NACIONALIDAD, NENT, NIA, NIE, NNUCL, NOMBRE, NOMBREAYTO,
    NOMBREYAPELLIDOS, NUCL, NUMANO, NUMDIA, NUMMES, ORDENLISTAS, ORPV, ORTS, PROVINCIAAYTO,
    PROVINCIAELECTOR, PROVINCIANACIMIENTO, PSVIA, PV, SECCION, SECRETARIO, SEGUNDOS, SEXO,
    SRJUEZ, SRJUEZLUGAR, SUBSECCION, TELEFONOAYTO, TIPOELECCIONES, TIPOELECCIONES_LARGO, TS,
    OTROUSO1, kFieldCount
};

QList<MergeField> makeFields()
{
    // Each pair gives the field name and its width, the most characters BuildMergeTable keeps. For
    // example DISTRITO keeps 2 and NOMBRE keeps 20. The names are taken from the UTF-8 source
    // text, so AÑO keeps its Ñ.
    const QList<QPair<const char *, int>> defs = {
        {"ALCALDE", 50}, {"AÑO", 50}, {"APELLIDO1", 25}, {"APELLIDO2", 25},
        {"CIRCUNSCRIPCION", 50}, {"CODIGOMUNICIPIOELECTOR", 6}, {"CODIGOPOSTALAYTO", 5},
        {"CODIGOPROVINCIAELECTOR", 2}, {"CODMUNACI", 6}, {"CODNACIONALIDAD", 6},
        {"CODPOSTALELECTOR", 5}, {"CODPOSTALMESA", 5}, {"DCCODIGOMUNICIPIOELECTOR", 1},
        {"DESCGRADOESCOLARIDAD", 100}, {"DIA", 50}, {"DIRMESA1", 50}, {"DIRMESA2", 50},
        {"DIRMESA3", 50}, {"DIRMESA4", 50}, {"DISTRITO", 2}, {"DNI", 20}, {"DNI_4DIGITOS", 20},
        {"DOMICILIOAYTO", 50}, {"DOMICILIOELECTOR1", 100}, {"DOMICILIOELECTOR2", 60},
        {"DOMICILIOELECTOR3", 60}, {"DON", 5}, {"DONABR", 5}, {"EDAD", 3}, {"EDADL", 50},
        {"ENT", 3}, {"ENTIDAD1", 50}, {"ENTIDAD2", 50}, {"ENTIDAD3", 50},
        {"FECHACOMPLETA", 100}, {"FECHAELECTORAL", 10}, {"FECHANACIMIENTO", 10},
        {"FECHASORTEO", 10}, {"GENERO", 1}, {"GRADOESCOLARIDAD", 2}, {"HORACOMPLETA", 50},
        {"HORAS", 2}, {"HORASORTEO", 5}, {"INTENCIONVOTO", 1}, {"JUNTAELECTORALDEZONA", 50},
        {"DOMICILIOJUNTAE", 50}, {"TELEFONOJUNTAE", 9}, {"FAXJUNTAE", 9},
        {"HORARIOJUNTAE", 170}, {"LOCALELECTORAL1", 50}, {"LOCALELECTORAL2", 50},
        {"INFOADICMESA", 30}, {"MES", 50}, {"MESA", 1}, {"MINUTOS", 2}, {"MUNICIPIOAYTO", 50},
        {"MUNICIPIOELECTOR", 50}, {"MUNICIPIONACIMIENTO", 50}, {"NACIONALIDAD", 35},
        {"NENT", 25}, {"NIA", 15}, {"NIE", 11}, {"NNUCL", 25}, {"NOMBRE", 20},
        {"NOMBREAYTO", 50}, {"NOMBREYAPELLIDOS", 100}, {"NUCL", 2}, {"NUMAÑO", 4},
        {"NUMDIA", 2}, {"NUMMES", 2}, {"ORDENLISTAS", 4}, {"ORPV", 5}, {"ORTS", 5},
        {"PROVINCIAAYTO", 50}, {"PROVINCIAELECTOR", 30}, {"PROVINCIANACIMIENTO", 30},
        {"PSVIA", 50}, {"PV", 15}, {"SECCION", 4}, {"SECRETARIO", 50}, {"SEGUNDOS", 2},
        {"SEXO", 5}, {"SRJUEZ", 50}, {"SRJUEZLUGAR", 50}, {"SUBSECCION", 2},
        {"TELEFONOAYTO", 50}, {"TIPOELECCIONES", 50}, {"TIPOELECCIONES_LARGO", 70}, {"TS", 15},
        {"OTROUSO1", 60}};
    QList<MergeField> fields;
    for (const auto &d : defs)
        fields.append({QString::fromUtf8(d.first), d.second});
    return fields;
}

// Column access by field name over the person statement (case-insensitive; a column the
// table lacks reads as empty).
class RowReader
{
public:
    // Column names are stored upper-cased, and every lookup in this file passes an upper-case
    // literal. If two columns differ only in case, the later one wins, because insert replaces the
    // earlier entry.
    explicit RowReader(Statement &st) : m_st(st)
    {
        for (int i = 0; i < st.columnCount(); ++i)
            m_index.insert(st.columnName(i).toUpper(), i);
    }
    QString text(const char *name) const
    {
        // A column the statement lacks, and a NULL value, both read as an empty string.
        const int i = m_index.value(QLatin1String(name), -1);
        if (i < 0 || m_st.isNull(i))
            return QString();
        return m_st.text(i);
    }
    QDate date(const char *name) const
    {
        const QString t = text(name);
        // Only the first ten characters are parsed as an ISO date, so a text with a time after the
        // date still parses. Text that does not parse gives an invalid QDate.
        return t.isEmpty() ? QDate() : QDate::fromString(t.left(10), Qt::ISODate);
    }

private:
    Statement &m_st;
    QHash<QString, int> m_index;
};

struct Place
{
    QString nombre;
    QString provincia;
};

// The table is keyed by CODNUM. The same hash serves municipality codes (province, municipality
// and check digit), nationality codes and birthplace codes.
QHash<QString, Place> ReadMunicipi(Database &db)
{
    QHash<QString, Place> names;
    Statement st = db.prepare(QStringLiteral("SELECT CODNUM, MNOMBRE, MPROVINCIA FROM municipi"));
    while (st.step())
        names.insert(st.text(0), {st.text(1), st.text(2)});
    return names;
}

QString Text(const QVariantMap &g, const char *name)
{
    // An absent or null value gives an empty string. A QDate is formatted with util::DateText, and
    // any other type uses toString().
    const QVariant v = g.value(QLatin1String(name));
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType().id() == QMetaType::QDate)
        return util::DateText(v.toDate());
    return v.toString();
}

QString Ordinal(const QString &number)
{
    // The text is trimmed and turned into a number (0 when it is not one), then "º" is added: " 2"
    // gives "2º" and "" gives "0º".
    return QString::number(util::ToIntOrZero(util::TrimBoth(number))) + QStringLiteral("º");
}

// Values that come from the general data and the clock: the same for every record.
void FillCommonConstants(QStringList &r, const QVariantMap &g, const QDateTime &now)
{
    using util::UpperEs;
    // The date and time come from settings.now, so every record of one table carries the same date
    // and time texts.
    const QDate today = now.date();
    // Neither fill function below writes PROVINCIAELECTOR, so every record carries the province of
    // the general data in upper case.
    r[PROVINCIAELECTOR] = UpperEs(Text(g, "PROVINCIAAYTO"));
    r[FECHAELECTORAL] = Text(g, "FECHAELECTORAL");
    r[JUNTAELECTORALDEZONA] = Text(g, "JUNTADE");
    r[DOMICILIOJUNTAE] = Text(g, "DOMICILIOJUNTAE");
    r[TELEFONOJUNTAE] = Text(g, "TELEFONOJUNTAE");
    r[FAXJUNTAE] = Text(g, "FAXJUNTAE");
    r[HORARIOJUNTAE] = Text(g, "HORARIOJUNTAE");
    r[CIRCUNSCRIPCION] = Text(g, "CIRC");
    r[TIPOELECCIONES] = Text(g, "TIPOELECCIONES");
    r[TIPOELECCIONES_LARGO] = Text(g, "TIPOELECCIONES_LARGO");
    r[ALCALDE] = Text(g, "NOMBREALCALDE");
    r[SECRETARIO] = Text(g, "NOMBRESECRETARIO");
    r[SRJUEZ] = Text(g, "SRJUEZ");
    r[SRJUEZLUGAR] = Text(g, "SRJUEZLUGAR");
    r[NOMBREAYTO] = Text(g, "NOMBREAYTO");
    r[DOMICILIOAYTO] = Text(g, "DOMICILIOAYTO");
    r[MUNICIPIOAYTO] = UpperEs(Text(g, "MUNICIPIOAYTO"));
    r[PROVINCIAAYTO] = UpperEs(Text(g, "PROVINCIAAYTO"));
    r[CODIGOPOSTALAYTO] = Text(g, "CPOSTAYTO");
    r[TELEFONOAYTO] = Text(g, "TELEFONOAYTO");
    r[FECHASORTEO] = Text(g, "FECHASORTEO");
    r[HORASORTEO] = Text(g, "HORASORTEO");
    // This uses MUNICIPIOAYTO as stored, not upper-cased as in r[MUNICIPIOAYTO]. The day has no
    // padding here ("8"), while NUMDIA pads it ("08").
    r[FECHACOMPLETA] = QStringLiteral("En ") + Text(g, "MUNICIPIOAYTO") + QStringLiteral(", a ") +
                       QString::number(today.day()) + QStringLiteral(" de ") +
                       util::MonthNameEs(today) + QStringLiteral(" de ") +
                       QString::number(today.year());
    r[NUMDIA] = QStringLiteral("%1").arg(today.day(), 2, 10, QLatin1Char('0'));
    r[NUMMES] = QStringLiteral("%1").arg(today.month(), 2, 10, QLatin1Char('0'));
    r[NUMANO] = QString::number(today.year());
    r[DIA] = UpperEs(util::WeekdayNameEs(today));
    r[MES] = util::MonthNameEs(today);
    r[ANO] = UpperEs(util::NumberToWordsEs(today.year(), QLatin1Char('M')));
    // Hours, minutes and seconds in the fields below have no padding, so a clock at 9:05:03 gives
    // HORAS "9", MINUTOS "5" and SEGUNDOS "3".
    r[HORACOMPLETA] = now.time().toString(QStringLiteral("H:mm:ss"));
    r[HORAS] = QString::number(now.time().hour());
    r[MINUTOS] = QString::number(now.time().minute());
    r[SEGUNDOS] = QString::number(now.time().second());
    r[OTROUSO1] = Text(g, "OTROUSO1");
}

void FillMemberFields(QStringList &r, const RowReader &row)
{
    const QString pv = row.text("PV");
    const QString ts = row.text("TS");
    // A blank PV fills the field with 15 underscores, the field's full width. Any non-blank value
    // other than "P" reads as VOCAL.
    if (util::IsBlank(pv))
        r[PV] = QString(15, QLatin1Char('_'));
    else
        r[PV] = pv == QLatin1String("P") ? QStringLiteral("PRESIDENTE/A") : QStringLiteral("VOCAL");
    // TS "T" gives TITULAR and any other non-blank value gives SUPLENTE. ORTS is filled only when
    // TS is not blank, and ORPV only when PV is not blank.
    if (!util::IsBlank(ts)) {
        r[TS] = ts == QLatin1String("T") ? QStringLiteral("TITULAR") : QStringLiteral("SUPLENTE");
        r[ORTS] = Ordinal(row.text("ORTS"));
    }
    if (!util::IsBlank(pv))
        r[ORPV] = Ordinal(row.text("ORPV"));
    // For the first titular both TS and ORTS are emptied: TS "T" with ORTS "1" ends up with both
    // blank, while ORTS "2" keeps "TITULAR" and "2º". Likewise the first president's ORPV "1º" is
    // emptied.
    if (r[TS] == QLatin1String("TITULAR") && r[ORTS] == QStringLiteral("1º")) {
        r[TS].clear();
        r[ORTS].clear();
    }
    if (r[PV] == QLatin1String("PRESIDENTE/A") && r[ORPV] == QStringLiteral("1º"))
        r[ORPV].clear();
    r[DOMICILIOELECTOR1] = row.text("DOMICILIOELECTOR1");
    r[DOMICILIOELECTOR2] = row.text("DOMICILIOELECTOR2");
    r[DOMICILIOELECTOR3] = row.text("DOMICILIOELECTOR3");
    r[ENTIDAD1] = row.text("ENTIDAD1");
    r[ENTIDAD2] = row.text("ENTIDAD2");
    r[ENTIDAD3] = row.text("ENTIDAD3");
    r[CODPOSTALELECTOR] = row.text("CODPOSTALELECTOR");
    r[LOCALELECTORAL1] = row.text("LOCALELECTORAL1");
    r[LOCALELECTORAL2] = row.text("LOCALELECTORAL2");
    r[INFOADICMESA] = row.text("INFOADICMESA");
    r[DIRMESA1] = row.text("DIRMESA1");
    r[DIRMESA2] = row.text("DIRMESA2");
    r[DIRMESA3] = row.text("DIRMESA3");
    r[DIRMESA4] = row.text("DIRMESA4");
    r[CODPOSTALMESA] = row.text("CODPOSTALMESA");
    // For members the municipality name is copied from the MUNICIPIO column as stored. List
    // sources look it up in municipi instead.
    r[MUNICIPIOELECTOR] = row.text("MUNICIPIO");
    r[NACIONALIDAD] = row.text("NACIONALIDAD");
}

void FillListFields(QStringList &r, const RowReader &row, const QHash<QString, Place> &places)
{
    const QString muni = row.text("MUNI");
    // The code for the check digit is PROVINCIA followed by MUNI, padded with zeros and cut to
    // five characters: "27" with "028" gives "27028", and "27" with "5" gives "27500".
    if (!util::IsBlank(muni)) {
        r[CODIGOMUNICIPIOELECTOR] = muni;
        const QString five = (row.text("PROVINCIA") + muni + QStringLiteral("00000")).left(5);
        const int digit = util::MunicipalityCheckDigit(five);
        r[DCCODIGOMUNICIPIOELECTOR] = QString::number(digit);
        // The lookup key is PROVINCIA, MUNI and the digit. When no municipi row matches,
        // MUNICIPIOELECTOR stays empty, as it was in the constants.
        const auto it = places.constFind(row.text("PROVINCIA") + muni + QString::number(digit));
        if (it != places.constEnd())
            r[MUNICIPIOELECTOR] = util::UpperEs(it->nombre);
    }
    r[DOMICILIOELECTOR1] = row.text("DOMICILIO1");
    r[PSVIA] = row.text("PSVIA");
    r[SUBSECCION] = row.text("SUBSECCION");
    r[ENT] = row.text("ENT");
    r[NENT] = row.text("NENT");
    r[NUCL] = row.text("NUCL");
    r[NNUCL] = row.text("NNUCL");
    // The nationality code is always copied. The nationality name is set only when the code is not
    // blank and is found in municipi.
    const QString codnac = row.text("CODNAC");
    r[CODNACIONALIDAD] = codnac;
    if (!util::IsBlank(codnac)) {
        const auto it = places.constFind(codnac);
        if (it != places.constEnd())
            r[NACIONALIDAD] = util::UpperEs(it->nombre);
    }
}

void FillPersonFields(QStringList &r, const RowReader &row, const QHash<QString, Place> &places,
                      const MergeSettings &settings)
{
    using util::TrimBoth;
    using util::UpperEs;
    r[CODMUNACI] = row.text("MUNACI");
    // The birthplace province and municipality are set only when the MUNACI code is found in
    // municipi. Otherwise both stay empty.
    const auto birth = places.constFind(r[CODMUNACI]);
    if (birth != places.constEnd()) {
        r[PROVINCIANACIMIENTO] = UpperEs(birth->provincia);
        r[MUNICIPIONACIMIENTO] = UpperEs(birth->nombre);
    }
    r[CODIGOPROVINCIAELECTOR] = row.text("PROVINCIA");
    r[DISTRITO] = row.text("DISTRITO");
    r[SECCION] = row.text("SECCION");
    r[MESA] = row.text("MESA");
    r[NIA] = row.text("NIA");
    r[NIE] = row.text("NIE");
    const QString nombre = row.text("NOMBRE");
    const QString ap1 = row.text("APELLIDO1");
    const QString ap2 = row.text("APELLIDO2");
    r[APELLIDO1] = UpperEs(ap1);
    r[APELLIDO2] = UpperEs(ap2);
    r[NOMBRE] = UpperEs(nombre);
    r[NOMBREYAPELLIDOS] = UpperEs(TrimBoth(nombre) + QLatin1Char(' ') + TrimBoth(ap1) +
                                  QLatin1Char(' ') + TrimBoth(ap2));
    const QString id = row.text("IDENTIFICADOR");
    r[DNI] = UpperEs(id);
    // An identifier longer than 10 characters is treated as kind "P" and any other as "D".
    // settings.mask, when set, replaces util::MaskIdentifier with 4 kept characters.
    const QString kind = id.size() > 10 ? QStringLiteral("P") : QStringLiteral("D");
    r[DNI_4DIGITOS] = settings.mask ? settings.mask(kind, UpperEs(id))
                                    : util::MaskIdentifier(kind, UpperEs(id), 4);
    r[GRADOESCOLARIDAD] = UpperEs(row.text("GRADOESCOLARIDAD"));
    r[DESCGRADOESCOLARIDAD] = row.text("DESCGRADOESCOLARIDAD");
    const QDate fenaci = row.date("FENACI");
    // A missing or unreadable birth date leaves FECHANACIMIENTO, EDAD and EDADL empty. The age is
    // measured to the date of settings.now, not to the current clock.
    if (fenaci.isValid()) {
        const int age = util::AgeInYears(settings.now.date(), fenaci);
        r[FECHANACIMIENTO] = util::DateText(fenaci);
        r[EDAD] = QString::number(age);
        r[EDADL] = UpperEs(util::NumberToWordsEs(age, QLatin1Char('M')));
    }
    // Only "V" and "M" are mapped. Any other SEXO value leaves the field empty.
    const QString sexo = row.text("SEXO");
    if (sexo == QLatin1String("V"))
        r[SEXO] = QStringLiteral("VARON");
    else if (sexo == QLatin1String("M"))
        r[SEXO] = QStringLiteral("MUJER");
    r[ORDENLISTAS] = UpperEs(row.text("ORDENENLISTAS"));
    r[INTENCIONVOTO] = row.text("INTENCIONVOTO");
    // The upper-cased SEXO is tested against the characters "V" and blank through
    // util::ContainsAnyChar. The result picks DON, D. and O when true, and DOÑA, Dª and A when
    // false.
    const bool male = util::ContainsAnyChar(UpperEs(sexo), QStringLiteral("V "));
    r[DON] = male ? QStringLiteral("DON") : QStringLiteral("DOÑA");
    r[DONABR] = male ? QStringLiteral("D.") : QStringLiteral("Dª");
    r[GENERO] = male ? QStringLiteral("O") : QStringLiteral("A");
}

QString Quoted(const QString &name)
{
    // Column names are put in double quotes in the SQL because some of them, such as AÑO, contain
    // non-ASCII letters.
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

const QList<MergeField> &documents::MergeFields()
{
    // The list is built on the first call and shared by every later call, so the field indices
    // stay fixed for the life of the program.
    static const QList<MergeField> fields = makeFields();
    return fields;
}

MergeTableFile documents::BuildMergeTable(Database &db, Statement &rows, const QString &sourceKind,
                                          const QString &folder, const MergeSettings &settings)
{
    const QList<MergeField> &fields = MergeFields();
    Q_ASSERT(fields.size() == kFieldCount);
    // SourceResult and SourceCinta rows take the station fields. Every other source kind takes
    // FillListFields.
    const bool member = sourceKind == SourceResult() || sourceKind == SourceCinta();
    // The municipi table and the general data are read once per table, before any row is stepped.
    const QHash<QString, Place> places = ReadMunicipi(db);
    const QVariantMap general = stations::ReadGeneralData(db);

    MergeTableFile out;
    // util::MakeTempTableName gives a name in `folder` for the new file, and out.path returns that
    // path to the caller.
    out.path = QDir(folder).filePath(
        util::MakeTempTableName(QStringLiteral("TM_"), QStringLiteral(".MES"), folder));
    Database table;
    table.open(out.path);
    QStringList columns, marks;
    for (int i = 0; i < fields.size(); ++i) {
        columns << Quoted(fields[i].name) + QStringLiteral(" TEXT");
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    // The columns are created in MergeFields order, so SELECT * returns them in that order to
    // WriteFusionFile, ReadMergeTable and MissingGeneralData.
    table.exec(QStringLiteral("CREATE TABLE tm (") + columns.join(QLatin1Char(',')) +
               QLatin1Char(')'));
    // All inserts run in one transaction, committed only after the last row. A throw before then
    // skips the commit.
    Transaction tx(table);
    Statement insert = table.prepare(QStringLiteral("INSERT INTO tm VALUES (") +
                                     marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    // The list starts as kFieldCount empty strings, so any field no fill function sets stays
    // empty.
    QStringList constants(kFieldCount);
    FillCommonConstants(constants, general, settings.now);
    RowReader row(rows);
    while (rows.step()) {
        // Each row starts from a fresh copy of the constants, so no value carries over from the
        // previous person.
        QStringList r = constants;
        if (member)
            FillMemberFields(r, row);
        else
            FillListFields(r, row, places);
        FillPersonFields(r, row, places, settings);
        for (int i = 0; i < kFieldCount; ++i) {
            // The value is cut to the field width in UTF-16 units before it is encoded as UTF-8.
            // For example a 25-character name keeps its first 20 in NOMBRE.
            const QByteArray utf8 = QStringView(r[i]).left(fields[i].width).toUtf8();
            insert.bindText(i + 1, utf8.constData(), int(utf8.size()));
        }
        insert.run();
        // Rewinding lets the one prepared INSERT be reused for the next row.
        insert.rewind();
        // out.records counts the rows inserted, so it is 0 when the statement yields no rows.
        ++out.records;
    }
    tx.commit();
    return out;
}

QList<QStringList> documents::ReadMergeTable(const QString &path)
{
    // The existence check comes first, so a missing file throws StoreError instead of reaching
    // Database::open.
    if (!QFile::exists(path))
        throw StoreError(QStringLiteral("NO EXISTE LA TABLA DE FUSIÓN ") + path);
    Database table;
    table.open(path);
    Statement st = table.prepare(QStringLiteral("SELECT * FROM tm ORDER BY rowid"));
    QList<QStringList> records;
    while (st.step()) {
        QStringList r;
        r.reserve(st.columnCount());
        for (int i = 0; i < st.columnCount(); ++i)
            r << st.text(i);
        records.append(r);
    }
    return records;
}

const QList<GeneralMergeField> &documents::GeneralMergeFields()
{
    // Each entry pairs a merge field with the Spanish words shown for it when it is blank.
    // PROVINCIAAYTO and PROVINCIAELECTOR share the same words.
    static const QList<GeneralMergeField> fields = {
        {QStringLiteral("NOMBREAYTO"), QStringLiteral("nombre del organismo")},
        {QStringLiteral("DOMICILIOAYTO"), QStringLiteral("dirección del organismo")},
        {QStringLiteral("CODIGOPOSTALAYTO"), QStringLiteral("código postal del organismo")},
        {QStringLiteral("MUNICIPIOAYTO"), QStringLiteral("municipio")},
        {QStringLiteral("PROVINCIAAYTO"), QStringLiteral("provincia")},
        {QStringLiteral("PROVINCIAELECTOR"), QStringLiteral("provincia")},
        {QStringLiteral("TELEFONOAYTO"), QStringLiteral("teléfono del organismo")},
        {QStringLiteral("ALCALDE"), QStringLiteral("nombre del alcalde")},
        {QStringLiteral("SECRETARIO"), QStringLiteral("nombre del secretario")},
        {QStringLiteral("SRJUEZ"), QStringLiteral("juez (de paz o de 1ª instancia)")},
        {QStringLiteral("SRJUEZLUGAR"), QStringLiteral("localidad del juez")},
        {QStringLiteral("JUNTAELECTORALDEZONA"), QStringLiteral("junta electoral de zona")},
        {QStringLiteral("DOMICILIOJUNTAE"), QStringLiteral("dirección de la junta electoral")},
        {QStringLiteral("TELEFONOJUNTAE"), QStringLiteral("teléfono de la junta electoral")},
        {QStringLiteral("FAXJUNTAE"), QStringLiteral("fax de la junta electoral")},
        {QStringLiteral("HORARIOJUNTAE"), QStringLiteral("horario de la junta electoral")},
        {QStringLiteral("CIRCUNSCRIPCION"), QStringLiteral("circunscripción electoral")},
        {QStringLiteral("TIPOELECCIONES"), QStringLiteral("tipo de elecciones")},
        {QStringLiteral("TIPOELECCIONES_LARGO"), QStringLiteral("tipo de elecciones largo")},
        {QStringLiteral("FECHAELECTORAL"), QStringLiteral("fecha de las elecciones")},
        {QStringLiteral("FECHASORTEO"), QStringLiteral("fecha del sorteo")},
        {QStringLiteral("HORASORTEO"), QStringLiteral("hora del sorteo")},
        {QStringLiteral("OTROUSO1"), QStringLiteral("variable para otros usos")},
    };
    return fields;
}

QStringList documents::MissingGeneralData(const QString &path, const QStringList &used)
{
    // Only the first row is read. The general fields come from the same constants in every row, so
    // that row stands for the whole table.
    const QList<QStringList> first = [&path] {
        Database table;
        table.open(path);
        Statement st = table.prepare(QStringLiteral("SELECT * FROM tm ORDER BY rowid LIMIT 1"));
        QList<QStringList> rows;
        if (st.step()) {
            QStringList r;
            for (int i = 0; i < st.columnCount(); ++i)
                r << st.text(i);
            rows << r;
        }
        return rows;
    }();
    QStringList missing;
    // An empty table reports nothing missing.
    if (first.isEmpty())
        return missing;
    const QList<MergeField> &fields = MergeFields();
    for (const GeneralMergeField &g : GeneralMergeFields()) {
        bool usedHere = false;
        for (const QString &u : used)
            usedHere = usedHere || u.compare(g.field, Qt::CaseInsensitive) == 0;
        // A field is checked only when the template uses it, compared without regard to case.
        // Words already listed are skipped, so blank PROVINCIAAYTO and PROVINCIAELECTOR give
        // "provincia" only once.
        if (!usedHere || missing.contains(g.words))
            continue;
        for (int i = 0; i < fields.size(); ++i) {
            // The match is by exact name. Index i of MergeFields is also the column index in the
            // row, because tm was created in that order.
            if (fields[i].name == g.field && util::IsBlank(first[0].value(i)))
                missing << g.words;
        }
    }
    return missing;
}
