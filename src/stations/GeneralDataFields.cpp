/*
 * Describes the general-data page as data: a fixed table of controls in tab order, a lookup by
 * stored field name, the education entries with their index mapping, the long date format and the
 * shaping of a typed time into "hh:mm". The table is built once, on the first call, and returned
 * by reference, so the pointers GeneralDataFieldFor hands out stay valid for the life of the
 * program. NormaliseTime only shapes the text; whether the result is a time of day is left to its
 * callers.
 */
#include "stations/GeneralDataFields.h"

#include "util/TextUtils.h"
#include <QRegularExpression>

const std::vector<GeneralDataField> &stations::GeneralDataFields()
{
    using K = GeneralFieldKind;
    // Function-local static, built on the first call and kept afterwards. Labels repeat
    // ("Dirección", "Teléfono", "(Desde - Hasta)"), so a control is found by its field name, never
    // by its label. Width is 0 for the kinds that are no free text; SORTEARCERE has width 1 for
    // its "S" or "N".
    static const std::vector<GeneralDataField> fields = {
        {QStringLiteral("Fecha de las elecciones"), QStringLiteral("FECHAELECTORAL"), K::Date, 0},
        {QStringLiteral("Fecha y hora en que realiza el sorteo"), QStringLiteral("FECHASORTEO"),
         K::Date, 0},
        {QStringLiteral("hh:mm"), QStringLiteral("HORASORTEO"), K::Time, 5},
        {QStringLiteral("Nombre del Organismo"), QStringLiteral("NOMBREAYTO"), K::Text, 50},
        {QStringLiteral("Dirección"), QStringLiteral("DOMICILIOAYTO"), K::Text, 50},
        {QStringLiteral("Teléfono"), QStringLiteral("TELEFONOAYTO"), K::Text, 9},
        {QStringLiteral("C.postal"), QStringLiteral("CPOSTAYTO"), K::Text, 5},
        {QStringLiteral("Municipio"), QStringLiteral("MUNICIPIOAYTO"), K::Text, 50},
        {QStringLiteral("Provincia"), QStringLiteral("PROVINCIAAYTO"), K::Text, 20},
        {QStringLiteral("Junta Electoral de"), QStringLiteral("JUNTADE"), K::Text, 50},
        {QStringLiteral("Circunscripción Electoral"), QStringLiteral("CIRC"), K::Text, 30},
        {QStringLiteral("Dirección"), QStringLiteral("DOMICILIOJUNTAE"), K::Text, 50},
        {QStringLiteral("Teléfono"), QStringLiteral("TELEFONOJUNTAE"), K::Text, 9},
        {QStringLiteral("Fax"), QStringLiteral("FAXJUNTAE"), K::Text, 9},
        {QStringLiteral("Horario"), QStringLiteral("HORARIOJUNTAE"), K::Text, 170},
        {QStringLiteral("Nombre del Alcalde"), QStringLiteral("NOMBREALCALDE"), K::Text, 50},
        {QStringLiteral("Tipo de elecciones (Elecciones ...)"), QStringLiteral("TIPOELECCIONES"),
         K::Text, 50},
        {QStringLiteral("Nombre del Secretario"), QStringLiteral("NOMBRESECRETARIO"), K::Text, 50},
        {QStringLiteral("Tipo de elecciones largo"), QStringLiteral("TIPOELECCIONES_LARGO"),
         K::Text, 70},
        {QStringLiteral("Desde edad >="), QStringLiteral("EDAD1"), K::Age, 2},
        {QStringLiteral("Hasta edad <"), QStringLiteral("EDAD2"), K::Age, 2},
        {QStringLiteral("TITULACION PRESIDENTES"), QStringLiteral("P_TITULO_1"), K::Education, 0},
        {QStringLiteral("(Desde - Hasta)"), QStringLiteral("P_TITULO_2"), K::Education, 0},
        {QStringLiteral("TITULACION VOCALES"), QStringLiteral("V_TITULO_1"), K::Education, 0},
        {QStringLiteral("(Desde - Hasta)"), QStringLiteral("V_TITULO_2"), K::Education, 0},
        {QStringLiteral("Juez de Paz, 1ª inst. "), QStringLiteral("SRJUEZ"), K::Text, 50},
        {QStringLiteral("De (localidad)"), QStringLiteral("SRJUEZLUGAR"), K::Text, 50},
        {QStringLiteral("Variable para otros usos"), QStringLiteral("OTROUSO1"), K::Text, 60},
        {QStringLiteral(" Nº sorteos de reserva  "), QStringLiteral("NUMSORTEOSRESERVA"),
         K::Reserve, 0},
        {QStringLiteral("Incluir C.E.R.E. en el sorteo"), QStringLiteral("SORTEARCERE"), K::Cere,
         1},
    };
    return fields;
}

const GeneralDataField *stations::GeneralDataFieldFor(const QString &field)
{
    // Linear search with a case-sensitive comparison, so "fechaelectoral" gives nullptr; field
    // names in the table are unique, so the first match is the only one.
    for (const GeneralDataField &f : GeneralDataFields()) {
        if (f.field == field)
            return &f;
    }
    return nullptr;
}

QStringList stations::EducationEntries()
{
    return {QStringLiteral("01 NO SABE LEER NI ESCRIBIR"), QStringLiteral("02 SIN ESTUDIOS"),
            QStringLiteral("03 GRADUADO ESCOLAR O EQUIVALENTE"),
            QStringLiteral("04 BACHILLER, FORMACION PROFESIONAL DE 2º GRADO O TITULOS "
                           "EQUIVALENTES O SUPERIORES")};
}

int stations::EducationIndex(qint64 value)
{
    // Stored 1 to 4 map to entries 0 to 3: 3 gives 2, "03 GRADUADO ESCOLAR O EQUIVALENTE"; 0, 5 or
    // any negative value gives -1.
    return value >= 1 && value <= 4 ? int(value) - 1 : -1;
}

QString stations::LongDateFormat()
{
    // Qt format: "dddd" is the weekday name and "MMMM" the month name; the quoted parts are
    // literal text.
    return QStringLiteral("dddd ',' dd 'de' MMMM 'de' yyyy");
}

QString stations::NormaliseTime(const QString &text)
{
    const QString t = text.trimmed();
    QString hour, minute;
    // Colon form: exactly one colon, so "9:5:0" splits into three parts and gives an empty result;
    // each part is trimmed, so "9 :5 " reads as "9" and "5".
    if (t.contains(QLatin1Char(':'))) {
        const QStringList parts = t.split(QLatin1Char(':'));
        if (parts.size() != 2)
            return QString();
        hour = parts[0].trimmed();
        minute = parts[1].trimmed();
    } else if (t.size() >= 3) {
        hour = t.left(t.size() - 2);
        minute = t.right(2);
    } else {
        // One or two characters are all hour, with empty minutes: "9" gives "09:00".
        hour = t;
    }
    // Zero to two digits per part, so an empty part passes and becomes "00"; signs, letters or
    // inner blanks ("9 30") are refused.
    static const QRegularExpression kDigits(QStringLiteral("^[0-9]{0,2}$"));
    if (!kDigits.match(hour).hasMatch() || !kDigits.match(minute).hasMatch())
        return QString();
    const QChar zero(QLatin1Char('0'));
    // Each part is at most two digits here, so padding never cuts anything: "5" becomes "05".
    // "25:99" still comes out of this step unchanged.
    return util::FitWidth(hour, 2, zero, true) + QLatin1Char(':') +
           util::FitWidth(minute, 2, zero, true);
}
