#pragma once
// Loads the electoral list file into `cinta1`, replacing what the table held: the checks and
// the question before the load, one row per line numbered from 1. The list page and the
// `load-list` command both run it; the page locks its controls between confirm() and load().
//
// All or nothing, as the census load: the load takes the program folder (FolderLock), builds
// the new list in a file of its own ("CINTA1_NUEVO.DB", store/TableSwap.h) and puts it in
// place with one rename once the whole file is in. A bad line (a length other than 561 or
// 562 bytes, or blanks only), a file without any line, a read error or a row the table
// refuses gives the new list up: the current list stays whole, and the message says so and
// names the file (and the line and its length). A kill at any moment leaves the old list or
// the new one; a start after a kill between the commit of the pending swap and the rename
// finishes it.

#include <QString>

class Interaction;
class Progress;
class Store;

struct ListLoadResult
{
    bool started = false;   // the checks and the question passed
    bool badLength = false; // a bad line, or no line: nothing changed
    bool failed = false;    // the file could not be read, a row not stored or the list not
                            // swapped in
    qint64 rows = 0;        // rows the list holds after the load
};

class ListLoader
{
public:
    ListLoader(Store &store, Interaction &ui, Progress &progress);

    // Date format, the file exists, the question. False when the load must not start;
    // nothing has changed then.
    bool confirm(const QString &path);
    // The load itself, ending with the completion message (and the error after a failure).
    ListLoadResult load(const QString &path);
    // confirm() and, when it passes, load().
    ListLoadResult run(const QString &path);

    // The path as chosen, without double quotes.
    static QString CleanPath(const QString &path);

private:
    // Puts the whole new list in place; `committed` tells whether the swap was committed
    // when it throws.
    void swapIn(const QString &path, const QString &sha256, qint64 rows, bool &committed);

    Store &m_store;
    Interaction &m_ui;
    Progress &m_progress;
};
