/*
 * Keeps the program folder under a mutex and makes each run's temporary folder inside its work
 * folder, named with this process's id and a random suffix. At start, RemoveLeftOverWork and
 * RemoveLeftOverParts read the process id back from those names, and from "<path>.<pid>.part"
 * names, and remove the entries whose process no longer runs. SetWorkFolder has to come before
 * MakeWorkDir for the program folder to be used. Whether a process runs is tested with kill and
 * signal 0.
 */
#include "util/WorkFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <mutex>

namespace {

std::mutex g_mutex;
QString g_programFolder;

bool processRuns(qint64 pid)
{
    // Signal 0 sends nothing and only checks the process. EPERM means it exists but belongs to
    // another user, so it still counts as running. A pid of 0 or below would address a process
    // group, so it counts as not running.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// True when the folder's name starts with the id of a process that still runs.
bool ownerRuns(const QString &name)
{
    bool ok = false;
    // For "1234-AbCdEf" the id is 1234. A name without a numeric prefix gives ok false, so it is
    // treated as left over and removed.
    const qint64 pid = name.section(QLatin1Char('-'), 0, 0).toLongLong(&ok);
    return ok && processRuns(pid);
}

} // namespace

namespace util {

void SetWorkFolder(const QString &programFolder)
{
    std::lock_guard lock(g_mutex);
    g_programFolder = programFolder;
}

std::unique_ptr<QTemporaryDir> MakeWorkDir()
{
    QString folder;
    {
        std::lock_guard lock(g_mutex);
        // Copied under the lock so that a SetWorkFolder on another thread cannot change the string
        // while it is read.
        folder = g_programFolder;
    }
    const QString pid = QString::number(QCoreApplication::applicationPid());
    if (folder.isEmpty())
        return std::make_unique<QTemporaryDir>(QDir::tempPath() + QLatin1Char('/') + pid +
                                               QStringLiteral("-XXXXXX"));
    const QString work = folder + QLatin1Char('/') + WorkFolderName();
    // Creates the work folder and any missing parents first, so the run's folder can be made
    // inside it.
    QDir().mkpath(work);
    return std::make_unique<QTemporaryDir>(work + QLatin1Char('/') + pid +
                                           QStringLiteral("-XXXXXX"));
}

void RemoveLeftOverWork(const QString &programFolder)
{
    QDir work(programFolder + QLatin1Char('/') + WorkFolderName());
    if (!work.exists())
        return;
    for (const QString &name : work.entryList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot |
                                              QDir::Hidden | QDir::System)) {
        if (ownerRuns(name))
            continue;
        const QString path = work.filePath(name);
        // A symbolic link is removed as a link and never followed, so removeRecursively cannot
        // reach the contents of its target.
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

QString PartFileName(const QString &path)
{
    return path + QLatin1Char('.') + QString::number(QCoreApplication::applicationPid()) +
           QStringLiteral(".part");
}

void RemoveLeftOverParts(const QString &folder)
{
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-60);
    const QDir dir(folder);
    for (const QFileInfo &f : dir.entryInfoList({QStringLiteral("*.part"), QStringLiteral("*.part.*")},
                                                QDir::Files | QDir::Hidden)) {
        const QString name = f.fileName();
        // For "a.docx.4321.part.Ab12Cd", before is "a.docx.4321" and the pid is 4321. For "x.part"
        // the last section "x" is not a number, so the file's age decides.
        const QString before = name.left(name.lastIndexOf(QStringLiteral(".part")));
        bool tagged = false;
        const qint64 pid = before.section(QLatin1Char('.'), -1).toLongLong(&tagged);
        const bool inUse = tagged ? processRuns(pid) : f.lastModified().toUTC() >= old;
        if (!inUse)
            QFile::remove(f.absoluteFilePath());
    }
}

} // namespace util
