/*
 * Builds the dry-run report of the next run of draws. CheckDraw reads the next draw number, the
 * general data and the stations, and records the problems that would stop the run. It then loads
 * each station's president and vocal candidates from a CandidatePool and passes the counts to
 * ForecastStation. ForecastStation walks every reachable split of picks over the run's draws as
 * packed Left states, and judge grades the short ones. Each station pushes a president row and
 * then a vocal row, and the first draw's certain incidents are worked out directly from the
 * counts.
 */
#include "draw/DrawCheck.h"

#include "draw/CandidatePool.h"
#include "draw/DrawTables.h"
#include "draw/DrawTexts.h"
#include "stations/StationsTexts.h"
#include "store/Database.h"

#include <algorithm>
#include <unordered_set>

namespace {

// What is left of a station's candidates after some draws, and whether a role ran short.
struct Left
{
    qint64 a, b, c; // president only, vocal only, both
    bool shortP, shortV;
    // Packs a state into one hash key: a from bit 42 up, b and c in 20 bits each at bits 22 and 2,
    // the president flag in bit 1 and the vocal flag in bit 0; from() reverses the same layout.
    quint64 key() const
    {
        return (quint64(a) << 42) | (quint64(b) << 22) | (quint64(c) << 2) | (shortP ? 2u : 0u) |
               (shortV ? 1u : 0u);
    }
    static Left from(quint64 k)
    {
        return {qint64(k >> 42), qint64((k >> 22) & 0xfffff), qint64((k >> 2) & 0xfffff),
                (k & 2u) != 0, (k & 1u) != 0};
    }
};

// Grades a role over the distinct final states, not weighted by how many picks reach each: none
// short gives Enough, all short gives Short, anything between gives MayBeShort.
DrawForecast judge(int shortStates, int states)
{
    if (shortStates == 0)
        return DrawForecast::Enough;
    return shortStates == states ? DrawForecast::Short : DrawForecast::MayBeShort;
}

} // namespace

int DrawCheckReport::shortRows() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const DrawCheckRow &r) {
        return r.forecast == DrawForecast::Short;
    }));
}

int DrawCheckReport::mayBeShortRows() const
{
    return int(std::count_if(rows.begin(), rows.end(), [](const DrawCheckRow &r) {
        return r.forecast == DrawForecast::MayBeShort;
    }));
}

// Every composition of the picks has a chance (each candidate is equally likely), so the
// forecast walks all the ways the picks can split between the candidates who qualify for one
// role and those who qualify for both: the presidents take x of the shared ones, then the
// vocales y of those left. Ways that leave the same counts are one state.
draw::RoleForecast draw::ForecastStation(int presidentOnly, int vocalOnly, int both,
                                         int presidentPlaces, int vocalPlaces, int draws)
{
    const qint64 p = presidentPlaces, v = vocalPlaces;
    std::unordered_set<quint64> states{Left{presidentOnly, vocalOnly, both, false, false}.key()};
    for (int d = 0; d < draws; ++d) {
        std::unordered_set<quint64> next;
        for (quint64 k : states) {
            const Left s = Left::from(k);
            const qint64 poolP = s.a + s.c;
            // The short flags carry over from earlier draws, so a role short in one draw stays
            // short; a role with no candidates at all counts as short even when it has no places.
            const bool shortP = s.shortP || poolP == 0 || poolP < p;
            const qint64 takeP = std::min(p, poolP);
            // x is how many shared candidates the presidents take: at least what the
            // president-only ones cannot cover, at most the shared ones there are. Example: 1
            // president-only, 2 shared, 1 president place, 2 vocal places; x=0 leaves 2 shared for
            // the vocales (enough), x=1 leaves 1 (short), so the vocal role is MayBeShort and the
            // president role Enough.
            for (qint64 x = std::max<qint64>(0, takeP - s.a); x <= std::min(takeP, s.c); ++x) {
                const qint64 a1 = s.a - (takeP - x), c1 = s.c - x;
                const qint64 poolV = s.b + c1;
                const bool shortV = s.shortV || poolV == 0 || poolV < v;
                const qint64 takeV = std::min(v, poolV);
                for (qint64 y = std::max<qint64>(0, takeV - s.b); y <= std::min(takeV, c1); ++y)
                    next.insert(Left{a1, s.b - (takeV - y), c1 - y, shortP, shortV}.key());
            }
        }
        states = std::move(next);
    }
    int shortP = 0, shortV = 0;
    for (quint64 k : states) {
        const Left s = Left::from(k);
        shortP += s.shortP;
        shortV += s.shortV;
    }
    return {judge(shortP, int(states.size())), judge(shortV, int(states.size()))};
}

// Enough, and any value outside the three cases, reads SUFICIENTES.
QString draw::ForecastText(DrawForecast f)
{
    switch (f) {
    case DrawForecast::Short:
        return QStringLiteral("FALTARÁN");
    case DrawForecast::MayBeShort:
        return QStringLiteral("PUEDEN FALTAR");
    case DrawForecast::Enough:
        break;
    }
    return QStringLiteral("SUFICIENTES");
}

DrawCheckReport draw::CheckDraw(Database &db)
{
    DrawCheckReport report;
    report.nextDraw = SiguienteNumSorteo(db);
    const GeneralData s = GeneralData::Read(db);
    const std::vector<DrawStation> stations = ReadDrawStations(db);
    // Past the limit the problem is reported but the check goes on; draws below becomes 0, so
    // every row reads Enough and no incident is listed.
    if (s.reserveDraws + 1 < report.nextDraw)
        report.problems << text::Limit(s.reserveDraws);
    if (!s.completeForDraw(stations.size()))
        report.problems << stations::text::GeneralDataIncomplete();
    if (s.drawAfterElection())
        report.problems << stations::text::DrawAfterElection(s.drawDateText, s.electionDateText);
    else if (!DrawRequirementsComplete(s, stations.size()))
        report.problems << text::Requirements();
    // Only incomplete requirements end the check here; the limit and incomplete-general-data
    // problems still let the rows be built.
    if (!DrawRequirementsComplete(s, stations.size()))
        return report;
    const BirthWindow w = BirthDateWindow(s.electionDate, s.edad1, s.edad2);
    if (!w.lower.isValid() || !w.upper.isValid()) {
        report.problems << text::BadBirthWindow();
        return report;
    }
    // The run goes up to draw reserveDraws + 1: with 3 reserve draws and next draw 2 it makes 3
    // draws (2, 3, 4); with no reserve draws it makes one; past the limit none.
    const int draws = s.reserveDraws + 1 < report.nextDraw ? 0
                      : s.reserveDraws > 0                 ? s.reserveDraws - report.nextDraw + 2
                                                           : 1;
    for (int i = 0; i < draws; ++i)
        report.draws << report.nextDraw + i;
    CandidatePool pool;
    pool.load(db, stations, MakeCandidateFilter(s, w));
    // The load orders already in result under the next draw's number are handed to each candidates
    // call as the set to skip.
    std::unordered_set<qint64> skip;
    Statement left =
        db.prepare(QStringLiteral("SELECT ORDENCARGA FROM result WHERE numsorteo=?1"));
    left.bindInt(1, report.nextDraw);
    while (left.step())
        skip.insert(left.integer(0));
    std::vector<quint32> presidents, vocales;
    for (size_t i = 0; i < stations.size(); ++i) {
        const DrawStation &st = stations[i];
        pool.candidates(i, 'P', skip, presidents);
        pool.candidates(i, 'V', skip, vocales);
        // Sorted copies, because set_intersection needs sorted ranges; the shared count splits
        // each role into only-this-role and both.
        std::vector<quint32> sortedP = presidents, sortedV = vocales, shared;
        std::sort(sortedP.begin(), sortedP.end());
        std::sort(sortedV.begin(), sortedV.end());
        std::set_intersection(sortedP.begin(), sortedP.end(), sortedV.begin(), sortedV.end(),
                              std::back_inserter(shared));
        const int both = int(shared.size());
        const int nP = int(presidents.size()), nV = int(vocales.size());
        // With no draws the forecast still runs over one draw, but the rows below report Enough.
        const RoleForecast f = ForecastStation(nP - both, nV - both, both, st.places('P'),
                                               st.places('V'), std::max(draws, 1));
        // The president row comes right before its vocal row; CommitmentNow pairs each president
        // row with the row after it.
        report.rows.push_back(
            {st, 'P', nP, st.places('P'), draws ? f.president : DrawForecast::Enough});
        report.rows.push_back(
            {st, 'V', nV, st.places('V'), draws ? f.vocal : DrawForecast::Enough});
        if (draws == 0)
            continue;
        // The first draw: the presidents see every candidate; the vocales are short whatever
        // the presidents take when even all of theirs cannot fill the places.
        if (nP == 0 || nP < st.places('P'))
            report.incidents << IncidentText(report.nextDraw, st, 'P', nP == 0, st.places('P'));
        // The fewest shared candidates the presidents must take, the best case for the vocales.
        // Example: 5 president candidates of whom 3 are shared and 3 places gives 3 - 2 = 1 shared
        // taken. With 3 vocal candidates and 3 places, 2 are left, so the incident is recorded
        // whatever the picks.
        const int takenShared = std::max(0, std::min(st.places('P'), nP) - (nP - both));
        const int vocalesLeft = nV - takenShared;
        if (vocalesLeft == 0 || vocalesLeft < st.places('V'))
            report.incidents << IncidentText(report.nextDraw, st, 'V', vocalesLeft == 0,
                                             st.places('V'));
    }
    return report;
}
