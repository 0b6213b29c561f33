/*
 * Keeps a hash-chained log of a folder's operations across three SQLite files. Operations are
 * first queued in the catalog's registro_pendiente table, often inside the caller's own
 * transaction. flush later moves them in one transaction into the log file's registro table,
 * numbering each entry and chaining it to the one before by its SHA-256 hash. The number and hash
 * of the last entry, the head, are kept in the catalog and again in the end file, and flush
 * refuses to append when either disagrees with the log. ReadAuditLog collects the three places
 * read-only, and VerifyAuditLog checks the chain and both heads.
 */
#include "store/AuditLog.h"

#include "store/Database.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "store/StoreTexts.h"
#include "util/Interaction.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <optional>

namespace {

// The names under which the log file and the catalog are attached to a connection.
const QString kLogSchema = QStringLiteral("t_registro");
const QString kCatalogSchema = QStringLiteral("t_catalogo");

// Builds a SQLite file URI from the absolute path, percent-encoded with "/" kept, plus the mode.
// "ro" opens read-only, "rw" needs an existing file and "rwc" may create it.
QString uriFor(const QString &path, const char *mode)
{
    return QStringLiteral("file:") +
           QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
           QStringLiteral("?mode=") + QLatin1String(mode);
}

// Makes an SQL string literal for ATTACH: a'b becomes 'a''b'.
QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Looks in the given schema, so the same name can be checked in the catalog, the log or the end
// file.
bool hasTable(Database &db, const QString &schema, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1.sqlite_master WHERE type='table' "
                                    "AND name=:n")
                         .arg(schema),
                     {{QStringLiteral("n"), table}})
               .toLongLong() > 0;
}

QString nowText()
{
    // Converting to the current offset makes the ISO text carry it, as in +02:00, instead of a
    // bare local time.
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
}

// Backslashes are doubled before line breaks become backslash-n, so a real break and a typed
// backslash-n give different texts. The other order would double the backslash just added.
QString escaped(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    v.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return v;
}

struct Head
{
    qint64 number = 0;
    QString hash;
};

std::vector<AuditEntry> readQueue(Database &db)
{
    std::vector<AuditEntry> out;
    // A catalog that never queued anything has no table, which counts as an empty queue.
    if (!hasTable(db, QStringLiteral("main"), QStringLiteral("registro_pendiente")))
        return out;
    Statement st = db.prepare(QStringLiteral(
        "SELECT ID, MOMENTO, EQUIPO, OPERACION, DATOS, RESULTADO FROM main.registro_pendiente "
        "ORDER BY ID"));
    while (st.step()) {
        AuditEntry e;
        e.number = st.integer(0); // the queue's own id until the entry reaches the log
        e.moment = st.text(1);
        e.computer = st.text(2);
        e.operation = st.text(3);
        // Lines are stored joined by line breaks, and AuditQueue leaves no break inside a line, so
        // the split gives them back.
        e.data = st.text(4).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        e.outcome = st.text(5);
        out.push_back(e);
    }
    return out;
}

// NUMERO is the primary key, so two entries with the same number cannot both be stored.
const char *kCreateLog = "CREATE TABLE IF NOT EXISTS %1.registro (NUMERO INTEGER PRIMARY KEY, "
                         "MOMENTO TEXT, EQUIPO TEXT, OPERACION TEXT, DATOS TEXT, RESULTADO TEXT, "
                         "ANTERIOR TEXT, HUELLA TEXT)";

void insertEntry(Database &db, const AuditEntry &e)
{
    db.exec(QStringLiteral("INSERT INTO %1.registro (NUMERO, MOMENTO, EQUIPO, OPERACION, DATOS, "
                           "RESULTADO, ANTERIOR, HUELLA) VALUES (:n, :m, :c, :o, :d, :r, :a, :h)")
                .arg(kLogSchema),
            {{QStringLiteral("n"), e.number},
             {QStringLiteral("m"), e.moment},
             {QStringLiteral("c"), e.computer},
             {QStringLiteral("o"), e.operation},
             {QStringLiteral("d"), e.data.join(QLatin1Char('\n'))},
             {QStringLiteral("r"), e.outcome},
             {QStringLiteral("a"), e.previous},
             {QStringLiteral("h"), e.hash}});
}

const QString kEndSchema = QStringLiteral("t_registro_fin");

// The head kept in `schema` (the catalog's "main", or REGISTRO-FIN.DB attached).
std::optional<Head> readHead(Database &db, const QString &schema = QStringLiteral("main"))
{
    // No table, or a table with no row, means that this place keeps no head.
    if (!hasTable(db, schema, QStringLiteral("registro_cabeza")))
        return std::nullopt;
    Statement st =
        db.prepare(QStringLiteral("SELECT NUMERO, HUELLA FROM %1.registro_cabeza").arg(schema));
    if (!st.step())
        return std::nullopt;
    return Head{st.integer(0), st.text(1)};
}

void writeHead(Database &db, const QString &schema, const Head &head)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.registro_cabeza "
                           "(NUMERO INTEGER, HUELLA TEXT)")
                .arg(schema));
    // The table is emptied first, so it holds exactly one row, the latest head.
    db.exec(QStringLiteral("DELETE FROM %1.registro_cabeza").arg(schema));
    db.exec(QStringLiteral("INSERT INTO %1.registro_cabeza (NUMERO, HUELLA) VALUES (:n, :h)")
                .arg(schema),
            {{QStringLiteral("n"), head.number}, {QStringLiteral("h"), head.hash}});
}

// The records of the verifiable draws kept in the catalog are copied into the log's end file
// with every flush, so that a lost catalog does not take them with it.
const QStringList kKeptCatalogTables = {QStringLiteral("draw_record")};

void copyCatalogTables(Database &db)
{
    // copia_catalogo keeps each table's original CREATE statement, which CREATE ... AS SELECT
    // below does not carry. AuditCatalogRemade uses it to rebuild the table in a new catalog.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.copia_catalogo (TABLA TEXT PRIMARY "
                           "KEY, SQL TEXT)")
                .arg(kEndSchema));
    for (const QString &table : kKeptCatalogTables) {
        const QString sql =
            db.scalar(QStringLiteral("SELECT sql FROM main.sqlite_master WHERE type='table' AND "
                                     "name=:n"),
                      {{QStringLiteral("n"), table}})
                .toString();
        // A table the catalog does not have is skipped, and any earlier copy of it is left as it
        // was.
        if (sql.isEmpty())
            continue;
        // The copy is replaced whole on each flush, so it mirrors the catalog's rows at that
        // moment.
        db.exec(QStringLiteral("DROP TABLE IF EXISTS %1.%2").arg(kEndSchema, table));
        db.exec(QStringLiteral("CREATE TABLE %1.%2 AS SELECT * FROM main.%2").arg(kEndSchema, table));
        db.exec(QStringLiteral("INSERT OR REPLACE INTO %1.copia_catalogo (TABLA, SQL) VALUES "
                               "(:t, :s)")
                    .arg(kEndSchema),
                {{QStringLiteral("t"), table}, {QStringLiteral("s"), sql}});
    }
}

// The cheap checks come first, outside any transaction: a missing catalog or an empty queue ends
// the flush before the log and end file are attached or created.
void flush(const QString &folder)
{
    const QString catalog = QDir(folder).filePath(Store::catalogFileName());
    if (!QFileInfo::exists(catalog))
        return;
    Database db;
    // With the right to create: the log it attaches may be new (the catalog exists).
    db.open(catalog);
    // Waits for other connections when the catalog is locked instead of failing at once.
    db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
    if (readQueue(db).empty())
        return;
    const std::optional<Head> before = readHead(db);
    const QString logPath = QDir(folder).filePath(store::AuditFileName());
    const QString endPath = QDir(folder).filePath(store::AuditEndFileName());
    const bool exists = QFileInfo::exists(logPath);
    const bool endExists = QFileInfo::exists(endPath);
    // A log that had entries is never replaced by a new one without a word.
    if (!exists && before && before->number > 0)
        throw StoreError(store::text::AuditLogMissing(before->number));
    // An end file without its log is refused as well, even when the catalog has no head.
    if (!exists && endExists)
        throw StoreError(store::text::AuditLogMissing(0));
    // "rwc" is used only when the log does not exist; the checks above ensure no earlier log is
    // being replaced.
    db.exec(QStringLiteral("ATTACH DATABASE %1 AS %2")
                .arg(quoted(uriFor(logPath, exists ? "rw" : "rwc")), kLogSchema));
    // Commits to the log file use a rollback journal and a full sync.
    db.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL")
                .arg(kLogSchema));
    // The end file is made only with a new log, or again (with an entry saying so) beside a
    // log whose end the catalog vouches for.
    db.exec(QStringLiteral("ATTACH DATABASE %1 AS %2")
                .arg(quoted(uriFor(endPath, endExists ? "rw" : "rwc")), kEndSchema));
    db.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL")
                .arg(kEndSchema));
    Transaction tx(db);
    // Another connection may have flushed the same entries between the first reading and the start
    // of the transaction; an empty queue now means nothing is left to do.
    const std::vector<AuditEntry> queue = readQueue(db); // again, inside the transaction
    if (queue.empty())
        return;
    // The heads are read inside the transaction, against the same log state as last.
    const std::optional<Head> head = readHead(db);
    const std::optional<Head> endHead = readHead(db, kEndSchema);
    db.exec(QString::fromLatin1(kCreateLog).arg(kLogSchema));
    Head last;
    {
        Statement st = db.prepare(QStringLiteral("SELECT NUMERO, HUELLA FROM %1.registro "
                                                 "ORDER BY NUMERO DESC LIMIT 1")
                                      .arg(kLogSchema));
        // An empty log leaves last as number 0 with an empty hash.
        if (st.step())
            last = {st.integer(0), st.text(1)};
    }
    // Every place that keeps the head must agree with the log's last entry; when the log has
    // entries, at least one of them must vouch for it.
    if (head && (head->number != last.number || head->hash != last.hash))
        throw StoreError(store::text::AuditLogMismatch(head->number));
    if (endHead && (endHead->number != last.number || endHead->hash != last.hash))
        throw StoreError(store::text::AuditLogMismatch(endHead->number));
    QStringList remade;
    // A log with entries must be vouched for by at least one head. A missing head is noted in
    // remade and is written again below.
    if (last.number > 0) {
        if (!head && !endHead)
            throw StoreError(store::text::AuditEndUnknown(last.number));
        if (!head)
            remade << store::text::AuditCatalogRemade();
        if (!endHead)
            remade << store::text::AuditEndRemade();
    }
    // The first entry of a new log is chained to store::AuditFirstPrevious.
    QString previous = last.number > 0 ? last.hash : store::AuditFirstPrevious();
    qint64 number = last.number;
    // Each entry takes the next number and the previous hash, and its own hash is computed over
    // both. For example, if the last entry is 12 with hash H and three entries are queued, they
    // become 13, 14 and 15, with 13 chained to H, and the head becomes 15 with the hash of 15. The
    // entry is taken by value, so the queue keeps its own IDs for the delete below.
    auto append = [&](AuditEntry e) {
        e.number = ++number;
        e.previous = previous;
        e.hash = store::AuditHash(e);
        insertEntry(db, e);
        previous = e.hash;
    };
    // A folder prepared before the log existed: its first entry says so.
    if (number == 0 && queue.front().operation != store::audit::FolderPrepared()) {
        AuditEntry start = queue.front();
        start.operation = store::audit::LogStarted();
        start.data = QStringList{store::text::AuditLogStarted()};
        start.outcome = store::audit::Done();
        append(start);
    }
    // A place of the head made again is never made silently.
    if (!remade.isEmpty() && queue.front().operation != store::audit::HeadRemade()) {
        AuditEntry note = queue.front();
        note.operation = store::audit::HeadRemade();
        note.data = remade;
        note.outcome = store::audit::Done();
        append(note);
    }
    for (const AuditEntry &e : queue)
        append(e);
    // Removes the appended entries by their queue IDs. With AUTOINCREMENT, an entry queued later
    // always gets a larger ID.
    db.exec(QStringLiteral("DELETE FROM main.registro_pendiente WHERE ID <= :id"),
            {{QStringLiteral("id"), queue.back().number}});
    // Both heads get the new last entry in the same transaction as the entries themselves.
    writeHead(db, QStringLiteral("main"), {number, previous});
    writeHead(db, kEndSchema, {number, previous});
    copyCatalogTables(db);
    tx.commit();
}

QString catalogFolder(Database &db)
{
    // Returns the folder of the connection's main file, where the log and end file sit beside the
    // catalog.
    const char *file = sqlite3_db_filename(db.handle(), "main");
    return QFileInfo(QString::fromUtf8(file ? file : "")).absolutePath();
}

} // namespace

namespace store {

void AuditQueue(Database &db, const QString &operation, const QStringList &data,
                const QString &outcome)
{
    // The queue lives in the catalog: the connection's main database, or the catalog attached
    // to a connection on another file (AuditAttachCatalog).
    const char *mainFile = sqlite3_db_filename(db.handle(), "main");
    const bool onCatalog =
        QFileInfo(QString::fromUtf8(mainFile ? mainFile : "")).fileName() ==
        Store::catalogFileName();
    // Uses main when the connection is on the catalog, and otherwise the catalog that
    // AuditAttachCatalog attached as t_catalogo.
    const QString schema = onCatalog ? QStringLiteral("main") : kCatalogSchema;
    // AUTOINCREMENT prevents IDs from being reused after flush deletes rows, so the IDs follow the
    // order in which entries were queued.
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1.registro_pendiente (ID INTEGER "
                           "PRIMARY KEY AUTOINCREMENT, MOMENTO TEXT, EQUIPO TEXT, OPERACION "
                           "TEXT, DATOS TEXT, RESULTADO TEXT)")
                .arg(schema));
    QStringList lines;
    // A line break inside a value would split it into two lines when read back, so it becomes a
    // space.
    for (const QString &d : data)
        lines << QString(d).replace(QLatin1Char('\n'), QLatin1Char(' '));
    db.exec(QStringLiteral("INSERT INTO %1.registro_pendiente (MOMENTO, EQUIPO, OPERACION, "
                           "DATOS, RESULTADO) VALUES (:m, :c, :o, :d, :r)")
                .arg(schema),
            {{QStringLiteral("m"), nowText()},
             {QStringLiteral("c"), QSysInfo::machineHostName()},
             {QStringLiteral("o"), operation},
             {QStringLiteral("d"), lines.join(QLatin1Char('\n'))},
             {QStringLiteral("r"), outcome}});
}

void AuditedChange(Database &db, Interaction *ui, const QString &operation,
                   const std::function<QStringList()> &work)
{
    // Inside a transaction, the work and its entry join the caller's transaction, which commits
    // them together. There is no flush here, because flush reads through its own connection and
    // cannot see uncommitted rows.
    if (sqlite3_get_autocommit(db.handle()) == 0) {
        const QStringList lines = work();
        if (!lines.isEmpty())
            AuditQueue(db, operation, lines, audit::Done());
        return;
    }
    // Deferred: BEGIN IMMEDIATE would lock every file attached to the store's connection.
    QStringList lines;
    db.exec(QStringLiteral("BEGIN DEFERRED"));
    try {
        // The entry is queued only when the work reports changes; an empty list means nothing is
        // logged.
        lines = work();
        if (!lines.isEmpty())
            AuditQueue(db, operation, lines, audit::Done());
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        // If the engine already rolled back, ROLLBACK throws; that error is dropped so that the
        // original exception is the one rethrown.
        try {
            db.exec(QStringLiteral("ROLLBACK"));
        } catch (const StoreError &) {
            // The engine rolled it back already.
        }
        throw;
    }
    // The flush comes after COMMIT because it reads the queue through another connection, which
    // sees only committed rows.
    if (lines.isEmpty())
        return;
    if (ui)
        AuditFlush(db, *ui);
    else
        AuditFlushQuietly(db);
}

void AuditAttachCatalog(Database &db)
{
    const char *mainFile = sqlite3_db_filename(db.handle(), "main");
    const QFileInfo main(QString::fromUtf8(mainFile ? mainFile : ""));
    // A connection on the catalog queues into its own main schema.
    if (main.fileName() == Store::catalogFileName())
        return;
    const QString catalog = main.absoluteDir().filePath(Store::catalogFileName());
    // A lost catalog is never made here: it is made, and reported, when the store opens.
    if (CatalogLost(main.absolutePath()))
        throw StoreError(text::AuditCatalogMissing());
    // A connection of its own creates an empty catalog, because the attach below uses "rw", which
    // cannot create the file.
    if (!QFileInfo::exists(catalog)) {
        // A folder that never had one (the connection on another file may not create it).
        Database made;
        made.open(catalog);
    }
    // From here on, AuditQueue on this connection writes into the attached catalog until
    // AuditDetachCatalog.
    db.exec(QStringLiteral("ATTACH DATABASE %1 AS %2").arg(quoted(uriFor(catalog, "rw")),
                                                          kCatalogSchema));
}

void AuditDetachCatalog(Database &db)
{
    try {
        db.exec(QStringLiteral("DETACH DATABASE %1").arg(kCatalogSchema));
    } catch (const StoreError &) {
        // It was not attached (the connection is the catalog's).
    }
}

QString AuditFlushFolder(const QString &folder)
{
    // No std::exception escapes. An empty result means the flush succeeded or had nothing to do;
    // otherwise the message says why nothing was written.
    try {
        flush(folder);
        return {};
    } catch (const std::exception &e) {
        return text::AuditNotWritten(ErrorText(e));
    }
}

bool AuditFlush(Database &db, Interaction &ui)
{
    const QString failure = AuditFlushFolder(catalogFolder(db));
    if (!failure.isEmpty())
        ui.warn(text::AuditTitle(), failure);
    return failure.isEmpty();
}

void AuditRecord(const QString &folder, Interaction &ui, const QString &operation,
                 const QStringList &data, const QString &outcome)
{
    // Queues in a transaction of its own and then flushes. A queue failure is warned about and
    // nothing is flushed; a flush failure is warned about with the entry already queued.
    try {
        // A lost catalog is never made here: it is made, and reported, when the store opens.
        if (CatalogLost(folder))
            throw StoreError(text::AuditCatalogMissing());
        Database db;
        db.open(QDir(folder).filePath(Store::catalogFileName()));
        db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
        Transaction tx(db);
        AuditQueue(db, operation, data, outcome);
        tx.commit();
    } catch (const std::exception &e) {
        ui.warn(text::AuditTitle(), text::AuditNotQueued(ErrorText(e)));
        return;
    }
    const QString failure = AuditFlushFolder(folder);
    if (!failure.isEmpty())
        ui.warn(text::AuditTitle(), failure);
}

void AuditRecordOrThrow(const QString &folder, const QString &operation,
                        const QStringList &data, const QString &outcome)
{
    {
        // The block closes this connection before the flush opens its own.
        Database db;
        db.open(QDir(folder).filePath(Store::catalogFileName()));
        db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
        Transaction tx(db);
        AuditQueue(db, operation, data, outcome);
        tx.commit();
    }
    // Unlike AuditRecord, a failure to queue or to flush reaches the caller as an exception.
    const QString failure = AuditFlushFolder(folder);
    if (!failure.isEmpty())
        throw StoreError(failure);
}

void AuditRecord(Database &db, Interaction &ui, const QString &operation,
                 const QStringList &data, const QString &outcome)
{
    AuditRecord(catalogFolder(db), ui, operation, data, outcome);
}

void AuditBegin(const QString &folder, const QString &operation, const QStringList &data)
{
    try {
        if (CatalogLost(folder))
            throw StoreError(text::AuditCatalogMissing());
        Database db;
        db.open(QDir(folder).filePath(Store::catalogFileName()));
        db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
        Transaction tx(db);
        // Queued as started without a flush; the next flush in the folder carries the entry into
        // the log. Only StoreError is wrapped in the start message, and other exceptions pass
        // unchanged.
        AuditQueue(db, operation, data, audit::Started());
        tx.commit();
    } catch (const StoreError &e) {
        throw StoreError(text::AuditCannotStart(ErrorText(e)));
    }
}

void AuditFlushQuietly(Database &db) { AuditFlushFolder(catalogFolder(db)); }

AuditHeadInfo AuditHead(const QString &folder)
{
    AuditHeadInfo head;
    // An unreadable log gives no entries, so the head is then 0 with an empty hash.
    const AuditReading log = ReadAuditLog(folder);
    if (!log.entries.empty()) {
        head.number = log.entries.back().number;
        head.hash = log.entries.back().hash;
    }
    return head;
}

bool CatalogLost(const QString &folder)
{
    // Lost means the catalog is gone while the log or the end file shows the folder had one. A
    // folder with none of the three files is not lost.
    return !QFileInfo::exists(QDir(folder).filePath(Store::catalogFileName())) &&
           (QFileInfo::exists(QDir(folder).filePath(AuditFileName())) ||
            QFileInfo::exists(QDir(folder).filePath(AuditEndFileName())));
}

void AuditCatalogRemade(const QString &folder, Interaction &ui)
{
    QStringList restored;
    const QString endPath = QDir(folder).filePath(AuditEndFileName());
    try {
        if (QFileInfo::exists(endPath)) {
            // A connection of its own: the store's has no room to attach one more file.
            Database db;
            db.openExisting(QDir(folder).filePath(Store::catalogFileName()));
            db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
            // The end file is attached read-only, so restoring never changes it.
            db.exec(QStringLiteral("ATTACH DATABASE %1 AS %2")
                        .arg(quoted(uriFor(endPath, "ro")), kEndSchema));
            Transaction tx(db);
            if (hasTable(db, kEndSchema, QStringLiteral("copia_catalogo"))) {
                std::vector<std::pair<QString, QString>> tables;
                {
                    Statement st = db.prepare(
                        QStringLiteral("SELECT TABLA, SQL FROM %1.copia_catalogo").arg(kEndSchema));
                    while (st.step())
                        tables.emplace_back(st.text(0), st.text(1));
                }
                // Only tables that the new catalog lacks and the end file holds are restored:
                // first the original CREATE, then the rows.
                for (const auto &[table, sql] : tables) {
                    if (hasTable(db, QStringLiteral("main"), table) ||
                        !hasTable(db, kEndSchema, table))
                        continue;
                    db.exec(sql);
                    db.exec(QStringLiteral("INSERT INTO main.%1 SELECT * FROM %2.%1")
                                .arg(table, kEndSchema));
                    restored << table;
                }
            }
            tx.commit();
        }
    } catch (const std::exception &e) {
        ui.warn(text::AuditTitle(), text::CatalogRemadeWarning(folder, false) +
                                        QLatin1Char('\n') + ErrorText(e));
        return;
    }
    // The user is warned in every case. The HeadRemade entry is then the one note flush writes for
    // the catalog's missing head.
    ui.warn(text::AuditTitle(), text::CatalogRemadeWarning(folder, !restored.isEmpty()));
    AuditRecord(folder, ui, audit::HeadRemade(), {text::CatalogRemadeEntry(!restored.isEmpty())},
                audit::Done());
}

QStringList AuditFileLines(const QString &path, const QString &sha256, qint64 lines)
{
    const QFileInfo info(path);
    // An empty sha256 is recorded as a note that the file could not be read whole.
    return {audit::Field(QStringLiteral("fichero"),
                         QDir::toNativeSeparators(info.absoluteFilePath())),
            audit::Field(QStringLiteral("tamaño"), QString::number(info.size()) +
                                                      QStringLiteral(" bytes")),
            audit::Field(QStringLiteral("sha-256"),
                         sha256.isEmpty() ? QStringLiteral("(no se pudo leer entero)") : sha256),
            audit::Field(QStringLiteral("líneas cargadas"), QString::number(lines))};
}

// Builds the fixed text that is hashed: one NAME=value line per field in this order, with values
// escaped so each stays on one line and the data lines joined before escaping. The hash itself is
// left out, since it is computed over this text. The number and the previous hash are included, so
// renumbering or rechaining an entry changes its hash.
QByteArray AuditText(const AuditEntry &e)
{
    QString t;
    auto line = [&](const char *name, const QString &value) {
        t += QLatin1String(name) + QLatin1Char('=') + escaped(value) + QLatin1Char('\n');
    };
    line("NUMERO", QString::number(e.number));
    line("MOMENTO", e.moment);
    line("EQUIPO", e.computer);
    line("OPERACION", e.operation);
    line("DATOS", e.data.join(QLatin1Char('\n')));
    line("RESULTADO", e.outcome);
    line("ANTERIOR", e.previous);
    return t.toUtf8();
}

QString AuditHash(const AuditEntry &e)
{
    // The hash is 64 lowercase hex characters.
    return QString::fromLatin1(
        QCryptographicHash::hash(AuditText(e), QCryptographicHash::Sha256).toHex());
}

AuditReading ReadAuditLog(const QString &folder)
{
    AuditReading r;
    try {
        const QString catalog = QDir(folder).filePath(Store::catalogFileName());
        if (QFileInfo::exists(catalog)) {
            Database db;
            // Every file is opened read-only, so reading never creates or changes one.
            db.openExisting(uriFor(catalog, "ro"));
            db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
            r.queued = readQueue(db);
            // Queued entries have no log number yet, so the queue ID is dropped.
            for (AuditEntry &e : r.queued)
                e.number = 0;
            if (const std::optional<Head> head = readHead(db)) {
                r.headNumber = head->number;
                r.headHash = head->hash;
            }
        }
    } catch (const std::exception &e) {
        // Errors are kept as text, and a later failure replaces an earlier one.
        r.error = ErrorText(e);
    }
    // Checked after the reading above, so it reports the file as it is now.
    r.catalogExists = QFileInfo::exists(QDir(folder).filePath(Store::catalogFileName()));
    const QString endPath = QDir(folder).filePath(AuditEndFileName());
    r.endExists = QFileInfo::exists(endPath);
    if (r.endExists) {
        try {
            Database db;
            db.openExisting(uriFor(endPath, "ro"));
            db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
            if (const std::optional<Head> head = readHead(db, QStringLiteral("main"))) {
                r.endNumber = head->number;
                r.endHash = head->hash;
            }
        } catch (const std::exception &e) {
            r.error = text::AuditEndUnreadable(ErrorText(e));
        }
    }
    const QString logPath = QDir(folder).filePath(AuditFileName());
    r.logExists = QFileInfo::exists(logPath);
    // A missing log leaves no entries, and VerifyAuditLog reports it.
    if (!r.logExists)
        return r;
    try {
        Database db;
        db.openExisting(uriFor(logPath, "ro"));
        db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
        Statement st = db.prepare(QStringLiteral(
            "SELECT NUMERO, MOMENTO, EQUIPO, OPERACION, DATOS, RESULTADO, ANTERIOR, HUELLA "
            "FROM main.registro ORDER BY NUMERO"));
        while (st.step()) {
            AuditEntry e;
            e.number = st.integer(0);
            e.moment = st.text(1);
            e.computer = st.text(2);
            e.operation = st.text(3);
            e.data = st.text(4).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            e.outcome = st.text(5);
            e.previous = st.text(6);
            e.hash = st.text(7);
            r.entries.push_back(e);
        }
    } catch (const std::exception &e) {
        // A partial reading is dropped, so a broken log never looks like a shorter whole one.
        r.entries.clear();
        r.error = text::AuditLogUnreadable(ErrorText(e));
    }
    return r;
}

// Returns 0 when the log is whole, or the number of the first entry at fault. It returns -1 when
// the fault is not one entry: a reading error, a missing log, or a head that disagrees or is
// missing. reason gets the explanation.
qint64 VerifyAuditLog(const AuditReading &log, QString *reason)
{
    QString why;
    qint64 broken = 0;
    if (!log.error.isEmpty()) {
        why = log.error;
        broken = -1;
    } else if (!log.logExists) {
        const qint64 known = std::max(log.headNumber, log.endNumber);
        why = known > 0 ? text::AuditLogMissing(known) : text::AuditLogAbsent();
        broken = -1;
    }
    QString previous = AuditFirstPrevious();
    qint64 expected = 1;
    // The loop stops at the first fault, checked at the top of the next pass, so only the first
    // fault is reported.
    for (const AuditEntry &e : log.entries) {
        if (broken != 0)
            break;
        // Entries must be numbered 1, 2, 3 and so on; with 1, 2 and 4 the break is at 3 and is
        // reported as a gap.
        if (e.number != expected) {
            broken = expected;
            why = text::AuditGap(expected);
        } else if (e.previous != previous) {
            broken = e.number;
            why = text::AuditBadPrevious(e.number);
        } else if (AuditHash(e) != e.hash) {
            broken = e.number;
            why = text::AuditBadHash(e.number);
        }
        previous = e.hash;
        ++expected;
    }
    // The log's end against every place that keeps it: each must know it and agree.
    const auto agrees = [&](qint64 number, const QString &hash) {
        // With no entries, a head agrees only if it is 0 or less; otherwise it must match the last
        // entry's number and hash. For example, entries up to 15 with a catalog head of 14 give -1
        // and a mismatch.
        return log.entries.empty() ? number <= 0
                                   : log.entries.back().number == number &&
                                         log.entries.back().hash == hash;
    };
    if (broken == 0 && log.headNumber > 0 && !agrees(log.headNumber, log.headHash)) {
        broken = -1;
        why = text::AuditLogMismatch(log.headNumber);
    }
    if (broken == 0 && log.endNumber > 0 && !agrees(log.endNumber, log.endHash)) {
        broken = -1;
        why = text::AuditLogMismatch(log.endNumber);
    }
    // A log with entries needs a head in the catalog; the message tells whether the catalog is
    // missing or only lacks its head.
    if (broken == 0 && !log.entries.empty() && log.headNumber <= 0) {
        broken = -1;
        why = log.catalogExists ? text::AuditCatalogUnaware() : text::AuditCatalogMissing();
    }
    // The same rule applies to the end file's head.
    if (broken == 0 && !log.entries.empty() && log.endNumber <= 0) {
        broken = -1;
        why = log.endExists ? text::AuditEndUnaware() : text::AuditEndMissing();
    }
    if (reason)
        *reason = why;
    return broken;
}

} // namespace store
