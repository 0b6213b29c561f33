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
//    the catalog that attaches REGISTRO.DB, in one transaction over both files: each entry gets
//    its number, the hash of the entry before and its own hash, and the catalog keeps the
//    number and hash of the last entry (`registro_cabeza`), so a log cut short, replaced or
//    deleted is told apart from a sound one.
//  - When REGISTRO.DB cannot take the entries (read-only, damaged, missing while the catalog
//    says it had entries), the operation stands, its entry stays queued in the catalog, and the
//    user is told in Spanish, naming REGISTRO.DB; the next flush that can write moves it.
//    An operation whose entry cannot be queued does not happen: the queue is written in the
//    operation's own transaction.
//  - `init` creates REGISTRO.DB with its first entry. A folder prepared before the log existed
//    gets it at its first entry (not at start, which writes nothing unless something changes),
//    and that first entry says the earlier work of the folder is not recorded.
//
// The hash of an entry is SHA-256 over its fixed text form (AuditText), which includes the
// hash of the entry before: changing any field of any entry breaks the chain at that entry.

#include "store/AuditEntry.h"

#include <QString>
#include <QStringList>

#include <vector>

class Database;
class Interaction;

namespace store {

inline QString AuditFileName() { return QStringLiteral("REGISTRO.DB"); }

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
inline QString Done() { return QStringLiteral("HECHO"); }
inline QString Failed() { return QStringLiteral("FALLIDO"); }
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
// connection), stamped with the time and computer now. Call it inside the operation's
// transaction; it throws StoreError when the catalog cannot be written.
void AuditQueue(Database &db, const QString &operation, const QStringList &data,
                const QString &outcome);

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
// The same on the store's connection (outside any transaction).
void AuditRecord(Database &db, Interaction &ui, const QString &operation,
                 const QStringList &data, const QString &outcome);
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
    qint64 headNumber = -1; // the last entry the catalog knows of; -1 when it knows none
    QString headHash;
    QString error; // the log could not be read (damaged file): Spanish, names REGISTRO.DB
};
AuditReading ReadAuditLog(const QString &folder);

// Checks the chain: numbers 1, 2, ... without gaps, each entry's previous hash, each entry's
// own hash, and the last entry against the catalog's. Returns the number of the first entry
// that breaks it (0 when the chain is sound, or -1 when the log as a whole does not match the
// catalog) and its Spanish reason in `reason`.
qint64 VerifyAuditLog(const AuditReading &log, QString *reason);

} // namespace store
