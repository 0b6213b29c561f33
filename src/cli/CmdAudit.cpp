// The operation log of the folder: audit [--verify].
#include "cli/Commands.h"

#include "store/AuditLog.h"

#include <QDir>

namespace {

// Prints one entry on a line of its own: the number right-justified to five places, or "-" when it
// is zero or less, then moment, computer, operation and outcome. Each data line and the hash, when
// there is one, follow indented by nine spaces.
void printEntry(QTextStream &out, const AuditEntry &e)
{
    out << (e.number > 0 ? QString::number(e.number) : QStringLiteral("-")).rightJustified(5)
        << "  " << e.moment << "  " << e.computer << "  " << e.operation << "  " << e.outcome
        << "\n";
    for (const QString &line : e.data)
        out << "         " << line << "\n";
    if (!e.hash.isEmpty())
        out << "         huella " << e.hash << "\n";
}

} // namespace

// Only --verify is accepted; any other argument is a usage error. Without it the entries and the
// queued ones are listed. With it the chain is checked and the result is reported.
int cli::CmdAudit(CliContext &ctx)
{
    bool verify = false;
    for (const QString &a : ctx.args) {
        if (a == QLatin1String("--verify"))
            verify = true;
        else
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA audit: ") + a);
    }
    // Read only: a read-only folder is shown as it is.
    const store::AuditReading log = store::ReadAuditLog(ctx.folder);
    // In listing mode every entry that was read is printed before the reading error. The command
    // can therefore return 1 and still show what it did read.
    if (!verify) {
        ctx.out << "Registro de operaciones " << store::AuditFileName() << " de la carpeta "
                << QDir::toNativeSeparators(ctx.folder) << ": " << log.entries.size()
                << " anotaciones\n";
        for (const AuditEntry &e : log.entries)
            printEntry(ctx.out, e);
        if (!log.queued.empty()) {
            ctx.out << "Pendientes de pasar al registro (guardadas en el catálogo): "
                    << log.queued.size() << "\n";
            for (const AuditEntry &e : log.queued)
                printEntry(ctx.out, e);
        }
        if (!log.error.isEmpty()) {
            ctx.err << log.error << "\n";
            return 1;
        }
        return 0;
    }
    QString reason;
    // Any nonzero value from VerifyAuditLog counts as a broken chain, and the reason it filled in
    // goes to standard output. In this mode log.error is not printed.
    const qint64 broken = store::VerifyAuditLog(log, &reason);
    if (broken != 0) {
        ctx.out << "CADENA DEL REGISTRO DE OPERACIONES ROTA: " << reason << "\n";
        return 1;
    }
    ctx.out << "Registro de operaciones íntegro: " << log.entries.size() << " anotaciones";
    // The number and hash of the last entry are printed only when there is an entry, because
    // back() needs a non-empty list.
    if (!log.entries.empty())
        ctx.out << "; la última (" << log.entries.back().number << ") con huella "
                << log.entries.back().hash;
    ctx.out << ".\n";
    // Queued entries do not make verification fail; they are only counted.
    if (!log.queued.empty())
        ctx.out << log.queued.size()
                << " anotaciones esperan en el catálogo a pasar al registro.\n";
    return 0;
}
