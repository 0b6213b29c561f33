/*
 * Normalises a typed key, hashes it with libsodium, and reads or writes that hash in the first row
 * of USUARIO on whichever connection AccessKey is given. A write hashes first, then updates or
 * inserts the row in one transaction, optionally queuing a log entry on an attached catalogue and
 * flushing it after commit.
 */
#include "shell/AccessKey.h"

#include "shell/ShellTexts.h"
#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "util/TextUtils.h"

#include <QDir>
#include <sodium.h>
#include <stdexcept>

namespace {

void initSodium()
{
    // A function-local static runs sodium_init once per process; it returns 0 or 1 when ready and
    // -1 on failure, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw StoreError(QStringLiteral("NO SE PUEDE INICIAR LA BIBLIOTECA DE CIFRADO (libsodium)"));
}

// Read only by HashKey, so changing it affects hashes made afterwards, never stored ones.
KeyHashCost g_cost = KeyHashCost::Interactive;

} // namespace

namespace shell {

void SetKeyHashCost(KeyHashCost cost)
{
    g_cost = cost;
}

QString NormaliseKey(const QString &typed)
{
    return util::TrimBoth(util::FitWidth(util::UpperEs(typed), 6, QLatin1Char(' '), false));
}

QString HashKey(const QString &typed)
{
    initSodium();
    const QByteArray key = NormaliseKey(typed).toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool minimum = g_cost == KeyHashCost::Minimum;
    // Each call salts afresh, so one key gives a different string every time; only
    // crypto_pwhash_str_verify can compare them. A nonzero result means the hash could not be
    // made.
    if (crypto_pwhash_str(out, key.constData(), quint64(key.size()),
                          minimum ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimum ? crypto_pwhash_MEMLIMIT_MIN
                                  : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw StoreError(QStringLiteral("NO HAY MEMORIA SUFICIENTE PARA CIFRAR LA CLAVE"));
    return QString::fromLatin1(out);
}

bool KeyMatches(const QString &stored, const QString &typed)
{
    const QString key = NormaliseKey(typed);
    const QByteArray hash = stored.trimmed().toLatin1();
    // Verification needs a NUL-terminated string shorter than crypto_pwhash_STRBYTES; an empty or
    // longer value cannot be one of these hashes and is refused before libsodium sees it.
    if (key.isEmpty() || hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    initSodium();
    const QByteArray utf8 = key.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) ==
           0;
}

bool KeyTooLong(const QString &typed)
{
    return util::TrimBoth(typed).size() > kKeyLength;
}

bool TakeKeyFromEnvironment(const QString &name, QString *key)
{
    const QByteArray variable = name.toLocal8Bit();
    if (!qEnvironmentVariableIsSet(variable.constData()))
        return false;
    *key = qEnvironmentVariable(variable.constData());
    // Removed right after reading; a variable set to an empty value still returns true, with an
    // empty key.
    qunsetenv(variable.constData());
    return true;
}

void OpenAccessTable(Database &db, const QString &folder)
{
    // Checked first so that a folder without tables reports that, rather than a failed open of the
    // single file.
    Store::requireTables(folder);
    const QString path = QDir(folder).filePath(store::Table(QStringLiteral("USUARIO")).fileName());
    db.openExisting(path);
}

} // namespace shell

QString AccessKey::stored()
{
    return m_db.scalar(QStringLiteral("SELECT clave FROM USUARIO ORDER BY rowid LIMIT 1"))
        .toString()
        .trimmed();
}

bool AccessKey::hasKey()
{
    return !stored().isEmpty();
}

bool AccessKey::check(const QString &typed)
{
    return shell::KeyMatches(stored(), typed);
}

void AccessKey::setKey(const QString &typed)
{
    write(typed, true);
    store::AuditFlushQuietly(m_db);
}

void AccessKey::putKey(const QString &typed)
{
    write(typed, false);
}

void AccessKey::write(const QString &typed, bool logged)
{
    // Refused before hashing, so a blank key never reaches the table.
    if (shell::NormaliseKey(typed).isEmpty())
        throw std::invalid_argument("blank key");
    const QString hash = shell::HashKey(typed);
    const auto put = [&] {
        Transaction tx(m_db);
        // MIN(rowid) is NULL on an empty table, which picks both the "set" wording of the log
        // entry and the INSERT branch below.
        const QVariant first = m_db.scalar(QStringLiteral("SELECT MIN(rowid) FROM USUARIO"));
        if (logged)
            store::AuditQueue(m_db, store::audit::KeyChange(),
                              {first.isNull() ? shell::text::AuditKeySet()
                                              : shell::text::AuditKeyChanged()},
                              store::audit::Done());
        if (first.isNull())
            m_db.exec(QStringLiteral("INSERT INTO USUARIO (clave) VALUES (:clave)"),
                      {{QStringLiteral("clave"), hash}});
        else
            m_db.exec(QStringLiteral("UPDATE USUARIO SET clave = :clave WHERE rowid = :id"),
                      {{QStringLiteral("clave"), hash}, {QStringLiteral("id"), first}});
        tx.commit();
    };
    if (!logged) {
        put();
        return;
    }
    // The entry in the same transaction as the key, also on the access table's own connection.
    store::AuditAttachCatalog(m_db);
    // Detached on both paths so the connection never keeps the catalogue after a failed write; the
    // log is flushed only once the key is committed.
    try {
        put();
    } catch (...) {
        store::AuditDetachCatalog(m_db);
        throw;
    }
    store::AuditDetachCatalog(m_db);
    store::AuditFlushQuietly(m_db);
}

void AccessKey::recordFailedLogins(int failures, bool granted, Interaction &ui)
{
    if (failures <= 0)
        return;
    store::AuditRecord(m_db, ui, store::audit::FailedLogin(),
                       {store::audit::Field(QStringLiteral("intentos fallidos"),
                                            QString::number(failures))},
                       granted ? shell::text::AuditLoginGrantedAfter()
                               : shell::text::AuditLoginRefused());
}
