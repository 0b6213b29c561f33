#pragma once
// What the station table and the general data show the user.

#include <QString>

namespace stations::text {

// An entry of the operation log for a value changed: "antes → después" ("(vacío)" for none).
inline QString AuditChange(const QString &before, const QString &after)
{
    const auto shown = [](const QString &v) {
        return v.trimmed().isEmpty() ? QStringLiteral("(vacío)") : v.trimmed();
    };
    return QStringLiteral("%1 → %2").arg(shown(before), shown(after));
}

// The completeness check of the general data, before leaving its page and before a draw.
inline QString GeneralDataTitle()
{
    return QStringLiteral("Atneción");
}
inline QString GeneralDataIncomplete()
{
    return QStringLiteral("NO HA CUMPLIMENTADO ALGUNO/S DE LOS SIGUIENTES DATOS:\n\n"
                          "- Fecha de las elecciones\n- Fecha y hora del sorteo\n"
                          "- Junta Electoral de ...\n- Tipo de elecciones\n"
                          "- Titulación de presidentes y vocales\n- Mesas Electorales");
}

// The ages of the draw, checked with the rest of the general data before leaving its page.
inline QString AgesMissing()
{
    return QStringLiteral("NO HA CUMPLIMENTADO LAS EDADES DEL SORTEO:\n\n"
                          "- Desde edad >= (por ejemplo 18)\n- Hasta edad < (por ejemplo 70)\n\n"
                          "La edad \"desde\" debe ser menor que la edad \"hasta\".");
}

// A value of the general data that the page and the command line refuse.
inline QString ValueRefusedTitle()
{
    return QStringLiteral("Dato no válido");
}
inline QString DateRefused(const QString &text)
{
    return QStringLiteral("\"%1\" NO ES UNA FECHA VÁLIDA.\n\nEscriba la fecha como dd/mm/aaaa "
                          "(por ejemplo 07/06/2026).")
        .arg(text);
}
inline QString TimeRefused(const QString &text)
{
    return QStringLiteral("\"%1\" NO ES UNA HORA DEL DÍA.\n\nEscriba la hora como hh:mm, "
                          "de 00:00 a 23:59.")
        .arg(text);
}
inline QString NumberRefused(const QString &label, const QString &field, const QString &text,
                             int low, int high)
{
    return QStringLiteral("\"%1\" NO ES UN VALOR VÁLIDO PARA \"%2\" (%3): debe ser un número "
                          "de %4 a %5.")
        .arg(text, label.trimmed(), field)
        .arg(low)
        .arg(high);
}
inline QString CereRefused(const QString &text)
{
    return QStringLiteral("\"%1\" NO ES UN VALOR VÁLIDO PARA \"Incluir C.E.R.E. en el sorteo\": "
                          "debe ser S (sí) o N (no).")
        .arg(text);
}

// The save-changes question before leaving a page with unsaved changes.
inline QString ControlCharRefused(const QString &label, const QString &field)
{
    return QStringLiteral("EL VALOR DE \"%1\" (%2) TIENE UN CARÁCTER DE CONTROL (UN SALTO DE "
                          "LÍNEA, UN TABULADOR...), QUE NO SE ADMITE.\n\nEscriba el valor en una "
                          "sola línea, sin tabuladores: los datos generales pasan a las cartas, "
                          "una línea por miembro.")
        .arg(label, field);
}
inline QString AgesRefused(qint64 from, qint64 to)
{
    return QStringLiteral("LA EDAD \"DESDE\" (%1) DEBE SER MENOR QUE LA EDAD \"HASTA\" (%2).")
        .arg(from)
        .arg(to);
}
inline QString DrawAfterElection(const QString &draw, const QString &election)
{
    return QStringLiteral("LA FECHA DEL SORTEO (%1) ES POSTERIOR A LA FECHA DE LAS ELECCIONES "
                          "(%2).\n\nEl sorteo se celebra antes de las elecciones: corrija una "
                          "de las dos fechas.")
        .arg(draw, election);
}

inline QString SaveTitle()
{
    return QStringLiteral("Guardar cambios");
}
inline QString SaveStation()
{
    return QStringLiteral("LA MESA HA SIDO MODIFICADA. ¿ Desea guardar los cambios ?");
}

inline QString StationTitle()
{
    return QStringLiteral("Mesa");
}
inline QString DeleteStationQuestion()
{
    return QStringLiteral("¿ Seguro que desea BORRAR LA MESA ?");
}
inline QString StationCount(int count)
{
    return QStringLiteral("Mesas: ") + QString::number(count);
}
inline QString StationKeyViolation(const QString &dt, const QString &sec, const QString &mesa)
{
    return QStringLiteral("INFRACCION DE CLAVE: YA EXISTE LA MESA DISTRITO %1, SECCION %2, "
                          "MESA %3.\n\nCambie el distrito, la sección o la mesa antes de "
                          "guardarla.")
        .arg(dt, sec, mesa);
}

// The key of a station as typed on its page.
inline QString DistrictIncomplete(const QString &dt)
{
    return QStringLiteral("EL DISTRITO \"%1\" ESTÁ INCOMPLETO: debe tener dos cifras (por "
                          "ejemplo 01).")
        .arg(dt.trimmed());
}
inline QString SectionIncomplete(const QString &sec)
{
    return QStringLiteral("LA SECCIÓN \"%1\" ESTÁ INCOMPLETA: debe tener tres cifras y, si la "
                          "hay, la letra de la subsección (por ejemplo 010).")
        .arg(sec.trimmed());
}
inline QString StationLetterMissing()
{
    return QStringLiteral("FALTA LA LETRA DE LA MESA (por ejemplo A).");
}

} // namespace stations::text
