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

#include <optional>

namespace {

const QString kLogSchema = QStringLiteral("t_registro");

QString uriFor(const QString &path, const char *mode)
{
    return QStringLiteral("file:") +
           QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/")) +
           QStringLiteral("?mode=") + QLatin1String(mode);
}

QString quoted(const QString &text)
{
    QString q = text;
    q.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + q + QLatin1Char('\'');
}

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
    const QDateTime now = QDateTime::currentDateTime();
    return now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODate);
}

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

std::optional<Head> readHead(Database &db)
{
    if (!hasTable(db, QStringLiteral("main"), QStringLiteral("registro_cabeza")))
        return std::nullopt;
    Statement st = db.prepare(QStringLiteral("SELECT NUMERO, HUELLA FROM main.registro_cabeza"));
    if (!st.step())
        return std::nullopt;
    return Head{st.integer(0), st.text(1)};
}

std::vector<AuditEntry> readQueue(Database &db)
{
    std::vector<AuditEntry> out;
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
        e.data = st.text(4).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        e.outcome = st.text(5);
        out.push_back(e);
    }
    return out;
}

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

void flush(const QString &folder)
{
    const QString catalog = QDir(folder).filePath(Store::catalogFileName());
    if (!QFileInfo::exists(catalog))
        return;
    Database db;
    // With the right to create: the log it attaches may be new (the catalog exists).
    db.open(catalog);
    db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
    if (readQueue(db).empty())
        return;
    const std::optional<Head> before = readHead(db);
    const QString logPath = QDir(folder).filePath(store::AuditFileName());
    const bool exists = QFileInfo::exists(logPath);
    // A log that had entries is never replaced by a new one without a word.
    if (!exists && before && before->number > 0)
        throw StoreError(store::text::AuditLogMissing(before->number));
    db.exec(QStringLiteral("ATTACH DATABASE %1 AS %2")
                .arg(quoted(uriFor(logPath, exists ? "rw" : "rwc")), kLogSchema));
    db.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE; PRAGMA %1.synchronous=FULL")
                .arg(kLogSchema));
    Transaction tx(db);
    const std::vector<AuditEntry> queue = readQueue(db); // again, inside the transaction
    if (queue.empty())
        return;
    const std::optional<Head> head = readHead(db);
    db.exec(QString::fromLatin1(kCreateLog).arg(kLogSchema));
    Head last;
    {
        Statement st = db.prepare(QStringLiteral("SELECT NUMERO, HUELLA FROM %1.registro "
                                                 "ORDER BY NUMERO DESC LIMIT 1")
                                      .arg(kLogSchema));
        if (st.step())
            last = {st.integer(0), st.text(1)};
    }
    if (head && (head->number != last.number || head->hash != last.hash))
        throw StoreError(store::text::AuditLogMismatch(head->number));
    QString previous = last.number > 0 ? last.hash : store::AuditFirstPrevious();
    qint64 number = last.number;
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
    for (const AuditEntry &e : queue)
        append(e);
    db.exec(QStringLiteral("DELETE FROM main.registro_pendiente WHERE ID <= :id"),
            {{QStringLiteral("id"), queue.back().number}});
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.registro_cabeza "
                           "(NUMERO INTEGER, HUELLA TEXT)"));
    db.exec(QStringLiteral("DELETE FROM main.registro_cabeza"));
    db.exec(QStringLiteral("INSERT INTO main.registro_cabeza (NUMERO, HUELLA) VALUES (:n, :h)"),
            {{QStringLiteral("n"), number}, {QStringLiteral("h"), previous}});
    tx.commit();
}

QString catalogFolder(Database &db)
{
    const char *file = sqlite3_db_filename(db.handle(), "main");
    return QFileInfo(QString::fromUtf8(file ? file : "")).absolutePath();
}

} // namespace

namespace store {

void AuditQueue(Database &db, const QString &operation, const QStringList &data,
                const QString &outcome)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.registro_pendiente (ID INTEGER "
                           "PRIMARY KEY AUTOINCREMENT, MOMENTO TEXT, EQUIPO TEXT, OPERACION "
                           "TEXT, DATOS TEXT, RESULTADO TEXT)"));
    QStringList lines;
    for (const QString &d : data)
        lines << QString(d).replace(QLatin1Char('\n'), QLatin1Char(' '));
    db.exec(QStringLiteral("INSERT INTO main.registro_pendiente (MOMENTO, EQUIPO, OPERACION, "
                           "DATOS, RESULTADO) VALUES (:m, :c, :o, :d, :r)"),
            {{QStringLiteral("m"), nowText()},
             {QStringLiteral("c"), QSysInfo::machineHostName()},
             {QStringLiteral("o"), operation},
             {QStringLiteral("d"), lines.join(QLatin1Char('\n'))},
             {QStringLiteral("r"), outcome}});
}

QString AuditFlushFolder(const QString &folder)
{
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
    try {
        Database db;
        db.open(QDir(folder).filePath(Store::catalogFileName()));
        db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
        Transaction tx(db);
        AuditQueue(db, operation, data, outcome);
        tx.commit();
    } catch (const std::exception &e) {
        ui.warn(text::AuditTitle(), text::AuditNotWritten(ErrorText(e)));
        return;
    }
    const QString failure = AuditFlushFolder(folder);
    if (!failure.isEmpty())
        ui.warn(text::AuditTitle(), failure);
}

void AuditRecord(Database &db, Interaction &ui, const QString &operation,
                 const QStringList &data, const QString &outcome)
{
    try {
        Transaction tx(db);
        AuditQueue(db, operation, data, outcome);
        tx.commit();
    } catch (const std::exception &e) {
        ui.warn(text::AuditTitle(), text::AuditNotWritten(ErrorText(e)));
        return;
    }
    AuditFlush(db, ui);
}

void AuditFlushQuietly(Database &db) { AuditFlushFolder(catalogFolder(db)); }

QStringList AuditFileLines(const QString &path, const QString &sha256, qint64 lines)
{
    const QFileInfo info(path);
    return {audit::Field(QStringLiteral("fichero"),
                         QDir::toNativeSeparators(info.absoluteFilePath())),
            audit::Field(QStringLiteral("tamaño"), QString::number(info.size()) +
                                                      QStringLiteral(" bytes")),
            audit::Field(QStringLiteral("sha-256"),
                         sha256.isEmpty() ? QStringLiteral("(no se pudo leer entero)") : sha256),
            audit::Field(QStringLiteral("líneas cargadas"), QString::number(lines))};
}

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
            db.openExisting(uriFor(catalog, "ro"));
            db.exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(Store::kBusyTimeoutMs));
            r.queued = readQueue(db);
            for (AuditEntry &e : r.queued)
                e.number = 0;
            if (const std::optional<Head> head = readHead(db)) {
                r.headNumber = head->number;
                r.headHash = head->hash;
            }
        }
    } catch (const std::exception &e) {
        r.error = ErrorText(e);
    }
    const QString logPath = QDir(folder).filePath(AuditFileName());
    r.logExists = QFileInfo::exists(logPath);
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
        r.entries.clear();
        r.error = text::AuditLogUnreadable(ErrorText(e));
    }
    return r;
}

qint64 VerifyAuditLog(const AuditReading &log, QString *reason)
{
    QString why;
    qint64 broken = 0;
    if (!log.error.isEmpty()) {
        why = log.error;
        broken = -1;
    }
    QString previous = AuditFirstPrevious();
    qint64 expected = 1;
    for (const AuditEntry &e : log.entries) {
        if (broken != 0)
            break;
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
    if (broken == 0 && log.headNumber > 0) {
        const bool matches = !log.entries.empty() &&
                             log.entries.back().number == log.headNumber &&
                             log.entries.back().hash == log.headHash;
        if (!matches) {
            broken = -1;
            why = log.logExists ? text::AuditLogMismatch(log.headNumber)
                                : text::AuditLogMissing(log.headNumber);
        }
    }
    if (reason)
        *reason = why;
    return broken;
}

} // namespace store
