#pragma once
// How the next draw is made: ordinary (a fresh random value for every pick) or verifiable
// with a public seed (SeededRandomSource.h). Chosen on the general data page and kept in the
// catalog file (DBTESMO.DB, table `draw_mode`, made when first written); a folder without it
// draws the ordinary way.

#include <QString>

class Database;

struct DrawMode
{
    bool verifiable = false;
    QString seed; // the public seed as typed

    bool operator==(const DrawMode &o) const
    {
        return verifiable == o.verifiable && seed == o.seed;
    }
};

namespace draw {

// The seed as the draw uses it: without blanks at either end. Blanks are tab, line feed,
// vertical tab, form feed, carriage return, space (U+0009 to U+000D, U+0020), the no-break
// space U+00A0 and the byte-order mark U+FEFF (in UTF-8: bytes 09 to 0D and 20, C2 A0,
// EF BB BF); inside the seed they stay as typed.
QString TrimSeed(const QString &seed);

DrawMode ReadDrawMode(Database &db);
void WriteDrawMode(Database &db, const DrawMode &mode);

} // namespace draw
