/*
 * Reads the station table `mesas`, checks station keys typed by hand, rebuilds the table from a
 * census table and sums the members the stations need. Reading keeps null and empty key fields
 * apart. The rebuild empties the table and inserts one row per district, section and station
 * letter with the default numbers and the voter count. The members' total is computed in SQL with
 * each null counted as 0.
 */
#include "stations/Stations.h"
#include "stations/StationsTexts.h"

#include "store/Database.h"
#include "util/Interaction.h"
#include <QRegularExpression>

namespace {

// A key field as stored: null stays a null QString, an empty text an empty (not null) one.
QString keyText(const Statement &st, int i)
{
    // A null column stays a null QString so keyHasNull can tell it apart; a stored empty text that
    // st.text returns as null is replaced by an empty, non-null one.
    if (st.isNull(i))
        return {};
    const QString t = st.text(i);
    return t.isNull() ? QString(QLatin1String("")) : t;
}

// Three digits, an optional subsection character, and nothing but blanks after it.
bool isSection(const QString &text)
{
    // "010", "010A" and "010A  " match; "01" and "010AB" do not; "0100" matches with '0' as the
    // subsection.
    static const QRegularExpression kSection(QStringLiteral("^[0-9]{3}\\S?\\s*$"));
    return kSection.match(text).hasMatch();
}

} // namespace

QString stations::SectionCode(const QString &typed)
{
    if (!isSection(typed))
        return typed;
    // The subsection is upper-cased, or a blank when absent: "010a" gives "010A", "010" gives "010
    // ". Blanks after the fourth character are dropped.
    const QChar sub =
        typed.size() > 3 && !typed.at(3).isSpace() ? typed.at(3).toUpper() : QLatin1Char(' ');
    return typed.left(3) + sub;
}

QString stations::StationKeyError(const QString &dt, const QString &sec, const QString &mesa)
{
    static const QRegularExpression kDistrict(QStringLiteral("^[0-9]{2}$"));
    // Exactly two digits with no blanks: "1" and "01 " are refused.
    if (!kDistrict.match(dt).hasMatch())
        return text::DistrictIncomplete(dt);
    if (!isSection(sec))
        return text::SectionIncomplete(sec);
    // Trimmed to one character: " A " passes this check.
    if (mesa.trimmed().size() != 1)
        return text::StationLetterMissing();
    return QString();
}

QList<StationRow> stations::ReadStations(Database &db)
{
    QList<StationRow> rows;
    Statement st = db.prepare(QStringLiteral(
        "SELECT rowid,DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S,NUMELECTORES FROM mesas "
        "ORDER BY dt,sec,mesa"));
    while (st.step()) {
        StationRow r;
        r.rowid = st.integer(0);
        r.dt = keyText(st, 1);
        r.sec = keyText(st, 2);
        r.mesa = keyText(st, 3);
        r.presi = st.value(4);
        r.presiS = st.value(5);
        r.vocal = st.value(6);
        r.vocalS = st.value(7);
        r.numElectores = st.value(8);
        rows.append(r);
    }
    return rows;
}

int stations::RebuildStationsFromCensus(Database &db, Progress *progress)
{
    Transaction tx(db);
    RebuildStationsFrom(db, QStringLiteral("cinta"), -1, progress);
    tx.commit();
    // The count is read after the commit, so it includes every inserted row.
    return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM mesas")).toLongLong());
}

void stations::RebuildStationsFrom(Database &db, const QString &censusTable, qint64 maxOrder,
                                   Progress *progress)
{
    // Every existing row is removed before the inserts, inside the caller's transaction.
    db.exec(QStringLiteral("DELETE FROM mesas"));
    Statement groups = db.prepare(
        QStringLiteral("SELECT DISTINCT distrito,seccion,mesa,COUNT(*) AS numelectores FROM %1 "
                       "%2GROUP BY distrito,seccion,mesa ORDER BY distrito,seccion,mesa")
            .arg(censusTable,
                 maxOrder >= 0 ? QStringLiteral("WHERE ordencarga<=?1 ") : QString()));
    // The WHERE clause exists only when maxOrder is 0 or more, so ?1 is bound only then.
    if (maxOrder >= 0)
        groups.bindInt(1, maxOrder);
    Statement ins = db.prepare(
        QStringLiteral("INSERT INTO mesas (DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S,NUMELECTORES) "
                       "VALUES (?,?,?,?,?,?,?,?)"));
    int n = 0;
    while (groups.step()) {
        ins.bind(1, groups.value(0)).bind(2, groups.value(1)).bind(3, groups.value(2));
        ins.bindInt(4, kDefaultPresi).bindInt(5, kDefaultPresiS);
        ins.bindInt(6, kDefaultVocal).bindInt(7, kDefaultVocalS);
        ins.bindInt(8, groups.integer(3));
        ins.run();
        // The reset lets the same insert run again with the next group's values.
        ins.reset();
        // n advances only when progress is given; a report goes out at 500, 1000 and so on.
        if (progress && ++n % 500 == 0)
            progress->count(QString::number(n));
    }
}

qint64 stations::TotalMembersNeeded(Database &db)
{
    // A station with the default numbers needs 1*2 + 1 + 2*2 + 2 = 9 members; an empty table gives
    // 0 through the outer COALESCE.
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(PRESI,0)*COALESCE(PRESI_S,0)"
                               "+COALESCE(PRESI,0)+COALESCE(VOCAL,0)*COALESCE(VOCAL_S,0)"
                               "+COALESCE(VOCAL,0)),0) FROM mesas"))
        .toLongLong();
}
