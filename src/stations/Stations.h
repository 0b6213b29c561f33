#pragma once
// The station table `mesas`: its rebuild from the census and the number of members to draw.

#include "stations/StationRow.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class Database;
class Progress;

namespace stations {

// Default numbers of a station, built from the census or added by hand.
constexpr int kDefaultPresi = 1;
constexpr int kDefaultPresiS = 2;
constexpr int kDefaultVocal = 2;
constexpr int kDefaultVocalS = 2;

// The section as the census stores it: three digits and the subsection character in
// capitals, a blank when there is none ("010" and "010 " are "010 ", "010a" is "010A").
// A text that is no section is returned as it is (StationKeyError refuses it).
QString SectionCode(const QString &typed);
// Why a station key typed by hand cannot be stored (Spanish), empty when it can: DT two
// digits, SEC three digits and an optional subsection character, MESA one character.
QString StationKeyError(const QString &dt, const QString &sec, const QString &mesa);

// Empties `mesas` and adds one row per distinct district, section and station letter of
// `cinta` (in that order) with the default numbers and its number of voters. One transaction.
// Returns the number of stations.
int RebuildStationsFromCensus(Database &db, Progress *progress = nullptr);
// The same inside the caller's transaction, counting the voters of `censusTable` (a table of
// the `cinta` layout, "cinta" or "t_new.cinta") whose ORDENCARGA is at most `maxOrder` (all
// when negative).
void RebuildStationsFrom(Database &db, const QString &censusTable, qint64 maxOrder,
                         Progress *progress = nullptr);
// Every row of `mesas` in key order (dt, sec, mesa). The one reader of the station table.
QList<StationRow> ReadStations(Database &db);
// Sum over all stations of PRESI*PRESI_S + PRESI + VOCAL*VOCAL_S + VOCAL.
qint64 TotalMembersNeeded(Database &db);

} // namespace stations
