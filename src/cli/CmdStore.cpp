// Commands on the program folder itself: init, status, general, maintain.
#include "cli/Commands.h"

#include "cli/Cli.h"
#include "docx/DocxTemplates.h"
#include "documents/DocumentPrint.h"
#include "shell/AccessKey.h"
#include "shell/GeneralDataSave.h"
#include "shell/Manual.h"
#include "shell/ShellTexts.h"
#include "store/Maintenance.h"
#include "store/StoreTexts.h"
#include "stations/GeneralData.h"
#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/ErrorText.h"
#include "store/FolderLock.h"
#include "shell/StartUp.h"
#include "store/FieldValue.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Store.h"

#include <QDir>

void cli::PrepareProgramFolder(const QString &folder, bool replaced)
{
    PrepareProgramFolder(folder, std::nullopt, replaced);
}

void cli::PrepareProgramFolder(const QString &folder, const std::optional<QString> &key,
                               bool replaced)
{
    store::InstallProgramFolder(folder, [&key](const QString &usuario) {
        if (!key)
            return;
        Database db;
        db.openExisting(usuario);
        AccessKey(db).putKey(*key);
    });
    docx::WriteDefaultTemplates(QDir(folder).filePath(documents::TemplatesFolderName()));
    // The manual beside the tables, for F1 (a program without its manual still prepares).
    shell::InstallManual(folder);
    store::AuditRecordOrThrow(folder, store::audit::FolderPrepared(),
                              {replaced ? shell::text::AuditTablesReplaced()
                                        : shell::text::AuditTablesNew()},
                              store::audit::Done());
}

namespace {

// `init --key` on a prepared folder: the key is set, or changed after the current one is
// given; nothing else of the folder changes.
int setKeyOfPreparedFolder(CliContext &ctx)
{
    if (const int refused = cli::CheckAccess(ctx))
        return refused;
    Database access;
    bool had = false;
    try {
        shell::OpenAccessTable(access, ctx.folder);
        had = AccessKey(access).hasKey();
    } catch (const std::exception &e) {
        ctx.err << store::ErrorText(e) << "\n";
        return 1;
    }
    access.close();
    // SORTEO_MESAS_CLAVE gave the current key: the new one comes from its own variable.
    if (had)
        ctx.envKey.reset();
    QString key;
    if (const int refused = cli::NewKeyFromUser(ctx, &key))
        return refused;
    auto store = ctx.openStore();
    if (!store)
        return 1;
    AccessKey(store->db()).setKey(key);
    ctx.err << (had ? shell::text::KeyChanged() : shell::text::KeyStored()) << "\n";
    return 0;
}

} // namespace

int cli::CmdInit(CliContext &ctx)
{
    bool force = false;
    bool withKey = false;
    for (const QString &a : ctx.args) {
        if (a == QLatin1String("--force"))
            force = true;
        else if (a == QLatin1String("--key"))
            withKey = true;
        else
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA init: ") + a);
    }
    const QString folder = QDir::toNativeSeparators(ctx.folder);
    const bool prepared = store::HasTableFiles(ctx.folder);
    if (prepared && !force && withKey)
        return setKeyOfPreparedFolder(ctx);
    if (prepared && !force) {
        ctx.err
            << "LA CARPETA " << folder
            << " YA TIENE TABLAS DEL PROGRAMA. No se ha cambiado nada.\n"
               "Para sustituirlas por tablas vacías (se pierden sus datos) use: init --force\n"
               "Para poner o cambiar solo la clave de acceso use: init --key\n";
        return 1;
    }
    // Replacing the tables of a folder that has a key needs that key: otherwise anybody
    // could empty the folder, or put a key of his own on it.
    if (prepared) {
        if (const int refused = CheckAccess(ctx))
            return refused;
    }
    std::optional<QString> key;
    if (withKey) {
        QString typed;
        if (const int refused = NewKeyFromUser(ctx, &typed))
            return refused;
        key = typed;
    }
    if (store::IsUserDataFolder(ctx.folder))
        ctx.out << shell::text::UserDataFolderNote(folder) << "\n";
    if (prepared) {
        // What a killed program left pending belongs to the old tables: it is finished first
        // (a folder too damaged to open is replaced all the same).
        try {
            auto old = shell::OpenProgramStore(ctx.folder);
            old->close();
        } catch (const std::exception &) {
        }
    }
    // No operation may run while the tables are replaced: refused, naming what runs.
    if (!QDir().mkpath(ctx.folder)) {
        ctx.err << "NO SE PUEDE CREAR LA CARPETA " << folder << "\n";
        return 1;
    }
    const FolderLock lock(ctx.folder, store::text::OpPrepareFolder());
    PrepareProgramFolder(ctx.folder, key, prepared);
    Store store(ctx.folder);
    store.open();
    // The general data starts with its legal values (ages 18 to 70, no CERE voters drawn).
    stations::ApplyRequirementDefaults(store.db());
    if (key) {
        store::AuditRecord(store.db(), ctx.ui, store::audit::KeyChange(),
                           {shell::text::AuditKeySet()}, store::audit::Done());
        ctx.err << shell::text::KeyStored() << "\n";
    }
    ctx.out << "Carpeta del programa preparada: " << folder << "\n"
            << "  " << store::AllTables().size() << " tablas y sus copias vacías en FICHEROS\n"
            << "  municipi: " << store.count(QStringLiteral("municipi"))
            << " municipios y países\n"
            << "  plantillas de cartas en " << documents::TemplatesFolderName() << "\n";
    return 0;
}

int cli::CmdStatus(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usage(QStringLiteral("status NO ADMITE ARGUMENTOS"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    ctx.out << "Carpeta del programa: " << QDir::toNativeSeparators(ctx.folder) << "\n";
    for (const TableDef &t : store::AllTables())
        ctx.out << "  " << t.fileName().leftJustified(14) << store->count(t.name) << " filas\n";
    return 0;
}

int cli::CmdGeneral(CliContext &ctx)
{
    const TableDef &t = store::Table(QStringLiteral("miembros"));
    QVariantMap values;
    for (const QString &a : ctx.args) {
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (eq <= 0)
            return ctx.usage(QStringLiteral("SE ESPERABA CAMPO=VALOR: ") + a);
        const FieldDef *f = t.field(a.left(eq).trimmed());
        if (!f)
            return ctx.usage(QStringLiteral("CAMPO DESCONOCIDO: ") + a.left(eq));
        // The rules and the normalisation of the general-data page; nothing is written
        // unless every value passes.
        QString error;
        const QVariant v = GeneralData::ValueFromText(f->name, a.mid(eq + 1), &error);
        if (!error.isEmpty())
            return ctx.usage(error);
        values.insert(f->name, v);
    }
    auto store = ctx.openStore();
    if (!store)
        return 1;
    // The page's road: the rules across fields (exit 2), the question before changing the
    // data of draws made (Yes only with --yes), the folder taken.
    if (!values.isEmpty()) {
        switch (shell::SaveGeneralData(*store, ctx.ui, values)) {
        case GeneralSaveOutcome::Saved:
            break;
        case GeneralSaveOutcome::Invalid:
            return 2;
        case GeneralSaveOutcome::Declined:
        case GeneralSaveOutcome::Failed:
            return 1;
        }
    }
    const QVariantMap record = stations::ReadGeneralData(store->db());
    for (const FieldDef &f : t.fields)
        ctx.out << f.name << "=" << store::FieldText(f, record.value(f.name)) << "\n";
    return 0;
}

namespace {

// Counts the errors shown, so that a step that went on after one is not reported as a
// clean run.
class CountingInteraction : public Interaction
{
public:
    explicit CountingInteraction(Interaction &ui) : m_ui(ui) {}
    int errors = 0;
    void warn(const QString &title, const QString &text) override { m_ui.warn(title, text); }
    void error(const QString &title, const QString &text) override
    {
        ++errors;
        m_ui.error(title, text);
    }
    void info(const QString &title, const QString &text) override { m_ui.info(title, text); }
    bool ask(const QString &title, const QString &text) override { return m_ui.ask(title, text); }

private:
    Interaction &m_ui;
};

} // namespace

int cli::CmdMaintain(CliContext &ctx)
{
    if (!ctx.args.isEmpty())
        return ctx.usage(QStringLiteral("maintain NO ADMITE ARGUMENTOS"));
    Store::requireTables(ctx.folder);
    CountingInteraction ui(ctx.ui);
    CliProgress progress(ctx.err);
    store::RunMaintenance(ctx.folder, ui, progress);
    progress.hide();
    ctx.out << store::text::MaintenanceDone() << "\n";
    return ui.errors == 0 ? 0 : 1;
}
