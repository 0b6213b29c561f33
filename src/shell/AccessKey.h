#pragma once
// The access key of the program folder, kept in the first row of `USUARIO`. The key is never
// stored in a form that gives it back: `clave` holds a salted, slow hash (Argon2id through
// libsodium's crypto_pwhash_str) of the normalised key. A key is compared as the windows turn
// it: upper case, at most six characters, without blanks at either end, so "abc" typed in a
// field of six and "ABC" are the same key.
//
// AccessKey works on any connection that sees the table `USUARIO`: the store's, or one opened
// on "USUARIO.DB" alone before the rest of the folder is opened (OpenAccessTable).

#include <QString>

class Database;
class Interaction;

// The cost of the hashes made from now on: libsodium's interactive limits (the program's), or
// its minimum limits, which only tests use to keep fast. A stored hash carries its own cost,
// so either verifies the same way.
enum class KeyHashCost
{
    Interactive,
    Minimum
};

namespace shell {

// Upper case (every letter, accented and ñ included), fitted to six characters as the key
// field of six takes it (blanks at the ends first dropped), then trimmed.
QString NormaliseKey(const QString &typed);
void SetKeyHashCost(KeyHashCost cost);
// The most characters a key holds.
constexpr int kKeyLength = 6;
// True when the typed key, blanks at its ends apart, is longer than a key may be: refused
// rather than cut (a cut key would open the folder with other keys too).
bool KeyTooLong(const QString &typed);
// Reads the environment variable `name` (shell::text::KeyVariable() ...) and removes it from
// the environment at once, so that no process started afterwards (the document converter and
// its helpers) inherits the key. False when it is not set.
bool TakeKeyFromEnvironment(const QString &name, QString *key);
// The stored form of a key: crypto_pwhash_str over the normalised key in UTF-8.
// Throws StoreError when the hash cannot be computed (out of memory).
QString HashKey(const QString &typed);
// True when `stored` is the stored form of the same normalised key. A blank key never
// matches; a stored value that is not a hash of ours (an old scrambled key) never matches.
bool KeyMatches(const QString &stored, const QString &typed);

// Opens `USUARIO.DB` of the program folder on `db` (never creating it). Throws StoreError,
// naming the `init` command when the folder has no tables.
void OpenAccessTable(Database &db, const QString &folder);

} // namespace shell

class AccessKey
{
public:
    explicit AccessKey(Database &db) : m_db(db) {}

    // True when the first row of `USUARIO` holds a key.
    bool hasKey();
    // True when the typed key is the stored key. False when no key is stored.
    bool check(const QString &typed);
    // Stores the key typed in the first row (adding the row when the table is empty), in one
    // transaction with its operation-log entry: `db` is the store's connection. Refuses a
    // blank key (std::invalid_argument).
    void setKey(const QString &typed);
    // Logs the failed tries of one login (their count; the computer is in every entry; never
    // what was typed), whether the key was given at last or not. Nothing when none failed.
    void recordFailedLogins(int failures, bool granted, Interaction &ui);
    // The same without the log entry, on a connection that sees only `USUARIO` (a new
    // USUARIO.DB being prepared; the caller logs).
    void putKey(const QString &typed);

private:
    QString stored();
    void write(const QString &typed, bool logged);
    Database &m_db;
};
