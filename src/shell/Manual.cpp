/*
 * Finds the program's copy of the user manual, copies it into a folder when that folder's copy is
 * missing or older, and maps an assistant page to a chapter name. Lookup and install both name the
 * file through text::ManualFile, so they always agree on it.
 */
#include "shell/Manual.h"

#include "shell/ShellTexts.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString shell::ManualSource()
{
    // The installed place is tried before the build tree, so it wins when both have the manual; it
    // is added only when a QCoreApplication exists.
    QStringList places;
    if (QCoreApplication::instance())
        places << QCoreApplication::applicationDirPath() +
                      QStringLiteral("/../share/sorteo-mesas");
#ifdef SM_BUILD_MANUAL_DIR
    places << QStringLiteral(SM_BUILD_MANUAL_DIR);
#endif
    for (const QString &dir : places) {
        const QFileInfo file(QDir(dir).filePath(text::ManualFile()));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

bool shell::InstallManual(const QString &folder, const QString &source)
{
    const QString target = QDir(folder).filePath(text::ManualFile());
    const QFileInfo have(target);
    const QFileInfo from(source);
    if (source.isEmpty() || !from.isFile())
        return have.isFile();
    // Equal times count as current: the copy gets the source's time below, so the next call after
    // an install returns here without copying.
    if (have.isFile() && have.lastModified() >= from.lastModified())
        return true;
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return have.isFile();
    // QSaveFile writes beside the target and renames over it only when everything was written.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return have.isFile();
    while (!in.atEnd()) {
        // Copies in 1 MiB blocks; a read error or short write cancels, so the old target stays
        // untouched.
        const QByteArray block = in.read(1 << 20);
        if (block.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            return have.isFile();
        }
        if (out.write(block) != block.size()) {
            out.cancelWriting();
            return have.isFile();
        }
    }
    if (!out.commit())
        return QFileInfo(target).isFile();
    // The copy carries the source's time, so that the next start sees it is up to date.
    QFile copied(target);
    if (copied.open(QIODevice::ReadWrite))
        copied.setFileTime(from.lastModified(), QFileDevice::FileModificationTime);
    return true;
}

QString shell::ManualChapter(int page, bool listMode)
{
    // List mode wins over the page: ManualChapter(3, false) gives "mesas", while 9 or -1 give
    // "toc".
    if (listMode)
        return QStringLiteral("listas");
    switch (page) {
    case 0: return QStringLiteral("inicio");
    case 1: return QStringLiteral("datos-generales");
    case 2: return QStringLiteral("censo");
    case 3: return QStringLiteral("mesas");
    case 4: return QStringLiteral("sorteo");
    case 5: return QStringLiteral("resultados");
    case 6: return QStringLiteral("incidencias");
    case 7: return QStringLiteral("cartas");
    default: return QStringLiteral("toc");
    }
}
