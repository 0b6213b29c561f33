#pragma once
// The merge record: one flat record of 90 texts per person, the vocabulary of the letter
// templates (field names such as NOMBREYAPELLIDOS, AÑO, DNI_4DIGITOS). BuildMergeTable reads
// person rows (members of `result`, voters of `cinta` or list entries of `cinta1`), completes
// them with the general data and the names of `municipi`, and appends one record per row to a
// new merge table "TM_<hex>.MES" in the program folder (an SQLite file holding the table `tm`
// with the 90 fields, each cut to its width, in the order of the rows).
//
// A row without birth date leaves FECHANACIMIENTO, EDAD and EDADL empty (a letter never shows
// 30/12/1899 and an age counted from it).

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Database;
class Statement;

struct MergeField
{
    QString name;
    int width;
};

// What varies from one build to the next: the clock and the masking of identity numbers
// (tests fix both).
struct MergeSettings
{
    QDateTime now = QDateTime::currentDateTime();
    // MaskIdentifier(kind, identifier, 4) by default.
    std::function<QString(const QString &kind, const QString &identifier)> mask;
};

// A merge field that comes from the general data, and the words that name it to the user.
struct GeneralMergeField
{
    QString field;
    QString words;
};

struct MergeTableFile
{
    QString path; // full path of the "TM_<hex>.MES" file
    qint64 records = 0;
};

namespace documents {

// Source kinds: the selector texts of the person rows.
inline QString SourceResult() { return QStringLiteral("QRESULT"); }
inline QString SourceCinta() { return QStringLiteral("QCINTA"); }
inline QString SourceCinta1() { return QStringLiteral("QCINTA1"); } // any other text is a list
// What a source kind is, in the words of the user ("miembro de un sorteo" for QRESULT).
inline QString SourceDescription(const QString &kind)
{
    if (kind == SourceResult())
        return QStringLiteral("miembro de un sorteo");
    if (kind == SourceCinta())
        return QStringLiteral("elector del censo");
    return QStringLiteral("elector de las listas");
}

// The 90 fields in table order with their widths.
const QList<MergeField> &MergeFields();

// Builds the merge table from every row of `rows` (a statement over one person table whose
// column names are the table's field names; it is stepped to its end). `db` is the store's
// connection (general data and `municipi`); the merge table is created in `folder`.
// Store errors throw StoreError.
MergeTableFile BuildMergeTable(Database &db, Statement &rows, const QString &sourceKind,
                               const QString &folder, const MergeSettings &settings = {});

// The records of a merge table, in order, each with the 90 values.
QList<QStringList> ReadMergeTable(const QString &path);

// The merge fields that come from the general data (the same in every record), with the words
// that name them to the user ("nombre del alcalde").
const QList<GeneralMergeField> &GeneralMergeFields();

// Of the merge fields `used` by a template (any case), the words of those from the general
// data that are empty in the merge table at `path` (and so in all of its records), in the
// order of GeneralMergeFields. Empty when the table has no record.
QStringList MissingGeneralData(const QString &path, const QStringList &used);

} // namespace documents
