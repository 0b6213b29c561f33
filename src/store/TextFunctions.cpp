/*
 * Implements two SQLite scalar functions over UTF-8 text that compare a stored value, with its
 * leading and trailing spaces ignored, against a typed value without copying either. Read fetches
 * both operands and trims only the first. The two functions share it and differ only in their
 * test. RegisterTextFunctions installs both on one connection.
 */
#include "store/TextFunctions.h"

#include <cstring>
#include <sqlite3.h>

namespace {

// SQLite's TRIM with one argument removes spaces only.
void TrimSpaces(const unsigned char *&p, int &n)
{
    while (n > 0 && p[0] == ' ') {
        ++p;
        --n;
    }
    while (n > 0 && p[n - 1] == ' ')
        --n;
}

// SQLite's UPPER and LIKE fold ASCII letters only.
inline unsigned char AsciiUpper(unsigned char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The stored value without its blanks, and the typed text; false when either is NULL.
struct Operands
{
    const unsigned char *x = nullptr;
    int xn = 0;
    const unsigned char *v = nullptr;
    int vn = 0;
};

bool Read(sqlite3_value **argv, Operands &o)
{
    // The text is fetched before its byte count so that the count is that of the UTF-8 form the
    // pointer refers to.
    o.x = sqlite3_value_text(argv[0]);
    o.v = sqlite3_value_text(argv[1]);
    if (!o.x || !o.v)
        return false;
    o.xn = sqlite3_value_bytes(argv[0]);
    o.vn = sqlite3_value_bytes(argv[1]);
    // Only the stored value is trimmed; the typed value is compared as given.
    TrimSpaces(o.x, o.xn);
    return true;
}

void TrimEqual(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Operands o;
    if (!Read(argv, o)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const auto [x, xn, v, vn] = o;
    // With fold set, only x is raised to capitals: x "  ab " and v "AB" match (trimmed length 2,
    // "AB" equals "AB"), but v "ab" does not.
    const bool fold = sqlite3_value_int(argv[2]) != 0;
    bool same = xn == vn;
    if (same && fold) {
        for (int i = 0; i < xn && same; ++i)
            same = AsciiUpper(x[i]) == v[i];
    } else if (same) {
        same = std::memcmp(x, v, size_t(xn)) == 0;
    }
    sqlite3_result_int(ctx, same ? 1 : 0);
}

void TrimHolds(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    Operands o;
    if (!Read(argv, o)) {
        sqlite3_result_int(ctx, 0);
        return;
    }
    const auto [x, xn, v, vn] = o;
    // An empty v is found in any non-NULL x, as LIKE '%%' matches any text.
    bool found = vn == 0;
    // Each start position is tried in turn. For x " Garcia " and v "RCI", trimming leaves "Garcia"
    // (6 bytes); starts 0 to 3 are possible, and the match is found at 2.
    for (int at = 0; !found && at + vn <= xn; ++at) {
        if (AsciiUpper(x[at]) != AsciiUpper(v[0]))
            continue;
        int i = 1;
        // The first byte was already compared; the run stops at the first difference or at the end
        // of v.
        while (i < vn && AsciiUpper(x[at + i]) == AsciiUpper(v[i]))
            ++i;
        found = i == vn;
    }
    sqlite3_result_int(ctx, found ? 1 : 0);
}

} // namespace

bool store::RegisterTextFunctions(sqlite3 *db)
{
    // DETERMINISTIC lets SQLite evaluate a call with constant arguments once. INNOCUOUS allows the
    // functions in views and triggers when the schema is not trusted.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // The second function is registered only when the first was taken.
    return sqlite3_create_function_v2(db, "trim_equal", 3, flags, nullptr, TrimEqual, nullptr,
                                      nullptr, nullptr) == SQLITE_OK &&
           sqlite3_create_function_v2(db, "trim_holds", 2, flags, nullptr, TrimHolds, nullptr,
                                      nullptr, nullptr) == SQLITE_OK;
}

bool store::HoldsWithoutWildcards(const QString &v)
{
    // The result is true only when v has neither LIKE wildcard; otherwise trim_holds would read
    // them as plain characters.
    return !v.contains(QLatin1Char('%')) && !v.contains(QLatin1Char('_'));
}
