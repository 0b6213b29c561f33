#include "store/ProgramFolder.h"

#include "store/Database.h"
#include "store/FileOps.h"
#include "store/ReferenceData.h"
#include "store/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

void InstallProgramFolder(const QString &folder)
{
    const QString templates = folder + QStringLiteral("/FICHEROS");
    makeDir(folder);
    makeDir(templates);
    makeDir(folder + QStringLiteral("/WTextos"));
    for (const TableDef &t : AllTables()) {
        createTableFile(templates + QLatin1Char('/') + t.fileName(), t);
        const QString working = folder + QLatin1Char('/') + t.fileName();
        QFile::remove(working + QStringLiteral("-journal"));
        QFile::remove(working);
        if (!QFile::copy(templates + QLatin1Char('/') + t.fileName(), working))
            throw StoreError(QStringLiteral("NO SE PUEDE ESCRIBIR EL FICHERO %1")
                                 .arg(QDir::toNativeSeparators(working)));
    }
    fillMunicipi(folder + QStringLiteral("/MUNICIPI.DB"));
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
