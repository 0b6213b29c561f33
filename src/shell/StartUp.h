#pragma once
// Opening and closing the program folder as the program starts and ends: the sharing setting,
// the store, the left-over merge files "TM_*.*" (removed whatever happens), the work a killed
// program left pending (a census load or a draw committed but not finished) and the
// requirement defaults of the general data.

#include <QString>
#include <functional>
#include <memory>

class Interaction;
class Progress;
class Store;

namespace shell {

// Before the window opens. A folder that does not exist is reported. A folder without any table
// file offers, through `ui`, the preparation that `init` does (`prepareFolder`, run on Yes). A
// folder missing some table files names them and offers to create only those
// (store::InstallMissingTables). True when the folder then has every table file.
bool OfferFolderPreparation(const QString &folder, Interaction &ui,
                            const std::function<void(const QString &)> &prepareFolder);
// Deletes "TM_*.*", sets LOCAL SHARE, opens the store, finishes the pending work (telling the
// user through `ui` when given) and applies the requirement defaults (written only when they
// change something, so a read-only folder opens for reading). Throws StoreError (a folder
// without tables names the `init` command) or BdeError.
std::unique_ptr<Store> OpenProgramStore(const QString &folder, Interaction *ui = nullptr,
                                        Progress *progress = nullptr);
// Finishes what a killed program left pending, when no other program holds the folder.
// Returns true when something was finished.
bool FinishInterruptedWork(Store &store, Interaction &ui, Progress &progress);
// At the end: closes the store and deletes "TM_*.*" again.
void CloseProgramStore(Store &store);

} // namespace shell
