#pragma once
// One row of the station table `mesas` as stored: the key as text (a null key field stays a
// null QString, an empty one an empty QString) and the numbers as qint64 or null.

#include <QString>
#include <QVariant>

struct StationRow
{
    qint64 rowid = 0; // 0 while the row has never been stored
    QString dt, sec, mesa;
    QVariant presi, presiS, vocal, vocalS, numElectores; // qint64 or null

    bool keyHasNull() const { return dt.isNull() || sec.isNull() || mesa.isNull(); }
};
