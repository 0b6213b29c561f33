#pragma once
// A dry run of the next run of draws: for every station and role the candidates and places
// now, and whether the run will surely be short of candidates, may be short (it depends on
// the picks: presidents are drawn before vocales from overlapping pools, and each reserve
// draw takes from the voters the earlier draws left), or cannot be short. Changes nothing.

#include "draw/DrawSettings.h"

#include <QList>
#include <QStringList>
#include <vector>

class Database;

enum class DrawForecast
{
    Enough,     // no order of picks leaves the role short
    MayBeShort, // some orders of picks leave it short, others do not
    Short       // every order of picks leaves it short
};

struct DrawCheckRow
{
    DrawStation station;
    char role;      // 'P' or 'V'
    int candidates; // now, before the first draw of the run
    int places;
    DrawForecast forecast = DrawForecast::Enough;
};

struct DrawCheckReport
{
    int nextDraw = 1;
    QList<int> draws;     // the draw numbers the run would make
    QStringList problems; // the messages that would stop the run before drawing
    std::vector<DrawCheckRow> rows;
    // The incidents the first draw of the run records whatever the picks.
    QStringList incidents;
    int shortRows() const; // rows surely short
    int mayBeShortRows() const;
};

namespace draw {

DrawCheckReport CheckDraw(Database &db);

// The forecast of one station over `draws` draws, from the number of candidates who qualify
// only as president, only as vocal, and as both, and the places of each role.
struct RoleForecast
{
    DrawForecast president = DrawForecast::Enough;
    DrawForecast vocal = DrawForecast::Enough;
};
RoleForecast ForecastStation(int presidentOnly, int vocalOnly, int both, int presidentPlaces,
                             int vocalPlaces, int draws);

// "FALTARÁN", "PUEDEN FALTAR" or "SUFICIENTES".
QString ForecastText(DrawForecast f);

} // namespace draw
