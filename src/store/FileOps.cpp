/*
 * Works on whole files of a program folder. FilesMatching lists the folder's plain and hidden
 * files in name order and filters them with FileNameMatches; deleting and copying build on it.
 * RestoreTableFiles checks the FICHEROS template with TableFileIsSound and detaches the table from
 * an open store. It then copies each matching file under a .tmp name, syncs it, renames it over
 * the working file, syncs the folder and attaches the table again. SyncFile and SyncFolder wrap
 * fsync.
 */
#include "store/FileOps.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "util/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool store::FileNameMatches(const QString &fileName, const QString &mask)
{
    QString m = mask;
    // As on the original platform, "X.*" also matches "X" without an extension.
    const bool starDotStar = m.endsWith(QLatin1String(".*"));
    // Unanchored conversion followed by anchoredPattern makes the whole name match. Example:
    // "CINTA.*" matches "cinta.db" and "CINTA", but not "CINTA1.DB".
    QString pattern = QRegularExpression::wildcardToRegularExpression(
        m, QRegularExpression::UnanchoredWildcardConversion);
    if (starDotStar) {
        QString base = QRegularExpression::wildcardToRegularExpression(
            m.left(m.size() - 2), QRegularExpression::UnanchoredWildcardConversion);
        pattern = QStringLiteral("(?:%1)|(?:%2)").arg(pattern, base);
    }
    QRegularExpression re(QRegularExpression::anchoredPattern(pattern),
                          QRegularExpression::CaseInsensitiveOption);
    return re.match(fileName).hasMatch();
}

QStringList store::FilesMatching(const QString &folder, const QString &mask)
{
    QStringList out;
    // Directories are left out; names beginning with a dot are included.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (FileNameMatches(name, mask))
            out << name;
    }
    return out;
}

void store::DeleteFilesMatching(const QString &folder, const QString &mask)
{
    for (const QString &name : FilesMatching(folder, mask))
        QFile::remove(folder + QLatin1Char('/') + name);
}

bool store::CopyFilesMatching(const QString &sourceFolder, const QString &targetFolder,
                              const QString &mask)
{
    for (const QString &name : FilesMatching(sourceFolder, mask)) {
        // Stops at the first failure; files copied before it stay in the target.
        if (!util::CopyFileChecked(sourceFolder + QLatin1Char('/') + name,
                                   targetFolder + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

bool store::TableFileIsSound(const QString &path, const QString &table)
{
    if (!QFileInfo(path).isFile())
        return false;
    try {
        Database db;
        // mode=ro in the URI means the check never creates or writes a file.
        db.open(QStringLiteral("file:") + QString::fromUtf8(QUrl::toPercentEncoding(
                                               QFileInfo(path).absoluteFilePath(), "/")) +
                QStringLiteral("?mode=ro"));
        // quick_check returns the single row "ok" when it finds nothing wrong, and otherwise its
        // first message.
        if (db.scalar(QStringLiteral("PRAGMA quick_check")).toString() != QLatin1String("ok"))
            return false;
        // Fails with an exception, caught below, when the file does not hold the table.
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM ") + Table(table).name);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

void store::SyncFolder(const QString &folder)
{
    // Opening the directory and syncing it is what makes its entries reach the disk; any failure
    // is ignored.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool store::SyncFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool store::RestoreTableFiles(Store &store, const QString &table)
{
    const TableDef &t = Table(table);
    const QString folder = store.folder();
    const QString templates = folder + QStringLiteral("/FICHEROS");
    // Only a template that exists but is unsound stops the restore. When the template is missing,
    // the loop finds no files and the result is true.
    if (QFileInfo::exists(templates + QLatin1Char('/') + t.fileName()) &&
        !TableFileIsSound(templates + QLatin1Char('/') + t.fileName(), t.name))
        return false;
    const bool wasOpen = store.isOpen();
    // Detached so the store's connection does not hold the file while it is replaced.
    if (wasOpen)
        store.detach(t.name);
    bool ok = true;
    // The stem mask matches the table file and its companion files, and also the bare stem.
    for (const QString &name : FilesMatching(templates, t.fileStem + QStringLiteral(".*"))) {
        const QString target = folder + QLatin1Char('/') + name;
        const QString temp = target + QStringLiteral(".tmp");
        if (!util::CopyFileChecked(templates + QLatin1Char('/') + name, temp) ||
            !SyncFile(temp)) {
            QFile::remove(temp);
            ok = false;
            break;
        }
        // A journal left by a crash belongs to the file being replaced: applied to the
        // restored file it would corrupt it.
        if (name == t.fileName())
            QFile::remove(target + QStringLiteral("-journal"));
        // rename replaces the name in one step on the same file system, so the working file is
        // always either the old one or the whole new one.
        if (::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData())
            != 0) {
            QFile::remove(temp);
            ok = false;
            break;
        }
    }
    // Runs after a failure too, and the table is attached again either way, so the store gets its
    // table back.
    SyncFolder(folder);
    if (wasOpen)
        store.attach(t.name);
    return ok;
}
