#include "ui/shell/DesktopOpen.h"

#include "shell/ShellTexts.h"
#include "util/Interaction.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <memory>

namespace {

// Hands `url` to `opener`, or to the desktop (xdg-open where there is one, whose failure is
// known when it ends); `failed` runs, perhaps later, when nothing opened it. `ui` must outlive
// the opening.
void Launch(const QUrl &url, const ui::UrlOpener &opener, std::function<void()> failed)
{
    if (opener) {
        if (!opener(url))
            failed();
        return;
    }
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        if (!QDesktopServices::openUrl(url))
            failed();
        return;
    }
    // xdg-open ends at once on a desktop that opens the file itself, or when the program it
    // started ends; it ends with an error when no program takes the file.
    auto *process = new QProcess(qApp);
    QObject::connect(process, &QProcess::finished, process,
                     [process, failed](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && code != 0)
                             failed();
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, failed](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         failed();
                     });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(xdgOpen, {url.toLocalFile()});
}

} // namespace

bool ui::OpenFile(const QString &path, Interaction &ui, const UrlOpener &opener)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(path).isFile()) {
        ui.warn(shell::text::OpenTitle(), shell::text::FileToOpenMissing(shown));
        return false;
    }
    // A failure known at once makes the answer false; one known later is told all the same.
    const auto told = std::make_shared<bool>(false);
    Launch(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), opener, [&ui, shown, told] {
        *told = true;
        ui.warn(shell::text::OpenTitle(), shell::text::NoProgramToOpen(shown));
    });
    return !*told;
}

void ui::OpenWrittenDocument(const QString &path, Interaction &ui, const UrlOpener &opener)
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.isFile()) {
        ui.warn(shell::text::OpenTitle(), shell::text::FileToOpenMissing(shown));
        return;
    }
    const QString folder = info.absolutePath();
    Launch(QUrl::fromLocalFile(info.absoluteFilePath()), opener, [&ui, shown, folder, opener] {
        if (!ui.ask(shell::text::OpenTitle(), shell::text::NoProgramOfferFolder(shown)))
            return;
        const QString folderShown = QDir::toNativeSeparators(folder);
        Launch(QUrl::fromLocalFile(folder), opener, [&ui, folderShown] {
            ui.warn(shell::text::OpenTitle(), shell::text::NoProgramToOpen(folderShown));
        });
    });
}

bool ui::OpenPdfAt(const QString &path, const QString &dest, Interaction &ui,
                   const UrlOpener &opener)
{
    const QFileInfo file(path);
    if (!file.isFile() || dest.isEmpty())
        return OpenFile(path, ui, opener);
    if (opener) {
        QUrl url = QUrl::fromLocalFile(file.absoluteFilePath());
        url.setFragment(QStringLiteral("nameddest=") + dest);
        if (opener(url))
            return true;
        ui.warn(shell::text::OpenTitle(),
                shell::text::NoProgramToOpen(QDir::toNativeSeparators(file.absoluteFilePath())));
        return false;
    }
    // The viewers that open a file at a named destination, each in its own way.
    const QString evince = QStandardPaths::findExecutable(QStringLiteral("evince"));
    if (!evince.isEmpty() &&
        QProcess::startDetached(evince, {QStringLiteral("--named-dest=") + dest,
                                         file.absoluteFilePath()}))
        return true;
    const QString okular = QStandardPaths::findExecutable(QStringLiteral("okular"));
    if (!okular.isEmpty() &&
        QProcess::startDetached(okular, {file.absoluteFilePath() + QLatin1Char('#') + dest}))
        return true;
    return OpenFile(path, ui, opener);
}
