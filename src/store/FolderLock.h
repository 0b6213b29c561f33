#pragma once
// One long operation per program folder (a census or list load, a draw, the deletion of the
// draws, the file maintenance, a substitution): while a FolderLock lives, the folder's lock
// file "SORTEO.LCK" is locked by the operating system (flock) and holds the name of what is
// running. A second FolderLock on the same folder, in this program or another, is refused at
// once with a Spanish message that names the running operation. The lock goes with the
// process: a program that is killed leaves the folder free.

#include "store/StoreTexts.h"

#include <QString>

#include <memory>


class FolderLock
{
public:
    // Takes the folder for `operation` (one of store::text's operation names). Throws StoreError with the busy message when another
    // operation holds it, or with the read-only message when the lock file cannot be made.
    FolderLock(const QString &folder, const QString &operation);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Takes the folder when it is free; null when it is not (or cannot be locked).
    static std::unique_ptr<FolderLock> tryTake(const QString &folder, const QString &operation);
    // What holds the folder now, empty when it is free.
    static QString runningOperation(const QString &folder);
    static QString lockFileName() { return QStringLiteral("SORTEO.LCK"); }

private:
    FolderLock() = default;
    // 0 taken, 1 busy (`running` names what holds it), 2 the lock file cannot be made.
    int take(const QString &folder, const QString &operation, QString &running);
    int m_fd = -1;
};
