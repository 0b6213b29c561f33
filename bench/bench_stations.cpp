// Times the station rebuild on a loaded program folder: bench-stations DIR
#include "stations/Stations.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

// Exit code 2 means the folder argument is missing; no store is opened in that case.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-stations CARPETA\n");
        return 2;
    }
    Store store(QString::fromLocal8Bit(argv[1]));
    store.open();
    // The voter count is read before the timer starts, so only RebuildStationsFromCensus is timed.
    const qint64 voters = store.count(QStringLiteral("cinta"));
    QElapsedTimer t;
    t.start();
    const int stations = stations::RebuildStationsFromCensus(store.db());
    // Nanoseconds become seconds: 1 234 000 000 ns prints as 1.234 s.
    const double s = t.nsecsElapsed() / 1e9;
    std::printf("station rebuild: %lld voters, %d stations, %.3f s\n",
                static_cast<long long>(voters), stations, s);
    return 0;
}
