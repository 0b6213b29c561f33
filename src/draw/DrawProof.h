#pragma once
// The record of a draw: how it was made (verifiable or not, the public seed), what it was made
// on (the fingerprint of the census and the settings in their fixed text form) and what it
// gave (the fingerprint of its appointments), with the date and time of the run. The run
// writes one record per draw it makes, in its own transaction, into the catalog file
// (DBTESMO.DB, table `draw_record`, made by the first run that records); a folder without
// records reads as having none. Records are never removed: each has a state (current,
// annulled, deleted, superseded; store/DrawRecordTable.h). The fixed text forms and the
// fingerprints are those of docs/verificacion.md, where a third party finds them described
// byte for byte.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

class Database;
class Store;
struct DrawStation;
struct GeneralData;

struct DrawProof
{
    int draw = 0;
    bool verifiable = false;
    QString seed;                 // as typed, trimmed; empty for an ordinary draw
    QByteArray censusFingerprint; // SHA-256, 32 bytes (toHex() to show it); empty for an
                                  // ordinary draw, which does not spend a pass over `cinta`
    QString settingsText;         // the settings in their fixed text form
    QByteArray resultFingerprint; // SHA-256 of the draw's appointments when it was made
    QDateTime at;                 // date and time of the run
    int firstDraw = 0;            // the first draw of the run (its census read stamps before it)
    QString state;                // store::DrawCurrent() and the others (store/DrawRecordTable.h)
    QDateTime stateAt;            // when the state last changed; invalid while current
    qint64 id = 0;                // the row's number in the table
    qint64 commitment = 0;        // the commitment the run matched (DrawCommitment.h); 0: none

    bool current() const;
};

namespace draw {

// The current record of draw `draw`, or nullopt when it has none (never recorded, or its
// draws were annulled, deleted or superseded since). Reads only.
std::optional<DrawProof> ReadDrawProof(Store &store, int draw);
std::optional<DrawProof> ReadDrawProof(Database &db, int draw);
// Every record, in any state, by draw number and then in the order written.
QList<DrawProof> ReadDrawProofs(Database &db);
// Adds the record of `proof.draw` as its current one (a current record of that number before
// it becomes superseded). Call it inside the run's transaction, after
// store::EndCurrentDraws(db, store::DrawSuperseded(), firstDraw).
void WriteDrawProof(Database &db, const DrawProof &proof);

// SHA-256 over every voter of `cinta` in load order (ORDENCARGA, the table's row id: one
// sequential pass), one line per voter with the fields the draw reads. Stamps of draw `firstDraw`
// and later read as 0 (not drawn), so the census a run started from can be fingerprinted after the
// run; 0 (the default) reads the stamps as they are, which is the census a run starting now would
// see.
QByteArray CensusFingerprint(Database &db, int firstDraw = 0);
QByteArray CensusFingerprint(Store &store);

// SHA-256 over the rows of `result` of the draw in key order (station, role, titular or
// substitute, ordinal, substitute number, load order), as the rows stand now.
QByteArray ResultFingerprint(Database &db, int draw);
QByteArray ResultFingerprint(Store &store, int draw);

// The draw settings in their fixed text form: election date, ages and the birth-date bounds
// they give, education ranges, SORTEARCERE, the run's first draw and every station with its
// places (what the picks depend on: not the number of reserve draws, which may be raised
// after a run). Bounds that cannot be formed read "\N".
QString SettingsText(const GeneralData &s, const std::vector<DrawStation> &stations,
                     int firstDraw);
QString SettingsText(Database &db, int firstDraw);

// A text field in the fixed text forms: "\N" for null; backslash, tab, line feed and
// carriage return written as \\, \t, \n, \r.
QString FixedField(const QString &text);

} // namespace draw
