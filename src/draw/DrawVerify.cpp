#include "draw/DrawVerify.h"

#include "draw/CandidatePool.h"
#include "draw/DrawSettings.h"
#include "draw/RandomSource.h"
#include "draw/SeededRandomSource.h"
#include "stations/GeneralData.h"
#include "store/Database.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <unordered_set>

namespace {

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
    if (a.titular != b.titular)
        return a.titular;
    if (a.orpv != b.orpv)
        return a.orpv < b.orpv;
    return a.orts < b.orts;
}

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

QSet<qint64> loadOrders(Database &db, const QString &sql)
{
    QSet<qint64> out;
    Statement st = db.prepare(sql);
    while (st.step())
        out.insert(st.integer(0));
    return out;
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

bool DrawVerification::ok() const
{
    return censusMatches && settingsMatch && resultMatches && differences() == 0;
}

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
                pool.candidates(i, role, none, candidates);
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
                    candidates.erase(candidates.begin() + r);
                }
            }
        }
        out.append(made);
    }
    return out;
}

QList<DrawVerification> draw::VerifyDraws(Database &db, int onlyDraw)
{
    QList<DrawVerification> out;
    const QSet<qint64> kept = loadOrders(db, QStringLiteral("SELECT ORDENCARGA FROM resultbck"));
    const QSet<qint64> movedIn =
        loadOrders(db, QStringLiteral("SELECT ORDENCARGA FROM result WHERE numsorteo=1 AND "
                                      "FSUSTITUCION IS NOT NULL"));
    QList<DrawProof> proofs;
    for (const DrawProof &proof : ReadDrawProofs(db)) {
        if (proof.verifiable && (onlyDraw <= 0 || proof.draw == onlyDraw))
            proofs.append(proof);
    }
    // The draws of one run are made again together, from its first draw to its last
    // recorded one.
    struct Run
    {
        QByteArray census;
        QString settings;
        QList<QList<VerifiedPosition>> draws;
    };
    QHash<QString, Run> runs;
    for (const DrawProof &proof : std::as_const(proofs)) {
        const QString id = QString::number(proof.firstDraw) + QLatin1Char('\n') + proof.seed;
        if (runs.contains(id))
            continue;
        int last = proof.draw;
        for (const DrawProof &other : std::as_const(proofs)) {
            if (other.firstDraw == proof.firstDraw && other.seed == proof.seed)
                last = std::max(last, other.draw);
        }
        Run run;
        run.census = CensusFingerprint(db, proof.firstDraw);
        run.settings = SettingsText(db, proof.firstDraw);
        SeededRandomSource seeded(RunKey(proof.seed, run.census, run.settings));
        run.draws = ReplayDraws(db, seeded, proof.firstDraw, last);
        runs.insert(id, run);
    }
    for (const DrawProof &proof : std::as_const(proofs)) {
        const Run &run =
            runs[QString::number(proof.firstDraw) + QLatin1Char('\n') + proof.seed];
        DrawVerification v;
        v.proof = proof;
        v.censusMatches = run.census == proof.censusFingerprint;
        v.settingsMatch = run.settings == proof.settingsText;
        QList<VerifiedPosition> expected =
            run.draws.value(proof.draw - proof.firstDraw);
        v.positions = int(expected.size());
        v.resultMatches = fingerprintOf(expected) == proof.resultFingerprint;

        struct Actual
        {
            qint64 ordencarga;
            bool substituted;
            VerifiedPosition position;
        };
        QHash<QString, Actual> actual;
        Statement st = db.prepare(QStringLiteral(
            "SELECT DISTRITO,SECCION,MESA,PV,TS,ORPV,ORTS,ORDENCARGA,FSUSTITUCION FROM result "
            "WHERE numsorteo=?1"));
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
            actual.insert(
                positionKey(p.dt, p.sec, p.mesa, QLatin1Char(p.role), p.titular, p.orpv, p.orts),
                {p.actual, !st.isNull(8), p});
        }
        std::stable_sort(expected.begin(), expected.end(), keyLess);
        for (VerifiedPosition p : expected) {
            const QString key =
                positionKey(p.dt, p.sec, p.mesa, QLatin1Char(p.role), p.titular, p.orpv, p.orts);
            const auto it = actual.find(key);
            if (it != actual.end()) {
                p.actual = it->ordencarga;
                const bool substituted = it->substituted || kept.contains(p.expected);
                actual.erase(it);
                if (p.actual == p.expected) {
                    ++v.matching;
                    continue;
                }
                p.kind = substituted ? VerifiedPosition::Substituted : VerifiedPosition::Differs;
            } else {
                p.kind = kept.contains(p.expected) || movedIn.contains(p.expected)
                             ? VerifiedPosition::Substituted
                             : VerifiedPosition::Differs;
            }
            v.changes.append(p);
        }
        for (const Actual &a : std::as_const(actual))
            v.changes.append(a.position);
        std::stable_sort(v.changes.begin(), v.changes.end(), keyLess);
        out.append(v);
    }
    return out;
}
