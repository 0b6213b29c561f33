#include "docx/DocxMergeEngine.h"

#include "docx/DocxMerge.h"
#include "docx/DocxPackage.h"
#include "docx/LibreOffice.h"
#include "documents/DocumentsError.h"
#include "documents/DocumentsTexts.h"
#include "documents/FusionFile.h"
#include "util/WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

bool IsLegacy(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("dot") || suffix == QLatin1String("doc");
}

} // namespace

DocxPackage DocxMergeEngine::load(const QString &templatePath, const QString &dataPath)
{
    if (!QFileInfo(templatePath).isFile())
        throw DocumentsError(documents::text::MergeTemplateNotFound());
    QString path = templatePath;
    const std::unique_ptr<QTemporaryDir> converted = util::MakeWorkDir();
    if (IsLegacy(templatePath))
        path = docx::ConvertWithLibreOffice(templatePath, QStringLiteral("docx"), converted->path());
    try {
        return DocxPackage::read(path);
    } catch (const DocumentsError &) {
        if (dataPath.isEmpty())
            throw DocumentsError(documents::text::TemplateDamaged(templatePath));
        throw DocumentsError(documents::text::MergeDamaged(templatePath, dataPath));
    }
}

QStringList DocxMergeEngine::unknownFields(const QString &templatePath,
                                           const QStringList &dataFields)
{
    const DocxPackage package = load(templatePath, QString());
    QStringList unknown;
    for (const QString &name : docx::TemplateFieldNames(package, templatePath)) {
        bool found = false;
        for (const QString &f : dataFields)
            found = found || f.compare(name, Qt::CaseInsensitive) == 0;
        if (!found)
            unknown << name;
    }
    return unknown;
}

QString DocxMergeEngine::merge(const MergeRequest &request)
{
    const DocxPackage templ = load(request.templatePath, request.dataPath);
    MergeData data;
    try {
        data = documents::ReadFusionFile(request.dataPath,
                                         docx::TemplateFieldNames(templ, request.templatePath));
    } catch (const DocumentsError &) {
        throw DocumentsError(documents::text::MergeDamaged(request.templatePath, request.dataPath));
    }
    // document.xml, the merged .docx and the PDF hold the members' data: work of this run,
    // inside the program folder.
    const std::unique_ptr<QTemporaryDir> workDir = util::MakeWorkDir();
    QTemporaryDir &work = *workDir;
    if (!work.isValid())
        throw DocumentsError(documents::text::OutputNotWritable(work.path(), work.errorString()));
    const bool wantsPdf = request.documentPath.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    const bool direct = !wantsPdf && request.output == MergeOutput::Preview;
    const QString docxPath =
        direct ? request.documentPath
               : QDir(work.path()).filePath(
                     (request.documentPath.isEmpty()
                          ? QStringLiteral("documento")
                          : QFileInfo(request.documentPath).completeBaseName()) +
                     QStringLiteral(".docx"));
    const DocxPackage merged = docx::MergeTemplate(templ, request.templatePath, data,
                                                   QDir(work.path()).filePath("document.xml"));
    merged.write(docxPath);
    if (direct)
        return docxPath;

    const QString pdf = docx::ConvertWithLibreOffice(docxPath, QStringLiteral("pdf"), work.path());
    QString kept = pdf;
    if (wantsPdf) {
        const QString part = util::PartFileName(request.documentPath);
        QFile::remove(part);
        if (!QFile::copy(pdf, part) ||
            std::rename(QFile::encodeName(part).constData(),
                        QFile::encodeName(request.documentPath).constData()) != 0) {
            QFile::remove(part);
            throw DocumentsError(documents::text::OutputNotWritable(
                request.documentPath, QStringLiteral("no se puede escribir el fichero")));
        }
        kept = request.documentPath;
    }
    if (request.output == MergeOutput::Print)
        docx::PrintPdf(kept, request.printer);
    return kept;
}
