#pragma once
// The texts the store shows: the names of the long operations that take the program folder
// for themselves, the busy and read-only messages, the damaged-file messages, the file
// maintenance.

#include <QDir>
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

inline QString OpCensusLoad() { return QStringLiteral("la carga del censo"); }
inline QString OpListLoad() { return QStringLiteral("la carga de las listas"); }
inline QString OpDraw() { return QStringLiteral("el sorteo"); }
inline QString OpDeleteDraws() { return QStringLiteral("el borrado de los sorteos"); }
inline QString OpMaintenance() { return QStringLiteral("el mantenimiento de ficheros"); }
inline QString OpSubstitution() { return QStringLiteral("una sustitución de miembros"); }
inline QString OpPrepareFolder() { return QStringLiteral("la preparación de la carpeta (init)"); }
inline QString OpRecovery() { return QStringLiteral("la terminación de un proceso interrumpido"); }

// Another program (or window) is running `running` on the folder.
inline QString FolderBusy(const QString &running, const QString &folder)
{
    return QStringLiteral("LA CARPETA DEL PROGRAMA ESTÁ OCUPADA: otro programa está haciendo "
                          "%1 en la carpeta %2.\nEspere a que termine y vuelva a intentarlo. "
                          "No se ha cambiado nada.")
        .arg(running.isEmpty() ? QStringLiteral("una operación larga") : running,
             QDir::toNativeSeparators(folder));
}

inline QString FolderReadOnly(const QString &folder)
{
    return QStringLiteral("LA CARPETA DEL PROGRAMA %1 ES DE SOLO LECTURA (o faltan permisos "
                          "para escribir en ella): se puede consultar pero no cambiar. Copie "
                          "la carpeta a un disco donde se pueda escribir para trabajar con "
                          "ella. No se ha cambiado nada.")
        .arg(QDir::toNativeSeparators(folder));
}

// A template of FICHEROS that is not a sound empty table.
inline QString DamagedTemplate(const QString &path)
{
    return QStringLiteral("LA COPIA VACÍA DE LA TABLA %1 ESTÁ DAÑADA: no se ha usado y la "
                          "tabla no se ha cambiado. Prepare de nuevo la carpeta FICHEROS con "
                          "una copia sana (por ejemplo, desde otra carpeta preparada con la "
                          "orden init).")
        .arg(QDir::toNativeSeparators(path));
}

// A work file of the folder cannot be written (full disk, read-only folder, permissions).
inline QString CannotWrite(const QString &path)
{
    return QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1: el disco está lleno, la carpeta "
                          "es de solo lectura o faltan permisos. Libere espacio o compruebe "
                          "los permisos y vuelva a intentarlo.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace store::text

namespace store::text {

// The operation log (store/AuditLog.h).
inline QString AuditTitle() { return QStringLiteral("REGISTRO DE OPERACIONES"); }
inline QString AuditNotWritten(const QString &cause)
{
    return QStringLiteral("LA OPERACIÓN SE HA HECHO, PERO SU ANOTACIÓN NO HA PODIDO PASAR AL "
                          "REGISTRO DE OPERACIONES REGISTRO.DB.\n%1\nLa anotación queda "
                          "guardada en el catálogo DBTESMO.DB y pasará al registro en cuanto se "
                          "pueda escribir en él.")
        .arg(cause);
}
inline QString AuditLogMissing(qint64 entries)
{
    return QStringLiteral("FALTA EL REGISTRO DE OPERACIONES REGISTRO.DB, QUE YA TENÍA %1 "
                          "ANOTACIONES: no se crea otro en su lugar. Devuelva el fichero a la "
                          "carpeta del programa.")
        .arg(entries);
}
inline QString AuditLogMismatch(qint64 last)
{
    return QStringLiteral("EL REGISTRO DE OPERACIONES REGISTRO.DB NO TERMINA EN SU ÚLTIMA "
                          "ANOTACIÓN CONOCIDA (la %1): ha perdido anotaciones o ha sido "
                          "sustituido.")
        .arg(last);
}
inline QString AuditLogUnreadable(const QString &cause)
{
    return QStringLiteral("EL REGISTRO DE OPERACIONES REGISTRO.DB NO SE PUEDE LEER (está dañado "
                          "o no es un registro del programa): %1")
        .arg(cause);
}
inline QString AuditLogStarted()
{
    return QStringLiteral("La carpeta ya tenía datos cuando empezó este registro: lo hecho antes "
                          "en ella no consta.");
}
inline QString AuditGap(qint64 missing)
{
    return QStringLiteral("ANOTACIÓN %1: FALTA O HA CAMBIADO SU NÚMERO.").arg(missing);
}
inline QString AuditBadPrevious(qint64 number)
{
    return QStringLiteral("ANOTACIÓN %1: NO GUARDA LA HUELLA DE LA ANOTACIÓN ANTERIOR.")
        .arg(number);
}
inline QString AuditBadHash(qint64 number)
{
    return QStringLiteral("ANOTACIÓN %1: SU CONTENIDO NO CORRESPONDE A SU HUELLA (ha sido "
                          "modificada).")
        .arg(number);
}

} // namespace store::text
