#pragma once
// The check of the draw record. Each current verifiable record (store/DrawRecordTable.h) is
// made again in memory, from the census and the settings of the folder as they stood when its
// run started (stamps of the run's draws read as not drawn) and its public seed, and every
// place of the draw is compared with `result`. A place may differ only by a later substitution
// or recovery, and only in these ways:
//   - draw 1: the place holds another voter who holds no other row of `result`, whose place in
//     a recorded draw of the same station and role is reproduced by its seed, and whose copy
//     in `resultbck` has that draw number and that place;
//   - a reserve draw: the place is empty, its voter holds no row of `result` but in draw 1, and
//     her copy in `resultbck` has this draw number and this place.
// Anything else is a difference: a place missing (one or all of a draw), another voter, a row
// where nothing was drawn. So are a draw with members and no current record, and a run whose
// current records do not share one seed, and a record whose run names no commitment, or one
// registered after the run or fixing another census or other settings. Nothing is written.

#include "draw/DrawCommitment.h"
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
    // Why a place differs.
    enum Reason
    {
        NoReason,
        Missing,      // the row of a drawn place is not in `result`
        NotDrawn,     // a row of `result` where the draw put nobody
        OtherVoter,   // another voter, not a substitute from a recorded draw
        CopyDiffers,  // a substitute whose copy in `resultbck` is missing or not her place
        Twice         // the voter holds another row of `result` as well
    };
    Kind kind = Matches;
    Reason reason = NoReason;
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
    bool seedMatches = true;         // the seed announced (when given) is the recorded one
    bool oneSeed = true;             // the current records of the run share its seed
    bool censusMatches = false;      // the census fingerprint recomputed equals the recorded one
    bool settingsMatch = false;      // the settings text recomputed equals the recorded one
    bool resultMatches = false;      // the appointments drawn again give the recorded fingerprint
    std::optional<DrawCommitment> commitment; // the one the run names, when it is kept
    bool commitmentBefore = false;   // registered at or before the run's time
    bool commitmentMatches = false;  // fixes the census and the settings the record holds
    int positions = 0;               // positions drawn again
    int matching = 0;                // of them, with the same member in `result`
    QList<VerifiedPosition> changes; // substitutions and differences, in key order

    int substitutions() const;
    int differences() const;
    // The record agrees with the folder and the draw with `result` (substitutions allowed).
    bool ok() const;
};

struct DrawRecordCheck
{
    QList<DrawVerification> checked; // the current verifiable records, by draw number
    QList<DrawProof> others;         // records not checked: not current, or ordinary draws
    QList<int> unrecorded;           // draws with members in `result` and no current record
    // Something was checked, and everything checked agrees.
    bool ok() const;
};

namespace draw {

// The draw record checked (only draw `onlyDraw` when it is > 0). A non-empty `announcedSeed`
// is compared (TrimSeed) with the seed each checked record holds.
DrawRecordCheck VerifyDraws(Database &db, int onlyDraw = 0, const QString &announcedSeed = {});

// The appointments of draws `firstDraw` to `lastDraw` of a run made again in memory with the
// given generator, on the folder's census read as before that run: per draw, the positions
// in the draw's order of picks, with `expected` set.
QList<QList<VerifiedPosition>> ReplayDraws(Database &db, RandomSource &random, int firstDraw,
                                           int lastDraw);

} // namespace draw
