#pragma once
// The texts of the store's own operations: the file maintenance.

#include <QString>

namespace store::text {

inline QString MaintenanceCaption()
{
    return QStringLiteral("  Mantenimiento de ficheros ...");
}
// "1 / 7"
inline QString MaintenanceStep(int step, int steps)
{
    return QStringLiteral("%1 / %2").arg(step).arg(steps);
}
inline QString TableFileMissing(const QString &file)
{
    return QStringLiteral("FALTA EL FICHERO DE LA TABLA %1 EN LA CARPETA DEL PROGRAMA").arg(file);
}
inline QString TableInFile(const QString &file)
{
    return QStringLiteral("Fichero %1: ").arg(file);
}
inline QString CompactionFailed(const QString &file)
{
    return QStringLiteral("NO SE HA PODIDO COMPACTAR LA TABLA %1. Se reconstruyen sus índices "
                          "sin compactarla.")
        .arg(file);
}
inline QString MaintenanceDone()
{
    return QStringLiteral("Mantenimiento de ficheros terminado.");
}

} // namespace store::text
