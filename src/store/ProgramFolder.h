#pragma once
// The program folder: where it is, whether it holds the tables, and its installation (the
// `init` step: every table file empty, the same files in FICHEROS, WTextos, municipi filled).

#include <QString>
#include <functional>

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
// Creates the folder and its contents. Existing table files are replaced (the caller refuses
// without --force, and holds the folder's lock when it has tables). All or nothing: the new
// files are made in "PREPARACION_NUEVA" inside the folder (`prepareUser` runs on its new
// "USUARIO.DB", to set the key), a mark then commits them, and each is moved over the old one
// by a rename, "USUARIO.DB" last, so the old key guards the folder until the new one does. A
// kill before the mark leaves the folder as it was; after it, FinishFolderReset() ends the
// move at the next start. Throws StoreError on failure (nothing replaced before the mark).
void InstallProgramFolder(const QString &folder,
                          const std::function<void(const QString &)> &prepareUser = {});
// At a start, before the folder is used: ends the move of a preparation that was committed,
// or removes one that was not, unless another program holds the folder. True when it ended one.
bool FinishFolderReset(const QString &folder);
// Creates, empty, only the table files missing from a folder that has some (each with its
// empty copy in FICHEROS when that is missing too; municipi filled), never touching a file
// that exists. Each file is built under a temporary name and moved into place, so a kill
// leaves no half-made table. Returns the file names created. Throws StoreError on failure.
QStringList InstallMissingTables(const QString &folder);
// Deletes the temporary merge files "TM_*.*" left in the folder.
void DeleteTempMergeFiles(const QString &folder);

} // namespace store
