#pragma once
// The merge step behind one interface: a letter template, the merge data file (Fusion.txt)
// and the output (a merged document to review, or the printer). The .docx engine of docx/
// serves it on every platform; another backend (a word processor driven from outside) can take
// its place without touching the callers.

#include <QString>
#include <QStringList>

enum class MergeOutput
{
    Preview, // the merged document is written to `documentPath` for the user to open
    Print    // the merged document is printed on `printer`
};

struct MergeRequest
{
    QString templatePath;
    QString dataPath; // Fusion.txt
    MergeOutput output = MergeOutput::Preview;
    // Where the merged document is written: a .docx, or a .pdf to convert it to. For Print an
    // empty path means a temporary file.
    QString documentPath;
    QString printer; // Print: the printer's name; empty for the default printer
    // The merged document's title (its properties, and the title of a PDF made from it);
    // empty: none.
    QString title;
};

// What a merge wrote: the document, its letters (one per merge record) and its pages (counted
// in a PDF; for a .docx the pages of one letter's explicit page breaks times the letters, as
// the text flows in the word processor may add more).
struct MergeResult
{
    QString path;
    int letters = 0;
    int pages = 0;
};

class MergeEngine
{
public:
    virtual ~MergeEngine() = default;
    // Merge field names of the template that the data file lacks (compared without regard to
    // case), each once, in the order they first appear. Throws DocumentsError when the
    // template cannot be read.
    virtual QStringList unknownFields(const QString &templatePath,
                                      const QStringList &dataFields) = 0;
    // The merge field names the template uses (nested ones included), each once, in the order
    // they first appear. Throws DocumentsError when the template cannot be read.
    virtual QStringList fieldNames(const QString &templatePath) = 0;
    // Runs the merge. Throws DocumentsError with the Spanish message of what failed.
    virtual MergeResult merge(const MergeRequest &request) = 0;
};
