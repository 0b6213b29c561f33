#pragma once
// The command line: `sorteo-mesas [--data DIR] [--yes] COMMAND [ARGS]`. Parses the common
// options and runs the command on the core operations. Exit codes: 0 done, 1 failed or
// refused, 2 usage error.

#include <QStringList>
#include <optional>

class QTextStream;

namespace cli {

// True when the arguments name a command (or --help / --version): then no window opens.
bool HasCommand(const QStringList &args);
// True when the command named paints (a PDF): main then starts a QGuiApplication on the
// offscreen platform instead of a QCoreApplication.
bool CommandPaints(const QStringList &args);
// What `init` prepares in `folder`: every table empty (existing ones replaced), their empty
// copies in FICHEROS, municipi filled, the letter templates, the user manual (when the program has its copy) and the operation log REGISTRO.DB
// with the preparation's entry (`replaced`: the folder had tables). Throws StoreError, also
// when the entry cannot be written. The window offers it for a folder without tables. All or
// nothing (store::InstallProgramFolder); with `key` the new USUARIO.DB holds that key from the
// start, so the folder never goes without one in between.
void PrepareProgramFolder(const QString &folder, bool replaced = false);
void PrepareProgramFolder(const QString &folder, const std::optional<QString> &key,
                          bool replaced);
// `args` without the program name.
int RunCommandLine(const QStringList &args, QTextStream &out, QTextStream &err);

} // namespace cli
