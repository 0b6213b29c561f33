#pragma once
// The command line run inside a test: its exit code and what it printed; and one census line
// of a station with the few fields a command-line test needs.

#include "cli/Cli.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTextStream>

struct Run
{
    int rc;
    QString out;
    QString err;
};

inline Run RunCli(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = cli::RunCommandLine(args, o, e);
    o.flush();
    e.flush();
    return {rc, out, err};
}

// An 841-byte census line: document `nie`, station `station` ("01001A": district, section,
// station), LUIS PEREZ, born in 41091 on 01/01/1970, education 4.
inline QByteArray CensusLine(const char *station, const char *nie)
{
    QByteArray l(841, ' ');
    auto put = [&l](int pos, const QByteArray &b) { l.replace(pos - 1, b.size(), b); };
    put(1, nie);
    put(64, station);
    put(401, "LUIS");
    put(421, "PEREZ");
    put(794, "41091");
    put(799, "01011970");
    put(837, "4");
    return l;
}
