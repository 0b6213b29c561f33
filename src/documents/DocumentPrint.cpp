#include "documents/DocumentPrint.h"

#include "documents/DocumentsError.h"
#include "documents/DocumentsTexts.h"
#include "documents/FusionFile.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "util/Interaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

QStringList MergeFieldNames()
{
    QStringList names;
    for (const MergeField &f : documents::MergeFields())
        names << f.name;
    return names;
}

// Builds the table, checks the template, writes Fusion.txt and merges. Empty after a message.
QString MergeRows(Store &store, Interaction &ui, MergeEngine &engine, Statement &rows,
                  const QString &sourceKind, const QString &templatePath,
                  const MergeRequest &base, const MergeSettings &settings, bool warnWhenEmpty,
                  bool fusionOnly = false)
{
    using namespace documents;
    const MergeTableFile table =
        BuildMergeTable(store.db(), rows, sourceKind, store.folder(), settings);
    if (table.records == 0) {
        if (warnWhenEmpty)
            ui.warn(text::EmptySelectionTitle(), text::EmptySelection());
        return QString();
    }
    const QString fusion = QDir(store.folder()).filePath(FusionFileName());
    if (fusionOnly) {
        WriteFusionFile(table.path, fusion);
        return fusion;
    }
    const QStringList unknown = engine.unknownFields(templatePath, MergeFieldNames());
    if (!unknown.isEmpty()) {
        ui.error(text::MergeTitle(),
                 text::UnknownFields(QFileInfo(templatePath).fileName(), unknown));
        return QString();
    }
    WriteFusionFile(table.path, fusion);
    MergeRequest request = base;
    request.templatePath = templatePath;
    request.dataPath = fusion;
    if (request.documentPath.isEmpty() && request.output == MergeOutput::Preview)
        request.documentPath =
            PreviewPath(store.folder(), QFileInfo(templatePath).fileName(), settings.now);
    return engine.merge(request);
}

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

} // namespace

QString documents::TemplatePath(const QString &folder, const QString &field)
{
    QString name = field;
    name.remove(QLatin1Char('"'));
    name = QFileInfo(name.trimmed()).fileName();
    if (name.isEmpty())
        return QString();
    return QDir(folder).filePath(TemplatesFolderName() + QLatin1Char('/') + name);
}

QString documents::PreviewPath(const QString &folder, const QString &templateName,
                               const QDateTime &now)
{
    QDir dir(folder);
    dir.mkpath(DocumentsFolderName());
    dir.cd(DocumentsFolderName());
    const QString base = QFileInfo(templateName).completeBaseName() + QLatin1Char(' ') +
                         now.toString(QStringLiteral("yyyy-MM-dd HH.mm.ss"));
    QString path = dir.filePath(base + QStringLiteral(".docx"));
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = dir.filePath(base + QStringLiteral(" (%1).docx").arg(n));
    return path;
}

QString documents::PrintModel(Store &store, Interaction &ui, MergeEngine &engine,
                              const ModelRequest &request)
{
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
        if (CountMembers(store.db(), filter) == 0) {
            ui.warn(text::EmptySelectionTitle(), text::EmptySelection());
            return QString();
        }
        Statement rows = SelectMembers(store.db(), filter, MemberOrder::Key);
        MergeRequest base;
        base.output = request.output;
        base.documentPath = request.documentPath;
        base.printer = request.printer;
        return MergeRows(store, ui, engine, rows, SourceResult(), templatePath, base,
                         request.settings, true, request.fusionOnly);
    });
}

QString documents::PrintIndividual(Store &store, Interaction &ui, MergeEngine &engine,
                                   const QString &sourceKind, qint64 ordencarga, int numsorteo,
                                   const QString &templateField, const QString &documentPath,
                                   const MergeSettings &settings)
{
    return Guarded(ui, [&]() -> QString {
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
        return MergeRows(store, ui, engine, rows, sourceKind, templatePath, base, settings,
                         false);
    });
}
