#pragma once
// The draws already made: the list of the draw page (the draw numbers stamped in `cinta`),
// a summary per draw for the command line, and the deletion of every draw.

#include <QList>
#include <QString>

class Database;
class Interaction;
class Store;

struct DrawSummary
{
    int number = 0;
    qint64 members = 0;       // rows of `result`
    qint64 substitutions = 0; // rows that came in by a substitution (FSUSTITUCION set)
};

namespace draw {

// "SELECT DISTINCT numsorteo FROM cinta WHERE numsorteo>0 ORDER BY numsorteo".
QList<int> DrawsMade(Database &db);
// The entry of the draw list: "SORTEO Nº 1 -  principal ".
QString DrawEntryText(int numsorteo);
// Every draw made with its members and substitutions, in draw order.
QList<DrawSummary> DrawSummaries(Database &db);

// Distinct reserve draws (`reserveOnly`: numsorteo > 1) or draws (numsorteo > 0) in `result`.
int CuentaSorteos(Database &db, bool reserveOnly);

// Unstamps `cinta` and empties `result`, `resultbck` and `inc`, all in one transaction, with
// the folder taken (FolderLock). Store errors and a folder held by another operation throw
// StoreError; nothing is changed then.
void DeleteAllDraws(Store &store);

// The two questions before deleting every draw, then the deletion; true when deleted. A
// store error is shown and nothing is deleted.
bool BorrarSorteos(Store &store, Interaction &ui);

} // namespace draw
