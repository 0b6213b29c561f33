// Times the list loader's reading thread alone on a list file, one thread, no store:
//     bench-list-parse FILE
// Reading the lines (with the file's SHA-256), then reading and turning each line into its
// row. The load runs this on its own thread while the main thread adds the rows; when it
// takes longer than adding them, it sets the pace of the load.
#include "lists/ListRecord.h"
#include "util/LineReader.h"

#include <QElapsedTimer>
#include <cstdio>
#include <ctime>

namespace {

double cpuNow()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

// Reads every line, parsing each into `row` when asked; returns the lines read.
qint64 readAll(const QString &path, bool parse, ListRow &row, qint64 &cells)
{
    LineReader reader(path);
    if (!reader.open()) {
        std::fprintf(stderr, "%s\n", qPrintable(reader.errorString()));
        return -1;
    }
    const char *line = nullptr;
    qsizetype length = 0;
    qint64 lines = 0;
    while (reader.next(line, length)) {
        if (!ListRow::acceptsLength(length))
            break;
        ++lines;
        if (parse) {
            row.parse(line, length, lines);
            cells += row.count();
        }
    }
    reader.fileSha256();
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench-list-parse FILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    ListRow row;
    for (const bool parse : {false, true}) {
        qint64 cells = 0;
        QElapsedTimer clock;
        clock.start();
        const double cpu = cpuNow();
        const qint64 lines = readAll(path, parse, row, cells);
        if (lines < 0)
            return 1;
        std::printf("%-26s %9lld lines  %6.2f s  (cpu %.2f s)\n",
                    parse ? "read, hash and parse:" : "read and hash:", lines,
                    clock.nsecsElapsed() / 1e9, cpuNow() - cpu);
    }
    return 0;
}
