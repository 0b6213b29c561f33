#pragma once
// The member draw: from the next draw number up to 1 + NUMSORTEOSRESERVA, every station's
// presidents and vocales with their substitutes are drawn among its candidates, written to
// `result`, stamped in `cinta`, and short stations recorded in `inc`; then the backup copy and
// the verdict (DrawBackup.h). The draws run in one transaction: an error undoes the whole run.

#include "draw/DrawMode.h"
#include "draw/DrawRunResult.h"

#include <QDateTime>
#include <optional>

class Store;
class Interaction;
class Progress;
class RandomSource;

namespace draw {

// `now` names the backup folder (the clock when invalid) and dates the draws' records
// (DrawProof.h). `mode` overrides the mode kept for the folder (DrawMode.h): in the
// verifiable mode the picks come from the seeded generator and `random` is not used; a
// verifiable mode without a seed, or without a commitment that matches the census and the
// settings as the run starts (DrawCommitment.h), draws nothing (message naming what changed).
DrawRunResult RunMemberDraw(Store &store, Interaction &ui, Progress &progress,
                            RandomSource &random, const QDateTime &now = {},
                            const std::optional<DrawMode> &mode = std::nullopt);

} // namespace draw
