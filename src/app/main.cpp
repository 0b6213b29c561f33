// sorteo-mesas: the main window without a command, the command line otherwise. A command
// that paints (a PDF) runs in a QGuiApplication on the offscreen platform: it needs fonts and
// a paint device but never a screen.
#include "util/SpanishLocale.h"
#include "util/UtilTexts.h"
#include "cli/Cli.h"
#include "shell/AccessKey.h"
#include "shell/ShellTexts.h"
#include "shell/StartUp.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "ui/shell/GuiInteraction.h"
#include "ui/shell/TVAcceso.h"
#include "ui/shell/TVMain.h"
#include "store/ErrorText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

namespace {

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

// Hidden development switch: `--capture PAGE FILE` shows the window on a page (walking the
// assistant with its checks; page 8 is list mode), saves a picture of it and ends.
// `--capture-maximised` takes the picture with the window as large as the screen.
struct Capture
{
    int page = -1;
    QString file;
    bool maximised = false;
};

Capture TakeCaptureOption(QStringList &args)
{
    Capture c;
    const qsizetype at = args.indexOf(QStringLiteral("--capture"));
    if (at >= 0 && at + 2 < args.size()) {
        c.page = args.at(at + 1).toInt();
        c.file = args.at(at + 2);
        args.remove(at, 3);
    }
    c.maximised = args.removeAll(QStringLiteral("--capture-maximised")) > 0;
    return c;
}

// `--listas` shows the switch between the draw and the list exhibition (hidden as delivered).
bool TakeListOption(QStringList &args)
{
    return args.removeAll(QStringLiteral("--listas")) > 0;
}

QString DataOption(const QStringList &args)
{
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--data") && i + 1 < args.size())
            return args.at(i + 1);
        if (args.at(i).startsWith(QLatin1String("--data=")))
            return args.at(i).mid(7);
    }
    return {};
}

int RunWindow(int argc, char *argv[], const QStringList &args, const Capture &capture,
              bool listSwitch)
{
    // The key variables leave the environment before anything starts: no process started
    // later (the document converter and its helpers) inherits them.
    QString envKey, unused;
    shell::TakeKeyFromEnvironment(shell::text::KeyVariable(), &envKey);
    shell::TakeKeyFromEnvironment(shell::text::NewKeyVariable(), &unused);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("sorteo-mesas"));
    QApplication::setApplicationDisplayName(util::text::AppTitle());
    util::InstallSpanish(app);
    GuiInteraction ui;
    const QString folder = store::ResolveProgramFolder(DataOption(args));
    std::unique_ptr<Store> store;
    try {
        // A folder without tables, or missing some, is offered its preparation first.
        if (!shell::OfferFolderPreparation(folder, ui, [](const QString &f) {
                cli::PrepareProgramFolder(f);
            }))
            return 1;
        // Only the access table is opened until the key is given. The hidden capture switch
        // takes the key from the command line's variable.
        const QString knownKey = capture.page >= 0 ? envKey : QString();
        if (!TVAcceso::Login(folder, ui, knownKey)) {
            // Refused or abandoned: the program ends, without the exit question.
            if (QDir(folder).exists())
                store::DeleteTempMergeFiles(folder);
            return 1;
        }
        store = shell::OpenProgramStore(folder, &ui);
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
        return 1;
    }
    int rc = 0;
    {
        TVMain window(*store, ui);
        ui.setParentWidget(&window);
        window.setModeSwitchVisible(listSwitch || capture.page == 8);
        window.show();
        if (capture.page >= 0 && capture.maximised) {
            // Without a window manager showMaximized() changes nothing: take the screen.
            window.showMaximized();
            if (QScreen *screen = window.screen())
                window.setGeometry(screen->availableGeometry());
        }
        if (capture.page >= 0) {
            QTimer::singleShot(300, &window, [&] {
                if (capture.page == 8)
                    window.btListaElectoresClick();
                while (capture.page < 8 && window.page() < capture.page && window.flow().next()) {
                }
                QTimer::singleShot(300, &window, [&] {
                    window.grab().save(capture.file);
                    window.setLoggedIn(false);
                    window.close();
                });
            });
        }
        rc = app.exec();
    }
    shell::CloseProgramStore(*store);
    return rc;
}

} // namespace

int main(int argc, char *argv[])
{
    // Spanish (Spain) whatever the machine's language, before Qt reads the locale.
    util::UseSpanishSpainEnvironment();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const Capture capture = TakeCaptureOption(args);
    const bool listSwitch = TakeListOption(args);

    if (!cli::HasCommand(args)) {
        if (HasDisplay())
            return RunWindow(argc, argv, args, capture, listSwitch);
        QTextStream err(stderr);
        err << "No hay pantalla disponible (DISPLAY, WAYLAND_DISPLAY y QT_QPA_PLATFORM vacías): "
               "no se puede abrir la ventana principal.\n"
               "Se muestra en su lugar el estado de la carpeta del programa (orden status); "
               "use sorteo-mesas --help para ver las órdenes.\n";
        err.flush();
        args << QStringLiteral("status");
    }
    const auto run = [&args] {
        QCoreApplication::setApplicationName(QStringLiteral("sorteo-mesas"));
        QTextStream out(stdout);
        QTextStream err(stderr);
        return cli::RunCommandLine(args, out, err);
    };
    if (cli::CommandPaints(args)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication app(argc, argv);
        util::InstallSpanish(app);
        return run();
    }
    QCoreApplication app(argc, argv);
    util::InstallSpanish(app);
    return run();
}
