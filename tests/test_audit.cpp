// The operation log: entries of the operations, the hash chain and `audit --verify`, a log that
// cannot take entries, a folder prepared before the log existed.
#include "cli/Cli.h"
#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/Store.h"

#include "support/FakeInteraction.h"

#include "support/CliRun.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <QtTest>

namespace {

Run run(const QStringList &args)
{
    return RunCli(args);
}

// One statement run by the sqlite3 tool on a file, as anybody could.
void sqliteTool(const QString &file, const QString &sql)
{
    QProcess p;
    p.start("sqlite3", {file, sql});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
}

// A prepared folder whose log holds: 1 the preparation, 2 a census load, 3 and 4 two entries.
struct LoggedFolder
{
    QTemporaryDir dir;
    QString data;
    QString cer;
    FakeInteraction ui;
    LoggedFolder()
    {
        data = dir.filePath("prog");
        cer = dir.filePath("CER.txt");
        QFile f(cer);
        f.open(QIODevice::WriteOnly);
        f.write(CensusLine("01001A", "X1") + "\r\n" + CensusLine("01001A", "X2") + "\r\n" +
                CensusLine("01002A", "X3") + "\r\n");
        f.close();
        QCOMPARE(run({"--data", data, "init"}).rc, 0);
        QCOMPARE(run({"--data", data, "--yes", "load-census", cer}).rc, 0);
        store::AuditRecord(data, ui, "PRUEBA", {"uno: 1", "dos: 2"}, "HECHO");
        store::AuditRecord(data, ui, "PRUEBA", {"tres: 3"}, "HECHO");
    }
    QString log() const { return data + "/REGISTRO.DB"; }
};

} // namespace

class TestAudit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesOfTheOperations()
    {
        LoggedFolder f;
        QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join("\n")));
        const store::AuditReading log = store::ReadAuditLog(f.data);
        QCOMPARE(int(log.entries.size()), 4);
        QVERIFY(log.queued.empty());
        QCOMPARE(log.entries[0].operation, store::audit::FolderPrepared());
        QCOMPARE(log.entries[1].operation, store::audit::CensusLoad());
        QFile cer(f.cer);
        QVERIFY(cer.open(QIODevice::ReadOnly));
        const QString sha = QString::fromLatin1(
            QCryptographicHash::hash(cer.readAll(), QCryptographicHash::Sha256).toHex());
        const QString census = log.entries[1].data.join("\n");
        QVERIFY2(census.contains("sha-256: " + sha), qPrintable(census));
        QVERIFY2(census.contains("líneas cargadas: 3"), qPrintable(census));
        QVERIFY(census.contains(QString("tamaño: %1 bytes").arg(cer.size())));
        QCOMPARE(log.entries[1].outcome, store::audit::Done());

        const Run listed = run({"--data", f.data, "audit"});
        QCOMPARE(listed.rc, 0);
        QVERIFY(listed.out.contains("CARGA DEL CENSO"));
        const Run verified = run({"--data", f.data, "audit", "--verify"});
        QCOMPARE(verified.rc, 0);
        QVERIFY2(verified.out.contains("íntegro: 4 anotaciones"), qPrintable(verified.out));
    }

    // Any change of the stored log made with the sqlite3 tool breaks the chain at the entry
    // it touched.
    void tamperedLogFailsAtTheEntry_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        QTest::newRow("data") << "UPDATE registro SET DATOS='uno: 9' WHERE NUMERO=3"
                              << "ANOTACIÓN 3:";
        QTest::newRow("outcome") << "UPDATE registro SET RESULTADO='FALLIDO' WHERE NUMERO=2"
                                 << "ANOTACIÓN 2:";
        QTest::newRow("moment")
            << "UPDATE registro SET MOMENTO='2000-01-01T00:00:00Z' WHERE NUMERO=1"
            << "ANOTACIÓN 1:";
        QTest::newRow("its own hash")
            << "UPDATE registro SET HUELLA=(SELECT HUELLA FROM registro WHERE NUMERO=1) "
               "WHERE NUMERO=2"
            << "ANOTACIÓN 2:";
        QTest::newRow("renumbered") << "UPDATE registro SET NUMERO=30 WHERE NUMERO=3"
                                    << "ANOTACIÓN 3:";
        QTest::newRow("middle deleted") << "DELETE FROM registro WHERE NUMERO=2"
                                        << "ANOTACIÓN 2:";
        QTest::newRow("last deleted") << "DELETE FROM registro WHERE NUMERO=4"
                                      << "(la 4)";
    }
    void tamperedLogFailsAtTheEntry()
    {
        QFETCH(QString, sql);
        QFETCH(QString, named);
        LoggedFolder f;
        sqliteTool(f.log(), sql);
        const Run r = run({"--data", f.data, "audit", "--verify"});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.out.contains(named), qPrintable(r.out));
    }

    // The entry is written with the operation: undone with it.
    void entryGoesWithItsTransaction()
    {
        LoggedFolder f;
        Store s(f.data);
        s.open();
        {
            Transaction tx(s.db());
            store::AuditQueue(s.db(), "PRUEBA", {}, "HECHO");
        }
        QVERIFY(store::AuditFlush(s.db(), f.ui));
        QCOMPARE(int(store::ReadAuditLog(f.data).entries.size()), 4);
    }

    // A damaged log: the operation stands, its entry waits in the catalog, the user is told
    // naming REGISTRO.DB; `audit --verify` fails; a sound log again takes the waiting entries.
    void damagedLogKeepsTheEntryWaiting()
    {
        LoggedFolder f;
        const QString saved = f.dir.filePath("saved.db");
        QVERIFY(QFile::copy(f.log(), saved));
        {
            QFile log(f.log());
            QVERIFY(log.open(QIODevice::ReadWrite));
            log.write(QByteArray(100, 'x'));
        }
        const Run del = run({"--data", f.data, "--yes", "delete-draws"});
        QCOMPARE(del.rc, 0);
        QVERIFY2(del.err.contains("REGISTRO.DB"), qPrintable(del.err));
        const store::AuditReading damaged = store::ReadAuditLog(f.data);
        QCOMPARE(int(damaged.queued.size()), 1);
        QCOMPARE(damaged.queued[0].operation, store::audit::DeleteDraws());
        QCOMPARE(run({"--data", f.data, "audit", "--verify"}).rc, 1);

        QVERIFY(QFile::remove(f.log()));
        QVERIFY(QFile::copy(saved, f.log()));
        store::AuditRecord(f.data, f.ui, "PRUEBA", {}, "HECHO");
        const store::AuditReading mended = store::ReadAuditLog(f.data);
        QCOMPARE(int(mended.entries.size()), 6);
        QCOMPARE(mended.entries[4].operation, store::audit::DeleteDraws());
        QCOMPARE(run({"--data", f.data, "audit", "--verify"}).rc, 0);
    }

    // A deleted log is not replaced by a new one: the entries wait, the user is told.
    void deletedLogIsNotReplaced()
    {
        LoggedFolder f;
        QVERIFY(QFile::remove(f.log()));
        store::AuditRecord(f.data, f.ui, "PRUEBA", {}, "HECHO");
        QVERIFY(!QFile::exists(f.log()));
        QCOMPARE(f.ui.messages.size(), 1);
        QVERIFY(f.ui.messages[0].text.contains("FALTA EL REGISTRO DE OPERACIONES REGISTRO.DB"));
        QCOMPARE(run({"--data", f.data, "audit", "--verify"}).rc, 1);
    }

    // A folder prepared before the log existed gets it at its first entry, which says so.
    void olderFolderStartsItsLog()
    {
        LoggedFolder f;
        QVERIFY(QFile::remove(f.log()));
        Database catalog;
        catalog.openExisting(f.data + "/DBTESMO.DB");
        catalog.exec("DROP TABLE registro_cabeza");
        catalog.close();
        store::AuditRecord(f.data, f.ui, "PRUEBA", {}, "HECHO");
        const store::AuditReading log = store::ReadAuditLog(f.data);
        QCOMPARE(int(log.entries.size()), 2);
        QCOMPARE(log.entries[0].operation, store::audit::LogStarted());
        QCOMPARE(run({"--data", f.data, "audit", "--verify"}).rc, 0);
    }
};

QTEST_GUILESS_MAIN(TestAudit)
#include "test_audit.moc"
