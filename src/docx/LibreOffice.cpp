#include "docx/LibreOffice.h"

#include "documents/DocumentsError.h"
#include "documents/DocumentsTexts.h"
#include "util/WorkFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

QString docx::SofficePath()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

QString docx::ConvertWithLibreOffice(const QString &source, const QString &format,
                                     const QString &outDir)
{
    const QString soffice = SofficePath();
    if (soffice.isEmpty())
        throw DocumentsError(documents::text::NeedsLibreOffice());
    // The profile is work of this run, inside the program folder.
    const std::unique_ptr<QTemporaryDir> profile = util::MakeWorkDir();
    if (!profile->isValid())
        throw DocumentsError(documents::text::ConversionFailed(source));
    // The converter and every process it starts run in a process group of their own, which
    // ends with the conversion whatever way this program leaves it: the group is killed after
    // the wait (also on an exception), and a watchdog outside the group kills it when this
    // program ends without doing so (killed): the watchdog reads a pipe whose writing end only
    // this program holds, and its end of file comes with this program's end.
    QProcess watchdog;
    watchdog.setStandardOutputFile(QProcess::nullDevice());
    watchdog.setStandardErrorFile(QProcess::nullDevice());
    watchdog.start(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"),
                    QStringLiteral("read group; cat > /dev/null; "
                                   "[ -n \"$group\" ] && kill -9 -\"$group\" 2>/dev/null; "
                                   "exit 0")});
    watchdog.waitForStarted(5000);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    // The group keeps the converter's number after the converter itself has ended.
    struct GroupEnd
    {
        QProcess &process;
        QProcess &watchdog;
        qint64 group = 0;
        ~GroupEnd()
        {
            if (group > 0)
                ::kill(-pid_t(group), SIGKILL);
            process.waitForFinished(5000);
            watchdog.closeWriteChannel();
            watchdog.waitForFinished(2000);
        }
    } groupEnd{process, watchdog};
    process.start(soffice,
                  {QStringLiteral("-env:UserInstallation=") +
                       QUrl::fromLocalFile(profile->path()).toString(),
                   QStringLiteral("--headless"), QStringLiteral("--norestore"),
                   QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"), outDir,
                   source});
    groupEnd.group = process.processId();
    if (groupEnd.group > 0 && watchdog.state() == QProcess::Running) {
        watchdog.write(QByteArray::number(groupEnd.group) + '\n');
        watchdog.waitForBytesWritten(1000);
    }
    const bool finished = process.waitForFinished(300000);
    const QString target =
        QDir(outDir).filePath(QFileInfo(source).completeBaseName() + QLatin1Char('.') + format);
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !QFileInfo(target).isFile())
        throw DocumentsError(documents::text::ConversionFailed(source));
    return target;
}

void docx::PrintPdf(const QString &pdf, const QString &printer)
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        throw DocumentsError(documents::text::PrintFailed(
            QStringLiteral("no está instalado el sistema de impresión (orden lp)")));
    QStringList args;
    if (!printer.isEmpty())
        args << QStringLiteral("-d") << printer;
    args << pdf;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(lp, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw DocumentsError(documents::text::PrintFailed(
            QString::fromLocal8Bit(process.readAll()).trimmed()));
}
