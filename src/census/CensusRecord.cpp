/*
 * Turns one fixed-width census line into a row's cells, in the order CensusColumns() lists them.
 * First come the 31 slices of kSlices, cut by 1-based position and width and passed with their
 * trim flag. Then come six derived cells: birth municipality, birth date, education text, file
 * type, CODNAC and EXCLUIRSORTEO. NUMSORTEO and ORDENCARGA, the last two of the 39 columns, are
 * bound by the loader from the stored load order.
 */
#include "census/CensusRecord.h"

#include "util/Cp1252.h"
#include "util/DateUtils.h"
#include "util/NumberUtils.h"
#include "util/Regional.h"
#include "util/TextUtils.h"

#include <cstring>

namespace {

enum class Take
{
    AsRead,
    Trimmed
};

struct Slice
{
    const char *column;
    // NIE at pos 1, width 11 covers bytes 1 to 11, so PROVINCIA starts at 12.
    int pos; // 1-based
    int width;
    Take take;
};

// Fields taken straight from the line, in column order.
constexpr Slice kSlices[] = {
    {"NIE", 1, 11, Take::Trimmed},
    {"PROVINCIA", 12, 2, Take::AsRead},
    {"MUNICIPIO", 14, 50, Take::AsRead},
    {"DISTRITO", 64, 2, Take::AsRead},
    {"SECCION", 66, 4, Take::AsRead},
    {"MESA", 70, 1, Take::AsRead},
    {"LOCALELECTORAL1", 71, 50, Take::Trimmed},
    {"LOCALELECTORAL2", 121, 50, Take::Trimmed},
    {"INFOADICMESA", 171, 30, Take::Trimmed},
    {"DIRMESA1", 201, 50, Take::Trimmed},
    {"DIRMESA2", 251, 50, Take::Trimmed},
    {"DIRMESA3", 301, 50, Take::Trimmed},
    {"DIRMESA4", 351, 50, Take::Trimmed},
    {"NOMBRE", 401, 20, Take::Trimmed},
    {"APELLIDO1", 421, 25, Take::Trimmed},
    {"APELLIDO2", 446, 25, Take::Trimmed},
    {"DOMICILIOELECTOR1", 471, 56, Take::Trimmed},
    {"DOMICILIOELECTOR2", 527, 56, Take::Trimmed},
    {"DOMICILIOELECTOR3", 583, 56, Take::Trimmed},
    {"ENTIDAD1", 639, 50, Take::Trimmed},
    {"ENTIDAD2", 689, 50, Take::Trimmed},
    {"ENTIDAD3", 739, 50, Take::Trimmed},
    {"CODPOSTALELECTOR", 789, 5, Take::AsRead},
    {"SEXO", 807, 1, Take::AsRead},
    {"IDENTIFICADOR", 808, 9, Take::Trimmed},
    {"CODPOSTALMESA", 817, 5, Take::AsRead},
    {"NIA", 822, 15, Take::Trimmed},
    {"GRADOESCOLARIDAD", 837, 1, Take::AsRead},
    {"ORDENENLISTAS", 838, 4, Take::AsRead},
    {"NACIONALIDAD", 842, 25, Take::AsRead},
    {"INTENCIONVOTO", 867, 1, Take::AsRead},
};
constexpr int kSliceCount = int(sizeof(kSlices) / sizeof(kSlices[0]));

// Derived columns, after the slices.
constexpr const char *kDerived[] = {"MUNACI",      "FENACI",    "DESCGRADOESCOLARIDAD",
                                    "TIPOFICHERO", "CODNAC",    "EXCLUIRSORTEO",
                                    "NUMSORTEO",   "ORDENCARGA"};

// Indexed by level minus one: code '3' picks the third text.
const char *const kEducation[] = {
    "NO SABE LEER NI ESCRIBIR", "TITULACION INFERIOR A GRADUADO ESCOLAR",
    "GRADUADO ESCOLAR O EQUIVALENTE",
    "BACHILLER, FORMACION PROFESIONAL DE 2º GRADO O TITULOS EQUIVALENTES O SUPERIORES"};

} // namespace

bool CensusRow::acceptsLength(qsizetype length)
{
    // The short range ends at ORDENENLISTAS (bytes 838 to 841), the long one at INTENCIONVOTO
    // (byte 867): 842 passes, 850 fails.
    return (length >= 841 && length <= 843) || (length >= 867 && length <= 869);
}

const QStringList &census::CensusColumns()
{
    // Built once, on the first call: slice names, then derived names, the order parse() adds cells
    // in.
    static const QStringList columns = [] {
        QStringList c;
        for (const Slice &s : kSlices)
            c << QString::fromLatin1(s.column);
        for (const char *d : kDerived)
            c << QString::fromLatin1(d);
        return c;
    }();
    return columns;
}

QString census::BirthMunicipality(const QString &five)
{
    return util::CodeWithCheckDigit(five, 5, QString());
}

QDate census::BirthDate(const QString &day, const QString &month, const QString &year)
{
    return util::BirthDate(day, month, year);
}

void CensusRow::parse(const char *line, qsizetype length, qint64 loadOrder)
{
    // Rows are reused when batches are recycled, so the previous line's cells are cleared first.
    clearCells();
    m_loadOrder = loadOrder;
    // Checked once per line and passed to every cell.
    const bool ascii = AsciiOnly(line, length);
    for (const Slice &s : kSlices) {
        auto [p, n] = Cut(line, length, s.pos, s.width);
        addBytes(p, n, s.take == Take::Trimmed, ascii);
    }

    // MUNACI comes from bytes 794 to 798, and FENACI from day, month and year at 799, 801 and 803.
    // These bytes lie between CODPOSTALELECTOR (789 to 793) and SEXO (807) and are no slice of
    // their own.
    addCheckedCode(line, length, 794, 5, "");
    addBirthDate(line, length, 799, 801, 803);

    // DESCGRADOESCOLARIDAD from the numeric value of the education code.
    auto [gp, gn] = Cut(line, length, 837, 1);
    // Only a single byte '1' to '4' gives a level: '2' gives the second text, while '0', a blank
    // or anything else gives an empty cell.
    const int level = (gn == 1 && *gp >= '1' && *gp <= '4') ? *gp - '0' : 0;
    if (level > 0)
        addAscii(kEducation[level - 1], int(std::strlen(kEducation[level - 1])));
    else
        addAscii("", 0);

    // TIPOFICHERO: a foreign resident's record has its nationality filled.
    auto [np, nn] = Cut(line, length, 842, 25);
    // CERE needs both a long line (867 to 869) and a nationality with some non-blank byte; a long
    // line with a blank nationality is CER.
    const bool cere = length >= 867 && length <= 869 && !BlankOnly(np, nn);
    if (cere)
        addAscii("CERE", 4);
    else
        addAscii("CER", 3);
    // On load, CODNAC is always empty and EXCLUIRSORTEO always "N".
    addAscii("", 0);  // CODNAC
    addAscii("N", 1); // EXCLUIRSORTEO
    // NUMSORTEO and ORDENCARGA, the last two columns, are bound as numbers by the loader.
}
