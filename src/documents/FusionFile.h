#pragma once
// The merge data file "Fusion.txt" in the program folder: Windows-1252 bytes, lines separated
// by CR LF with no line end after the last one; line 1 the field names of the merge table in
// order, each in double quotes and separated by commas (full stops removed, blanks made
// underscores); then one line per merge record, every value in double quotes with the double
// quotes inside it removed, empty values as "". Nothing else is escaped.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct MergeData
{
    QStringList fields;
    QList<QStringList> records;
};

namespace documents {

inline QString FusionFileName() { return QStringLiteral("Fusion.txt"); }

// Writes the file from the merge table at `mergeTablePath`, replacing it whole (a new file
// takes the place of the old one only when it is complete). Throws DocumentsError with the
// Spanish message naming the file when it cannot be written; the old file then stays as it was
// and nothing may be merged from it.
void WriteFusionFile(const QString &mergeTablePath, const QString &fusionPath);

// Reads a file written as above. When `keep` names fields (without regard to case), only their
// values are kept and the others read as empty (a large file then takes little memory).
// Throws DocumentsError when it is missing or not of that form.
MergeData ReadFusionFile(const QString &fusionPath, const QStringList &keep = {});

} // namespace documents
