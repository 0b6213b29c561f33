#pragma once
// The spreadsheet export of the stations as a workbook (.xlsx, written with libxlsxwriter),
// beside the SYLK file: one sheet "MESAS" with the grid's eight columns, their two-line
// titles in the first row (kept in view), one row per station; the key as text, the numbers
// as numbers, a null value as an empty cell.

#include <QList>
#include <QString>

struct StationRow;

namespace stations {

// Writes the workbook into a new file of the same folder and renames it over `path`, so the
// file is the old one or the new one, whole. Throws StoreError (naming the file) when it
// cannot be written.
void WriteStationsWorkbook(const QString &path, const QList<StationRow> &rows);
// "MESAS.xlsx" in the program folder.
QString StationsWorkbookPath(const QString &folder);

} // namespace stations
