#include "shell/StartUp.h"

#include "census/CensusLoader.h"
#include "census/CensusTexts.h"
#include "lists/ListsTexts.h"
#include "documents/DocumentPrint.h"
#include "draw/DrawBackup.h"
#include "stations/GeneralData.h"
#include "store/FolderLock.h"
#include "store/AuditLog.h"
#include "store/PendingWork.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "store/StoreTexts.h"
#include "store/TableSwap.h"
#include "util/Bde.h"
#include "util/Interaction.h"
#include "util/WorkFolder.h"
#include "util/UtilTexts.h"
#include "shell/ShellTexts.h"

#include <QDateTime>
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

// What a killed run leaves and no run still uses: partial documents in Documentos
// (util::RemoveLeftOverParts), and super-journals of the catalog ("DBTESMO.DB-mj*") a minute
// old at least (a transaction that commits now is younger) that no journal names.
void removeLeftOvers(const QString &folder)
{
    util::RemoveLeftOverParts(folder + QLatin1Char('/') + documents::DocumentsFolderName());
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDir dir(folder);
    const QFileInfoList journals =
        dir.entryInfoList({QStringLiteral("*-journal")}, QDir::Files | QDir::Hidden);
    for (const QFileInfo &f : dir.entryInfoList({Store::catalogFileName() + QStringLiteral("-mj*")},
                                                QDir::Files | QDir::Hidden)) {
        if (f.lastModified().toUTC() >= old)
            continue;
        bool named = false;
        for (const QFileInfo &j : journals) {
            QFile journal(j.absoluteFilePath());
            named = named || (journal.open(QIODevice::ReadOnly) &&
                              journal.readAll().contains(QFile::encodeName(f.fileName())));
        }
        if (!named)
            QFile::remove(f.absoluteFilePath());
    }
}

} // namespace

namespace shell {

bool OfferFolderPreparation(const QString &folder, Interaction &ui,
                            const std::function<void(const QString &)> &prepareFolder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    // A preparation that a kill interrupted is ended, or given up, before anything else.
    if (QFileInfo(folder).isDir())
        store::FinishFolderReset(folder);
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
    if (QDir(folder).exists()) {
        store::DeleteTempMergeFiles(folder);
        // Temporary work stays inside the program folder; what killed runs left is removed.
        util::SetWorkFolder(folder);
        util::RemoveLeftOverWork(folder);
        removeLeftOvers(folder);
    }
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
        QFileInfo::exists(store::NewTableFilePath(store, QStringLiteral("cinta"))) ||
        QFileInfo::exists(store::NewTableFilePath(store, QStringLiteral("cinta1")));
    if (!pending && !leftOver)
        return false;
    // Another program's operation may be the one that left them: it finishes them itself.
    auto lock = FolderLock::tryTake(store.folder(), store::text::OpRecovery());
    if (!lock)
        return false;
    // A finished load is announced, as a finished draw is.
    bool done = false;
    if (census::FinishCensusSwap(store)) {
        ui.warn(util::text::Attention(), census::text::InterruptedLoadFinished());
        done = true;
    }
    if (store::FinishTableSwap(store, store::PendingList(), QStringLiteral("cinta1"))) {
        ui.warn(util::text::Attention(), lists::text::InterruptedLoadFinished());
        done = true;
    }
    done = draw::FinishInterruptedDraw(store, ui, progress) || done;
    return done;
}

void CloseProgramStore(Store &store)
{
    store.close();
    store::DeleteTempMergeFiles(store.folder());
}

} // namespace shell
