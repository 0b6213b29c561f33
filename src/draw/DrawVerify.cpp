/*
 * Checks the recorded draws by making each verifiable run again in memory and comparing every
 * place with the rows of `result`. VerifyDraws groups the current verifiable records by the run's
 * first draw and replays each run once through ReplayDraws. The generator is keyed on the first
 * record's seed and on the census and settings recomputed for that run. It also indexes `result`
 * and `resultbck` by voter, so a changed place can be told apart as an allowed substitution or a
 * difference. fingerprintOf hashes a draw's positions for comparison with the recorded
 * fingerprint, and positionKey gives the lookup key of a place; the database is only read.
 */
#include "draw/DrawVerify.h"

#include "draw/CandidatePool.h"
#include "draw/DrawMode.h"
#include "draw/DrawSettings.h"
#include "draw/RandomSource.h"
#include "draw/SeededRandomSource.h"
#include "stations/GeneralData.h"
#include "store/Database.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <unordered_set>

namespace {

// Joins the seven fields that name a place with the unit separator control character, so two
// places give the same key only when every field is equal, as long as the texts hold no such
// character.
QString positionKey(const QString &dt, const QString &sec, const QString &mesa, QChar role,
                    bool titular, qint64 orpv, qint64 orts)
{
    const QChar sep(0x1f);
    return dt + sep + sec + sep + mesa + sep + role + sep + QLatin1Char(titular ? 'T' : 'S') +
           sep + QString::number(orpv) + sep + QString::number(orts);
}

// The key order of `result`: station (bytes of the texts), role, titular first, ordinal,
// substitute number.
bool keyLess(const VerifiedPosition &a, const VerifiedPosition &b)
{
    // Texts are compared as UTF-8 bytes, so the order is that of the raw bytes and not QString's
    // UTF-16 comparison.
    const QByteArray ad = a.dt.toUtf8(), bd = b.dt.toUtf8();
    if (ad != bd)
        return ad < bd;
    const QByteArray as = a.sec.toUtf8(), bs = b.sec.toUtf8();
    if (as != bs)
        return as < bs;
    const QByteArray am = a.mesa.toUtf8(), bm = b.mesa.toUtf8();
    if (am != bm)
        return am < bm;
    if (a.role != b.role)
        return a.role < b.role;
    // When exactly one of the two is titular, `a` sorts first only if it is that one.
    if (a.titular != b.titular)
        return a.titular;
    if (a.orpv != b.orpv)
        return a.orpv < b.orpv;
    return a.orts < b.orts;
}

// Sorts its own copy into key order, so the hash does not depend on the order of picks. Each
// position becomes one tab-separated line ending in a newline and carrying the expected
// ORDENCARGA. Two lists give the same SHA-256 bytes only when the same places hold the same
// voters.
QByteArray fingerprintOf(QList<VerifiedPosition> positions)
{
    std::stable_sort(positions.begin(), positions.end(), keyLess);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const QChar tab(QLatin1Char('\t'));
    for (const VerifiedPosition &p : positions) {
        const QString line = draw::FixedField(p.dt) + tab + draw::FixedField(p.sec) + tab +
                             draw::FixedField(p.mesa) + tab + QLatin1Char(p.role) + tab +
                             QLatin1Char(p.titular ? 'T' : 'S') + tab + QString::number(p.orpv) +
                             tab + QString::number(p.orts) + tab + QString::number(p.expected) +
                             QLatin1Char('\n');
        hash.addData(line.toUtf8());
    }
    return hash.result();
}

// Compares only the fields that name a place; kind, reason, expected and actual are ignored.
bool samePlace(const VerifiedPosition &a, const VerifiedPosition &b)
{
    return a.dt == b.dt && a.sec == b.sec && a.mesa == b.mesa && a.role == b.role &&
           a.titular == b.titular && a.orpv == b.orpv && a.orts == b.orts;
}

// Ignores titular and both ordinals, so a substitute drawn at any place of the same station and
// role counts.
bool sameStationAndRole(const VerifiedPosition &a, const VerifiedPosition &b)
{
    return a.dt == b.dt && a.sec == b.sec && a.mesa == b.mesa && a.role == b.role;
}

// A place of a draw: the draw number and the position.
struct Place
{
    int draw = 0;
    VerifiedPosition position;
};

// Rows of `result` or `resultbck` by voter (ORDENCARGA), with their draw and place.
QHash<qint64, QList<Place>> placesByVoter(Database &db, const QString &table)
{
    QHash<qint64, QList<Place>> out;
    Statement st = db.prepare(
        QStringLiteral("SELECT DISTRITO,SECCION,MESA,PV,TS,ORPV,ORTS,ORDENCARGA,NUMSORTEO FROM ") +
        table);
    while (st.step()) {
        Place p;
        p.position.dt = st.text(0);
        p.position.sec = st.text(1);
        p.position.mesa = st.text(2);
        p.position.role = st.text(3) == QLatin1String("V") ? 'V' : 'P';
        p.position.titular = st.text(4) == QLatin1String("T");
        p.position.orpv = int(st.integer(5));
        p.position.orts = int(st.integer(6));
        p.draw = int(st.integer(8));
        out[st.integer(7)].append(p);
    }
    return out;
}

// A voter with no rows gives an empty list and so false; a match needs both the draw number and
// the exact place.
bool hasCopy(const QHash<qint64, QList<Place>> &kept, qint64 voter, int draw,
             const VerifiedPosition &at)
{
    for (const Place &k : kept.value(voter)) {
        if (k.draw == draw && samePlace(k.position, at))
            return true;
    }
    return false;
}

} // namespace

int DrawVerification::substitutions() const
{
    return int(std::count_if(changes.begin(), changes.end(), [](const VerifiedPosition &p) {
        return p.kind == VerifiedPosition::Substituted;
    }));
}

int DrawVerification::differences() const
{
    return int(std::count_if(changes.begin(), changes.end(), [](const VerifiedPosition &p) {
        return p.kind == VerifiedPosition::Differs;
    }));
}

// Substitutions do not make the check fail; only differences or a failed flag do. A record without
// a kept commitment fails because `commitment` is empty.
bool DrawVerification::ok() const
{
    return seedMatches && oneSeed && commitment && commitmentBefore && commitmentMatches &&
           censusMatches && settingsMatch && resultMatches && differences() == 0;
}

// Returns an empty list when the election date or the birth window is invalid. Stations are
// visited in order with 'P' before 'V', each pick passing the same PickContext fields as the draw
// engine's role pass. Picked voters are removed from the pool and from the local list, so later
// picks and draws choose among the rest.
QList<QList<VerifiedPosition>> draw::ReplayDraws(Database &db, RandomSource &random, int firstDraw,
                                                 int lastDraw)
{
    QList<QList<VerifiedPosition>> out;
    const GeneralData s = GeneralData::Read(db);
    const std::vector<DrawStation> stations = ReadDrawStations(db);
    if (!s.electionDate.isValid())
        return out;
    const BirthWindow window = BirthDateWindow(s.electionDate, s.edad1, s.edad2);
    if (!window.lower.isValid() || !window.upper.isValid())
        return out;
    CandidatePool pool;
    pool.load(db, stations, MakeCandidateFilter(s, window), firstDraw);
    const std::unordered_set<qint64> none;
    std::vector<quint32> candidates;
    for (int n = firstDraw; n <= lastDraw; ++n) {
        QList<VerifiedPosition> made;
        for (size_t i = 0; i < stations.size(); ++i) {
            const DrawStation &st = stations[i];
            for (const char role : {'P', 'V'}) {
                // The skip set is always empty here, so candidates come only from the pool.
                pool.candidates(i, role, none, candidates);
                // With fewer candidates than places, only that many positions are made, and no
                // incident is recorded.
                const int places = std::min(st.places(role), int(candidates.size()));
                const int titulares = st.titulares(role);
                std::vector<int> substitutes(size_t(std::max(titulares, 1)) + 1, 0);
                int ordinal = 0;
                bool titular = true;
                PickContext context;
                context.draw = n;
                context.dt = st.dt;
                context.sec = st.sec;
                context.mesa = st.mesa;
                context.role = role;
                for (int pick = 1; pick <= places; ++pick) {
                    context.pick = pick;
                    const quint32 r = PickIndex(random, quint32(candidates.size()), context);
                    const quint32 voter = candidates[r];
                    // The first `titulares` picks are titulares with ordinals 1, 2, …; after that
                    // ordinals wrap and every place is a substitute. For example, with 3 titulares
                    // and 9 places: picks 1–3 are T with orpv 1–3, picks 4–6 are S with orts 1,
                    // and picks 7–9 are S with orts 2. With 0 titulares, every pick is S with orpv
                    // 1 and orts 1, 2, 3, and so on.
                    if (++ordinal > titulares) {
                        ordinal = 1;
                        titular = false;
                    }
                    VerifiedPosition p;
                    p.dt = st.dt;
                    p.sec = st.sec;
                    p.mesa = st.mesa;
                    p.role = role;
                    p.titular = titular;
                    p.orpv = ordinal;
                    p.orts = titular ? 1 : ++substitutes[size_t(ordinal)];
                    p.expected = pool.ordencarga(voter);
                    made.append(p);
                    pool.take(voter);
                    // Erasing index `r` shifts the later candidates, so the next PickIndex draws
                    // from the shortened list.
                    candidates.erase(candidates.begin() + r);
                }
            }
        }
        out.append(made);
    }
    return out;
}

bool DrawRecordCheck::ok() const
{
    // An empty check is not ok, even though no record disagrees.
    return !checked.isEmpty() && unrecorded.isEmpty() &&
           std::all_of(checked.begin(), checked.end(),
                       [](const DrawVerification &v) { return v.ok(); });
}

DrawRecordCheck draw::VerifyDraws(Database &db, int onlyDraw, const QString &announcedSeed)
{
    DrawRecordCheck out;
    const QList<DrawProof> records = ReadDrawProofs(db);
    // The current verifiable records by run (its first draw): one seed per run.
    QMap<int, QList<DrawProof>> runs;
    QSet<int> recorded; // draws with a current record
    // `recorded` takes every current record whatever `onlyDraw` is. Runs keep all their verifiable
    // records, because a run is replayed whole. Only the other records are filtered by `onlyDraw`.
    for (const DrawProof &proof : records) {
        if (proof.current())
            recorded.insert(proof.draw);
        if (proof.current() && proof.verifiable)
            runs[proof.firstDraw].append(proof);
        else if (onlyDraw <= 0 || proof.draw == onlyDraw)
            out.others.append(proof);
    }
    // Every run made again (a substitute of draw 1 may come from any of them), from its first
    // draw to its last recorded one, with the seed of its first record.
    struct Run
    {
        QByteArray census;
        QString settings;
        bool oneSeed = true;
        QList<QList<VerifiedPosition>> draws;
    };
    QMap<int, Run> made;
    QHash<qint64, QList<Place>> reproduced; // voter -> places drawn in recorded draws
    for (auto r = runs.begin(); r != runs.end(); ++r) {
        const QList<DrawProof> &rows = r.value();
        Run run;
        int last = r.key();
        for (const DrawProof &p : rows) {
            // A run is replayed up to its highest recorded draw. `oneSeed` needs every record to
            // share both the seed and the time of the first one.
            last = std::max(last, p.draw);
            run.oneSeed = run.oneSeed && p.seed == rows.first().seed && p.at == rows.first().at;
        }
        run.census = CensusFingerprint(db, r.key());
        run.settings = SettingsText(db, r.key());
        // The key uses the census and settings as recomputed now for the run's first draw, so a
        // folder changed since the run gives another sequence.
        SeededRandomSource seeded(RunKey(rows.first().seed, run.census, run.settings));
        run.draws = ReplayDraws(db, seeded, r.key(), last);
        for (const DrawProof &p : rows) {
            // Only recorded draws feed `reproduced`, from every run, because a substitute in draw
            // 1 may come from any of them; an index outside the replay gives an empty list.
            for (const VerifiedPosition &pos : run.draws.value(p.draw - r.key()))
                reproduced[pos.expected].append({p.draw, pos});
        }
        made.insert(r.key(), run);
    }
    const QHash<qint64, QList<Place>> kept = placesByVoter(db, QStringLiteral("resultbck"));
    const QHash<qint64, QList<Place>> held = placesByVoter(db, QStringLiteral("result"));
    const QString announced = TrimSeed(announcedSeed);

    for (auto r = runs.begin(); r != runs.end(); ++r) {
        const Run &run = made[r.key()];
        for (const DrawProof &proof : r.value()) {
            if (onlyDraw > 0 && proof.draw != onlyDraw)
                continue;
            DrawVerification v;
            v.proof = proof;
            // With no announced seed, every record passes this flag.
            v.seedMatches = announced.isEmpty() || announced == proof.seed;
            v.oneSeed = run.oneSeed;
            v.censusMatches = run.census == proof.censusFingerprint;
            v.settingsMatch = run.settings == proof.settingsText;
            // A commitment id of 0 leaves `commitment` empty, so both commitment flags stay false.
            if (proof.commitment > 0)
                v.commitment = ReadCommitment(db, proof.commitment);
            if (v.commitment) {
                v.commitmentBefore = v.commitment->at <= proof.at;
                v.commitmentMatches =
                    v.commitment->censusFingerprint == proof.censusFingerprint &&
                    v.commitment->settingsText == proof.settingsText;
            }
            QList<VerifiedPosition> expected = run.draws.value(proof.draw - proof.firstDraw);
            v.positions = int(expected.size());
            v.resultMatches = fingerprintOf(expected) == proof.resultFingerprint;

            // Every row starts as NotDrawn; rows still here after matching are places where the
            // replay put nobody. Two rows at one place keep only the last one read, because
            // QHash::insert replaces.
            QHash<QString, VerifiedPosition> actual;
            Statement st = db.prepare(
                QStringLiteral("SELECT DISTRITO,SECCION,MESA,PV,TS,ORPV,ORTS,ORDENCARGA FROM "
                               "result WHERE numsorteo=?1"));
            st.bindInt(1, proof.draw);
            while (st.step()) {
                VerifiedPosition p;
                p.dt = st.text(0);
                p.sec = st.text(1);
                p.mesa = st.text(2);
                p.role = st.text(3) == QLatin1String("V") ? 'V' : 'P';
                p.titular = st.text(4) == QLatin1String("T");
                p.orpv = int(st.integer(5));
                p.orts = int(st.integer(6));
                p.actual = st.integer(7);
                p.kind = VerifiedPosition::Differs;
                p.reason = VerifiedPosition::NotDrawn;
                actual.insert(positionKey(p.dt, p.sec, p.mesa, QLatin1Char(p.role), p.titular,
                                          p.orpv, p.orts),
                              p);
            }
            std::stable_sort(expected.begin(), expected.end(), keyLess);
            for (VerifiedPosition p : expected) {
                const auto it = actual.find(positionKey(p.dt, p.sec, p.mesa, QLatin1Char(p.role),
                                                        p.titular, p.orpv, p.orts));
                p.kind = VerifiedPosition::Differs;
                if (it == actual.end()) {
                    // A reserve member gone to draw 1: her copy keeps this place.
                    bool gone = proof.draw > 1 && hasCopy(kept, p.expected, proof.draw, p);
                    for (const Place &h : held.value(p.expected))
                        gone = gone && h.draw == 1;
                    if (gone)
                        p.kind = VerifiedPosition::Substituted;
                    else
                        p.reason = VerifiedPosition::Missing;
                    v.changes.append(p);
                    continue;
                }
                p.actual = it->actual;
                // Removed so a matched row is not reported as NotDrawn afterwards.
                actual.erase(it);
                if (p.actual == p.expected) {
                    ++v.matching;
                    continue;
                }
                p.reason = VerifiedPosition::OtherVoter;
                // In draw 1 a different voter is allowed only if the replay drew her at this
                // station and role. If no such copy was kept, the reason is CopyDiffers; if she
                // holds more than one row of `result`, it is Twice; otherwise the place counts as
                // substituted. Any other voter stays OtherVoter.
                if (proof.draw == 1) {
                    // A substitute: drawn in a recorded draw at this station and role, with
                    // her copy of that place kept.
                    bool drawn = false, copied = false;
                    for (const Place &d : reproduced.value(p.actual)) {
                        if (!sameStationAndRole(d.position, p))
                            continue;
                        drawn = true;
                        copied = copied || hasCopy(kept, p.actual, d.draw, d.position);
                    }
                    if (drawn && !copied)
                        p.reason = VerifiedPosition::CopyDiffers;
                    else if (drawn && held.value(p.actual).size() > 1)
                        p.reason = VerifiedPosition::Twice;
                    else if (drawn)
                        p.kind = VerifiedPosition::Substituted;
                }
                if (p.kind == VerifiedPosition::Substituted)
                    p.reason = VerifiedPosition::NoReason;
                v.changes.append(p);
            }
            // Leftover rows keep expected -1 and the reason NotDrawn.
            for (const VerifiedPosition &a : std::as_const(actual))
                v.changes.append(a);
            // The sort is stable, so places with equal keys keep the order they were added in.
            std::stable_sort(v.changes.begin(), v.changes.end(), keyLess);
            out.checked.append(v);
        }
    }
    // Runs are visited by first draw and their records in read order; this gives the final order
    // by draw number.
    std::sort(out.checked.begin(), out.checked.end(),
              [](const DrawVerification &a, const DrawVerification &b) {
                  return a.proof.draw < b.proof.draw;
              });
    // Lists any draw found in `result` without a current record of any kind, verifiable or not.
    Statement draws = db.prepare(QStringLiteral("SELECT DISTINCT numsorteo FROM result ORDER BY 1"));
    while (draws.step()) {
        const int n = int(draws.integer(0));
        if (!recorded.contains(n) && (onlyDraw <= 0 || n == onlyDraw))
            out.unrecorded.append(n);
    }
    return out;
}
