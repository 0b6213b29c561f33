#include "stations/Stations.h"

#include "store/Database.h"
#include "util/Interaction.h"

int stations::RebuildStationsFromCensus(Database &db, Progress *progress)
{
    Transaction tx(db);
    RebuildStationsFrom(db, QStringLiteral("cinta"), -1, progress);
    tx.commit();
    return int(db.scalar(QStringLiteral("SELECT COUNT(*) FROM mesas")).toLongLong());
}

void stations::RebuildStationsFrom(Database &db, const QString &censusTable, qint64 maxOrder,
                                   Progress *progress)
{
    db.exec(QStringLiteral("DELETE FROM mesas"));
    Statement groups = db.prepare(
        QStringLiteral("SELECT DISTINCT distrito,seccion,mesa,COUNT(*) AS numelectores FROM %1 "
                       "%2GROUP BY distrito,seccion,mesa ORDER BY distrito,seccion,mesa")
            .arg(censusTable, maxOrder >= 0 ? QStringLiteral("WHERE ordencarga<=?1 ")
                                            : QString()));
    if (maxOrder >= 0)
        groups.bindInt(1, maxOrder);
    Statement ins = db.prepare(QStringLiteral(
        "INSERT INTO mesas (DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S,NUMELECTORES) "
        "VALUES (?,?,?,?,?,?,?,?)"));
    int n = 0;
    while (groups.step()) {
        ins.bind(1, groups.value(0)).bind(2, groups.value(1)).bind(3, groups.value(2));
        ins.bindInt(4, kDefaultPresi).bindInt(5, kDefaultPresiS);
        ins.bindInt(6, kDefaultVocal).bindInt(7, kDefaultVocalS);
        ins.bindInt(8, groups.integer(3));
        ins.run();
        ins.reset();
        if (progress && ++n % 500 == 0)
            progress->count(QString::number(n));
    }
}

qint64 stations::TotalMembersNeeded(Database &db)
{
    return db
        .scalar(QStringLiteral("SELECT COALESCE(SUM(COALESCE(PRESI,0)*COALESCE(PRESI_S,0)"
                               "+COALESCE(PRESI,0)+COALESCE(VOCAL,0)*COALESCE(VOCAL_S,0)"
                               "+COALESCE(VOCAL,0)),0) FROM mesas"))
        .toLongLong();
}
