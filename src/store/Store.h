#pragma once
// The store: one connection on the program folder that attaches every table file
// ("CINTA.DB" as schema t_cinta, ...), so SQL names the tables plainly ("select * from cinta").
// A table is detached before its files are copied and attached again afterwards. While a
// table is attached the store holds its TableFileLock shared.

#include "store/Database.h"
#include "store/TableFileLock.h"

#include <QString>
#include <QStringList>
#include <map>

#include <memory>

namespace store {
// The memory map of the census and list files (SQLite's largest): the whole file.
constexpr qint64 kBigTableMapBytes = 2000000000;
} // namespace store

class Store
{
public:
    explicit Store(const QString &folder);
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    QString folder() const { return m_folder; }
    QString tablePath(const QString &table) const; // folder + "/CINTA.DB"
    // The catalog file, the main database of the connection (it holds no table of its own).
    static QString catalogFileName() { return QStringLiteral("DBTESMO.DB"); }
    // Table files of the program folder that do not exist.
    static QStringList missingTableFiles(const QString &folder);
    // Throws StoreError with a Spanish message naming the `init` command when a table file of
    // the folder is missing.
    static void requireTables(const QString &folder);

    // Opens the catalog file and attaches every table. Throws StoreError with a Spanish
    // message naming the `init` command when the folder has no tables.
    void open();
    void close();
    bool isOpen() const { return m_db.isOpen(); }
    Database &db() { return m_db; }

    void detach(const QString &table);
    // Attaches the table's file; a file that cannot be read throws StoreError naming it.
    void attach(const QString &table);
    // Attaches any database file under `schema` (a work file beside the tables).
    void attachFile(const QString &path, const QString &schema);

    // The table files another connection holds locked now (each probed on a connection of
    // its own, without waiting): to name them when a transaction over all of them is busy.
    QStringList lockedTableFiles() const;
    // A transaction over every table; when another program holds a table the error names its
    // file.
    std::unique_ptr<Transaction> transaction(Transaction::Mode mode = Transaction::Immediate);

    // How long a statement waits for another program's lock before it fails as busy.
    static constexpr int kBusyTimeoutMs = 2000;

    // Shorthands over db().
    void exec(const QString &sql, const QVariantMap &params = {}) { m_db.exec(sql, params); }
    QVariant scalar(const QString &sql, const QVariantMap &params = {})
    {
        return m_db.scalar(sql, params);
    }
    qint64 count(const QString &table);

private:
    QString m_folder;
    Database m_db;
    std::map<QString, TableFileLock> m_locks; // by table name, while attached
};
