/*
 * Builds the stations export as SYLK text. It writes an ID record, one F;W width record per grid
 * column and a B record with the sheet's bounds. Title cells follow in row 1, then one row of C
 * cells per station from row 2, and the text ends with E. StationsSylk only builds the bytes,
 * joined with CRLF and converted to Windows-1252; WriteStationsSylk stores them through QSaveFile,
 * which replaces the old file only when commit succeeds.
 */
#include "stations/StationsSylk.h"

#include "stations/StationsModel.h"
#include "store/Database.h"
#include "util/Cp1252.h"

#include <QDir>
#include <QSaveFile>

namespace {

// Text cells are quoted. ';' is doubled because it separates SYLK fields, '"' becomes "'" and a
// line break becomes a space. For example, Mesa "A";1 gives "Mesa 'A';;1".
QString quotedText(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(';'), QStringLiteral(";;"));
    t.replace(QLatin1Char('"'), QLatin1Char('\''));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

} // namespace

QByteArray stations::StationsSylk(const QList<StationRow> &rows)
{
    const QList<GridColumn> &cols = StationsModel::Columns();
    QStringList lines;
    lines << QStringLiteral("ID;PSORTEO;N;E");
    for (int c = 0; c < cols.size(); ++c)
        lines << QStringLiteral("F;W%1 %1 %2").arg(c + 1).arg(cols.at(c).width);
    // With 10 stations this gives B;Y11;X8, the extra row holding the titles.
    lines << QStringLiteral("B;Y%1;X%2").arg(rows.size() + 1).arg(cols.size());
    for (int c = 0; c < cols.size(); ++c) {
        const QString title =
            QString(cols.at(c).title).replace(QLatin1Char('~'), QLatin1Char(' '));
        lines << QStringLiteral("C;Y1;X%1;K%2").arg(c + 1).arg(quotedText(title));
    }
    for (int r = 0; r < rows.size(); ++r) {
        const StationRow &row = rows.at(r);
        // The values are in the order of StationsModel::Columns and are indexed by column below.
        const QVariant values[] = {row.dt,     row.sec,   row.mesa,   row.presi,
                                   row.presiS, row.vocal, row.vocalS, row.numElectores};
        for (int c = 0; c < cols.size(); ++c) {
            const QVariant &v = values[c];
            // A null value writes no C record, which leaves the cell empty.
            if (!v.isValid() || v.isNull())
                continue;
            const QString cell =
                c < 3 ? quotedText(v.toString()) : QString::number(v.toLongLong());
            lines << QStringLiteral("C;Y%1;X%2;K%3").arg(r + 2).arg(c + 1).arg(cell);
        }
    }
    lines << QStringLiteral("E");
    return util::ToCp1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void stations::WriteStationsSylk(const QString &path, const QList<StationRow> &rows)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(StationsSylk(rows)) < 0 || !file.commit())
        throw StoreError(QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1: %2")
                             .arg(QDir::toNativeSeparators(path), file.errorString()));
}

QString stations::StationsExportPath(const QString &folder)
{
    return folder + QStringLiteral("/MESAS.XLS");
}
