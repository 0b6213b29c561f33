#pragma once
// The check of recorded verifiable draws: each is made again in memory, from the census and
// the settings of the folder as they stood when its run started (stamps of the run's draws
// read as not drawn) and its public seed, and every position is compared with `result`.
// A position whose member changed by a later substitution or recovery (the row carries
// FSUSTITUCION, or the voter drawn has a kept copy in `resultbck`) is reported as such, not
// as a difference. Nothing is written.

#include "draw/DrawProof.h"

#include <QList>
#include <QString>

class Database;
class RandomSource;

struct VerifiedPosition
{
    enum Kind
    {
        Matches,
        Substituted, // changed after the draw by a substitution or recovery
        Differs
    };
    Kind kind = Matches;
    QString dt, sec, mesa;
    char role = 'P';
    bool titular = true;
    int orpv = 0, orts = 0;
    qint64 expected = -1; // ORDENCARGA drawn again; -1 when the position was not drawn
    qint64 actual = -1;   // ORDENCARGA in `result` now; -1 when the row is missing
};

struct DrawVerification
{
    DrawProof proof;
    bool censusMatches = false;      // the census fingerprint recomputed equals the recorded one
    bool settingsMatch = false;      // the settings text recomputed equals the recorded one
    bool resultMatches = false;      // the appointments drawn again give the recorded fingerprint
    int positions = 0;               // positions drawn again
    int matching = 0;                // of them, with the same member in `result`
    QList<VerifiedPosition> changes; // substitutions and differences, in key order

    int substitutions() const;
    int differences() const;
    // The record agrees with the folder and the draw with `result` (substitutions allowed).
    bool ok() const;
};

namespace draw {

// The recorded verifiable draws (only draw `onlyDraw` when it is > 0), each checked.
QList<DrawVerification> VerifyDraws(Database &db, int onlyDraw = 0);

// The appointments of draws `firstDraw` to `lastDraw` of a run made again in memory with the
// given generator, on the folder's census read as before that run: per draw, the positions
// in the draw's order of picks, with `expected` set.
QList<QList<VerifiedPosition>> ReplayDraws(Database &db, RandomSource &random, int firstDraw,
                                           int lastDraw);

} // namespace draw
