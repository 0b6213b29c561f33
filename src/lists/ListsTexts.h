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

// A load that failed: nothing changed.
inline QString OldListKept()
{
    return QStringLiteral("LA LISTA ANTERIOR SE CONSERVA SIN CAMBIOS.");
}
// A load killed or failing after its commit: the next start puts the new list in place.
inline QString FinishedAtNextStart()
{
    return QStringLiteral("LOS DATOS DE LA CARGA YA ESTÁN GUARDADOS: LA CARGA SE TERMINARÁ LA "
                          "PRÓXIMA VEZ QUE SE ABRA EL PROGRAMA.");
}

// A start that finished a load killed after its commit.
inline QString InterruptedLoadFinished()
{
    return QStringLiteral("LA ÚLTIMA CARGA DE EXPOSICION LISTAS SE INTERRUMPIÓ DESPUÉS DE "
                          "GUARDAR SUS DATOS: SE HA TERMINADO AHORA. LA LISTA NUEVA ESTÁ EN USO.");
}

// Outcome of a list load that failed, in the operation log.
inline QString AuditNotLoaded(const QString &failure)
{
    return QStringLiteral("FALLIDO: la lista anterior se conserva sin cambios") +
           (failure.isEmpty() ? QString() : QStringLiteral(" (") + failure + QLatin1Char(')'));
}

} // namespace lists::text
