#include "draw/DrawSettings.h"

#include "draw/DrawTables.h"
#include "draw/DrawTexts.h"
#include "stations/GeneralData.h"
#include "stations/Stations.h"
#include "store/Database.h"
#include "util/DateUtils.h"
#include "util/TextUtils.h"

int DrawStation::places(char role) const
{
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
        s.nullKey = r.keyHasNull();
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
    return !s.outOfRange && stationCount > 0 && s.p2 != 0 && s.v2 != 0 &&
           s.electionDate.isValid();
}

QDate draw::SameDayInYear(const QDate &d, int year)
{
    QDate out(year, d.month(), d.day());
    if (!out.isValid() && d.month() == 2 && d.day() == 29)
        out = QDate(year, 2, 28);
    return out;
}

BirthWindow draw::BirthDateWindow(const QDate &election, int edad1, int edad2)
{
    BirthWindow w;
    w.upper = SameDayInYear(election, election.year() - edad1);
    const QDate lower = SameDayInYear(election, election.year() - edad2);
    w.lower = lower.isValid() ? lower.addDays(1) : lower;
    return w;
}

QString draw::IncidentText(int numsorteo, const DrawStation &st, char role, bool none, int places)
{
    const QString crlf = QStringLiteral("\r\n");
    return text::IncidentHead(numsorteo, DrawKindText(numsorteo, true), st.dt, st.sec, st.mesa) +
           crlf + (none ? text::NoCandidates() : text::FewCandidates()) + crlf +
           text::Places(places, role);
}
