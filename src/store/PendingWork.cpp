/*
 * Keeps each pending record as one row of main.pending_work, keyed by kind, with its data map
 * stored as compact JSON text. Only SetPendingWork creates the table. ClearPendingWork and
 * ReadPendingWork first ask sqlite_master through hasTable and return when the table is absent, so
 * they never write a schema.
 */
#include "store/PendingWork.h"

#include "store/Database.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

bool hasTable(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master "
                                    "WHERE type='table' AND name='pending_work'"))
               .toLongLong() > 0;
}

} // namespace

void store::SetPendingWork(Database &db, const QString &kind, const QVariantMap &data)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS main.pending_work "
                           "(kind TEXT PRIMARY KEY, data TEXT)"));
    const QByteArray json =
        QJsonDocument(QJsonObject::fromVariantMap(data)).toJson(QJsonDocument::Compact);
    // REPLACE deletes the row of the same kind and inserts anew, so the record gets a fresh rowid
    // and sorts after records written before it.
    db.exec(QStringLiteral("INSERT OR REPLACE INTO main.pending_work (kind, data) "
                           "VALUES (:kind, :data)"),
            {{QStringLiteral("kind"), kind}, {QStringLiteral("data"), QString::fromUtf8(json)}});
}

void store::ClearPendingWork(Database &db, const QString &kind)
{
    if (!hasTable(db))
        return;
    db.exec(QStringLiteral("DELETE FROM main.pending_work WHERE kind=:kind"),
            {{QStringLiteral("kind"), kind}});
}

std::vector<PendingWork> store::ReadPendingWork(Database &db)
{
    std::vector<PendingWork> out;
    if (!hasTable(db))
        return out;
    Statement st = db.prepare(QStringLiteral("SELECT kind, data FROM main.pending_work "
                                             "ORDER BY rowid"));
    while (st.step()) {
        PendingWork w;
        w.kind = st.text(0);
        // Text that is not a JSON object gives an empty map rather than an error.
        w.data = QJsonDocument::fromJson(st.text(1).toUtf8()).object().toVariantMap();
        out.push_back(w);
    }
    return out;
}
