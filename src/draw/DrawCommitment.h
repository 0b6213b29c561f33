#pragma once
// The commitment before the seed. Before a verifiable run the office fixes, and reads out or
// posts, what the run will be made on: the census fingerprint, the settings text (general data
// and stations, DrawProof.h) and their counts (voters in the census, eligible presidents and
// vocales per station, stations, places). Only then is the public seed drawn: whoever runs the
// program can no longer try variants of the census or the settings against a known seed.
// Commitments are kept in the catalog (DBTESMO.DB, table `draw_commitment`, never deleted)
// with their date and time and the operation log's head, and logged in the same transaction.
// A verifiable run needs the last commitment to match the folder as the run starts; its
// records name the commitment (DrawProof::commitment), and `verify` checks that it came
// before the draw and matches it.

#include "draw/DrawMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

class Database;
class Store;

struct DrawCommitment
{
    qint64 id = 0; // 0 until registered
    QDateTime at;
    QByteArray censusFingerprint; // SHA-256 (DrawProof.h)
    QString settingsText;         // with the first draw of the next run
    QStringList counts;           // "clave: valor" lines
    QString logHead;              // "nº N, huella H" of the log's last entry; empty: none

    // SHA-256 of the settings text (UTF-8).
    QByteArray settingsFingerprint() const;
};

// What the folder (or a run) no longer shares with a commitment.
struct CommitmentMismatch
{
    bool missing = false; // no commitment registered
    bool census = false;
    bool general = false;  // the lines of the settings text other than the stations
    bool stations = false; // the MESA lines
    bool ok() const { return !missing && !census && !general && !stations; }
};

// Whether the next run will be verifiable: its mode and seed, the last commitment and what
// the folder no longer shares with it.
struct NextRunCheck
{
    DrawMode mode;
    std::optional<DrawCommitment> commitment;
    CommitmentMismatch mismatch;
    bool verifiable() const { return mode.verifiable && !mode.seed.isEmpty() && mismatch.ok(); }
};

namespace draw {

// The next run checked against the last commitment (a pass over `cinta` in the verifiable
// mode). Reads only.
NextRunCheck CheckNextRun(Database &db);
// The Spanish parts that changed ("EL CENSO, LAS MESAS").
QString MismatchText(const CommitmentMismatch &m);

// The commitment the folder would give now, for its next run; not registered (id 0, no time).
// Throws StoreError with the Spanish reasons when the next run could not be made (general data
// incomplete, draws at their limit).
DrawCommitment CommitmentNow(Database &db);
// Registers the commitment of the folder now, with its log entry, in one transaction under the
// folder lock. Throws on failure (nothing written).
DrawCommitment RegisterCommitment(Store &store, const QDateTime &now = {});
std::optional<DrawCommitment> ReadCommitment(Database &db, qint64 id);
std::optional<DrawCommitment> LastCommitment(Database &db);
// Compares a census fingerprint and settings text with a commitment (nullopt: missing).
CommitmentMismatch CompareCommitment(const std::optional<DrawCommitment> &committed,
                                     const QByteArray &census, const QString &settings);

} // namespace draw
