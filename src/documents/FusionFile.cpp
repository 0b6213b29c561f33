/*
 * Turns the merge table (table tm of the file built by BuildMergeTable) into Fusion.txt and reads
 * such a file back into fields and records. Writing takes the header from the MergeFields names,
 * then each tm row in rowid order, every value quoted with its inner quotes dropped and everything
 * encoded as Windows-1252. Reading decodes the file, splits it on CR LF, parses each line with
 * SplitLine and checks every record against the header's field count. No escaping is used, so
 * dropping the quotes on write is what lets SplitLine take a value simply from one quote to the
 * next.
 */
#include "documents/FusionFile.h"

#include "documents/DocumentsError.h"
#include "documents/DocumentsTexts.h"
#include "documents/MergeRecord.h"
#include "store/Database.h"
#include "util/Cp1252.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Quotes inside the value are dropped, not escaped: Calle "Mayor" is written as "Calle Mayor".
void AppendQuoted(QString &line, const QString &value)
{
    line += QLatin1Char('"');
    for (QChar c : value) {
        if (c != QLatin1Char('"'))
            line += c;
    }
    line += QLatin1Char('"');
}

// In this file it only writes the header line. For example {"DNI", "NOMBRE"} gives "DNI","NOMBRE".
QString Line(const QStringList &values)
{
    QString line;
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        AppendQuoted(line, values.at(i));
    }
    return line;
}

// Splits one line of quoted values: inner quotes never occur, so a value runs from one quote
// to the next.
bool SplitLine(const QString &line, QStringList &values)
{
    values.clear();
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        // Every value must open with a quote, so an unquoted value, or a blank before the quote,
        // makes the whole line fail.
        if (line.at(i) != QLatin1Char('"'))
            return false;
        const qsizetype end = line.indexOf(QLatin1Char('"'), i + 1);
        if (end < 0)
            return false;
        values << line.mid(i + 1, end - i - 1);
        i = end + 1;
        // Only a comma may follow a closing quote, and a comma that ends the line is rejected:
        // "a", fails, while "a","" gives two values. An empty line passes with no values at all.
        if (i < n) {
            if (line.at(i) != QLatin1Char(','))
                return false;
            ++i;
            if (i == n)
                return false;
        }
    }
    return true;
}

} // namespace

void documents::WriteFusionFile(const QString &mergeTablePath, const QString &fusionPath)
{
    // The table is checked before Fusion.txt is opened, so a missing table leaves the old file
    // untouched.
    if (!QFile::exists(mergeTablePath))
        throw StoreError(QStringLiteral("NO EXISTE LA TABLA DE FUSIÓN ") + mergeTablePath);
    // QSaveFile writes to a temporary file and replaces fusionPath only on commit(). Any throw
    // before that point keeps the old file as it was.
    QSaveFile file(fusionPath);
    const auto fail = [&file, &fusionPath] {
        return DocumentsError(text::FusionNotWritable(fusionPath, file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw fail();
    QStringList header;
    // Full stops are removed and blanks become underscores: "a b.c" becomes "a_bc". The header is
    // written in MergeFields order, the same order in which BuildMergeTable creates the tm
    // columns, so the header names and the row values line up.
    for (const MergeField &f : MergeFields()) {
        QString name = f.name;
        name.remove(QLatin1Char('.'));
        name.replace(QLatin1Char(' '), QLatin1Char('_'));
        header << name;
    }
    QByteArray buffer = util::ToCp1252(Line(header));
    Database table;
    table.open(mergeTablePath);
    Statement st = table.prepare(QStringLiteral("SELECT * FROM tm ORDER BY rowid"));
    const int columns = st.columnCount();
    while (st.step()) {
        // The separator is written before each row, so the last line gets no CR LF. An empty table
        // writes the header line alone.
        buffer += "\r\n";
        for (int i = 0; i < columns; ++i) {
            if (i > 0)
                buffer += ',';
            buffer += '"';
            // Each value is converted to Windows-1252 first, and the quote bytes are removed
            // afterwards.
            const QByteArray value = util::ToCp1252(st.text(i));
            for (char c : value) {
                if (c != '"')
                    buffer += c;
            }
            buffer += '"';
        }
        // The buffer is written out each time it grows past 1 << 20 = 1,048,576 bytes, so memory
        // stays bounded for large tables.
        if (buffer.size() > (1 << 20)) {
            if (file.write(buffer) != buffer.size())
                throw fail();
            buffer.clear();
        }
    }
    // A failure in the last write, or in commit(), throws and discards the new file.
    if (file.write(buffer) != buffer.size() || !file.commit())
        throw fail();
}

MergeData documents::ReadFusionFile(const QString &fusionPath, const QStringList &keep)
{
    QFile file(fusionPath);
    if (!file.open(QIODevice::ReadOnly))
        throw DocumentsError(text::FusionUnreadable(fusionPath));
    const QString text = util::FromCp1252(file.readAll());
    // A file with no records gives a single element, so lines.first() always exists. A trailing CR
    // LF would add an empty last line with no values, which fails the field-count check below.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    MergeData data;
    if (!SplitLine(lines.first(), data.fields) || data.fields.isEmpty())
        throw DocumentsError(text::FusionUnreadable(fusionPath));
    QList<bool> kept;
    for (const QString &f : data.fields) {
        // An empty `keep` keeps every field. Otherwise a field is kept when any name in `keep`
        // equals it without regard to case.
        bool k = keep.isEmpty();
        for (const QString &name : keep)
            k = k || name.compare(f, Qt::CaseInsensitive) == 0;
        kept << k;
    }
    QStringList values;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!SplitLine(lines.at(i), values) || values.size() != data.fields.size())
            throw DocumentsError(text::FusionUnreadable(fusionPath));
        for (qsizetype c = 0; c < values.size(); ++c) {
            // Fields that are not kept become empty strings, but they stay in place, so column c
            // still matches data.fields[c].
            if (!kept.at(c))
                values[c] = QString();
        }
        data.records.append(values);
    }
    return data;
}
