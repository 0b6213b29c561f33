#pragma once
// The texts of the electoral list load (its search says what the census search says).

#include <QString>

namespace lists::text {

inline QString LoadTitle()
{
    return QStringLiteral("Carga EXPOSICION LISTAS");
}
inline QString FileMissing()
{
    return QStringLiteral("EL FICHERO DE EXPOSICION LISTAS INDICADO NO EXISTE");
}
inline QString LoadQuestion()
{
    return QStringLiteral("¿ Desea cargar el fichero de EXPOSICION LISTAS ?");
}
inline QString LoadPhase()
{
    return QStringLiteral("  Cargando fichero exposición listas ...");
}
inline QString LengthTitle()
{
    return QStringLiteral("Error carga");
}
inline QString LengthMessage()
{
    return QStringLiteral("ATENCION, EL FICHERO NO PUEDE SER CARGADO POR\nNO TENER LA LONGITUD "
                          "ESPERADA.\n\nCOMPRUEBE SI ESTA CARGANDO EL FICHERO CORRECTO.\nSI EL "
                          "FICHERO ESTA COMPRIMIDO, ANTES DE CARGARLO\nDEBE DESCOMPRIMIRLO.");
}
inline QString LoadFinished()
{
    return QStringLiteral("EL PROCESO DE CARGA HA FINALIZADO");
}
inline QString LoadFailed()
{
    return QStringLiteral("ERROR DE CARGA EN EL FICHERO EXPOSICION LISTAS");
}

// Outcome of a list load that stopped, in the operation log.
inline QString AuditLoadFailed(const QString &failure)
{
    return QStringLiteral("CON ERRORES: se conservan las líneas anteriores al error") +
           (failure.isEmpty() ? QString() : QStringLiteral(" (") + failure + QLatin1Char(')'));
}

} // namespace lists::text
