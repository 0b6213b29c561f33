/*
 * Writes the stations as an .xlsx workbook through libxlsxwriter into a temporary file in the
 * target's folder, then renames that file to the target name. Columns, widths and titles come from
 * StationsModel::Columns, so the workbook follows the grid. Every failure is thrown as a
 * StoreError naming the target path.
 */
#include "stations/StationsWorkbook.h"

#include "stations/StationsModel.h"
#include "store/Database.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace {

[[noreturn]] void cannotWrite(const QString &path, const QString &reason)
{
    throw StoreError(QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1: %2")
                         .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

void stations::WriteStationsWorkbook(const QString &path, const QList<StationRow> &rows)
{
    const QFileInfo target(path);
    // The temporary file is in the target's folder, so the rename below stays within one
    // directory.
    QTemporaryFile temp(target.absolutePath() + QStringLiteral("/MESAS_XXXXXX.tmp"));
    // The file is opened only to reserve a unique name and is closed at once, so that
    // libxlsxwriter can write the file by that name.
    if (!temp.open())
        cannotWrite(path, temp.errorString());
    temp.close();
    // Readable like the program's other files (a temporary file is the owner's only).
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    // The name is encoded for the C library and for std::rename, which take local 8-bit file
    // names.
    const QByteArray tempName = QFile::encodeName(temp.fileName());

    lxw_workbook *book = workbook_new(tempName.constData());
    if (!book)
        cannotWrite(path, QStringLiteral("no se puede crear el libro"));
    lxw_worksheet *sheet = workbook_add_worksheet(book, "MESAS");
    lxw_format *title = workbook_add_format(book);
    format_set_bold(title);
    format_set_text_wrap(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
    lxw_format *key = workbook_add_format(book);
    // "@" is the text number format, so keys such as "010" keep their leading zeros.
    format_set_num_format(key, "@");

    const QList<GridColumn> &cols = StationsModel::Columns();
    for (int c = 0; c < cols.size(); ++c) {
        const QByteArray text =
            QString(cols.at(c).title).replace(QLatin1Char('~'), QLatin1Char('\n')).toUtf8();
        // Each column is two characters wider than its grid width.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), cols.at(c).width + 2, nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), text.constData(), title);
    }
    // A row height of 30 points holds the two-line titles.
    worksheet_set_row(sheet, 0, 30, nullptr);
    // Keeps row 1 (the titles) and columns A to C (the key) in view while scrolling.
    worksheet_freeze_panes(sheet, 1, 3);
    for (int r = 0; r < rows.size(); ++r) {
        const StationRow &row = rows.at(r);
        const lxw_row_t at = lxw_row_t(r + 1);
        const QString keys[] = {row.dt, row.sec, row.mesa};
        for (int c = 0; c < 3; ++c) {
            // A null key leaves its cell empty.
            if (!keys[c].isNull())
                worksheet_write_string(sheet, at, lxw_col_t(c), keys[c].toUtf8().constData(), key);
        }
        const QVariant numbers[] = {row.presi, row.presiS, row.vocal, row.vocalS,
                                    row.numElectores};
        for (int c = 0; c < 5; ++c) {
            if (numbers[c].isValid() && !numbers[c].isNull())
                worksheet_write_number(sheet, at, lxw_col_t(c + 3),
                                       double(numbers[c].toLongLong()), nullptr);
        }
    }
    // The file is written only at close, and the returned code names the failure.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        cannotWrite(path, QString::fromUtf8(lxw_strerror(closed)));
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0)
        cannotWrite(path, QString::fromLocal8Bit(std::strerror(errno)));
    // After the rename the temporary name no longer exists, so the QTemporaryFile destructor must
    // not try to remove it. A throw before this line leaves auto-removal on, and the temporary
    // file is deleted.
    temp.setAutoRemove(false);
}

QString stations::StationsWorkbookPath(const QString &folder)
{
    return folder + QStringLiteral("/MESAS.xlsx");
}
