/*
 * Builds the fixed-width Windows-1252 census records that gen-census writes. PlanStations turns a
 * station count and a voter total into an ordered list of stations, each with a key, its polling
 * place, its address and its share of the voters. LineBuilder keeps one blank template line:
 * BeginStation fills it with the fields every voter of a station shares, and each later Build
 * copies it and writes that voter's own fields. BeginStation must run before the Build calls of
 * each station, and a serial counter that grows over all Build calls numbers every line.
 */
#include "gen_census_lines.h"

#include "gen_census_words.h"
#include "util/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <span>

namespace gencensus {
namespace {

// Byte offsets (position - 1) and widths of the record fields.
enum : int
{
    kNie = 0,
    kProvince = 11,
    kMunicipality = 13,
    kDistrict = 63,
    kSection = 65,
    kLetter = 69,
    kPlace1 = 70,
    kPlace2 = 120,
    kInfo = 170,
    kPlaceAddr1 = 200,
    kPlaceAddr2 = 250,
    kName = 400,
    kSurname1 = 420,
    kSurname2 = 445,
    kAddress1 = 470,
    kEntity1 = 638,
    kVoterPostal = 788,
    kBirthCode = 793,
    kBirthDate = 798,
    kSex = 806,
    kIdentity = 807,
    kPlacePostal = 816,
    kNia = 821,
    kEducation = 836,
    kOrder = 837,
    // Fields from here on start at or past byte 841, the CER length in the tool's help text, so
    // Build writes them only on foreign lines; kIntention is the last byte of an 867-byte CERE
    // line.
    kNationality = 841,
    kIntention = 866,
};

// Check letters indexed by the number modulo 23, e.g. 12345678 % 23 = 14, which gives 'Z'.
constexpr char kDniLetters[] = "TRWAGMYFPDXBNJZSQVHLCKE";

// Copies at most width bytes, cutting longer text; shorter text leaves the rest of the field as it
// was, blank from the template.
void Put(char *line, int offset, int width, std::string_view text)
{
    std::memcpy(line + offset, text.data(), std::min<std::size_t>(text.size(), width));
}

// Writes right-aligned, zero-padded digits and keeps only the lowest width digits: 7 in width 2
// gives "07", 123 gives "23".
void PutNumber(char *line, int offset, int width, std::uint64_t value)
{
    for (int i = width - 1; i >= 0; --i) {
        line[offset + i] = char('0' + value % 10);
        value /= 10;
    }
}

// Appends a number without padding.
void Append(std::string &out, unsigned value)
{
    // Twelve places is more than an unsigned needs, and the do-while writes "0" for zero.
    char digits[12];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (n)
        out.push_back(digits[--n]);
}

std::vector<std::string> EncodeAll(std::span<const std::string_view> words)
{
    std::vector<std::string> out;
    out.reserve(words.size());
    for (auto w : words)
        out.push_back(Encode(w));
    return out;
}

// Build calls this for every line, so the lists it picks from must not be empty.
template <typename T> const T &Pick(const std::vector<T> &items, Rng &rng)
{
    return items[rng.Below(std::uint32_t(items.size()))];
}

std::string_view PickWord(std::span<const std::string_view> words, Rng &rng)
{
    return words[rng.Below(std::uint32_t(words.size()))];
}

// Gregorian leap rule; month runs from 1 to 12.
int DaysInMonth(int month, int year)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Education codes 1-4, most voters in 3 and 4.
char EducationCode(Rng &rng)
{
    // With r from 0 to 99, codes 1 to 4 take 3, 15, 40 and 42 of the values.
    unsigned r = rng.Below(100);
    return r < 3 ? '1' : r < 18 ? '2' : r < 58 ? '3' : '4';
}

// Stations that share one section code; a section split in two has one unit per half.
struct SectionUnit
{
    int stations;
    char suffix; // ' ' or the letter of a split section
};

} // namespace

// The record files hold Windows-1252 bytes, so every text goes through here before it is put into
// a line.
std::string Encode(std::string_view utf8)
{
    QByteArray bytes = util::ToCp1252(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())));
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

std::vector<Station> PlanStations(int stations, std::int64_t voters, const std::string &province,
                                  Rng &rng)
{
    // Sections of one to three stations; now and then a section split in two ("001A", "001B").
    std::vector<std::vector<SectionUnit>> sections;
    int placed = 0;
    // Sections are added until the stations placed equal the count asked for; every size is capped
    // by what is left.
    while (placed < stations) {
        int left = stations - placed;
        unsigned r = rng.Below(100);
        if (left >= 2 && r < 12) {
            // a leaves at least one station for the B half, and b is at least 1, so a split
            // section holds 2 to 4 stations.
            int a = 1 + int(rng.Below(std::min(2, left - 1)));
            int b = std::min(1 + int(rng.Below(2)), left - a);
            sections.push_back({{a, 'A'}, {b, 'B'}});
            placed += a + b;
        } else {
            int k = std::min(left, r < 45 ? 1 : r < 85 ? 2 : 3);
            sections.push_back({{k, ' '}});
            placed += k;
        }
    }

    const int count = int(sections.size());
    // About sqrt(sections)/1.5 districts, 1 to 99: 100 sections give 7 districts of up to 15
    // sections, so section 99 becomes district 7, number 10.
    int districts = std::clamp(int(std::lround(std::sqrt(double(count)) / 1.5)), 1, 99);
    int perDistrict = (count + districts - 1) / districts;
    // Section numbers have three digits, so a district holds at most 999 and more districts are
    // made instead; the 99*999 station limit of the command line keeps districts within 99.
    if (perDistrict > 999) {
        perDistrict = 999;
        districts = (count + 998) / 999;
    }

    std::vector<Station> plan;
    plan.reserve(std::size_t(stations));
    for (int i = 0; i < count; ++i) {
        int district = 1 + i / perDistrict;
        int number = 1 + i % perDistrict;
        for (const SectionUnit &unit : sections[std::size_t(i)]) {
            char code[24];
            // Province digits then a number from 1 to 999 built from the district and the
            // section's parity: province "28", district 1, section 2 gives "28001", section 3
            // gives "28002".
            std::snprintf(code, sizeof code, "%.2s%03d", province.c_str(),
                          1 + ((district - 1) * 2 + number % 2) % 999);
            std::string postal(code);
            // Place, address and extras are drawn once per unit, so all stations of one unit share
            // them.
            std::string street = std::string(PickWord(StreetNames(), rng));
            std::string place1 = std::string(PickWord(PlaceKinds(), rng)) + " " + street;
            std::string address = std::string(PickWord(StreetTypes(), rng)) + " " +
                                  std::string(PickWord(StreetNames(), rng)) + " ";
            Append(address, 1 + rng.Below(80));
            std::string place2;
            if (rng.Below(3) == 0) {
                place2 = "PABELLON ";
                Append(place2, 1 + rng.Below(4));
            }
            std::string info = rng.Below(4) == 0 ? "ACCESO ADAPTADO" : "";
            for (int s = 0; s < unit.stations; ++s) {
                Station st;
                char key[32];
                // Seven bytes: district, section, suffix and station letter, 'U' for a lone
                // station, else A, B, C, e.g. "01002 U"; they fill the district, section and
                // letter fields in one Put.
                std::snprintf(key, sizeof key, "%02d%03d%c%c", district, number, unit.suffix,
                              unit.stations == 1 ? 'U' : char('A' + s));
                st.key.assign(key, 7);
                st.postal = postal;
                st.place1 = place1;
                st.place2 = place2;
                st.info = info;
                st.address1 = address;
                st.address2 = postal;
                plan.push_back(std::move(st));
            }
        }
    }

    // Sizes vary around voters / stations by up to 30 % either way.
    std::vector<double> weight(plan.size());
    double total = 0;
    for (double &w : weight)
        total += (w = 0.7 + 0.6 * rng.Unit());
    double cumulative = 0;
    std::int64_t given = 0;
    for (std::size_t i = 0; i < plan.size(); ++i) {
        cumulative += weight[i];
        // Each station gets the rounded cumulative share minus what came before, and the last
        // takes the rest, so the sizes add up to voters exactly: 10 voters over equal weights give
        // 3, 4, 3.
        auto upTo = i + 1 == plan.size() ? voters
                                         : std::int64_t(std::llround(cumulative / total * voters));
        plan[i].voters = upTo - given;
        given = upTo;
    }
    return plan;
}

// Every word list is encoded once here, so Build only copies bytes.
LineBuilder::LineBuilder(const Reference &ref, std::string province, std::string municipality)
    : m_ref(ref), m_province(std::move(province)), m_municipality(std::move(municipality)),
      m_male(EncodeAll(MaleNames())), m_female(EncodeAll(FemaleNames())),
      m_surnames(EncodeAll(Surnames())), m_foreignMale(EncodeAll(ForeignMaleNames())),
      m_foreignFemale(EncodeAll(ForeignFemaleNames())),
      m_foreignSurnames(EncodeAll(ForeignSurnames())), m_streetTypes(EncodeAll(StreetTypes())),
      m_streetNames(EncodeAll(StreetNames())), m_doors(EncodeAll(Doors())),
      m_accMale(EncodeAll(AccentedMaleNames())), m_accFemale(EncodeAll(AccentedFemaleNames())),
      m_accSurnames(EncodeAll(AccentedSurnames())), m_accStreets(EncodeAll(AccentedStreets()))
{
    std::memset(m_template, ' ', sizeof m_template);
}

void LineBuilder::BeginStation(const Station &station)
{
    char *t = m_template;
    // Clearing first keeps no field of the previous station, since shorter texts do not overwrite
    // the old bytes.
    std::memset(t, ' ', sizeof m_template);
    Put(t, kProvince, 2, m_province);
    Put(t, kMunicipality, 50, m_municipality);
    Put(t, kDistrict, 7, station.key);
    Put(t, kPlace1, 50, station.place1);
    Put(t, kPlace2, 50, station.place2);
    Put(t, kInfo, 30, station.info);
    Put(t, kPlaceAddr1, 50, station.address1);
    std::string line2 = station.address2 + " " + m_municipality;
    Put(t, kPlaceAddr2, 50, line2);
    Put(t, kEntity1, 50, m_municipality);
    Put(t, kVoterPostal, 5, station.postal);
    Put(t, kPlacePostal, 5, station.postal);
    m_postal = station.postal;
}

// Copies the template at the CER or CERE length, overwrites the voter's fields, then applies the
// edge case last so it replaces what was written; returns the bytes written.
int LineBuilder::Build(char *line, bool foreign, int order, const Edge *edge, Rng &rng)
{
    int length = foreign ? kCereLength : kCerLength;
    std::memcpy(line, m_template, std::size_t(length));
    const std::uint64_t serial = m_serial++;

    Put(line, kNie, 2, m_province);
    // The province digits and a 9-digit number computed from the serial.
    PutNumber(line, kNie + 2, 9, (serial * 387420489ull + 123456789ull) % 1000000000ull);

    const bool male = rng.Below(2) == 0;
    line[kSex] = male ? 'V' : 'M';
    const bool accents = edge && *edge == Edge::Accents;
    if (accents) {
        Put(line, kName, 20, Pick(male ? m_accMale : m_accFemale, rng));
        Put(line, kSurname1, 25, Pick(m_accSurnames, rng));
        Put(line, kSurname2, 25, Pick(m_accSurnames, rng));
    } else if (foreign) {
        Put(line, kName, 20, Pick(male ? m_foreignMale : m_foreignFemale, rng));
        Put(line, kSurname1, 25, Pick(m_foreignSurnames, rng));
        if (rng.Below(4) == 0)
            Put(line, kSurname2, 25, Pick(m_foreignSurnames, rng));
    } else {
        Put(line, kName, 20, Pick(male ? m_male : m_female, rng));
        Put(line, kSurname1, 25, Pick(m_surnames, rng));
        Put(line, kSurname2, 25, Pick(m_surnames, rng));
    }

    if (accents) {
        Put(line, kAddress1, 56, Pick(m_accStreets, rng));
    } else {
        // Words are joined by one space and cut at 56 bytes; the part after the street number
        // (floor digit and door) is added on two of Below(3)'s three outcomes.
        char address[56];
        int n = 0;
        auto add = [&](std::string_view s) {
            int room = int(sizeof address) - n;
            int k = std::min(room, int(s.size()));
            std::memcpy(address + n, s.data(), std::size_t(k));
            n += k;
            if (n < int(sizeof address))
                address[n++] = ' ';
        };
        add(Pick(m_streetTypes, rng));
        add(Pick(m_streetNames, rng));
        char number[8];
        std::string_view num(
            number, std::size_t(std::snprintf(number, sizeof number, "%u", 1 + rng.Below(120))));
        add(num);
        if (rng.Below(3) != 0) {
            char floor = char('1' + rng.Below(8));
            add(std::string_view(&floor, 1));
            add(Pick(m_doors, rng));
        }
        Put(line, kAddress1, 56, std::string_view(address, std::size_t(n)));
    }

    // Spanish voters take a code of their own province 55 times in 100 when the province has any;
    // the others draw from every municipality.
    const auto &codes = !m_ref.localBirthCodes.empty() && !foreign && rng.Below(100) < 55
                            ? m_ref.localBirthCodes
                            : m_ref.birthCodes;
    Put(line, kBirthCode, 5, Pick(codes, rng));
    const int year = 1930 + int(rng.Below(79));
    const int month = 1 + int(rng.Below(12));
    // The day is bounded by the month's length, so ordinary lines carry real dates; only the date
    // edge cases do not.
    const int day = 1 + int(rng.Below(unsigned(DaysInMonth(month, year))));
    PutNumber(line, kBirthDate, 2, unsigned(day));
    PutNumber(line, kBirthDate + 2, 2, unsigned(month));
    PutNumber(line, kBirthDate + 4, 4, unsigned(year));

    if (foreign) {
        static constexpr char kPrefixes[] = "XY";
        const unsigned prefix = rng.Below(2);
        const unsigned digits = rng.Below(10000000);
        line[kIdentity] = kPrefixes[prefix];
        PutNumber(line, kIdentity + 1, 7, digits);
        // The prefix counts as a leading digit 0 or 1 before the modulo 23, so "Y" with 0000000
        // checks 10000000 % 23 = 14, 'Z'.
        line[kIdentity + 8] = kDniLetters[(prefix * 10000000u + digits) % 23];
    } else {
        const unsigned digits = rng.Below(100000000);
        PutNumber(line, kIdentity, 8, digits);
        line[kIdentity + 8] = kDniLetters[digits % 23];
    }

    // Ten digits from the serial, distinct on every line of one run.
    PutNumber(line, kNia, 10, 1000000000ull + serial);
    line[kEducation] = EducationCode(rng);
    // Only four digits fit, so order 10000 is written as 0000.
    PutNumber(line, kOrder, 4, unsigned(order % 10000));

    if (foreign) {
        const auto &pool = !m_ref.commonNationalities.empty() && rng.Below(100) < 85
                               ? m_ref.commonNationalities
                               : m_ref.nationalities;
        Put(line, kNationality, 25, Pick(pool, rng));
        line[kIntention] = rng.Below(100) < 85 ? 'S' : 'N';
    }

    if (edge) {
        switch (*edge) {
        case Edge::BlankBirth:
            Put(line, kBirthCode, 5, "     ");
            break;
        case Edge::ShortBirth:
            Put(line, kBirthCode, 5, "  079");
            break;
        case Edge::ZeroBirth:
            Put(line, kBirthCode, 5, "00000");
            break;
        case Edge::ImpossibleDate:
            Put(line, kBirthDate, 8, "31022001");
            break;
        case Edge::Day00:
            Put(line, kBirthDate, 8, "00000000");
            break;
        case Edge::Len843:
        case Edge::Len869:
            // Two extra blanks past the record length; the caller's buffer must hold them as well
            // as the line end.
            line[length] = ' ';
            line[length + 1] = ' ';
            length += 2;
            break;
        case Edge::Accents:
            break;
        }
    }
    return length;
}

} // namespace gencensus
