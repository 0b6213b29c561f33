#pragma once
// The operation log of the program folder: an append-only, hash-chained record in its own
// file, "REGISTRO.DB" (table `registro`), of the census and list loads, the draws, their
// deletion, substitutions and recoveries, the file maintenance, the documents produced and the
// changes of the access key (never the key).
//
// How an entry is kept, whatever happens:
//  - An operation queues its entry on the store's connection, inside its own transaction when
//    it has one (AuditQueue): the entry goes into the catalog file (DBTESMO.DB, always part of
//    the connection, table `registro_pendiente`), so it is committed exactly when the operation
//    is. The connection has no room to attach one more file, hence the queue.
//  - Right after the commit the queue is moved into REGISTRO.DB (AuditFlush) by a connection on
//    the catalog that attaches REGISTRO.DB and REGISTRO-FIN.DB, in one transaction over the
//    three files: each entry gets its number, the hash of the entry before and its own hash,
//    and both the catalog and REGISTRO-FIN.DB keep the number and hash of the last entry
//    (`registro_cabeza`), so a log cut short, replaced or deleted is told apart from a sound
//    one, with or without the catalog. A place of the head that is missing is made again only
//    when the other vouches for the log's end, and an entry says so; when neither does, the
//    entries wait. REGISTRO-FIN.DB also keeps a copy of the draw records of the catalog.
//  - When REGISTRO.DB cannot take the entries (read-only, damaged, missing while the catalog
//    says it had entries), the operation stands, its entry stays queued in the catalog, and the
//    user is told in Spanish, naming REGISTRO.DB; the next flush that can write moves it.
//    An operation whose entry cannot be queued does not happen: the queue is written in the
//    operation's own transaction, or, for an operation without one, before its work starts
//    (AuditBegin), on a connection that holds the catalog only.
//  - Preparing a folder (`init` or the window) creates REGISTRO.DB with its first entry. A folder prepared before the log existed
//    gets it at its first entry (not at start, which writes nothing unless something changes),
//    and that first entry says the earlier work of the folder is not recorded.
//
// The hash of an entry is SHA-256 over its fixed text form (AuditText), which includes the
// hash of the entry before: changing any field of any entry breaks the chain at that entry.

#include "store/AuditEntry.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Database;
class Interaction;

namespace store {

inline QString AuditFileName() { return QStringLiteral("REGISTRO.DB"); }
// The second place of the log's head (with the catalog): it also keeps a copy of the catalog's
// records of the verifiable draws.
inline QString AuditEndFileName() { return QStringLiteral("REGISTRO-FIN.DB"); }

// Operation names of the entries.
namespace audit {
inline QString FolderPrepared() { return QStringLiteral("PREPARACIÓN DE LA CARPETA"); }
inline QString LogStarted() { return QStringLiteral("INICIO DEL REGISTRO"); }
inline QString CensusLoad() { return QStringLiteral("CARGA DEL CENSO"); }
inline QString ListLoad() { return QStringLiteral("CARGA DE LAS LISTAS"); }
inline QString Draw() { return QStringLiteral("SORTEO"); }
inline QString DeleteDraws() { return QStringLiteral("BORRADO DE LOS SORTEOS"); }
inline QString Substitution() { return QStringLiteral("SUSTITUCIÓN"); }
inline QString Recovery() { return QStringLiteral("RECUPERACIÓN"); }
inline QString Maintenance() { return QStringLiteral("MANTENIMIENTO DE FICHEROS"); }
inline QString Document() { return QStringLiteral("DOCUMENTO"); }
inline QString KeyChange() { return QStringLiteral("CAMBIO DE LA CLAVE DE ACCESO"); }
inline QString FailedLogin() { return QStringLiteral("CLAVE DE ACCESO EQUIVOCADA"); }
inline QString Exclusion() { return QStringLiteral("EXCLUSIÓN DE UN ELECTOR"); }
inline QString Inclusion() { return QStringLiteral("INCLUSIÓN DE UN ELECTOR"); }
inline QString StationAdded() { return QStringLiteral("MESA AÑADIDA"); }
inline QString StationChanged() { return QStringLiteral("MESA CAMBIADA"); }
inline QString StationDeleted() { return QStringLiteral("MESA BORRADA"); }
inline QString GeneralDataChanged() { return QStringLiteral("CAMBIO DE LOS DATOS GENERALES"); }
inline QString ReportPrinted() { return QStringLiteral("INFORME IMPRESO"); }
inline QString Done() { return QStringLiteral("HECHO"); }
inline QString Failed() { return QStringLiteral("FALLIDO"); }
inline QString Started() { return QStringLiteral("EMPEZADO"); }
inline QString HeadRemade() { return QStringLiteral("FINAL DEL REGISTRO GUARDADO DE NUEVO"); }
// "clave: valor"
inline QString Field(const QString &key, const QString &value)
{
    return key + QStringLiteral(": ") + value;
}
} // namespace audit

// The lines of an entry for a file loaded (census or list): its name, size, SHA-256 (empty
// when the file could not be read to its end) and the lines loaded from it.
QStringList AuditFileLines(const QString &path, const QString &sha256, qint64 lines);

// Queues an entry on a connection whose main database is the folder's catalog (the store's
// connection), or that has it attached (AuditAttachCatalog), stamped with the time and computer now. Call it inside the operation's
// transaction; it throws StoreError when the catalog cannot be written.
void AuditQueue(Database &db, const QString &operation, const QStringList &data,
                const QString &outcome);

// A small change made on the store's connection (a station, the general data, a voter's
// exclusion) with its entry: `work` runs and returns the entry's lines (empty: nothing
// changed, no entry), and the entry is queued, in one transaction that locks only the files it
// writes, so another program holding other table files does not stop it. Inside a transaction
// already open the entry goes into that one. Afterwards the entry is moved into the log (a
// failure is told through `ui` when given). Throws what `work` or the queue throw: nothing is
// then changed.
void AuditedChange(Database &db, Interaction *ui, const QString &operation,
                   const std::function<QStringList()> &work);

// For a connection on another file of the folder (USUARIO.DB before the store opens): attaches
// the folder's catalog, so that AuditQueue can queue in the same transaction as the work.
// Throws StoreError when the catalog is lost (CatalogLost: it is never made here). AuditDetachCatalog
// undoes it (nothing when it was not attached).
void AuditAttachCatalog(Database &db);
void AuditDetachCatalog(Database &db);

// Moves the queued entries of the folder of `db`'s catalog into REGISTRO.DB. On failure it
// warns through `ui` naming REGISTRO.DB (the entries stay queued). Nothing is written when the
// queue is empty. Returns true when the queue is empty afterwards.
bool AuditFlush(Database &db, Interaction &ui);
// The same on a folder; returns the Spanish failure text, empty when the queue is empty
// afterwards.
QString AuditFlushFolder(const QString &folder);

// An entry for an operation without a transaction of its own (a document written, the
// maintenance, `init`): queued and moved at once, on a connection of its own on the folder's
// catalog. Failures are told through `ui` naming the file.
void AuditRecord(const QString &folder, Interaction &ui, const QString &operation,
                 const QStringList &data, const QString &outcome);
// The same, but a failure to queue or to move the entry into REGISTRO.DB throws StoreError
// (the preparation of a folder, which must leave its log made).
void AuditRecordOrThrow(const QString &folder, const QString &operation,
                        const QStringList &data, const QString &outcome);
// The same for the folder of the store's connection `db` (called outside any transaction):
// the entry is written on a connection of its own on the catalog, so that another program
// holding a table file does not keep it out.
void AuditRecord(Database &db, Interaction &ui, const QString &operation,
                 const QStringList &data, const QString &outcome);
// For an operation without a transaction of its own (the file maintenance, a document): its
// entry saying it starts ("EMPEZADO"), queued before any of its work. Throws StoreError, in
// Spanish and naming DBTESMO.DB, when it cannot be queued: the operation must then not be
// done. Its end is recorded with AuditRecord; a kill in between leaves the start queued.
void AuditBegin(const QString &folder, const QString &operation, const QStringList &data);
// Moves the queue without telling anybody of a failure (the next flush that warns will).
void AuditFlushQuietly(Database &db);

// The fixed text form the hash is taken over: one line per field, "NUMERO=", "MOMENTO=",
// "EQUIPO=", "OPERACION=", "DATOS=" (the lines joined by "\n"), "RESULTADO=", "ANTERIOR=", in
// that order, each ended by "\n"; in every value "\" is written "\\" and a line break "\n".
QByteArray AuditText(const AuditEntry &e);
// SHA-256 of AuditText, lower-case hex.
QString AuditHash(const AuditEntry &e);
inline QString AuditFirstPrevious() { return QString(64, QLatin1Char('0')); }

// What the folder's log holds, read without writing anything (a read-only folder is fine).
struct AuditReading
{
    std::vector<AuditEntry> entries; // by number
    std::vector<AuditEntry> queued;  // waiting in the catalog, oldest first
    bool logExists = false;
    bool catalogExists = false;
    bool endExists = false; // REGISTRO-FIN.DB
    qint64 headNumber = -1; // the last entry the catalog knows of; -1 when it knows none
    QString headHash;
    qint64 endNumber = -1; // the last entry REGISTRO-FIN.DB knows of; -1 when it knows none
    QString endHash;
    QString error; // the log could not be read (damaged file): Spanish, names REGISTRO.DB
};
AuditReading ReadAuditLog(const QString &folder);

// Checks the chain (a missing REGISTRO.DB fails it): numbers 1, 2, ... without gaps, each entry's previous hash, each entry's
// own hash, and the last entry against the catalog's. Returns the number of the first entry
// that breaks it (0 when the chain is sound, or -1 when the log as a whole does not match the
// catalog) and its Spanish reason in `reason`.
qint64 VerifyAuditLog(const AuditReading &log, QString *reason);

// The log's last entry (number 0 and an empty hash when it has none), to be printed on paper
// (the acta, the commitment) so that a later cut of the log is caught against it.
struct AuditHeadInfo
{
    qint64 number = 0;
    QString hash;
};
AuditHeadInfo AuditHead(const QString &folder);

// True when the folder's catalog is missing while its log exists: opening the store will make
// an empty catalog, which must then go through AuditCatalogRemade.
bool CatalogLost(const QString &folder);
// After the store made its catalog again: puts back the records of the verifiable draws from
// REGISTRO-FIN.DB, tells the user through `ui` and logs it.
void AuditCatalogRemade(const QString &folder, Interaction &ui);

} // namespace store
