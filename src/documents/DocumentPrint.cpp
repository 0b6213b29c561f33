/*
 * Produces merged letters from member rows or list rows. Each public print function picks a
 * template path and a row statement, writes an opening audit entry, and passes the rows to
 * MergeRows. It then records the written path as done, or an empty path as failed. MergeRows
 * builds the merge table, checks the template's fields against the known merge fields, asks about
 * missing general data, writes the Fusion file in the program folder and calls the engine. Guarded
 * turns exceptions into messages and an empty path, and Keep fills the optional result
 * out-parameter, which is cleared at the start of each call.
 */
#include "documents/DocumentPrint.h"

#include "documents/DocumentsError.h"
#include "documents/DocumentsTexts.h"
#include "documents/FusionFile.h"
#include "store/AuditLog.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "util/Interaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

// These are the names of every merge field, given to the engine so it can report template fields
// outside this set.
QStringList MergeFieldNames()
{
    QStringList names;
    for (const MergeField &f : documents::MergeFields())
        names << f.name;
    return names;
}

// Builds the table, checks the template, asks about missing general data, writes Fusion.txt
// and merges. An empty path after a message or a No.
MergeResult MergeRows(Store &store, Interaction &ui, MergeEngine &engine, Statement &rows,
                  const QString &sourceKind, const QString &templatePath,
                  const MergeRequest &base, const MergeSettings &settings, bool warnWhenEmpty,
                  bool fusionOnly = false, int draw = 1)
{
    using namespace documents;
    const MergeTableFile table =
        BuildMergeTable(store.db(), rows, sourceKind, store.folder(), settings);
    // An empty table ends the merge with an empty result. Only callers passing warnWhenEmpty show
    // a message; PrintIndividual passes false.
    if (table.records == 0) {
        if (warnWhenEmpty)
            ui.warn(text::EmptySelectionTitle(), text::EmptySelection());
        return {};
    }
    const QString fusion = QDir(store.folder()).filePath(FusionFileName());
    // With fusionOnly set, only the Fusion file is written. The template checks and the engine are
    // skipped, and the result carries the Fusion path and the record count.
    if (fusionOnly) {
        WriteFusionFile(table.path, fusion);
        return {fusion, int(table.records), 0};
    }
    // Any template field outside the merge fields stops the merge before the Fusion file is
    // written.
    const QStringList unknown = engine.unknownFields(templatePath, MergeFieldNames());
    if (!unknown.isEmpty()) {
        ui.error(text::MergeTitle(),
                 text::UnknownFields(QFileInfo(templatePath).fileName(), unknown));
        return {};
    }
    const QStringList missing =
        MissingGeneralData(table.path, engine.fieldNames(templatePath));
    // Missing general data is only a question. A No ends with an empty result, and a Yes merges
    // with those fields as they are.
    if (!missing.isEmpty() && !ui.ask(text::MergeTitle(), text::MissingGeneralData(missing)))
        return {};
    WriteFusionFile(table.path, fusion);
    MergeRequest request = base;
    request.templatePath = templatePath;
    request.dataPath = fusion;
    // Reserve draws get a title carrying the draw note; for example, Carta.docx with draw 3 gives
    // "Carta - sorteo de reservas nº 3". Draw 1 keeps the engine's default title.
    if (draw != 1)
        request.title = QFileInfo(templatePath).completeBaseName() + QStringLiteral(" - ") +
                        DrawNote(draw);
    // A preview with no path given gets a fresh, unused path in the documents folder. Printer
    // output and explicit paths are left as they are.
    if (request.documentPath.isEmpty() && request.output == MergeOutput::Preview)
        request.documentPath =
            PreviewPath(store.folder(), QFileInfo(templatePath).fileName(), settings.now, draw);
    return engine.merge(request);
}

// This runs work and returns its path. A DocumentsError shows its message under the merge title,
// and any other std::exception goes to ShowError; both end with an empty string. Exceptions not
// derived from std::exception are not caught.
template <typename F> QString Guarded(Interaction &ui, F &&work)
{
    try {
        return work();
    } catch (const DocumentsError &e) {
        ui.error(documents::text::MergeTitle(), e.message());
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
    }
    return QString();
}

// A null out-pointer is allowed, and then the result is simply not kept.
void Keep(MergeResult *out, const MergeResult &result)
{
    if (out)
        *out = result;
}

} // namespace

QString documents::IndividualPrintPreset(const QString &sourceKind)
{
    // Result rows get no preset template, and every other source presets the claim template.
    return sourceKind == SourceResult() ? QString() : ClaimTemplate();
}

// Double quotes and surrounding blanks are removed and only the file name is kept, so the field
// can only name a file inside the templates folder. For example, "\"otra/Carta.docx \"" gives
// templates-folder/Carta.docx, and a field that ends up empty gives an empty path.
QString documents::TemplatePath(const QString &folder, const QString &field)
{
    QString name = field;
    name.remove(QLatin1Char('"'));
    name = QFileInfo(name.trimmed()).fileName();
    if (name.isEmpty())
        return QString();
    return QDir(folder).filePath(TemplatesFolderName() + QLatin1Char('/') + name);
}

QString documents::DrawNote(int draw)
{
    // Draw 1 is the main draw and has no note. Any other number is described as a reserve draw.
    return draw == 1 ? QString() : QStringLiteral("sorteo de reservas nº %1").arg(draw);
}

// This creates the documents folder if needed. The file name is built from the template's base
// name, the draw note for draws other than 1, and the time as yyyy-MM-dd HH.mm.ss. If that file
// exists, " (2)", " (3)" and so on are tried until a free name is found.
QString documents::PreviewPath(const QString &folder, const QString &templateName,
                               const QDateTime &now, int draw)
{
    QDir dir(folder);
    dir.mkpath(DocumentsFolderName());
    dir.cd(DocumentsFolderName());
    QString base = QFileInfo(templateName).completeBaseName();
    if (draw != 1)
        base += QStringLiteral(" - ") + DrawNote(draw);
    base += QLatin1Char(' ') + now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString path = dir.filePath(base + QStringLiteral(".docx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QStringLiteral(" (%1).docx").arg(n));
    return path;
}

namespace {

// The lines of the operation log for a letter of models 1 to 3.
QStringList auditLines(int model, const QString &templatePath, const MemberFilter &f,
                       qint64 count, const QString &written)
{
    // pv 1 means presidents, pv 2 means members, and any other value means all roles.
    const QString pv = f.pv == 1   ? QStringLiteral("presidentes")
                       : f.pv == 2 ? QStringLiteral("vocales")
                                   : QStringLiteral("todos");
    QString selection = QStringLiteral("sorteo %1, distritos %2 a %3, secciones %4 a %5, "
                                       "cargos: %6")
                            .arg(f.numsorteo)
                            .arg(f.dt1)
                            .arg(f.dt2)
                            .arg(f.sec1.trimmed(), f.sec2.trimmed(), pv);
    // The substitution date range is logged only when the selection is limited to substitutions.
    if (f.onlySubstitutions)
        selection += QStringLiteral(", sustituciones del %1 al %2")
                         .arg(f.substFrom.toString(QStringLiteral("dd/MM/yyyy")),
                              f.substTo.toString(QStringLiteral("dd/MM/yyyy")));
    return {store::audit::Field(QStringLiteral("modelo"), QString::number(model)),
            store::audit::Field(QStringLiteral("plantilla"), QFileInfo(templatePath).fileName()),
            store::audit::Field(QStringLiteral("selección"), selection),
            store::audit::Field(QStringLiteral("personas"), QString::number(count)),
            store::audit::Field(QStringLiteral("documento"), QDir::toNativeSeparators(written))};
}

} // namespace

// Model 3 takes its template from the request's field, and that file must exist. Models 1 and 2
// use fixed templates with no existence check here. The role filter is forced on, and the members
// are counted first, so an empty selection warns before any audit entry is written.
QString documents::PrintModel(Store &store, Interaction &ui, MergeEngine &engine,
                              const ModelRequest &request, MergeResult *result)
{
    // The result is cleared first, so an early return or a caught exception leaves the caller an
    // empty result.
    Keep(result, {});
    return Guarded(ui, [&]() -> QString {
        QString templatePath;
        if (request.model == 3) {
            templatePath = TemplatePath(store.folder(), request.templateField);
            if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile()) {
                ui.warn(text::TemplateMissingTitle(), text::TemplateMissing());
                return QString();
            }
        } else {
            templatePath = TemplatePath(store.folder(), request.model == 1 ? AppointmentTemplate()
                                                                           : JudgeTemplate());
        }
        MemberFilter filter = request.filter;
        filter.applyRole = true;
        const qint64 count = CountMembers(store.db(), filter);
        if (count == 0) {
            ui.warn(text::EmptySelectionTitle(), text::EmptySelection());
            return QString();
        }
        Statement rows = SelectMembers(store.db(), filter, MemberOrder::Key);
        MergeRequest base;
        base.output = request.output;
        base.documentPath = request.documentPath;
        base.printer = request.printer;
        // The opening audit entry carries the requested document path. The closing entry below
        // carries the path actually written, or an empty one on failure.
        store::AuditBegin(store.folder(), store::audit::Document(),
                          auditLines(request.model, templatePath, filter, count,
                                     request.documentPath));
        // The draw number is passed on so that reserve draws get their note in the title and in
        // the preview name.
        const MergeResult merged = MergeRows(store, ui, engine, rows, SourceResult(),
                                             templatePath, base, request.settings, true,
                                             request.fusionOnly, filter.numsorteo);
        Keep(result, merged);
        const QString written = merged.path;
        store::AuditRecord(store.folder(), ui, store::audit::Document(),
                           auditLines(request.model, templatePath, filter, count, written),
                           written.isEmpty() ? store::audit::Failed() : store::audit::Done());
        return written;
    });
}

// This prints one person's letter, always as a preview. For result rows, the member is chosen by
// load order and draw; otherwise the row comes from cinta for SourceCinta and from cinta1 for any
// other kind.
QString documents::PrintIndividual(Store &store, Interaction &ui, MergeEngine &engine,
                                   const QString &sourceKind, qint64 ordencarga, int numsorteo,
                                   const QString &templateField, const QString &documentPath,
                                   const MergeSettings &settings, MergeResult *result)
{
    Keep(result, {});
    return Guarded(ui, [&]() -> QString {
        // The template comes from a field and may name no file, in which case the call warns and
        // stops before any audit entry.
        const QString templatePath = TemplatePath(store.folder(), templateField);
        if (templatePath.isEmpty() || !QFileInfo(templatePath).isFile()) {
            ui.warn(text::TemplateMissingTitle(), text::TemplateMissing());
            return QString();
        }
        Statement rows;
        if (sourceKind == SourceResult()) {
            rows = SelectMember(store.db(), ordencarga, numsorteo);
        } else {
            const QString table = sourceKind == SourceCinta() ? QStringLiteral("cinta")
                                                              : QStringLiteral("cinta1");
            rows = store.db().prepare(QStringLiteral("SELECT * FROM ") + table +
                                      QStringLiteral(" WHERE ordencarga=:ordencarga"));
            rows.bind(QStringLiteral("ordencarga"), ordencarga);
        }
        MergeRequest base;
        base.output = MergeOutput::Preview;
        base.documentPath = documentPath;
        // The audit lines are built twice: once with the requested path at the start, and once
        // with the written path at the end.
        const auto lines = [&](const QString &document) {
            return QStringList{
                store::audit::Field(QStringLiteral("modelo"), QStringLiteral("individual")),
                store::audit::Field(QStringLiteral("plantilla"),
                                    QFileInfo(templatePath).fileName()),
                store::audit::Field(QStringLiteral("persona"),
                                    QStringLiteral("%1, orden de carga %2, sorteo %3")
                                        .arg(SourceDescription(sourceKind))
                                        .arg(ordencarga)
                                        .arg(numsorteo)),
                store::audit::Field(QStringLiteral("documento"),
                                    QDir::toNativeSeparators(document))};
        };
        store::AuditBegin(store.folder(), store::audit::Document(), lines(documentPath));
        // Only result rows belong to a draw. List rows use 1, so they get no draw note in the
        // title or the file name.
        const int draw = sourceKind == SourceResult() ? numsorteo : 1;
        const MergeResult merged = MergeRows(store, ui, engine, rows, sourceKind, templatePath,
                                             base, settings, false, false, draw);
        Keep(result, merged);
        const QString written = merged.path;
        store::AuditRecord(store.folder(), ui, store::audit::Document(), lines(written),
                           written.isEmpty() ? store::audit::Failed() : store::audit::Done());
        return written;
    });
}

// destination is an audit field that is already formatted and is appended as it is. CmdReport
// passes the documento field holding the PDF path.
QStringList documents::AuditReportLines(const MemberFilter &filter, qint64 members,
                                        const QString &destination)
{
    return {store::audit::Field(QStringLiteral("modelo"), QStringLiteral("N.2 (composición)")),
            store::audit::Field(QStringLiteral("selección"),
                                QStringLiteral("sorteo %1, distritos %2 a %3, secciones %4 a %5")
                                    .arg(filter.numsorteo)
                                    .arg(filter.dt1)
                                    .arg(filter.dt2)
                                    .arg(filter.sec1.trimmed(), filter.sec2.trimmed())),
            store::audit::Field(QStringLiteral("miembros"), QString::number(members)),
            destination};
}
