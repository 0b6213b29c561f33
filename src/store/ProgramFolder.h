#pragma once
// The program folder: where it is, whether it holds the tables, and its installation (the
// `init` step: every table file empty, the same files in FICHEROS, WTextos, municipi filled).

#include <QString>

namespace store {

// --data DIR when given, else $SORTEO_MESAS_DATA, else the executable's folder; but when that
// folder is one the program may not keep data in (not writable, or a system folder such as
// /usr/bin of an installed program), the user's data folder (AppDataLocation, created here).
QString ResolveProgramFolder(const QString &dataOption);
// True when `folder` is the user's data folder chosen above because the executable's folder
// could not hold the data (the window says so before preparing it).
bool IsUserDataFolder(const QString &folder);
// True when any table file exists in the folder.
bool HasTableFiles(const QString &folder);
// Creates the folder and its contents. Throws StoreError on failure. Existing table files are
// replaced (the caller refuses without --force).
void InstallProgramFolder(const QString &folder);
// Creates, empty, only the table files missing from a folder that has some (each with its
// empty copy in FICHEROS when that is missing too; municipi filled), never touching a file
// that exists. Each file is built under a temporary name and moved into place, so a kill
// leaves no half-made table. Returns the file names created. Throws StoreError on failure.
QStringList InstallMissingTables(const QString &folder);
// Deletes the temporary merge files "TM_*.*" left in the folder.
void DeleteTempMergeFiles(const QString &folder);

} // namespace store
