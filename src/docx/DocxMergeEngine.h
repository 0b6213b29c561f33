#pragma once
// The merge step on the program's own .docx engine (DocxMerge): reads the merge data file,
// merges the template into one .docx and, for a PDF or the printer, converts it with
// LibreOffice. A legacy .dot/.doc template is converted to .docx with LibreOffice first.

#include "documents/MergeEngine.h"

class DocxPackage;

class DocxMergeEngine : public MergeEngine
{
public:
    QStringList unknownFields(const QString &templatePath,
                              const QStringList &dataFields) override;
    QStringList fieldNames(const QString &templatePath) override;
    MergeResult merge(const MergeRequest &request) override;

private:
    DocxPackage load(const QString &templatePath, const QString &dataPath);
};
