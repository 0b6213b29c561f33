/*
 * Wraps the SQLite C API for the store. Database owns one connection and runs scripts or single
 * statements, Statement owns one prepared statement with its bindings and steps, and Transaction
 * opens a write transaction that rolls back on destruction unless commit() succeeded. Each engine
 * failure becomes a StoreError that carries the message, the extended result code and, where
 * known, the first 200 characters of the SQL. A connection must be opened before anything is
 * prepared or run on it.
 */
#include "store/Database.h"

#include "store/TextFunctions.h"

#include <QDate>
#include <sqlite3.h>

namespace {

// The connection's own message is preferred because it is specific to the failure. Without a
// connection, only the generic text for the code is available.
[[noreturn]] void fail(sqlite3 *db, int rc, const QString &what = {})
{
    QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    if (!what.isEmpty())
        msg += QStringLiteral(" [") + what + QLatin1Char(']');
    throw StoreError(msg, db ? sqlite3_extended_errcode(db) : rc);
}

} // namespace

// Extended codes keep the primary code in their low byte. For example, SQLITE_CONSTRAINT_UNIQUE
// (2067 = 8 << 8 | 19) masks to 19, which is SQLITE_CONSTRAINT.
bool StoreError::isConstraint() const { return (m_code & 0xff) == SQLITE_CONSTRAINT; }

Statement::Statement(sqlite3 *db, const QString &sql) : m_db(db)
{
    QByteArray utf8 = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc, sql.left(200));
}

Statement::~Statement()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
}

// The moved-from statement keeps m_db but gets a null handle, so its destructor finalizes nothing.
Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    // Without this check, self-assignment would finalize the very statement being kept.
    if (this != &other) {
        if (m_stmt)
            sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        fail(m_db, rc);
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    // A name may be given with or without its leading colon. A name the statement lacks has index
    // 0 and is skipped, so one parameter map can serve statements that use only some of its keys.
    QByteArray key = (name.startsWith(QLatin1Char(':')) ? name : QLatin1Char(':') + name).toUtf8();
    int idx = sqlite3_bind_parameter_index(m_stmt, key.constData());
    if (idx > 0)
        bind(idx, value);
    return *this;
}

Statement &Statement::bind(int index, const QVariant &value)
{
    // Both invalid and null variants bind SQL NULL.
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return bindInt(index, value.toLongLong());
    case QMetaType::Double:
        // Doubles are stored as whole numbers. qRound64 rounds half away from zero, so 2.5 binds 3
        // and -2.5 binds -3.
        return bindInt(index, qRound64(value.toDouble()));
    case QMetaType::QDate: {
        // Dates are bound as ISO YYYY-MM-DD text, so they sort and compare as strings.
        QByteArray iso = value.toDate().toString(Qt::ISODate).toUtf8();
        return bindText(index, iso.constData(), int(iso.size()));
    }
    default: {
        QByteArray utf8 = value.toString().toUtf8();
        return bindText(index, utf8.constData(), int(utf8.size()));
    }
    }
}

Statement &Statement::bindText(int index, const char *utf8, int bytes)
{
    // SQLITE_TRANSIENT makes the engine copy the bytes, so callers may pass temporary buffers like
    // the ones built in bind().
    check(sqlite3_bind_text(m_stmt, index, utf8, bytes, SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bindInt(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement &Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

void Statement::bindAll(const QVariantMap &params)
{
    for (auto it = params.begin(); it != params.end(); ++it)
        bind(it.key(), it.value());
}

bool Statement::step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset before throwing, so it can be stepped again once the caller has
    // handled the error.
    sqlite3_reset(m_stmt);
    // The statement's text names the table, so the message can name its file.
    fail(m_db, rc, QString::fromUtf8(sqlite3_sql(m_stmt)).left(200));
}

// Steps until SQLITE_DONE and discards any result rows.
void Statement::run()
{
    while (step()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Unlike rewind(), this also drops the bound values.
    sqlite3_clear_bindings(m_stmt);
}

void Statement::rewind()
{
    // Bindings are kept, so the next run uses the same values unless they are rebound.
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int i) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

bool Statement::isNull(int i) const { return sqlite3_column_type(m_stmt, i) == SQLITE_NULL; }

qint64 Statement::integer(int i) const { return sqlite3_column_int64(m_stmt, i); }

QString Statement::text(int i) const
{
    const char *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(integer(i));
    case SQLITE_FLOAT:
        // Float columns come back rounded, matching how doubles are bound.
        return QVariant(qRound64(sqlite3_column_double(m_stmt, i)));
    default:
        return QVariant(text(i));
    }
}

Database::~Database() { close(); }

void Database::open(const QString &path)
{
    openWith(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

void Database::openExisting(const QString &path)
{
    openWith(path, SQLITE_OPEN_READWRITE);
}

void Database::openReadOnly(const QString &path)
{
    openWith(path, SQLITE_OPEN_READONLY);
}

void Database::openWith(const QString &path, int flags)
{
    close();
    QByteArray p = path.toUtf8();
    int rc = sqlite3_open_v2(p.constData(), &m_db, flags | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                             nullptr);
    if (rc != SQLITE_OK) {
        QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        // The engine may return a handle even when opening fails, so the handle is closed here to
        // avoid a leak.
        sqlite3_close(m_db);
        m_db = nullptr;
        throw StoreError(msg + QStringLiteral(" [") + path + QLatin1Char(']'), rc);
    }
    // Extended codes are needed by isConstraint() and are reported in StoreError.
    sqlite3_extended_result_codes(m_db, 1);
    if (!store::RegisterTextFunctions(m_db)) {
        const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
        close();
        throw StoreError(msg + QStringLiteral(" [") + path + QLatin1Char(']'), SQLITE_ERROR);
    }
}

void Database::close()
{
    if (m_db) {
        // The v2 close defers the actual close until outstanding statements are finalized.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void Database::exec(const QString &sql)
{
    char *err = nullptr;
    int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        // As in Statement::step: the statement's text names the table and so its file.
        msg += QStringLiteral(" [") + sql.left(200) + QLatin1Char(']');
        throw StoreError(msg, sqlite3_extended_errcode(m_db));
    }
}

void Database::exec(const QString &sql, const QVariantMap &params)
{
    Statement st(m_db, sql);
    st.bindAll(params);
    st.run();
}

Statement Database::prepare(const QString &sql) { return Statement(m_db, sql); }

QVariant Database::scalar(const QString &sql, const QVariantMap &params)
{
    Statement st(m_db, sql);
    st.bindAll(params);
    // Only the first column of the first row is read. If there are no rows, an invalid QVariant is
    // returned.
    return st.step() ? st.value(0) : QVariant();
}

qint64 Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(m_db); }

int Database::changes() const { return sqlite3_changes(m_db); }

Transaction::Transaction(Database &db, Mode mode) : m_db(db)
{
    // IMMEDIATE takes the write lock at BEGIN, so a busy database fails here rather than at the
    // first write.
    m_db.exec(mode == Exclusive ? QStringLiteral("BEGIN EXCLUSIVE")
                                : QStringLiteral("BEGIN IMMEDIATE"));
}

Transaction::~Transaction()
{
    // m_done is set only after COMMIT succeeds, so a failed commit still rolls back here. Errors
    // are swallowed because the destructor must not throw.
    if (!m_done) {
        try {
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    m_done = true;
}
