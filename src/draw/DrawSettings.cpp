/*
 * Reads and derives what a draw needs besides the general data. It turns the `mesas` rows into
 * DrawStation values with integer place counts and checks the general data before a draw. It also
 * turns the election date and ages into a birth-date window and builds the incident text for a
 * station short of candidates.
 */
#include "draw/DrawSettings.h"

#include "draw/DrawTables.h"
#include "stations/GeneralData.h"
#include "stations/Stations.h"
#include "store/Database.h"
#include "util/DateUtils.h"
#include "util/TextUtils.h"

int DrawStation::places(char role) const
{
    // Each titular carries its substitutes. Example: presi 1, presiS 2 gives 3 places; any role
    // other than 'P' counts vocales.
    return role == 'P' ? presi * (presiS + 1) : vocal * (vocalS + 1);
}

std::vector<DrawStation> draw::ReadDrawStations(Database &db)
{
    std::vector<DrawStation> out;
    for (const StationRow &r : stations::ReadStations(db)) {
        DrawStation s;
        s.dt = r.dt;
        s.sec = r.sec;
        s.mesa = r.mesa;
        // Kept so the draw can tell that no voter can match this station.
        s.nullKey = r.keyHasNull();
        // Non-numeric place counts convert to 0.
        s.presi = r.presi.toInt();
        s.presiS = r.presiS.toInt();
        s.vocal = r.vocal.toInt();
        s.vocalS = r.vocalS.toInt();
        out.push_back(s);
    }
    return out;
}

bool draw::DrawRequirementsComplete(const GeneralData &s, size_t stationCount)
{
    // All must hold: no field out of range, at least one station, non-zero upper education codes
    // and a valid election date.
    return !s.outOfRange && stationCount > 0 && s.p2 != 0 && s.v2 != 0 &&
           s.electionDate.isValid();
}

QDate draw::SameDayInYear(const QDate &d, int year)
{
    QDate out(year, d.month(), d.day());
    // Only 29 February falls back, to the 28th; any other invalid result is returned invalid.
    if (!out.isValid() && d.month() == 2 && d.day() == 29)
        out = QDate(year, 2, 28);
    return out;
}

// Example: election 10/07/2023, ages 18 and 70 give upper 10/07/2005 and lower 11/07/1953. Someone
// born 10/07/2005 turns 18 that day and is in; someone born 10/07/1953 turns 70 and is out. An
// invalid lower bound stays invalid.
BirthWindow draw::BirthDateWindow(const QDate &election, int edad1, int edad2)
{
    BirthWindow w;
    w.upper = SameDayInYear(election, election.year() - edad1);
    const QDate lower = SameDayInYear(election, election.year() - edad2);
    w.lower = lower.isValid() ? lower.addDays(1) : lower;
    return w;
}

// Lines are separated by a single "\n"; IncidentLines splits "\n", "\r" or CR LF alike.
QString draw::IncidentText(int numsorteo, const DrawStation &st, char role, bool none, int places)
{
    return QStringLiteral("SORTEO Nº ") + QString::number(numsorteo) + QStringLiteral(" - ") +
           DrawKindText(numsorteo, true) + QStringLiteral(" DISTRITO ") + st.dt +
           QStringLiteral(" SECCION ") + st.sec + QStringLiteral(" MESA ") + st.mesa +
           QStringLiteral(":\n") +
           (none ? QStringLiteral("No existen habitantes censados que cumplan los requisitos "
                                  "para las")
                 : QStringLiteral("No existen suficientes habitantes censados que cumplan "
                                  "los requisitos para las")) +
           QLatin1Char('\n') + QString::number(places) + QStringLiteral(" plazas de ") +
           (role == 'P' ? QStringLiteral("PRESIDENTE/A") : QStringLiteral("VOCAL"));
}
