#pragma once
// The command line: `sorteo-mesas [--data DIR] [--yes] COMMAND [ARGS]`. Parses the common
// options and runs the command on the core operations. Exit codes: 0 done, 1 failed or
// refused, 2 usage error.

#include <QStringList>

class QTextStream;

namespace cli {

// True when the arguments name a command (or --help / --version): then no window opens.
bool HasCommand(const QStringList &args);
// True when the command named paints (a PDF): main then starts a QGuiApplication on the
// offscreen platform instead of a QCoreApplication.
bool CommandPaints(const QStringList &args);
// What `init` prepares in `folder`: every table empty (existing ones replaced), their empty
// copies in FICHEROS, municipi filled, the letter templates and the user manual (when the
// program has its copy). Throws StoreError. The window
// offers it for a folder without tables.
void PrepareProgramFolder(const QString &folder);
// `args` without the program name.
int RunCommandLine(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace cli
