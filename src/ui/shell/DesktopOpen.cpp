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

bool ui::OpenFile(const QString &path, Interaction &ui, const UrlOpener &opener)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    if (!QFileInfo(path).isFile()) {
        ui.warn(shell::text::OpenTitle(), shell::text::FileToOpenMissing(shown));
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (opener) {
        if (opener(url))
            return true;
        ui.warn(shell::text::OpenTitle(), shell::text::NoProgramToOpen(shown));
        return false;
    }
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) {
        if (QDesktopServices::openUrl(url))
            return true;
        ui.warn(shell::text::OpenTitle(), shell::text::NoProgramToOpen(shown));
        return false;
    }
    // xdg-open ends at once on a desktop that opens the file itself, or when the program it
    // started ends; it ends with an error when no program takes the file.
    auto *process = new QProcess(qApp);
    QObject::connect(process, &QProcess::finished, process,
                     [process, &ui, shown](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if (status == QProcess::NormalExit && code != 0)
                             ui.warn(shell::text::OpenTitle(),
                                     shell::text::NoProgramToOpen(shown));
                     });
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, &ui, shown](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         ui.warn(shell::text::OpenTitle(), shell::text::NoProgramToOpen(shown));
                     });
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(xdgOpen, {url.toLocalFile()});
    return true;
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
