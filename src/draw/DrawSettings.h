#pragma once
// What the draw reads before it starts besides the general data (stations/GeneralData.h): the
// stations of `mesas` with their places, the check before every draw, the birth-date window
// and the incident texts.

#include "stations/GeneralData.h"

#include <QDate>
#include <QString>
#include <vector>

class Database;

struct DrawStation
{
    QString dt, sec, mesa;
    bool nullKey = false; // a key field is null: no voter matches it
    int presi = 0, presiS = 0, vocal = 0, vocalS = 0;
    // Places of role 'P' (PRESI x (PRESI_S + 1)) or 'V' (VOCAL x (VOCAL_S + 1)).
    int places(char role) const;
    // Titulares of the role: PRESI or VOCAL.
    int titulares(char role) const { return role == 'P' ? presi : vocal; }
};

// Voters born on or after `lower` and on or before `upper` are at least EDAD1 and under
// EDAD2 years old on the election day.
struct BirthWindow
{
    QDate lower;
    QDate upper;
};

namespace draw {

// The stations in dt, sec, mesa order.
std::vector<DrawStation> ReadDrawStations(Database &db);

// The check before every draw: stations, P_TITULO_2, V_TITULO_2, the election date and the
// page's ranges.
bool DrawRequirementsComplete(const GeneralData &s, size_t stationCount);

// The date with the day and month of `d` in `year`; 29 February becomes 28 February in a
// year that is not a leap year.
QDate SameDayInYear(const QDate &d, int year);
BirthWindow BirthDateWindow(const QDate &election, int edad1, int edad2);

// The incident text of a station and role without enough (`none` false) or without any
// (`none` true) candidates; `places` is the full number of places of the role.
QString IncidentText(int numsorteo, const DrawStation &st, char role, bool none, int places);

} // namespace draw
