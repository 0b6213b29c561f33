#include "shell/StartUp.h"

#include "census/CensusLoader.h"
#include "draw/DrawBackup.h"
#include "stations/GeneralData.h"
#include "store/FolderLock.h"
#include "store/AuditLog.h"
#include "store/PendingWork.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "store/StoreTexts.h"
#include "util/Bde.h"
#include "util/Interaction.h"
#include "shell/ShellTexts.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Messages of a start without anyone to tell: dropped.
class SilentInteraction : public Interaction
{
public:
    void warn(const QString &, const QString &) override {}
    void error(const QString &, const QString &) override {}
    void info(const QString &, const QString &) override {}
    bool ask(const QString &, const QString &) override { return false; }
};

} // namespace

namespace shell {

bool OfferFolderPreparation(const QString &folder, Interaction &ui,
                            const std::function<void(const QString &)> &prepareFolder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    if (!QFileInfo(folder).isDir()) {
        ui.error(text::FolderTitle(), text::FolderMissing(shown));
        return false;
    }
    const QStringList missing = Store::missingTableFiles(folder);
    if (missing.isEmpty())
        return true;
    if (!store::HasTableFiles(folder)) {
        QString question = text::FolderWithoutTables(shown);
        if (store::IsUserDataFolder(folder))
            question = text::UserDataFolderNote(shown) + QStringLiteral("\n\n") + question;
        if (!ui.ask(text::FolderTitle(), question))
            return false;
        prepareFolder(folder);
    } else {
        if (!ui.ask(text::FolderTitle(), text::FolderMissingTables(shown, missing)))
            return false;
        const QStringList created = store::InstallMissingTables(folder);
        if (!created.isEmpty())
            store::AuditRecord(folder, ui, store::audit::FolderPrepared(),
                               {text::AuditTablesCreated(created)}, store::audit::Done());
    }
    return Store::missingTableFiles(folder).isEmpty();
}

std::unique_ptr<Store> OpenProgramStore(const QString &folder, Interaction *ui,
                                        Progress *progress)
{
    if (QDir(folder).exists())
        store::DeleteTempMergeFiles(folder);
    util::SetBdeSystemParam(QStringLiteral("\\SYSTEM\\INIT"), QStringLiteral("LOCAL SHARE"),
                            QStringLiteral("TRUE"));
    auto store = std::make_unique<Store>(folder);
    const bool catalogLost = store::CatalogLost(folder);
    store->open();
    SilentInteraction silent;
    // A catalog made again is never made silently.
    if (catalogLost)
        store::AuditCatalogRemade(folder, ui ? *ui : silent);
    NullProgress none;
    FinishInterruptedWork(*store, ui ? *ui : silent, progress ? *progress : none);
    store::AuditFlushQuietly(store->db()); // entries a killed program left queued
    stations::ApplyRequirementDefaults(store->db());
    return store;
}

bool FinishInterruptedWork(Store &store, Interaction &ui, Progress &progress)
{
    const bool pending = !store::ReadPendingWork(store.db()).empty();
    const bool leftOver =
        QFileInfo::exists(store.folder() + QLatin1Char('/') + CensusLoader::newCensusFileName());
    if (!pending && !leftOver)
        return false;
    // Another program's operation may be the one that left them: it finishes them itself.
    auto lock = FolderLock::tryTake(store.folder(), store::text::OpRecovery());
    if (!lock)
        return false;
    bool done = census::FinishCensusSwap(store);
    done = draw::FinishInterruptedDraw(store, ui, progress) || done;
    return done;
}

void CloseProgramStore(Store &store)
{
    store.close();
    store::DeleteTempMergeFiles(store.folder());
}

} // namespace shell
