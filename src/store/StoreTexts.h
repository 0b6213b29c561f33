/*
 * Builds each text the store shows as an inline function that returns a fresh QString, so a
 * message has the same wording wherever its condition arises. Placeholders are filled with
 * QString::arg, and paths pass through QDir::toNativeSeparators so the user sees the system's own
 * separators. The functions keep no state and can be called in any order. Store::open shows how
 * they combine: when the catalog fails to open as corrupt or not a database, it puts
 * CatalogDamaged and TechnicalDetail on separate lines of one error.
 */
#pragma once
// The texts the store shows: the names of the long operations that take the program folder
// for themselves, the busy and read-only messages, the damaged-file messages, the file
// maintenance.

#include <QDir>
#include <QString>

namespace store::text {

// The engine's or the system's own text, on a line of its own after the Spanish message, for
// the technician.
inline QString TechnicalDetail(const QString &text)
{
    // The fixed prefix comes first and the engine's text follows unchanged, so the technician
    // reads the original wording; Store::open places this after a '\n'.
    return QStringLiteral("Detalle técnico: ") + text;
}
// Store::open throws this when opening the catalog fails with primary code 11 or 26 (code & 0xff).
// The text offers two ways out: restore the catalog from a backup, or rename it so a new one is
// created at start.
inline QString CatalogDamaged(const QString &path)
{
    return QStringLiteral("EL CATÁLOGO %1 ESTÁ DAÑADO y el programa no puede abrir la carpeta. "
                          "Con el programa cerrado, devuelva el catálogo desde una copia de "
                          "seguridad; o apártelo de la carpeta (cámbiele el nombre) y el "
                          "programa creará otro al empezar, lo anotará en el registro de "
                          "operaciones y recuperará los registros de los sorteos verificables.")
        .arg(QDir::toNativeSeparators(path));
}
// The two leading spaces and the trailing dots are part of the caption as written.
inline QString MaintenanceCaption()
{
    return QStringLiteral("  Mantenimiento de ficheros ...");
}
// "1 / 7"
inline QString MaintenanceStep(int step, int steps)
{
    // Chained arg calls fill %1, then %2: MaintenanceStep(1, 7) yields "1 / 7". The numbers are
    // printed as given, with no range check, so 0 or a step above `steps` also appears as is.
    return QStringLiteral("%1 / %2").arg(step).arg(steps);
}
// Takes a bare file name, so unlike the messages that take a path it does no separator conversion.
inline QString TableFileMissing(const QString &file)
{
    return QStringLiteral("FALTA EL FICHERO DE LA TABLA %1 EN LA CARPETA DEL PROGRAMA").arg(file);
}
// A prefix that ends in ": ", and the caller appends the rest: TableInFile("CINTA.DB") gives
// "Fichero CINTA.DB: ".
inline QString TableInFile(const QString &file)
{
    return QStringLiteral("Fichero %1: ").arg(file);
}
// The wording says the table's indexes are still rebuilt without compaction, so a caller that
// shows it should carry on with that step.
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

// Each operation name is a noun phrase with its article ("el sorteo", "la carga del censo"). That
// lets it read correctly in FolderBusy's "otro programa está haciendo %1".
inline QString OpCensusLoad() { return QStringLiteral("la carga del censo"); }
inline QString OpListLoad() { return QStringLiteral("la carga de las listas"); }
inline QString OpDraw() { return QStringLiteral("el sorteo"); }
inline QString OpDeleteDraws() { return QStringLiteral("el borrado de los sorteos"); }
inline QString OpMaintenance() { return QStringLiteral("el mantenimiento de ficheros"); }
inline QString OpSubstitution() { return QStringLiteral("una sustitución de miembros"); }
inline QString OpGeneralData() { return QStringLiteral("un cambio de los datos generales"); }
inline QString OpPrepareFolder() { return QStringLiteral("la preparación de la carpeta (init)"); }
inline QString OpRecovery() { return QStringLiteral("la terminación de un proceso interrumpido"); }

// Another program (or window) is running `running` on the folder.
inline QString FolderBusy(const QString &running, const QString &folder)
{
    // An empty `running` becomes "una operación larga", so the sentence never has a gap. Both
    // placeholders are filled in one arg call, so text in either argument that looks like "%2" is
    // kept as written.
    return QStringLiteral("LA CARPETA DEL PROGRAMA ESTÁ OCUPADA: otro programa está haciendo "
                          "%1 en la carpeta %2.\nEspere a que termine y vuelva a intentarlo. "
                          "No se ha cambiado nada.")
        .arg(running.isEmpty() ? QStringLiteral("una operación larga") : running,
             QDir::toNativeSeparators(folder));
}

// The folder can be read but not written: the text says it can still be consulted, asks the user
// to copy it to a writable disk, and says nothing was changed.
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
    // `path` is the empty template that was rejected. The text says it was not used and the table
    // is unchanged, and it suggests taking a sound copy from another folder prepared with init.
    return QStringLiteral("LA COPIA VACÍA DE LA TABLA %1 ESTÁ DAÑADA: no se ha usado y la "
                          "tabla no se ha cambiado. Prepare de nuevo la carpeta FICHEROS con "
                          "una copia sana (por ejemplo, desde otra carpeta preparada con la "
                          "orden init).")
        .arg(QDir::toNativeSeparators(path));
}

// A work file of the folder cannot be written (full disk, read-only folder, permissions).
inline QString CannotWrite(const QString &path)
{
    // One text names all three causes (full disk, read-only folder, permissions), so the caller
    // does not need to tell them apart.
    return QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1: el disco está lleno, la carpeta "
                          "es de solo lectura o faltan permisos. Libere espacio o compruebe "
                          "los permisos y vuelva a intentarlo.")
        .arg(QDir::toNativeSeparators(path));
}

} // namespace store::text

namespace store::text {

// The operation log (store/AuditLog.h).
inline QString AuditTitle() { return QStringLiteral("REGISTRO DE OPERACIONES"); }
// The operation is done and its entry is kept in the catalog DBTESMO.DB but not yet in
// REGISTRO.DB. `cause` sits on its own line between the two sentences.
inline QString AuditNotWritten(const QString &cause)
{
    return QStringLiteral("LA OPERACIÓN SE HA HECHO, PERO SU ANOTACIÓN NO HA PODIDO PASAR AL "
                          "REGISTRO DE OPERACIONES REGISTRO.DB.\n%1\nLa anotación queda "
                          "guardada en el catálogo DBTESMO.DB y pasará al registro en cuanto se "
                          "pueda escribir en él.")
        .arg(cause);
}
// One step worse than AuditNotWritten: the entry could not be kept even in the catalog, so the
// user is asked to note the operation by hand. `cause` goes last, on its own line.
inline QString AuditNotQueued(const QString &cause)
{
    return QStringLiteral("LA OPERACIÓN SE HA HECHO, PERO SU ANOTACIÓN NO SE HA PODIDO GUARDAR en "
                          "el catálogo DBTESMO.DB de la carpeta del programa, así que no constará "
                          "en el registro de operaciones REGISTRO.DB. Anote a mano lo hecho.\n%1")
        .arg(cause);
}
// The operation has not run. No operation is done without its entry, so failing to keep the entry
// in the catalog stops it, and the text says nothing was changed.
inline QString AuditCannotStart(const QString &cause)
{
    return QStringLiteral("NO SE HA HECHO LA OPERACIÓN: su anotación no se puede guardar en el "
                          "catálogo DBTESMO.DB de la carpeta del programa, y ninguna operación "
                          "se hace sin anotación. No se ha cambiado nada.\n%1")
        .arg(cause);
}
// With entries = 12 the text reads "QUE YA TENÍA 12 ANOTACIONES". With 0 or a negative count the
// number is dropped ("QUE YA TENÍA ANOTACIONES"), so an unknown count never shows as zero.
inline QString AuditLogMissing(qint64 entries)
{
    return QStringLiteral("FALTA EL REGISTRO DE OPERACIONES REGISTRO.DB, QUE YA TENÍA %1: no se "
                          "crea otro en su lugar. Devuelva el fichero a la carpeta del programa.")
        .arg(entries > 0 ? QStringLiteral("%1 ANOTACIONES").arg(entries)
                         : QStringLiteral("ANOTACIONES"));
}
// `last` is the number of the log's final entry. Neither the catalog nor REGISTRO-FIN.DB holds the
// log's end, so missing entries at the end cannot be ruled out, and new entries wait in the
// catalog.
inline QString AuditEndUnknown(qint64 last)
{
    return QStringLiteral("NI EL CATÁLOGO DBTESMO.DB NI EL FICHERO REGISTRO-FIN.DB GUARDAN EL "
                          "FINAL DEL REGISTRO DE OPERACIONES REGISTRO.DB (que termina en la "
                          "anotación %1): no se puede saber si le faltan anotaciones al final. "
                          "Devuelva a la carpeta del programa uno de esos dos ficheros desde "
                          "una copia; mientras tanto las anotaciones esperan en el catálogo.")
        .arg(last);
}
// Written in lowercase, unlike the warnings around it. It says the catalog's copy of the log end
// has been written again after checking it against REGISTRO-FIN.DB.
inline QString AuditCatalogRemade()
{
    return QStringLiteral("el catálogo DBTESMO.DB no guardaba el final del registro (faltaba o "
                          "se había creado de nuevo); se guarda otra vez, comprobado con "
                          "REGISTRO-FIN.DB");
}
// The mirror of AuditCatalogRemade: here REGISTRO-FIN.DB is the file written again, checked
// against the catalog.
inline QString AuditEndRemade()
{
    return QStringLiteral("el fichero REGISTRO-FIN.DB no guardaba el final del registro (faltaba "
                          "o se había creado de nuevo); se guarda otra vez, comprobado con el "
                          "catálogo DBTESMO.DB");
}
inline QString AuditEndUnreadable(const QString &cause)
{
    return QStringLiteral("EL FICHERO REGISTRO-FIN.DB, QUE GUARDA EL FINAL DEL REGISTRO DE "
                          "OPERACIONES, NO SE PUEDE LEER (está dañado): %1")
        .arg(cause);
}
// A pair with AuditEndMissing, one for each file that keeps the log's end. "Missing" means the
// file is absent, while AuditCatalogUnaware and AuditEndUnaware mean it exists but holds no end
// because it was made again or replaced.
inline QString AuditCatalogMissing()
{
    return QStringLiteral("FALTA EL CATÁLOGO DBTESMO.DB, QUE GUARDA EL FINAL DEL REGISTRO DE "
                          "OPERACIONES: no se puede comprobar con él que al registro no le falten "
                          "anotaciones al final. Devuelva el fichero desde una copia.");
}
inline QString AuditCatalogUnaware()
{
    return QStringLiteral("EL CATÁLOGO DBTESMO.DB NO GUARDA EL FINAL DEL REGISTRO DE OPERACIONES "
                          "(ha sido creado de nuevo o sustituido): no se puede comprobar con él "
                          "que al registro no le falten anotaciones al final.");
}
inline QString AuditEndMissing()
{
    return QStringLiteral("FALTA EL FICHERO REGISTRO-FIN.DB, QUE GUARDA EL FINAL DEL REGISTRO DE "
                          "OPERACIONES: no se puede comprobar con él que al registro no le falten "
                          "anotaciones al final. Devuelva el fichero desde una copia.");
}
// Unlike AuditCatalogUnaware, this text states the fact and adds no sentence about the check it
// prevents.
inline QString AuditEndUnaware()
{
    return QStringLiteral("EL FICHERO REGISTRO-FIN.DB NO GUARDA EL FINAL DEL REGISTRO DE "
                          "OPERACIONES (ha sido creado de nuevo o sustituido).");
}
// The catalog was missing at start and has been made again, empty.
inline QString CatalogRemadeWarning(const QString &folder, bool drawRecordsBack)
{
    // The folder fills %1, and %2 is a whole sentence chosen by drawRecordsBack: true says the
    // verifiable draws' records came back from REGISTRO-FIN.DB, false says there was no copy to
    // recover.
    return QStringLiteral("FALTABA EL CATÁLOGO DBTESMO.DB EN LA CARPETA DEL PROGRAMA %1: se ha "
                          "creado de nuevo, vacío. %2 Si tiene una copia del catálogo, "
                          "devuélvala a la carpeta con el programa cerrado.")
        .arg(QDir::toNativeSeparators(folder),
             drawRecordsBack
                 ? QStringLiteral("Los registros de los sorteos verificables se han recuperado "
                                  "de REGISTRO-FIN.DB.")
                 : QStringLiteral("No había copia de los registros de los sorteos verificables "
                                  "que recuperar."));
}
// The log entry for the same event as CatalogRemadeWarning. It makes the same true/false choice,
// but is shorter, in lowercase and without the folder.
inline QString CatalogRemadeEntry(bool drawRecordsBack)
{
    return drawRecordsBack ? QStringLiteral("faltaba el catálogo DBTESMO.DB: se crea de nuevo y "
                                            "se recuperan los registros de los sorteos de "
                                            "REGISTRO-FIN.DB")
                           : QStringLiteral("faltaba el catálogo DBTESMO.DB: se crea de nuevo, "
                                            "sin registros de los sorteos que recuperar");
}
// Says REGISTRO.DB is absent and there is nothing to check. Unlike AuditLogMissing, it carries no
// count of earlier entries.
inline QString AuditLogAbsent()
{
    return QStringLiteral("NO HAY REGISTRO DE OPERACIONES: falta el fichero REGISTRO.DB en la "
                          "carpeta del programa, así que no hay nada que comprobar. Si la "
                          "carpeta tenía registro, devuelva el fichero desde una copia.");
}
// `last` is the last entry number known outside the log. The log does not end there, so it has
// lost entries or been replaced.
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
// Says the folder already held data when this log began, so earlier work on it is not recorded.
inline QString AuditLogStarted()
{
    return QStringLiteral("La carpeta ya tenía datos cuando empezó este registro: lo hecho antes "
                          "en ella no consta.");
}
// This and the next two each name one entry by its number: a missing or renumbered entry, an entry
// lacking the previous entry's fingerprint (huella), and an entry whose content no longer matches
// its own fingerprint.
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
