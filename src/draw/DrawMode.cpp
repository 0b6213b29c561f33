/*
 * Reads and writes the stored draw mode and trims the seed. TrimSeed strips the blanks isSeedBlank
 * accepts from both ends, ReadDrawMode falls back to the ordinary mode, and WriteDrawMode replaces
 * the stored row.
 */
#include "draw/DrawMode.h"

#include "store/Database.h"

namespace {

bool isSeedBlank(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x09 && u <= 0x0d) || u == 0x20 || u == 0xa0 || u == 0xfeff;
}

} // namespace

QString draw::TrimSeed(const QString &seed)
{
    // A seed made only of blanks comes back empty; a seed with a leading space and a trailing tab
    // loses just those two characters.
    qsizetype from = 0, to = seed.size();
    while (from < to && isSeedBlank(seed.at(from)))
        ++from;
    while (to > from && isSeedBlank(seed.at(to - 1)))
        --to;
    return seed.mid(from, to - from);
}

DrawMode draw::ReadDrawMode(Database &db)
{
    DrawMode mode;
    // A missing table, or one with no rows, leaves the default: ordinary, empty seed; with several
    // rows only the first by rowid counts.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM main.sqlite_master "
                                 "WHERE type='table' AND name='draw_mode'"))
            .toLongLong() == 0)
        return mode;
    Statement st = db.prepare(QStringLiteral("SELECT verifiable, seed FROM main.draw_mode "
                                             "ORDER BY rowid LIMIT 1"));
    if (st.step()) {
        mode.verifiable = st.integer(0) != 0;
        mode.seed = st.text(1);
    }
    return mode;
}

void draw::WriteDrawMode(Database &db, const DrawMode &mode)
{
    // A savepoint: all or nothing, also inside a caller's transaction.
    db.exec(QStringLiteral("SAVEPOINT draw_mode"));
    try {
        db.exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS main.draw_mode (verifiable INTEGER, seed TEXT)"));
        // Deleting before inserting keeps exactly one row.
        db.exec(QStringLiteral("DELETE FROM main.draw_mode"));
        db.exec(
            QStringLiteral("INSERT INTO main.draw_mode (verifiable, seed) "
                           "VALUES (:v, :seed)"),
            {{QStringLiteral("v"), mode.verifiable ? 1 : 0}, {QStringLiteral("seed"), mode.seed}});
    } catch (...) {
        // Rolling back to and releasing the savepoint undoes the partial write and closes it,
        // leaving any outer transaction open, before the error is rethrown.
        db.exec(QStringLiteral("ROLLBACK TO draw_mode; RELEASE draw_mode"));
        throw;
    }
    db.exec(QStringLiteral("RELEASE draw_mode"));
}
