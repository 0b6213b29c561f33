#pragma once
// LibreOffice, when installed, only converts: a legacy .dot/.doc template to .docx, a merged
// .docx to PDF. It runs headless in a profile of its own (a work folder of the run, inside the
// program folder: util/WorkFolder.h) so that a LibreOffice the user has open neither blocks it
// nor is disturbed, and in a process group of its own that never outlives the conversion, nor
// this program when it is killed.

#include <QString>

namespace docx {

// The soffice program found on the PATH, or empty.
QString SofficePath();

// Converts `source` into `outDir` as `format` ("pdf", "docx"); returns the path written.
// Throws DocumentsError: without LibreOffice the message says what to install; a failed
// conversion names the file.
QString ConvertWithLibreOffice(const QString &source, const QString &format,
                               const QString &outDir);

// Sends a PDF to the printer (empty: the default printer) through the system's print queue.
// Throws DocumentsError when it cannot.
void PrintPdf(const QString &pdf, const QString &printer);

} // namespace docx
