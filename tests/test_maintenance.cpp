// File maintenance on a real program folder: the same tables after one run or two, deleted
// rows given back to the disk, a lost index built again, refusals that touch nothing, a
// compaction failure that still rebuilds the indexes, and kills at any moment that leave every
// table whole.

#include "store/Database.h"
#include "store/ErrorText.h"
#include "store/FolderLock.h"
#include "store/StoreTexts.h"
#include "store/Maintenance.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Everything a table file holds that matters: its rows in row order and its indexes.
QString dumpTable(const QString &folder, const TableDef &t)
{
    // Opens the table's own file directly rather than through a Store, so the dump shows what that
    // file holds on disk.
    Database db;
    db.openExisting(QDir(folder).filePath(t.fileName()));
    QString out;
    // Ordering by rowid puts row order into the dump. Tests compare dumps as whole strings, so
    // they fail when rows change order, not only when values change.
    Statement rows = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t.name));
    while (rows.step()) {
        // Each row becomes its column values joined by '|' on one line. A NULL converts to an
        // empty string, so it looks the same as an empty text.
        for (int i = 0; i < rows.columnCount(); ++i)
            out += rows.value(i).toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    // Automatic indexes that SQLite makes for UNIQUE or PRIMARY KEY constraints have no sql text
    // and are left out. Only explicitly created indexes are listed, sorted by name so creation
    // order does not matter.
    Statement idx = db.prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name"));
    while (idx.step())
        out += idx.text(0) + QStringLiteral(": ") + idx.text(1) + QLatin1Char('\n');
    return out;
}

// Uses the same filter as dumpTable but returns only the index names, for checking them against
// store::IndexNames.
QStringList indexNames(const QString &folder, const TableDef &t)
{
    Database db;
    db.openExisting(QDir(folder).filePath(t.fileName()));
    Statement idx = db.prepare(QStringLiteral(
        "SELECT name FROM sqlite_master WHERE type='index' AND sql IS NOT NULL ORDER BY name"));
    QStringList names;
    while (idx.step())
        names << idx.text(0);
    return names;
}

// Gives the SHA-256 of the file's bytes. A file that cannot be opened yields an empty QByteArray,
// so a file missing both before and after a run still compares equal.
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result();
}

// Takes the list by value and sorts it case-insensitively, so two lists of the same names compare
// equal whatever their order. The comparison itself still matches case.
QStringList sorted(QStringList l)
{
    l.sort(Qt::CaseInsensitive);
    return l;
}

// A throwaway program folder; QTemporaryDir deletes it with everything in it when the Folder is
// destroyed.
struct Folder
{
    QTemporaryDir dir;
    QString path() const { return dir.path(); }

    Folder() { store::InstallProgramFolder(dir.path()); }

    // Voters and list entries with text enough to make pages, members and stations.
    void fill(int voters)
    {
        // All inserts of a fill go through one Store and one transaction, committed once at the
        // end.
        Store s(path());
        s.open();
        Transaction tx(s.db());
        for (const char *table : {"cinta", "cinta1"}) {
            Statement ins = s.db().prepare(
                QStringLiteral("INSERT INTO %1 (DISTRITO,SECCION,MESA,FENACI,GRADOESCOLARIDAD,"
                               "ORDENCARGA,APELLIDO1,APELLIDO2,NOMBRE,NIE) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?)")
                    .arg(QLatin1String(table)));
            // Each value is derived from i. For i = 12: DISTRITO "01" (1 + 12 % 3, padded to two
            // digits), SECCION "005A" (12 % 7 = 5), GRADOESCOLARIDAD "1", ORDENCARGA 12, NIE
            // "00000000012". The long APELLIDO1 makes the rows wide.
            for (int i = 1; i <= voters; ++i) {
                ins.bind(1, QStringLiteral("%1").arg(1 + i % 3, 2, 10, QLatin1Char('0')))
                    .bind(2, QStringLiteral("%1A").arg(i % 7, 3, 10, QLatin1Char('0')))
                    .bind(3, QStringLiteral("U"))
                    .bind(4, QDate(1950, 1, 1).addDays(i % 20000))
                    .bind(5, QStringLiteral("%1").arg(i % 4 + 1))
                    .bind(6, i)
                    .bind(7, QStringLiteral("APELLIDO%1 CON RELLENO PARA OCUPAR SITIO").arg(i))
                    .bind(8, QStringLiteral("SEGUNDO%1").arg(i % 97))
                    .bind(9, QStringLiteral("NOMBRE%1").arg(i % 31))
                    .bind(10, QStringLiteral("%1").arg(i, 11, 10, QLatin1Char('0')));
                ins.run();
                // Resets the prepared insert so the next iteration can bind and run it again.
                ins.reset();
            }
        }
        // Seven mesas rows with SEC 000A to 006A, the same seven SECCION values the voters cycle
        // through. Each has one row in result and one in resultbck, with ORDENCARGA 1 to 7.
        for (int i = 0; i < 7; ++i) {
            s.exec(QStringLiteral("INSERT INTO mesas (DT,SEC,MESA,PRESI) VALUES ('01',:sec,'U',1)"),
                   {{"sec", QStringLiteral("%1A").arg(i, 3, 10, QLatin1Char('0'))}});
            for (const char *table : {"result", "resultbck"})
                s.exec(QStringLiteral("INSERT INTO %1 (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,"
                                      "NUMSORTEO,ORDENCARGA) VALUES ('01',:sec,'U','P','A',1,1,"
                                      "'T',1,:n)")
                           .arg(QLatin1String(table)),
                       {{"sec", QStringLiteral("%1A").arg(i, 3, 10, QLatin1Char('0'))},
                        {"n", i + 1}});
        }
        s.exec(QStringLiteral("INSERT INTO tablas VALUES ('SEXO','V','VARON'),('SEXO','M','MUJER')"));
        tx.commit();
    }

    QString dumpAll() const
    {
        QString out;
        for (const TableDef &t : store::AllTables())
            out += t.fileName() + QLatin1Char('\n') + dumpTable(path(), t);
        return out;
    }
    QMap<QString, QByteArray> hashes() const
    {
        QMap<QString, QByteArray> h;
        for (const TableDef &t : store::AllTables())
            h.insert(t.fileName(), fileHash(QDir(path()).filePath(t.fileName())));
        return h;
    }
    qint64 size(const QString &file) const { return QFileInfo(QDir(path()).filePath(file)).size(); }
    // Lists work files and folders named MANT_*, the prefix maintenance uses, as the
    // MANT_RESULT.tmp folder in compactionFailureGoesOn shows. After a completed run, the tests
    // expect this list to be empty.
    QStringList leftOvers() const
    {
        return QDir(path()).entryList({QStringLiteral("MANT_*")}, QDir::Files | QDir::Dirs);
    }
};

} // namespace

class TestMaintenance : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void twiceIsOnce()
    {
        Folder f;
        f.fill(500);
        {
            // A lost index comes back.
            Database db;
            db.openExisting(QDir(f.path()).filePath("CINTA.DB"));
            // Removes the index inside the table file itself, so the run has to recreate it.
            db.exec("DROP INDEX CINTA_APENOM");
        }
        // Taken after the drop, so this dump lacks CINTA_APENOM. Only its row lines are compared
        // later.
        const QString before = f.dumpAll();
        FakeInteraction ui;
        RecordingProgress progress;
        store::RunMaintenance(f.path(), ui, progress);
        QVERIFY(ui.messages.isEmpty());
        QCOMPARE(progress.phases, QStringList{"  Mantenimiento de ficheros ..."});
        // One progress count per step; the last count reads "7 / 7".
        QCOMPARE(progress.counts, 7);
        QCOMPARE(progress.lastCount, QString("7 / 7"));
        const QString once = f.dumpAll();
        // A second run on the already maintained folder must leave an identical dump.
        store::RunMaintenance(f.path(), ui, progress);
        QCOMPARE(f.dumpAll(), once);
        QVERIFY(f.leftOvers().isEmpty());
        // Rows as they were; the indexes are exactly the table's key and secondary indexes.
        for (const TableDef &t : store::AllTables()) {
            // These three tables are skipped by the index check.
            if (t.name == "USUARIO" || t.name == "miembros" || t.name == "inc")
                continue;
            QCOMPARE(sorted(indexNames(f.path(), t)), sorted(store::IndexNames(t)));
        }
        QVERIFY(once.contains("CINTA_APENOM: CREATE INDEX CINTA_APENOM ON cinta"));
        // Removes the index lines so the rows can be compared with the dump taken before the index
        // came back.
        auto rowsOnly = [](const QString &dump) {
            QStringList keep;
            for (const QString &line : dump.split('\n'))
                if (!line.contains(": CREATE "))
                    keep << line;
            return keep;
        };
        QCOMPARE(rowsOnly(once), rowsOnly(before));
        // The store opens on the maintained folder and finds its rows by key.
        Store s(f.path());
        s.open();
        // LIKE is case-insensitive for ASCII, and the space after 12 excludes 120 to 129. Only
        // voter 12 matches.
        QCOMPARE(s.scalar("SELECT COUNT(*) FROM cinta WHERE APELLIDO1 LIKE 'apellido12 %'").toInt(),
                 1);
    }

    void deletedRowsGiveSpaceBack()
    {
        Folder f;
        // 6000 voters; the delete keeps the rows whose ORDENCARGA is a multiple of 10, which is
        // 600 rows, one tenth.
        f.fill(6000);
        {
            Store s(f.path());
            s.open();
            s.exec("DELETE FROM cinta WHERE ORDENCARGA % 10 <> 0");
        }
        const qint64 before = f.size("CINTA.DB");
        const QString rows = dumpTable(f.path(), store::Table("cinta"));
        FakeInteraction ui;
        NullProgress progress;
        store::RunMaintenance(f.path(), ui, progress);
        // The file must shrink to under a third of its size. The failure message shows both sizes.
        QVERIFY2(f.size("CINTA.DB") < before / 3,
                 qPrintable(QString("%1 -> %2").arg(before).arg(f.size("CINTA.DB"))));
        // The kept rows must survive in the same rowid order with the same values.
        QCOMPARE(dumpTable(f.path(), store::Table("cinta")), rows);
    }

    // Refusals before anything is written: the whole folder stays byte for byte.
    void refusedTouchesNothing_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("lastCount");
        QTest::addColumn<QString>("says");
        // lastCount is the last progress count reported before the refusal. It is empty for the
        // folder lock case, where no count was reported at all.
        QTest::newRow("another long operation on the folder")
            << "operation" << "RESULT.DB" << "" << "el sorteo";
        QTest::newRow("another program has the folder open")
            << "store" << "RESULT.DB" << "1 / 7" << "Otro programa";
        QTest::newRow("another connection reading the table")
            << "reader" << "RESULT.DB" << "1 / 7" << "Otro programa";
        QTest::newRow("a table file missing") << "missing" << "MESAS.DB" << "3 / 7" << "MESAS.DB";
        QTest::newRow("two rows with one key")
            << "duplicate" << "MESAS.DB" << "3 / 7" << "MESAS.DB";
    }
    void refusedTouchesNothing()
    {
        QFETCH(QString, holder);
        QFETCH(QString, file);
        Folder f;
        f.fill(50);
        // The holders are declared at function scope, so they keep their hold until the test ends,
        // through the whole run.
        std::unique_ptr<Store> other;
        std::unique_ptr<FolderLock> running;
        Database reader;
        if (holder == "operation") {
            running = std::make_unique<FolderLock>(f.path(), store::text::OpDraw());
        } else if (holder == "store") {
            other = std::make_unique<Store>(f.path());
            other->open();
        } else if (holder == "reader") {
            reader.openExisting(QDir(f.path()).filePath(file));
            // A deferred BEGIN takes no lock on its own. The SELECT that follows starts the read
            // transaction, which then stays open.
            reader.exec("BEGIN");
            QVERIFY(reader.scalar("SELECT COUNT(*) FROM result").toInt() > 0);
        } else if (holder == "missing") {
            QVERIFY(QFile::remove(QDir(f.path()).filePath(file)));
        } else {
            Database db;
            db.openExisting(QDir(f.path()).filePath(file));
            db.exec("DROP INDEX mesas_pk");
            // With the key index dropped, this duplicates the key of the first mesas row that fill
            // inserted.
            db.exec("INSERT INTO mesas (DT,SEC,MESA) VALUES ('01','000A','U')");
        }
        // Steps before the refused one run; the refused table and the later ones stay as
        // they were.
        const QStringList tables = store::MaintenanceTables();
        // The position of the refused file's table among the maintenance steps. Hashes are checked
        // from this step to the last one.
        const int failing = tables.indexOf(store::Table(QFileInfo(file).baseName()).name);
        // Taken after setup, so setup changes such as the deleted file are part of the baseline.
        const QMap<QString, QByteArray> before = f.hashes();
        FakeInteraction ui;
        RecordingProgress progress;
        try {
            store::RunMaintenance(f.path(), ui, progress);
            QFAIL("maintenance ran");
        } catch (const StoreError &e) {
            const QString text = store::ErrorText(e);
            QFETCH(QString, says);
            QVERIFY2(text.contains(says), qPrintable(text));
            // The folder lock refusal is not checked for a file name.
            if (holder != "operation")
                QVERIFY2(text.contains(file), qPrintable(text));
        }
        QTEST(progress.lastCount, "lastCount");
        const QMap<QString, QByteArray> after = f.hashes();
        // Steps before the refused one may have rewritten their files, so only the refused table
        // and the ones after it must be unchanged.
        for (int i = failing; i < tables.size(); ++i) {
            const QString name = store::Table(tables.at(i)).fileName();
            QVERIFY2(after.value(name) == before.value(name), qPrintable(name));
        }
        QVERIFY(f.leftOvers().isEmpty());
    }

    // A compaction that fails shows its error, and the step still rebuilds the indexes in the
    // table file itself; the run goes on.
    void compactionFailureGoesOn()
    {
        Folder f;
        f.fill(50);
        {
            Database db;
            db.openExisting(QDir(f.path()).filePath("RESULT.DB"));
            // A missing key index that the step must rebuild even though compaction fails.
            db.exec("DROP INDEX result_pk");
        }
        // The new file cannot be made: a folder stands in its name.
        QVERIFY(QDir(f.path()).mkdir("MANT_RESULT.tmp"));
        FakeInteraction ui;
        RecordingProgress progress;
        store::RunMaintenance(f.path(), ui, progress);
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages.first().kind, QString("error"));
        QVERIFY(ui.messages.first().text.contains("RESULT.DB"));
        QCOMPARE(progress.lastCount, QString("7 / 7"));
        // The rebuilt index is in RESULT.DB itself, and it is the only explicit index there.
        QCOMPARE(indexNames(f.path(), store::Table("result")), QStringList{"result_pk"});
    }

    // A kill at any moment leaves every table whole, with all its rows.
    void killedAnyMoment()
    {
        Folder f;
        f.fill(15000);
        // One entry per table: its quick_check result and row count. For example, a cinta file
        // that passes reads "=ok/15000" after its name.
        auto counts = [&f] {
            QStringList out;
            for (const TableDef &t : store::AllTables()) {
                Database db;
                db.openExisting(QDir(f.path()).filePath(t.fileName()));
                out << t.name + QLatin1Char('=') + db.scalar("PRAGMA quick_check").toString() +
                           QLatin1Char('/') +
                           db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name))
                               .toString();
            }
            return out;
        };
        const QStringList before = counts();
        // Kills spread over the time a whole run takes on this machine.
        QElapsedTimer clock;
        clock.start();
        {
            FakeInteraction ui;
            NullProgress progress;
            store::RunMaintenance(f.path(), ui, progress);
        }
        // The duration of a full, unkilled run in microseconds. A 2 s run gives kill delays from
        // 20 ms at 1% to 1.8 s at 90%.
        const qint64 runUs = clock.nsecsElapsed() / 1000;
        for (int percent : {1, 5, 15, 30, 45, 60, 75, 90}) {
            const qint64 delayUs = runUs * percent / 100;
            // Each run goes in a child process so it can be killed mid-run without touching the
            // test process. _exit skips the atexit handlers and destructors inherited from the
            // parent.
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                FakeInteraction ui;
                NullProgress progress;
                try {
                    store::RunMaintenance(f.path(), ui, progress);
                } catch (...) {
                    _exit(2);
                }
                _exit(0);
            }
            usleep(useconds_t(delayUs));
            // SIGKILL cannot be caught, so the child gets no chance to clean up. waitpid reaps it
            // before the folder is read, and its exit status is not examined.
            kill(child, SIGKILL);
            int status = 0;
            waitpid(child, &status, 0);
            // After each kill, every table must pass quick_check with its row count unchanged.
            QCOMPARE(counts(), before);
        }
        // The next run clears what a killed one left behind, and keeps every row.
        FakeInteraction ui;
        NullProgress progress;
        // A full run after the kills must remove any MANT_* leftovers and keep every row.
        store::RunMaintenance(f.path(), ui, progress);
        QVERIFY(f.leftOvers().isEmpty());
        QCOMPARE(counts(), before);
    }
};

// Builds main with a QCoreApplication, since these tests need no GUI.
QTEST_GUILESS_MAIN(TestMaintenance)
#include "test_maintenance.moc"
