#pragma once
// Loads the census files (CER and, when asked, CERE) into `cinta`: the checks and the question
// before the load, the emptying of the voter and draw tables, one row per accepted line
// numbered in load order across both files, and the station rebuild after the CER file.
// The census page and the `load-census` command both run it; the page disables its controls
// between confirm() and load().
//
// The load takes the program folder for itself (FolderLock) and never changes the working
// tables while it reads: the new census is built in a file of its own ("CINTA_NUEVO.DB", from
// the empty copy of FICHEROS; store/TableSwap.h) at the loading road's speed. Only whole, good
// files are put in place: a file with a bad line (of a wrong length, or of blanks only), a
// file without any line, one that cannot be read or a row the table refuses gives the new
// census up, and the message names the file (and the line and its length). Then one
// transaction empties
// `result`, `resultbck` and `inc`, rebuilds `mesas` from the new census and records the
// pending swap (store/PendingWork.h); after its commit the new file is renamed over
// "CINTA.DB". A kill at any moment leaves the old census with its stations, members and
// incidents, or the new census with its stations rebuilt: a start after a kill between the
// commit and the rename finishes the rename (FinishCensusSwap). When the new census cannot be
// committed at all (a full disk) or the folder is busy, nothing changes and the user is told.

#include <QString>
#include <QStringList>
#include <functional>

class Interaction;
class Progress;
class Database;
class Store;

struct CensusLoadRequest
{
    QString cerPath; // as typed: double quotes are removed
    QString cerePath;
    bool loadCere = false;
};

struct CensusLoadResult
{
    bool failed = false;   // a file failed (bad line, no line, read or table error), or no swap
    bool replaced = false; // the new census is in place (never after a failed file)
    qint64 rows = 0;       // rows `cinta` holds after the load
    int stations = 0;      // stations `mesas` holds after the load
};

class CensusLoader
{
public:
    CensusLoader(Store &store, Interaction &ui, Progress &progress);

    // The checks (date format, files exist) and the question (which says, when draws were
    // made, that they go too and what their backup folders keep). False when the load must
    // not start; nothing has changed then.
    bool confirm(const CensusLoadRequest &request);
    // The load itself. `beforeFinalMessage` runs when the work is done, before the final
    // message (the page restores its controls there).
    CensusLoadResult load(const CensusLoadRequest &request,
                          const std::function<void()> &beforeFinalMessage = {});
    // confirm() and, when it passes, load().
    CensusLoadResult run(const CensusLoadRequest &request, bool *started = nullptr);

    static QString cleanPath(const QString &path);
    // The file the new census is built in, in the program folder.
    static QString newCensusFileName();

private:
    // Adds the file's rows to the new census; the message of its failure, empty when whole.
    QString loadFile(Database &target, const QString &path, qint64 &order);
    // `committed` tells whether the swap was committed when it throws.
    void swapIn(const QString &path, qint64 cerLastOrder, bool &committed);

    Store &m_store;
    Interaction &m_ui;
    Progress &m_progress;
    QStringList m_audit; // the files read, for the operation log
    QString m_auditOutcome;
};

namespace census {

// Finishes a census load whose commit was made but whose new file was not yet renamed over
// "CINTA.DB" (the program was killed): renames it and clears the pending record. A new-census
// file without a pending record is the left-over of an interrupted load and is deleted. The
// caller holds the folder. True when a load was finished (store::FinishTableSwap).
bool FinishCensusSwap(Store &store);

} // namespace census
