// The access key on the command line: taken from SORTEO_MESAS_CLAVE (out of the environment
// since the start), else asked on the terminal without echo (three tries); a folder without a
// key lets every command run and says so. A key longer than six characters is refused.
#include "cli/Commands.h"

#include "shell/AccessKey.h"
#include "shell/ShellTexts.h"
#include "store/Database.h"
#include "store/ErrorText.h"
#include "store/Store.h"

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kTries = 3;

// Reads a line from the terminal without showing it.
QString readHidden(const QString &prompt, QTextStream &err)
{
    err << prompt;
    err.flush();
    termios saved {};
    const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios quiet = saved;
        quiet.c_lflag &= tcflag_t(~ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    QByteArray line;
    for (int c = std::fgetc(stdin); c != EOF && c != '\n'; c = std::fgetc(stdin))
        line.append(char(c));
    if (terminal)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    err << "\n";
    err.flush();
    return QString::fromLocal8Bit(line);
}

} // namespace

int cli::CheckAccess(CliContext &ctx)
{
    if (!Store::missingTableFiles(ctx.folder).isEmpty())
        return 0; // the command itself says that the folder has no tables
    Database db;
    bool stored = false;
    try {
        shell::OpenAccessTable(db, ctx.folder);
        stored = AccessKey(db).hasKey();
    } catch (const std::exception &e) {
        ctx.err << store::ErrorText(e) << "\n";
        return 1;
    }
    if (!stored) {
        ctx.err << shell::text::NoKeyStored() << "\n";
        return 0;
    }
    AccessKey access(db);
    if (ctx.envKey) {
        const QString typed = *ctx.envKey;
        if (shell::KeyTooLong(typed)) {
            ctx.err << shell::text::KeyTooLong() << "\n";
            return 1;
        }
        if (access.check(typed))
            return 0;
        ctx.err << shell::text::NotAuthorised() << "\n";
        access.recordFailedLogins(1, false, ctx.ui);
        return 1;
    }
    if (!isatty(STDIN_FILENO)) {
        ctx.err << shell::text::KeyRequired() << "\n";
        return 1;
    }
    for (int attempt = 1; attempt <= kTries; ++attempt) {
        const QString typed = readHidden(shell::text::KeyPrompt(), ctx.err);
        if (shell::KeyTooLong(typed)) {
            ctx.err << shell::text::KeyTooLong() << "\n";
        } else if (access.check(typed)) {
            access.recordFailedLogins(attempt - 1, true, ctx.ui);
            return 0;
        }
        ctx.err << (attempt < kTries ? shell::text::NotAuthorised()
                                     : shell::text::TooManyTries())
                << "\n";
    }
    access.recordFailedLogins(kTries, false, ctx.ui);
    return 1;
}

int cli::NewKeyFromUser(CliContext &ctx, QString *key)
{
    // SORTEO_MESAS_CLAVE_NUEVA, else SORTEO_MESAS_CLAVE when it was not the current key.
    std::optional<QString> given = ctx.envNewKey ? ctx.envNewKey : ctx.envKey;
    if (given) {
        *key = *given;
        if (shell::KeyTooLong(*key)) {
            ctx.err << shell::text::KeyTooLong() << "\n";
            return 1;
        }
        if (!shell::NormaliseKey(*key).isEmpty())
            return 0;
        ctx.err << shell::text::KeyAndConfirmationNeeded() << "\n";
        return 1;
    }
    if (!isatty(STDIN_FILENO)) {
        ctx.err << shell::text::NewKeyRequired() << "\n";
        return 1;
    }
    const QString first = readHidden(shell::text::NewKeyPrompt(), ctx.err);
    const QString second = readHidden(shell::text::ConfirmKeyPrompt(), ctx.err);
    if (shell::KeyTooLong(first) || shell::KeyTooLong(second)) {
        ctx.err << shell::text::KeyTooLong() << "\n";
        return 1;
    }
    if (shell::NormaliseKey(first).isEmpty() || shell::NormaliseKey(second).isEmpty()) {
        ctx.err << shell::text::KeyAndConfirmationNeeded() << "\n";
        return 1;
    }
    if (shell::NormaliseKey(first) != shell::NormaliseKey(second)) {
        ctx.err << shell::text::KeyAndConfirmationDiffer() << "\n";
        return 1;
    }
    *key = first;
    return 0;
}
