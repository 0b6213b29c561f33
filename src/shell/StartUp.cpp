#include "shell/StartUp.h"

#include "stations/GeneralData.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "util/Bde.h"

#include <QDir>

namespace shell {

std::unique_ptr<Store> OpenProgramStore(const QString &folder)
{
    if (QDir(folder).exists())
        store::DeleteTempMergeFiles(folder);
    util::SetBdeSystemParam(QStringLiteral("\\SYSTEM\\INIT"), QStringLiteral("LOCAL SHARE"),
                            QStringLiteral("TRUE"));
    auto store = std::make_unique<Store>(folder);
    store->open();
    stations::ApplyRequirementDefaults(store->db());
    return store;
}

void CloseProgramStore(Store &store)
{
    store.close();
    store::DeleteTempMergeFiles(store.folder());
}

} // namespace shell
