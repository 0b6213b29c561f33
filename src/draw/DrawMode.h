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

DrawMode ReadDrawMode(Database &db);
void WriteDrawMode(Database &db, const DrawMode &mode);

} // namespace draw
