#pragma once
// Loads the electoral list file into `cinta1`, replacing what the table held: the checks and
// the question before the load, one row per line numbered from 1, up to the first line of a
// length other than 561 or 562 bytes. The list page and the `load-list` command both run it;
// the page locks its controls between confirm() and load().
//
// The table's files are first replaced by their empty copies; the rows then go in within one
// transaction, so a load killed midway leaves an empty list, and a load that fails keeps the
// rows posted before the failure.

#include <QString>

class Interaction;
class Progress;
class Store;

struct ListLoadResult
{
    bool started = false;   // the checks and the question passed
    bool badLength = false; // stopped at a line of a wrong length
    bool failed = false;    // the file could not be read or a row not stored
    qint64 rows = 0;        // rows loaded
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
    Store &m_store;
    Interaction &m_ui;
    Progress &m_progress;
};
