#pragma once
// Whole-table file operations: delete and copy by name mask ("CINTA.*", "TM_*.*"; '*' and
// '?' wildcards, case-insensitive as on the original platform), and restore from FICHEROS.

#include <QString>
#include <QStringList>

class Store;

namespace store {

// True when `fileName` matches the mask ("*" any run, "?" one character; "*.*" also matches
// names without a dot).
bool FileNameMatches(const QString &fileName, const QString &mask);
QStringList FilesMatching(const QString &folder, const QString &mask);
// Deletes every plain file of the folder matching the mask; failures are skipped silently.
void DeleteFilesMatching(const QString &folder, const QString &mask);
// Copies matching files over the same names in target; false at the first copy that leaves no
// file at its target. True when all (or none) were copied.
bool CopyFilesMatching(const QString &sourceFolder, const QString &targetFolder,
                       const QString &mask);
// Copies the empty table files of FICHEROS over the table's working files; the table is
// detached meanwhile when the store is open. Returns CopyFilesMatching's result. A template
// that is not a sound table file is never copied (false): the caller's DELETE then empties
// the good table instead. Each file is copied under a temporary name and renamed.
bool RestoreTableFiles(Store &store, const QString &table);
// True when `path` is a database file that passes a quick check and holds `table`.
bool TableFileIsSound(const QString &path, const QString &table);
// Makes a rename or a new file of `folder` reach the disk.
void SyncFolder(const QString &folder);
// Makes the file's data reach the disk; false when it cannot.
bool SyncFile(const QString &path);

} // namespace store
