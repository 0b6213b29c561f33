// Times the store's share of a list load, without the file: the rows of a list file are first
// parsed into memory, then added to `cinta1` of a new program folder by the load's own road
// (BulkInsert: the rows, then the two indexes and the commit).
//     bench-list-store FILE DIR
// DIR is replaced by a new program folder. Holds every parsed row in memory (about 1.3 GB for
// 3,000,000 lines). What it prints is the least a load of the file can take on this machine
// whatever the reader does: the reader only overlaps with adding the rows.
#include "lists/ListRecord.h"
#include "store/BulkInsert.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "util/Interaction.h"
#include "util/LineReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Every row's cells one after the other in one buffer.
struct ParsedRows
{
    std::string bytes;
    std::vector<qint64> rowStart;             // per row, into `bytes`
    std::vector<std::pair<int, int>> cells;   // per cell: offset in its row, size (-1: null)
    int cellsPerRow = 0;
};

// One stored row as BulkInsert::RowValues::addCells reads it.
struct StoredRow
{
    const ParsedRows *rows;
    qsizetype row;
    qsizetype count() const { return rows->cellsPerRow; }
    const std::pair<int, int> &cell(qsizetype i) const
    {
        return rows->cells[size_t(row * rows->cellsPerRow + i)];
    }
    bool isNull(qsizetype i) const { return cell(i).second < 0; }
    const char *data(qsizetype i) const
    {
        return rows->bytes.data() + rows->rowStart[size_t(row)] + cell(i).first;
    }
    int size(qsizetype i) const { return cell(i).second; }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench-list-store FILE DIR\n");
        return 2;
    }
    QElapsedTimer t;
    t.start();
    ParsedRows parsed;
    {
        LineReader reader(QString::fromLocal8Bit(argv[1]));
        if (!reader.open()) {
            std::fprintf(stderr, "%s\n", qPrintable(reader.errorString()));
            return 1;
        }
        // Room for about as many rows as the file has lines of 563 bytes.
        const qint64 lines = QFileInfo(QString::fromLocal8Bit(argv[1])).size() / 563 + 1;
        parsed.rowStart.reserve(size_t(lines));
        parsed.cells.reserve(size_t(lines) * size_t(lists::ListColumns().size()));
        parsed.bytes.reserve(size_t(lines) * 400);
        ListRow row;
        const char *line = nullptr;
        qsizetype length = 0;
        while (reader.next(line, length) && ListRow::acceptsLength(length)) {
            row.parse(line, length, qint64(parsed.rowStart.size()) + 1);
            parsed.cellsPerRow = int(row.count());
            parsed.rowStart.push_back(qint64(parsed.bytes.size()));
            for (qsizetype i = 0; i < row.count(); ++i) {
                const int offset = int(qint64(parsed.bytes.size()) - parsed.rowStart.back());
                if (row.isNull(i)) {
                    parsed.cells.emplace_back(offset, -1);
                } else {
                    parsed.bytes.append(row.data(i), size_t(row.size(i)));
                    parsed.cells.emplace_back(offset, row.size(i));
                }
            }
        }
    }
    const qsizetype rows = qsizetype(parsed.rowStart.size());
    std::printf("parse %lld lines into memory:  %6.2f s\n", static_cast<long long>(rows),
                t.restart() / 1000.0);

    const QString folder = QString::fromLocal8Bit(argv[2]);
    QDir(folder).removeRecursively();
    store::InstallProgramFolder(folder);
    Store store(folder);
    store.open();
    NullProgress progress;
    t.restart();
    {
        BulkInsert bulk(store.db(), QStringLiteral("cinta1"), lists::ListColumns(), progress);
        // In statements of 1,024 rows, as the load adds the reader's batches.
        for (qsizetype first = 0; first < rows; first += 1024) {
            qsizetype r = first;
            const qsizetype end = qMin(rows, first + 1024);
            bulk.addRows([&](BulkInsert::RowValues &values) {
                if (r == end)
                    return false;
                values.clear();
                values.addCells(StoredRow{&parsed, r});
                values.addNumber(r + 1);
                ++r;
                return true;
            });
        }
        const double insert = t.restart() / 1000.0;
        bulk.finish();
        const double finish = t.restart() / 1000.0;
        std::printf("add the rows:                   %6.2f s\n"
                    "build the indexes and commit:   %6.2f s\n"
                    "the store's share of the load:  %6.2f s\n",
                    insert, finish, insert + finish);
    }
    return 0;
}
