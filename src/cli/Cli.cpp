/*
 * Implements the command-line front end. RunCommandLine takes the access keys out of the
 * environment, then parses the common options with parse. It answers --help and --version, and
 * looks the command up in kCommands. Next it builds a CliContext around a CliInteraction, finishes
 * any interrupted folder preparation, and checks the access key for every command except init.
 * Questions, messages and progress (CliInteraction, CliProgress) go to the error stream, leaving
 * the output stream for help, version and command results such as CSV. Exit codes are 2 for usage
 * errors, 1 for exceptions, and otherwise whatever the command returns.
 */
#include "cli/Cli.h"

#include "cli/Commands.h"
#include "shell/AccessKey.h"
#include "shell/ShellTexts.h"
#include "shell/StartUp.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "store/ErrorText.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

// The help lists commands in this order, and findCommand scans it in the same order. The trailing
// true on commit, report and draw-record marks commands that paint PDFs, which CommandPaints
// reports.
const CliCommand kCommands[] = {
    {"init",
     "init [--force] [--key]    prepara la carpeta del programa (tablas vacías);\n"
     "                            --key pone la clave de acceso",
     cli::CmdInit},
    {"general",
     "general [--yes] [CAMPO=VALOR ...]  muestra o cambia los datos generales (los de\n"
     "                            sorteos ya hechos, solo con --yes)",
     cli::CmdGeneral},
    {"status", "status                    resume lo que contiene la carpeta del programa",
     cli::CmdStatus},
    {"load-census", "load-census CER [--cere CERE]  carga el censo (CER y, si se indica, CERE)",
     cli::CmdLoadCensus},
    {"stations", "stations [--csv]          muestra la tabla de mesas", cli::CmdStations},
    {"draw",
     "draw [--yes] [--check] [--seed TEXTO]\n"
     "                            realiza el sorteo (--check: comprueba sin sortear;\n"
     "                            --seed: sorteo verificable con esa semilla pública)",
     cli::CmdDraw},
    {"commit",
     "commit [--pdf FICHERO]    registra el compromiso previo del sorteo verificable (censo y\n"
     "                            datos) antes de sacar la semilla; --pdf: su hoja en PDF",
     cli::CmdCommit, true},
    {"verify",
     "verify [--draw N] [--seed TEXTO]\n"
     "                            repite en memoria los sorteos verificables vigentes y los\n"
     "                            compara (--seed: la semilla anunciada en público)",
     cli::CmdVerify},
    {"draws", "draws                     sorteos realizados: número, tipo, miembros, sustituciones",
     cli::CmdDraws},
    {"delete-draws", "delete-draws --yes        borra todos los sorteos realizados",
     cli::CmdDeleteDraws},
    {"substitute",
     "substitute --dt D --sec S --mesa M --pv P|V --ab A|B --orpv N --orts N --ts T|S\n"
     "                 [--from-draw N --ordencarga K]  sustituye a un miembro del sorteo\n"
     "                            principal por otro de un sorteo de reserva",
     cli::CmdSubstitute},
    {"recover",
     "recover (la misma posición) --from-draw N --ordencarga K  recupera a un elector\n"
     "                            guardado en su posición del sorteo principal",
     cli::CmdRecover},
    {"results", "results [--draw N] --csv  miembros de un sorteo, en orden de mesa y cargo",
     cli::CmdResults},
    {"incidents", "incidents                 incidencias del último sorteo", cli::CmdIncidents},
    {"report",
     "report [--draw N] [--dt1 N --dt2 N --sec1 S --sec2 S] --pdf FICHERO\n"
     "                            composición de las mesas (N.2) en PDF (sin --draw, la del\n"
     "                            sorteo principal)",
     cli::CmdReport, true},
    {"draw-record", "draw-record --draw N --pdf FICHERO  acta del sorteo en PDF",
     cli::CmdDrawRecord, true},
    {"load-list", "load-list FICHERO [--yes]  carga el fichero de exposición de listas",
     cli::CmdLoadList},
    {"list", "list [--order CAMPO] [--search TIPO VALOR...] [--match TIPO] --csv  filas de la "
             "lista (TIPO: nombres AP1 AP2 NOMBRE, documento, fecha DESDE HASTA, nie, nia)",
     cli::CmdList},
    {"documents",
     "documents --model 1|2|3 [--template F] [--draw N] [--dt1 N --dt2 N --sec1 S --sec2 S\n"
     "          --pv 0|1|2 --subst-from FECHA --subst-to FECHA] [--out F.docx|F.pdf]\n"
     "          [--fusion-only] [--yes]  escribe Fusion.txt y combina las cartas del sorteo\n"
     "                            (sin --yes no sigue si faltan datos generales que la\n"
     "                            carta usa)",
     cli::CmdDocuments},
    {"maintain", "maintain                  mantenimiento de ficheros (compacta las tablas y\n"
                 "                            reconstruye sus claves e índices)",
     cli::CmdMaintain},
    {"audit", "audit [--verify]          registro de operaciones; --verify comprueba su cadena",
     cli::CmdAudit},
};

// Exact, case-sensitive match. An empty name finds nothing, because no entry has an empty name.
const CliCommand *findCommand(const QString &name)
{
    for (const CliCommand &c : kCommands) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

// Help goes to the output stream. The command lines come from the synopses in kCommands.
void printHelp(QTextStream &out)
{
    out << "Uso: sorteo-mesas [--data CARPETA] [--yes] [ORDEN [ARGUMENTOS]]\n\n"
           "Sin orden abre la ventana principal. Órdenes:\n";
    for (const CliCommand &c : kCommands)
        out << "  " << c.synopsis << "\n";
    out << "\nOpciones:\n"
           "  --data CARPETA   carpeta del programa (por omisión la variable\n"
           "                   SORTEO_MESAS_DATA o la carpeta del ejecutable; si el\n"
           "                   programa está instalado en una carpeta del sistema,\n"
           "                   la carpeta de datos del usuario, ~/.local/share/sorteo-mesas)\n"
           "  --yes            responde Sí a todas las preguntas\n"
           "  --help           muestra esta ayuda\n"
           "  --version        muestra la versión\n\n"
           "Clave de acceso: cada orden, salvo init, la pide cuando la carpeta tiene clave; se\n"
           "toma de la variable SORTEO_MESAS_CLAVE o se escribe en el terminal (sin eco, tres\n"
           "intentos); tiene como máximo seis caracteres. init --key la toma de la misma\n"
           "variable o la pide dos veces; en una carpeta que ya tiene clave, la cambia: la\n"
           "actual en SORTEO_MESAS_CLAVE y la nueva en SORTEO_MESAS_CLAVE_NUEVA (o en el\n"
           "terminal).\n\n"
           "Códigos de salida: 0 correcto, 1 operación fallida o rechazada, 2 error de uso.\n";
}

// error is set only when --data lacks its folder. rest keeps everything parse did not take, in
// order.
struct ParsedArgs
{
    QString data;
    bool yes = false;
    bool help = false;
    bool version = false;
    QString command;
    QStringList rest;
    QString error;
};

// Common options are recognised anywhere, before or after the command. The first argument not
// starting with '-' becomes the command; everything else goes to rest. Example: "draw --yes --seed
// abc" gives command draw, yes true, rest ["--seed", "abc"]. "--data=/x" gives /x.
ParsedArgs parse(const QStringList &args)
{
    ParsedArgs p;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--data")) {
            if (i + 1 >= args.size()) {
                p.error = QStringLiteral("FALTA LA CARPETA DESPUÉS DE --data");
                return p;
            }
            p.data = args.at(++i);
        } else if (a.startsWith(QLatin1String("--data="))) {
            p.data = a.mid(7);
        } else if (a == QLatin1String("--yes") || a == QLatin1String("-y")) {
            p.yes = true;
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            p.help = true;
        } else if (a == QLatin1String("--version")) {
            p.version = true;
        } else if (p.command.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
            p.command = a;
        } else {
            p.rest << a;
        }
    }
    return p;
}

} // namespace

// A non-empty title becomes a "title: " prefix. Each message is flushed at once so it appears
// before any prompt.
void CliInteraction::print(const QString &title, const QString &text)
{
    if (!title.isEmpty())
        m_err << title << ": ";
    m_err << text << "\n";
    m_err.flush();
}

void CliInteraction::warn(const QString &title, const QString &text)
{
    print(title, text);
}
void CliInteraction::error(const QString &title, const QString &text)
{
    print(title, text);
}
void CliInteraction::info(const QString &title, const QString &text)
{
    print(title, text);
}

// --yes answers Sí without reading input. With no terminal on stdin the answer is No, so a script
// never waits. Otherwise one line is read, trimmed and lower-cased: s, si, sí or y mean yes, while
// an empty line or anything else means no.
bool CliInteraction::ask(const QString &title, const QString &text)
{
    print(title, text);
    if (m_yes) {
        m_err << "-> Sí (--yes)\n";
        m_err.flush();
        return true;
    }
    if (!isatty(STDIN_FILENO)) {
        m_err << "-> No (sin terminal; use --yes para responder Sí)\n";
        m_err.flush();
        return false;
    }
    m_err << "[s/N] ";
    m_err.flush();
    QTextStream in(stdin);
    const QString answer = in.readLine().trimmed().toLower();
    return answer == QLatin1String("s") || answer == QLatin1String("si") ||
           answer == QLatin1String("sí") || answer == QLatin1String("y");
}

// A pending counter line is ended first, so the phase text does not overwrite it.
void CliProgress::phase(const QString &text)
{
    if (m_pending)
        m_err << "\n";
    m_pending = false;
    m_err << text.trimmed() << "\n";
    m_err.flush();
}

// Throttled to one line every 500 ms. The clock is static and shared by every CliProgress, while
// m_lastMs belongs to each instance; calls at 0, 200 and 600 ms print at 0 and 600. On a terminal,
// "\r" redraws one line and leaves it pending; otherwise each count gets its own line.
void CliProgress::count(const QString &text)
{
    if (text.trimmed().isEmpty())
        return; // a counter being cleared
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    if (m_lastMs >= 0 && now - m_lastMs < 500)
        return;
    m_lastMs = now;
    if (isatty(STDERR_FILENO)) {
        m_err << "\r  " << text;
        m_pending = true;
    } else {
        m_err << "  " << text << "\n";
    }
    m_err.flush();
}

// Ends a redrawn counter line so later output starts on a fresh line.
void CliProgress::hide()
{
    if (m_pending)
        m_err << "\n";
    m_pending = false;
    m_err.flush();
}

// Quotes only cells holding a comma, quote, CR or LF, and doubles inner quotes: He said "hi"
// becomes "He said ""hi""".
QString cli::CsvCell(QString v)
{
    if (v.contains(QLatin1Char(',')) || v.contains(QLatin1Char('"')) ||
        v.contains(QLatin1Char('\n')) || v.contains(QLatin1Char('\r')))
        v = QLatin1Char('"') + v.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
            QLatin1Char('"');
    return v;
}

// Opening failures are printed on the error stream and give nullptr, so callers must check the
// result. The progress object lives only for the opening.
std::unique_ptr<Store> CliContext::openStore()
{
    try {
        CliProgress progress(err);
        return shell::OpenProgramStore(folder, &ui, &progress);
    } catch (const std::exception &e) {
        err << store::ErrorText(e) << "\n";
        err.flush();
        return nullptr;
    }
}

// Returns exit code 2, so a command can end with return ctx.usage(...).
int CliContext::usage(const QString &text)
{
    err << text << "\n"
        << "Use sorteo-mesas --help para ver las órdenes.\n";
    err.flush();
    return 2;
}

// Also true for a parse error or leftover arguments such as a lone "--foo". That input then
// reaches RunCommandLine and fails with a usage error instead of opening the window.
bool cli::HasCommand(const QStringList &args)
{
    ParsedArgs p = parse(args);
    return p.help || p.version || !p.command.isEmpty() || !p.error.isEmpty() || !p.rest.isEmpty();
}

// No command or an unknown one gives false.
bool cli::CommandPaints(const QStringList &args)
{
    const CliCommand *cmd = findCommand(parse(args).command);
    return cmd && cmd->paints;
}

int cli::RunCommandLine(const QStringList &args, QTextStream &out, QTextStream &err)
{
    // The keys leave the environment first, whatever the command: nothing started later
    // inherits them.
    std::optional<QString> envKey, envNewKey;
    QString key;
    if (shell::TakeKeyFromEnvironment(shell::text::KeyVariable(), &key))
        envKey = key;
    if (shell::TakeKeyFromEnvironment(shell::text::NewKeyVariable(), &key))
        envNewKey = key;
    // A parse error wins over --help, and --help over --version.
    ParsedArgs p = parse(args);
    if (!p.error.isEmpty()) {
        err << p.error << "\n";
        return 2;
    }
    if (p.help) {
        printHelp(out);
        return 0;
    }
    if (p.version) {
        out << "sorteo-mesas " << SORTEO_MESAS_VERSION << "\n";
        return 0;
    }
    const CliCommand *cmd = findCommand(p.command);
    // A missing command and an unknown one both exit with 2.
    if (!cmd) {
        err << (p.command.isEmpty() ? QStringLiteral("FALTA LA ORDEN")
                                    : QStringLiteral("ORDEN DESCONOCIDA: ") + p.command)
            << "\nUse sorteo-mesas --help para ver las órdenes.\n";
        return 2;
    }
    CliInteraction ui(err, p.yes);
    // The folder comes from --data when given; ResolveProgramFolder picks the default otherwise.
    CliContext ctx{store::ResolveProgramFolder(p.data), p.rest, p.yes, out, err, ui, envKey,
                   envNewKey};
    try {
        // A preparation of the folder that a kill interrupted is ended (or given up) first.
        store::FinishFolderReset(ctx.folder);
        // `init` prepares a folder and asks for the key itself when it replaces tables.
        if (cmd->run != cli::CmdInit) {
            // A non-zero result from the access check becomes the exit code, and the command never
            // runs.
            if (const int refused = cli::CheckAccess(ctx))
                return refused;
        }
        // The command's own code is the exit code; both streams are flushed before returning.
        const int rc = cmd->run(ctx);
        out.flush();
        err.flush();
        return rc;
    } catch (const std::exception &e) {
        err << store::ErrorText(e) << "\n";
        return 1;
    }
}
