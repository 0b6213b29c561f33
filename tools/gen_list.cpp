// gen-list: writes a synthetic electoral list file (561-byte lines, Windows-1252) for tests,
// the demo and benchmarks. Voters are written grouped by station, in the order of district,
// section, subsection and station letter, numbered within the station as in the printed lists.
// Same seed, same bytes.

#include "gen_census_words.h"
#include "util/SpanishLocale.h"

#include "util/Cp1252.h"
#include "util/NumberUtils.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using namespace gencensus;

constexpr int kLength = 561;

[[noreturn]] void Fail(const QString &message)
{
    std::fprintf(stderr, "gen-list: %s\n", message.toLocal8Bit().constData());
    std::exit(1);
}

// splitmix64: small, fast and the same on every machine.
class Random
{
public:
    // The generator is deterministic: the same seed always yields the same sequence. Every draw
    // moves the state, so adding, removing or reordering a random call in main changes every line
    // written after it.
    explicit Random(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // Returns a value in 0..n-1 from the remainder of the next draw; n must be positive.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // Example: chance(52) is true when below(100) yields 0..51, that is 52 values out of 100.
    bool chance(int percent) { return below(100) < percent; }
    std::string_view pick(std::span<const std::string_view> words)
    {
        return words[size_t(below(int(words.size())))];
    }

private:
    std::uint64_t m_state;
};

// One fixed-width record of kLength bytes, with no line ending; main appends the end of line
// separately.
class Line
{
public:
    // Starts all blank, so any field a record never sets stays as spaces.
    Line() { std::memset(m_bytes, ' ', kLength); }
    // Text (UTF-8 word lists) written as Windows-1252 at the 1-based position, cut to width.
    void put(int pos, std::string_view text, int width)
    {
        const QByteArray b =
            util::ToCp1252(QString::fromUtf8(text.data(), qsizetype(text.size())));
        // Text shorter than the width keeps the blank padding after it, and longer text is cut to
        // the width. pos + width - 1 must not pass kLength.
        std::memcpy(m_bytes + pos - 1, b.constData(), size_t(qMin<qsizetype>(b.size(), width)));
    }
    // Writes value right-aligned with leading zeros, filling from the last digit back. Example: 42
    // at width 4 becomes "0042". Digits beyond the width are dropped, so 10000 at width 4 becomes
    // "0000".
    void number(int pos, std::int64_t value, int width)
    {
        for (int i = width - 1; i >= 0; --i) {
            m_bytes[pos - 1 + i] = char('0' + value % 10);
            value /= 10;
        }
    }
    const char *data() const { return m_bytes; }

private:
    char m_bytes[kLength];
};

const char *const kParticles[] = {"DE", "DE LA", "DEL", "DE LOS"};
const char *const kEducation[] = {"00", "10", "20", "30", "40", "99"};
// Repeated entries weight the pick: "108" fills 7 of the 12 slots, so it comes out about 7 times
// in 12.
const char *const kCountries[] = {"108", "108", "108", "108", "108", "108", "108",
                                  "125", "136", "112", "201", "340"};
const char *const kLetters = "TRWAGMYFPDXBNJZSQVHLCKE";

} // namespace

int main(int argc, char **argv)
{
    util::UseSpanishSpainEnvironment();
    QCoreApplication app(argc, argv);
    util::InstallSpanish(app);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Fichero sintético de exposición de listas"));
    p.addHelpOption();
    p.addOption({QStringLiteral("out"), QStringLiteral("fichero de salida"),
                 QStringLiteral("FICHERO")});
    p.addOption({QStringLiteral("voters"), QStringLiteral("electores"), QStringLiteral("N"),
                 QStringLiteral("1000")});
    p.addOption({QStringLiteral("stations"), QStringLiteral("mesas"), QStringLiteral("N"),
                 QStringLiteral("2")});
    p.addOption({QStringLiteral("seed"), QStringLiteral("semilla"), QStringLiteral("N"),
                 QStringLiteral("1")});
    p.addOption({QStringLiteral("eol"), QStringLiteral("fin de línea: crlf, lf o cr"),
                 QStringLiteral("EOL"), QStringLiteral("crlf")});
    p.process(app);
    const QString out = p.value(QStringLiteral("out"));
    // An unparsable count reads as 0, which passes the check below and yields an empty file.
    const std::int64_t voters = p.value(QStringLiteral("voters")).toLongLong();
    // The station count is forced to at least 1, which also keeps the division below from being by
    // zero.
    const int stations = qMax(1, p.value(QStringLiteral("stations")).toInt());
    const QString eolName = p.value(QStringLiteral("eol"));
    // Any value other than lf or cr, including a typo, falls back to CRLF.
    const std::string eol = eolName == QLatin1String("lf")   ? "\n"
                            : eolName == QLatin1String("cr") ? "\r"
                                                             : "\r\n";
    if (out.isEmpty() || voters < 0)
        Fail(QStringLiteral("uso: gen-list --out FICHERO --voters N [--stations N] [--seed N]"));
    Random random(p.value(QStringLiteral("seed")).toULongLong());

    FILE *f = std::fopen(QFile::encodeName(out).constData(), "wb");
    if (!f)
        Fail(QStringLiteral("no se puede crear %1").arg(out));
    std::vector<char> buffer(size_t(8) << 20);
    // The 8 MiB buffer must be set before the first write and must outlive the stream. Both hold
    // because buffer is declared before f is used and stays alive until fclose.
    std::setvbuf(f, buffer.data(), _IOFBF, buffer.size());

    // Ceiling division. Example: 1000 voters on 3 stations gives (1000+2)/3 = 334, so the stations
    // get 334, 334 and 332. When stations exceed voters, the later stations get no voters and are
    // skipped.
    const std::int64_t perStation = qMax<std::int64_t>(1, (voters + stations - 1) / stations);
    std::int64_t written = 0;
    for (int s = 0; s < stations && written < voters; ++s) {
        // Ten sections a district, two stations a section.
        const int district = 1 + s / 20;
        // Example: s = 23 gives district 2, section 1 + 1 + 10 = 12 and station B.
        const int section = 1 + (s / 2) % 10 + (district - 1) * 10;
        const char mesa = (s % 2) ? 'B' : 'A';
        // Drawn once per station, before its voters, so all voters of a station share this name.
        const std::string entityName(random.pick(StreetNames()));
        for (std::int64_t v = 0; v < perStation && written < voters; ++v, ++written) {
            Line l;
            const bool woman = random.chance(52);
            l.put(1, "41", 2);
            l.put(3, "091", 3);
            l.number(172, district, 2);
            l.number(174, section, 3);
            l.put(177, " ", 1);
            l.number(180, 1 + district % 3, 3);
            l.number(183, 1, 2);
            l.put(210, entityName, 25);
            l.put(235, "SEVILLA", 25);
            l.put(265, random.pick(StreetTypes()), 5);
            l.put(270, random.pick(StreetNames()), 25);
            if (random.chance(5))
                l.put(300, random.pick(StreetNames()), 50);
            // About 90% of lines get a street number from 1 to 200. About 5% get no number and no
            // kilometre. The remaining 5% get a random kilometre and hectometre instead.
            const int numbering = random.below(100);
            if (numbering < 90) {
                l.put(350, "1", 1);
                l.number(351, 1 + random.below(200), 4);
                if (random.chance(5))
                    l.put(355, "B", 1);
                l.number(361, 0, 3);
                l.number(364, 0, 1);
            } else if (numbering < 95) {
                l.put(350, "0", 1);
                l.number(361, 0, 3);
                l.number(364, 0, 1);
            } else {
                l.put(350, "0", 1);
                l.number(361, random.below(30), 3);
                l.number(364, random.below(10), 1);
            }
            if (random.chance(10))
                l.put(365, "A", 2);
            if (random.chance(60)) {
                l.number(371, 1 + random.below(9), 3);
                l.put(374, random.pick(Doors()), 4);
            }
            // Both identifiers derive from the running count rather than from random draws, so
            // they are unique across the whole file.
            l.number(379, 100000 + written, 15);
            l.number(404, 41000000000LL + written, 11);
            l.put(415, random.pick(woman ? FemaleNames() : MaleNames()), 20);
            if (random.chance(3))
                l.put(435, kParticles[random.below(4)], 6);
            l.put(441, random.pick(Surnames()), 25);
            if (random.chance(2))
                l.put(466, kParticles[random.below(4)], 6);
            l.put(472, random.pick(Surnames()), 25);
            l.put(497, woman ? "6" : "1", 1);
            if (random.chance(90))
                l.put(498, "41091", 5);
            else
                l.number(498, 1001 + random.below(50000), 5);
            // Days stop at 28, so every month gives a valid date. Years run from 1925 to 2007.
            l.number(503, 1925 + random.below(83), 4);
            l.number(507, 1 + random.below(12), 2);
            l.number(509, 1 + random.below(28), 2);
            const int doc = random.below(100);
            // Example: written = 0 gives 10000000. For the "X" variant, dni % 10000000 then gives
            // the seven digits 0000000.
            const int dni = 10000000 + int(written % 89999999);
            // The document kinds split about 88, 6, 3 and 3 in 100. The last kind leaves the
            // number fields blank.
            if (doc < 88) {
                l.put(511, "1", 1);
                l.number(513, dni, 8);
                // The letter is the one at index dni mod 23 in kLetters.
                l.put(521, std::string_view(kLetters + dni % 23, 1), 1);
            } else if (doc < 94) {
                l.put(511, "3", 1);
                l.put(512, "X", 1);
                l.number(513, dni % 10000000, 7);
                l.put(521, std::string_view(kLetters + dni % 23, 1), 1);
            } else if (doc < 97) {
                l.put(511, "2", 1);
                l.put(522, "PA", 2);
                l.number(524, dni, 8);
            } else {
                l.put(511, "0", 1);
            }
            l.put(542, kEducation[random.below(6)], 2);
            l.put(544, kCountries[random.below(12)], 3);
            l.number(555, 1, 2);
            l.put(557, std::string_view(&mesa, 1), 1);
            // Numbers voters from 1 within each station, restarting at every station.
            l.number(558, v + 1, 4);
            std::fwrite(l.data(), 1, kLength, f);
            std::fwrite(eol.data(), 1, eol.size(), f);
        }
    }
    // Flushes and checks both the stream error flag and fclose, so a write failure anywhere,
    // including one in the final buffered flush, exits with status 1.
    if (std::fflush(f) != 0 || std::ferror(f) || std::fclose(f) != 0)
        Fail(QStringLiteral("error al escribir %1").arg(out));
    return 0;
}
