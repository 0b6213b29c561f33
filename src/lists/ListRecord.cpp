/*
 * Turns one fixed-width line of the list file into the cells of a `cinta1` row. Slices give
 * 1-based byte positions and widths. parse() adds cells in the order of ListColumns: the plain
 * slices interleaved with the composed fields (surnames, document, address, codes, birth date and
 * sex). ORDENCARGA is left for the loader, which binds loadOrder. AsciiOnly is computed once per
 * line and passed down to the helpers.
 */
#include "lists/ListRecord.h"

#include "util/Cp1252.h"
#include "util/NumberUtils.h"
#include "util/TextUtils.h"

namespace {

enum class Take
{
    AsRead,
    Trimmed
};

struct Slice
{
    int pos; // 1-based
    int width;
    Take take;
};

// Positions of the fields taken straight from the line.
constexpr Slice kProvincia{1, 2, Take::AsRead};
constexpr Slice kMuni{3, 3, Take::AsRead};
constexpr Slice kDistrito{172, 2, Take::AsRead};
constexpr Slice kSeccion{174, 4, Take::AsRead};
constexpr Slice kSubseccion{555, 2, Take::AsRead};
constexpr Slice kMesa{557, 1, Take::AsRead};
constexpr Slice kNombre{415, 20, Take::Trimmed};
constexpr Slice kPsvia{300, 50, Take::AsRead};
constexpr Slice kEnt{180, 3, Take::AsRead};
constexpr Slice kNucl{183, 2, Take::AsRead};
constexpr Slice kNent{210, 25, Take::AsRead};
constexpr Slice kNnucl{235, 25, Take::AsRead};
constexpr Slice kNia{379, 15, Take::Trimmed};
constexpr Slice kNie{404, 11, Take::Trimmed};
constexpr Slice kGrado{542, 2, Take::AsRead};
constexpr Slice kOrden{558, 4, Take::AsRead};

// The first surname's particle and name, the second's.
constexpr int kParticle1 = 435, kSurname1 = 441, kParticle2 = 466, kSurname2 = 472;
constexpr int kParticleWidth = 6, kSurnameWidth = 25;

// Only a cut of exactly one digit byte yields its value. An empty cut or a non-digit gives 0,
// which addDocument treats as no document and parse's sex switch as a blank.
int digitOrZero(const char *p, qsizetype n)
{
    return (n == 1 && *p >= '0' && *p <= '9') ? *p - '0' : 0;
}

QString trimmedText(const char *p, qsizetype n)
{
    return util::TrimBoth(util::FromCp1252(p, n));
}

} // namespace

bool ListRow::acceptsLength(qsizetype length)
{
    // The last field, kOrden at 558 with width 4, ends at byte 561.
    return length == 561 || length == 562;
}

const QStringList &lists::ListColumns()
{
    static const QStringList columns = {
        "PROVINCIA", "MUNI",    "DISTRITO", "SECCION", "SUBSECCION",       "MESA",
        "NOMBRE",    "APELLIDO1", "APELLIDO2", "TIPOIDENTIFICADOR", "IDENTIFICADOR",
        "DOMICILIO1", "PSVIA",  "MUNACI",   "CODNAC",  "FENACI",           "SEXO",
        "ENT",       "NUCL",    "NENT",     "NNUCL",   "NIA",              "NIE",
        "GRADOESCOLARIDAD", "ORDENENLISTAS", "ORDENCARGA"};
    return columns;
}

QString lists::NumberKind(QStringView code, QStringView kilometre, QStringView hectometre)
{
    // Any '1' or '2' in the code gives N. Only code "0" looks at the distance: a kilometre of
    // "003" and a hectometre of "5" sum to 8, which gives K, while a sum of 0 gives S. Any other
    // code, or a negative sum, gives a blank.
    if (code.contains(QLatin1Char('1')) || code.contains(QLatin1Char('2')))
        return QStringLiteral("N");
    if (code == QLatin1String("0")) {
        const qint64 distance = util::ToIntOrZero(kilometre) + util::ToIntOrZero(hectometre);
        if (distance == 0)
            return QStringLiteral("S");
        if (distance > 0)
            return QStringLiteral("K");
    }
    return QStringLiteral(" ");
}

void ListRow::addSurname(const char *line, qsizetype length, int particlePos, int surnamePos,
                         bool ascii)
{
    auto [pp, pn] = Cut(line, length, particlePos, kParticleWidth);
    auto [sp, sn] = Cut(line, length, surnamePos, kSurnameWidth);
    TrimBlanks(pp, pn);
    TrimBlanks(sp, sn);
    // When both parts are blank, this branch adds an empty cell, so the column count stays the
    // same.
    if (pn == 0) { // no particle: the surname alone
        addBytes(sp, sn, false, ascii);
        return;
    }
    if (sn == 0) {
        addBytes(pp, pn, false, ascii);
        return;
    }
    // The surname, one blank and the particle ("FUENTE DE LA").
    char joined[kSurnameWidth + 1 + kParticleWidth];
    std::copy(sp, sp + sn, joined);
    joined[sn] = ' ';
    std::copy(pp, pp + pn, joined + sn + 1);
    addBytes(joined, sn + 1 + pn, false, ascii);
}

void ListRow::addDocument(const char *line, qsizetype length, bool ascii)
{
    auto [tp, tn] = Cut(line, length, 511, 1);
    auto [lp, ln] = Cut(line, length, 512, 1);
    auto [np, nn] = Cut(line, length, 513, 8);
    auto [cp, cn] = Cut(line, length, 521, 1);
    auto [pp, pn] = Cut(line, length, 522, 20);
    // The parts, each trimmed, one after the other (at most 10 bytes).
    auto joined = [&](std::initializer_list<std::pair<const char *, qsizetype>> parts) {
        // Non-ASCII lines decode each part from CP1252; ASCII lines copy the trimmed bytes into
        // the 16-byte buffer.
        if (!ascii) {
            QString id;
            for (auto [p, n] : parts)
                id += trimmedText(p, n);
            addText(id);
            return;
        }
        char id[16];
        int used = 0;
        for (auto [p, n] : parts) {
            TrimBlanks(p, n);
            std::copy(p, p + n, id + used);
            used += int(n);
        }
        addAscii(id, used);
    };
    // Every case adds two cells, TIPOIDENTIFICADOR and IDENTIFICADOR, so the columns after them
    // stay aligned.
    switch (digitOrZero(tp, tn)) {
    case 0: // no document: both empty
        addAscii("", 0);
        addAscii("", 0);
        break;
    case 1: // national identity card: number and control character
        addAscii("D", 1);
        joined({{np, nn}, {cp, cn}});
        break;
    case 2: // passport
        addAscii("P", 1);
        addBytes(pp, pn, true, ascii);
        break;
    case 3: // residence card: letter, number, control character
        addAscii("T", 1);
        joined({{lp, ln}, {np, nn}, {cp, cn}});
        break;
    default: // an unknown kind sets neither
        addNull();
        addNull();
        break;
    }
}

void ListRow::addAddress(const char *line, qsizetype length)
{
    // The address fields lie in bytes 265 to 377: decoded once (one character per byte), each
    // field is a view of them.
    constexpr int kFirst = 265, kLast = 377;
    // Each field view is an offset from `ap` into `decoded`, so every field asked for below must
    // lie inside 265..377; the last, at 374 with width 4, ends exactly at 377.
    const auto [ap, an] = Cut(line, length, kFirst, kLast - kFirst + 1);
    const QString decoded = util::FromCp1252(ap, an);
    auto text = [&](int pos, int width) {
        auto [p, n] = Cut(line, length, pos, width);
        return QStringView(decoded).sliced(p - ap, n);
    };
    // Kind from the code at byte 350, kilometre at 361..363 and hectometre at 364.
    const QString kind = lists::NumberKind(text(350, 1), text(361, 3), text(364, 1));
    const QString address = util::ComposeAddress(
        text(265, 5), QString(), text(270, 25), true, 0, text(374, 4), text(371, 3),
        text(369, 2), text(367, 2), text(365, 2), text(355, 1),
        util::ToIntOrZero(text(351, 4)), kind);
    addText(util::TrimBoth(address));
}

void ListRow::parse(const char *line, qsizetype length, qint64 loadOrder)
{
    clearCells();
    m_loadOrder = loadOrder;
    // Decided once per line, so every cell of the row follows the same byte-copy or decoding path.
    const bool ascii = AsciiOnly(line, length);
    auto take = [&](const Slice &s) {
        auto [p, n] = Cut(line, length, s.pos, s.width);
        addBytes(p, n, s.take == Take::Trimmed, ascii);
    };
    take(kProvincia);
    take(kMuni);
    take(kDistrito);
    take(kSeccion);
    take(kSubseccion);
    take(kMesa);
    take(kNombre);
    addSurname(line, length, kParticle1, kSurname1, ascii);
    addSurname(line, length, kParticle2, kSurname2, ascii);
    addDocument(line, length, ascii);
    addAddress(line, length);
    take(kPsvia);
    addCheckedCode(line, length, 498, 5, "");   // MUNACI
    addCheckedCode(line, length, 544, 3, "66"); // CODNAC: countries as municipalities of 66
    addBirthDate(line, length, 509, 507, 503);  // FENACI
    auto [xp, xn] = Cut(line, length, 497, 1);  // SEXO
    // Code 1 gives V and 6 gives M; any other byte, or a missing one, adds a blank.
    switch (digitOrZero(xp, xn)) {
    case 1:
        addAscii("V", 1);
        break;
    case 6:
        addAscii("M", 1);
        break;
    default:
        addAscii(" ", 1);
        break;
    }
    take(kEnt);
    take(kNucl);
    take(kNent);
    take(kNnucl);
    take(kNia);
    take(kNie);
    take(kGrado);
    take(kOrden);
    // ORDENCARGA, the last column, is bound as a number by the loader.
}
