#include "store/ProgramFolder.h"

#include "store/Database.h"
#include "store/FileOps.h"
#include "store/FolderLock.h"
#include "store/StoreTexts.h"
#include "store/TableSwap.h"
#include "store/ReferenceData.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>

namespace {

void createTableFile(const QString &path, const TableDef &t)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    Database db;
    db.open(path);
    if (t.pageSize > 0)
        db.exec(QStringLiteral("PRAGMA page_size=%1").arg(t.pageSize));
    db.exec(store::CreateTableSql(t, QStringLiteral("main")));
    for (const QString &sql : store::CreateIndexSql(t, QStringLiteral("main")))
        db.exec(sql);
}

void fillMunicipi(const QString &path)
{
    Database db;
    db.open(path);
    Transaction tx(db);
    Statement ins = db.prepare(
        QStringLiteral("INSERT INTO municipi (CODNUM, MNOMBRE, MPROVINCIA) VALUES (?, ?, ?)"));
    for (const MunicipiRow &r : store::ReferenceMunicipi()) {
        ins.bind(1, r.codnum).bind(2, r.mnombre).bind(3, r.mprovincia);
        ins.run();
        ins.reset();
    }
    tx.commit();
}

// Builds the empty table `t` (municipi filled) as `path`, which must not exist: made under a
// temporary name, then renamed into place; the rename never replaces a file (a file made
// meanwhile by another program is kept).
void createNewTableFile(const QString &path, const TableDef &t)
{
    const QString building = path + QStringLiteral(".nuevo");
    createTableFile(building, t);
    if (t.name == QLatin1String("municipi"))
        fillMunicipi(building);
    const bool placed = QFile::rename(building, path);
    QFile::remove(building);
    if (!placed)
        throw StoreError(QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1")
                             .arg(QDir::toNativeSeparators(path)));
}

// The folder the new files of a preparation are made in, and the mark that commits them.
const QString kResetFolder = QStringLiteral("PREPARACION_NUEVA");
const QString kResetMark = QStringLiteral("PREPARADA");

// The files a preparation replaces, relative to the folder; USUARIO.DB (the key) last, so that
// until the end the old key guards the folder, then the new one.
QStringList resetFiles()
{
    QStringList files;
    for (const TableDef &t : store::AllTables())
        files << QStringLiteral("FICHEROS/") + t.fileName();
    QString user;
    for (const TableDef &t : store::AllTables()) {
        if (t.name == QLatin1String("USUARIO"))
            user = t.fileName();
        else
            files << t.fileName();
    }
    files << user;
    return files;
}

// Moves the committed new files over the folder's, each by one rename (a file already moved
// is skipped), then removes the staging folder.
void moveResetFiles(const QString &folder)
{
    const QString staging = folder + QLatin1Char('/') + kResetFolder;
    for (const QString &f : resetFiles()) {
        const QString from = staging + QLatin1Char('/') + f;
        const QString to = folder + QLatin1Char('/') + f;
        if (!QFileInfo::exists(from))
            continue;
        // A journal beside the old file belongs to it: applied to the new one it would
        // damage it.
        QFile::remove(to + QStringLiteral("-journal"));
        if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
            throw StoreError(QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1")
                                 .arg(QDir::toNativeSeparators(to)));
    }
    store::SyncFolder(folder + QStringLiteral("/FICHEROS"));
    store::SyncFolder(folder);
    // The work files of an earlier load belong to the old tables.
    for (const QString &table : {QStringLiteral("cinta"), QStringLiteral("cinta1")}) {
        const QString work = folder + QLatin1Char('/') + store::NewTableFileName(table);
        QFile::remove(work);
        QFile::remove(work + QStringLiteral("-journal"));
    }
    QFile::remove(staging + QLatin1Char('/') + kResetMark);
    QDir(staging).removeRecursively();
}

void makeDir(const QString &path)
{
    if (!QDir().mkpath(path))
        throw StoreError(QStringLiteral("NO SE PUEDE CREAR LA CARPETA %1")
                             .arg(QDir::toNativeSeparators(path)));
}

// The folders an installed program's executable lives in: even when writable (by root) they
// are no place for a town's census.
bool IsSystemFolder(const QString &dir)
{
    static const QStringList system = {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin"),
                                       QStringLiteral("/bin"), QStringLiteral("/usr/games"),
                                       QStringLiteral("/opt")};
    for (const QString &s : system) {
        if (dir == s || dir.startsWith(s + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool ExecutableFolderHoldsData(const QString &exeDir)
{
    return QFileInfo(exeDir).isWritable() && !IsSystemFolder(exeDir);
}

QString UserDataFolder()
{
    const QString user = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return user.isEmpty() ? QString() : QDir::cleanPath(user);
}

} // namespace

namespace store {

QString ResolveProgramFolder(const QString &dataOption)
{
    if (!dataOption.trimmed().isEmpty())
        return QDir::cleanPath(QDir(dataOption.trimmed()).absolutePath());
    const QString env = qEnvironmentVariable("SORTEO_MESAS_DATA").trimmed();
    if (!env.isEmpty())
        return QDir::cleanPath(QDir(env).absolutePath());
    const QString exeDir = QDir::cleanPath(QCoreApplication::applicationDirPath());
    if (ExecutableFolderHoldsData(exeDir))
        return exeDir;
    const QString user = UserDataFolder();
    if (user.isEmpty())
        return exeDir;
    QDir().mkpath(user); // a failure shows as the missing folder at start
    return user;
}

bool IsUserDataFolder(const QString &folder)
{
    const QString user = UserDataFolder();
    return !user.isEmpty() && QDir::cleanPath(folder) == user;
}

bool HasTableFiles(const QString &folder)
{
    for (const TableDef &t : AllTables()) {
        if (QFileInfo::exists(folder + QLatin1Char('/') + t.fileName()))
            return true;
    }
    return false;
}

void InstallProgramFolder(const QString &folder,
                          const std::function<void(const QString &)> &prepareUser)
{
    makeDir(folder);
    const QString staging = folder + QLatin1Char('/') + kResetFolder;
    QDir(staging).removeRecursively();
    makeDir(staging);
    makeDir(staging + QStringLiteral("/FICHEROS"));
    makeDir(folder + QStringLiteral("/FICHEROS"));
    makeDir(folder + QStringLiteral("/WTextos"));
    try {
        // Every new file in the staging folder first: the empty copies, the working tables
        // (municipi filled, USUARIO as the caller wants it).
        for (const TableDef &t : AllTables()) {
            const QString copy = staging + QStringLiteral("/FICHEROS/") + t.fileName();
            createTableFile(copy, t);
            const QString working = staging + QLatin1Char('/') + t.fileName();
            if (!QFile::copy(copy, working))
                throw StoreError(QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1")
                                     .arg(QDir::toNativeSeparators(working)));
        }
        fillMunicipi(staging + QStringLiteral("/MUNICIPI.DB"));
        if (prepareUser)
            prepareUser(staging + QStringLiteral("/USUARIO.DB"));
        for (const QString &f : resetFiles()) {
            if (!SyncFile(staging + QLatin1Char('/') + f))
                throw StoreError(QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1")
                                     .arg(QDir::toNativeSeparators(staging + QLatin1Char('/') + f)));
        }
        SyncFolder(staging + QStringLiteral("/FICHEROS"));
        // The mark commits the reset: from here on it is finished, now or at the next start.
        const QString mark = staging + QLatin1Char('/') + kResetMark;
        const QString markTemp = mark + QStringLiteral(".tmp");
        QFile m(markTemp);
        const bool written = m.open(QIODevice::WriteOnly) && m.flush();
        m.close();
        if (!written || !SyncFile(markTemp) || !QFile::rename(markTemp, mark))
            throw StoreError(QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1")
                                 .arg(QDir::toNativeSeparators(mark)));
        SyncFolder(staging);
    } catch (...) {
        QDir(staging).removeRecursively();
        throw;
    }
    moveResetFiles(folder);
}

bool FinishFolderReset(const QString &folder)
{
    const QString staging = folder + QLatin1Char('/') + kResetFolder;
    if (!QFileInfo(staging).isDir())
        return false;
    // The program preparing the folder holds it: it finishes (or gives up) by itself.
    auto lock = FolderLock::tryTake(folder, text::OpRecovery());
    if (!lock)
        return false;
    if (!QFileInfo::exists(staging + QLatin1Char('/') + kResetMark)) {
        QDir(staging).removeRecursively();
        return false;
    }
    moveResetFiles(folder);
    return true;
}

QStringList InstallMissingTables(const QString &folder)
{
    const QString templates = folder + QStringLiteral("/FICHEROS");
    makeDir(templates);
    makeDir(folder + QStringLiteral("/WTextos"));
    QStringList created;
    for (const TableDef &t : AllTables()) {
        const QString copy = templates + QLatin1Char('/') + t.fileName();
        if (!QFileInfo::exists(copy))
            createNewTableFile(copy, t);
        const QString working = folder + QLatin1Char('/') + t.fileName();
        if (QFileInfo::exists(working))
            continue;
        // A journal beside a missing table belongs to no file any more.
        QFile::remove(working + QStringLiteral("-journal"));
        createNewTableFile(working, t);
        created << t.fileName();
    }
    return created;
}

void DeleteTempMergeFiles(const QString &folder)
{
    DeleteFilesMatching(folder, QStringLiteral("TM_*.*"));
}

} // namespace store
