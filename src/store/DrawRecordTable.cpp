#include "store/DrawRecordTable.h"

#include "store/Database.h"

#include <QDateTime>

namespace {

// A migration runs this twice: once to make the new table after the rename, and once
// unconditionally, where IF NOT EXISTS makes it do nothing.
const char *const kCreate =
    "CREATE TABLE IF NOT EXISTS main.draw_record (id INTEGER PRIMARY KEY, numsorteo INTEGER "
    "NOT NULL, verifiable INTEGER, seed TEXT, census TEXT, settings TEXT, result TEXT, at TEXT, "
    "first_draw INTEGER, state TEXT NOT NULL DEFAULT 'current', state_at TEXT, "
    "commitment INTEGER)";
// Partial unique index: only rows whose state is 'current' are indexed. Any number of annulled,
// deleted or superseded rows may share a numsorteo, but a second current row for the same number
// fails with a constraint error.
const char *const kOneCurrent =
    "CREATE UNIQUE INDEX IF NOT EXISTS main.draw_record_current ON draw_record (numsorteo) "
    "WHERE state='current'";

} // namespace

bool store::HasDrawRecordTable(Database &db)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master "
                                    "WHERE type='table' AND name='draw_record'"))
               .toLongLong() > 0;
}

bool store::DrawRecordHasStates(Database &db)
{
    return DrawRecordHasColumn(db, QStringLiteral("state"));
}

bool store::DrawRecordHasColumn(Database &db, const QString &column)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('draw_record', "
                                    "'main') WHERE name=:c"),
                     {{QStringLiteral("c"), column}})
               .toLongLong() > 0;
}

void store::EnsureDrawRecordTable(Database &db)
{
    // A table without state is renamed, made again, refilled and the old copy dropped. The copy
    // reads the `result` table through this connection, and ids are given anew because id is not
    // copied. Example: old rows for draws 1 and 2, with members in result only for draw 1, give
    // draw 1 current and draw 2 deleted.
    if (HasDrawRecordTable(db) && !DrawRecordHasStates(db)) {
        db.exec(QStringLiteral("ALTER TABLE main.draw_record RENAME TO draw_record_old"));
        db.exec(QString::fromLatin1(kCreate));
        db.exec(QStringLiteral(
            "INSERT INTO main.draw_record (numsorteo,verifiable,seed,census,settings,result,at,"
            "first_draw,state) SELECT numsorteo,verifiable,seed,census,settings,result,at,"
            "first_draw,CASE WHEN EXISTS (SELECT 1 FROM result WHERE result.numsorteo="
            "o.numsorteo) THEN 'current' ELSE 'deleted' END FROM main.draw_record_old o "
            "ORDER BY numsorteo"));
        db.exec(QStringLiteral("DROP TABLE main.draw_record_old"));
    }
    db.exec(QString::fromLatin1(kCreate));
    // Checked on its own because a table that has state but no commitment column passes the first
    // test. ADD COLUMN leaves the existing rows null.
    if (!DrawRecordHasColumn(db, QStringLiteral("commitment")))
        db.exec(QStringLiteral("ALTER TABLE main.draw_record ADD COLUMN commitment INTEGER"));
    // Made after any copy, so the index is built over the rows as they end up.
    db.exec(QString::fromLatin1(kOneCurrent));
}

void store::EndCurrentDraws(Database &db, const QString &state, int fromDraw)
{
    if (!HasDrawRecordTable(db))
        return;
    EnsureDrawRecordTable(db);
    // Example: with fromDraw 3, the current rows of draws 3, 4 and later get the state and the
    // local time in ISO form, while draws 1 and 2 stay current.
    db.exec(QStringLiteral("UPDATE main.draw_record SET state=:state, state_at=:at "
                           "WHERE state='current' AND numsorteo>=:from"),
            {{QStringLiteral("state"), state},
             {QStringLiteral("at"), QDateTime::currentDateTime().toString(Qt::ISODate)},
             {QStringLiteral("from"), fromDraw}});
}
