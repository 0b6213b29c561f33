/*
 * Carries out a mail merge with the program's own .docx code. It loads a template, and a .dot or
 * .doc is first turned into .docx by LibreOffice in a work folder. It reads the data file against
 * the template's field names and merges every record into one .docx. Unless a .docx preview was
 * asked for, it converts that .docx to PDF, puts the PDF at the requested path or leaves it in the
 * work folder, and may print it. Read failures come back as DocumentsError with a message naming
 * the template and, when one is given, the data file.
 */
#include "docx/DocxMergeEngine.h"

#include "docx/DocxMerge.h"
#include "docx/DocxPackage.h"
#include "docx/LibreOffice.h"
#include "documents/DocumentsError.h"
#include "documents/DocumentsTexts.h"
#include "documents/FusionFile.h"
#include "util/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Only the lower-cased suffix decides, so "CARTA.DOC" counts as legacy while a .docx or .dotx does
// not.
bool IsLegacy(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("dot") || suffix == QLatin1String("doc");
}

// Pages of one letter: one more than the explicit page breaks of the template's body.
int PagesPerLetter(const DocxPackage &templ)
{
    // Matches a run break of type page or a paragraph set to start a new page. Breaks from section
    // changes or from text overflowing a page are not counted, so the result is an estimate.
    static const QRegularExpression pageBreak(
        QStringLiteral("<w:br\\b[^>]*w:type=\"page\"|<w:pageBreakBefore\\b"));
    const QString body = QString::fromUtf8(templ.part(QStringLiteral("word/document.xml")));
    // Example: a body with one page break, like the appointment letter and its acknowledgement,
    // gives 2 pages per letter, and 10 letters are then reported as 20 pages until a PDF count
    // replaces that figure.
    return 1 + int(body.count(pageBreak));
}

// Pages of a PDF file: its page objects.
int PdfPages(const QString &path)
{
    QFile file(path);
    // An unreadable file yields 0, which merge treats as no count.
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // The lookahead keeps "/Type /Pages", the page tree node, from counting, while "/Type/Page"
    // counts. Latin-1 maps each byte to one character, so binary streams cannot upset the
    // decoding.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

} // namespace

QStringList DocxMergeEngine::fieldNames(const QString &templatePath)
{
    return docx::TemplateFieldNames(load(templatePath, QString()), templatePath);
}

DocxPackage DocxMergeEngine::load(const QString &templatePath, const QString &dataPath)
{
    if (!QFileInfo(templatePath).isFile())
        throw DocumentsError(documents::text::MergeTemplateNotFound());
    QString path = templatePath;
    // The converted copy lives in this work folder, which is deleted when load returns. read takes
    // every part into memory first, so the returned package does not depend on that folder.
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
        // Names match regardless of case. An empty data list makes every template field unknown.
        for (const QString &f : dataFields)
            found = found || f.compare(name, Qt::CaseInsensitive) == 0;
        if (!found)
            unknown << name;
    }
    return unknown;
}

MergeResult DocxMergeEngine::merge(const MergeRequest &request)
{
    const DocxPackage templ = load(request.templatePath, request.dataPath);
    MergeData data;
    try {
        // The template's field names go to the reader with the data path. Any DocumentsError it
        // throws is replaced by the message naming both files.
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
    // A .docx preview is written straight to documentPath with no LibreOffice step. A .pdf target,
    // or any other output, is built in the work folder.
    const bool direct = !wantsPdf && request.output == MergeOutput::Preview;
    // Example: documentPath "cartas.final.pdf" gives "cartas.final.docx" in the work folder, and
    // an empty documentPath gives "documento.docx".
    const QString docxPath =
        direct ? request.documentPath
               : QDir(work.path()).filePath(
                     (request.documentPath.isEmpty()
                          ? QStringLiteral("documento")
                          : QFileInfo(request.documentPath).completeBaseName()) +
                     QStringLiteral(".docx"));
    DocxPackage merged = docx::MergeTemplate(templ, request.templatePath, data,
                                             QDir(work.path()).filePath("document.xml"));
    if (!request.title.isEmpty())
        docx::SetDocumentTitle(merged, request.title);
    merged.write(docxPath);
    MergeResult result;
    result.letters = int(data.records.size());
    // Estimate from the template's page breaks. It is replaced further down by the real PDF page
    // count when a PDF is made.
    result.pages = result.letters * PagesPerLetter(templ);
    result.path = docxPath;
    if (direct)
        return result;

    const QString pdf = docx::ConvertWithLibreOffice(docxPath, QStringLiteral("pdf"), work.path());
    QString kept = pdf;
    if (wantsPdf) {
        const QString part = util::PartFileName(request.documentPath);
        // QFile::copy does not overwrite, so a leftover file of that name is removed first. The
        // rename then puts the copy in place of the target in one step, and the partial file is
        // removed if either step fails.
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
    // Printing uses the copied file when a PDF path was asked for, and otherwise the PDF left in
    // the work folder.
    if (request.output == MergeOutput::Print)
        docx::PrintPdf(kept, request.printer);
    result.path = kept;
    // A count of 0, from an unreadable file or no page objects found, keeps the template-based
    // estimate.
    if (const int pages = PdfPages(kept); pages > 0)
        result.pages = pages;
    return result;
}
