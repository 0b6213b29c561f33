#pragma once
// What the station table and the general data show the user.

#include <QString>

namespace stations::text {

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

} // namespace stations::text
