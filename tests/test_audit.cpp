// The operation log: entries of the operations, the hash chain and `audit --verify`, a log that
// cannot take entries, a folder prepared before the log existed.
#include "cli/Cli.h"
#include "store/AuditLog.h"
#include "shell/AccessKey.h"
#include "shell/ShellTexts.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "shell/StartUp.h"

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
    // it touched, or its end; with the catalog kept, deleted, or deleted and made again by the
    // next start.
    void tamperedLogFailsAtTheEntry_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("catalog");
        const QList<std::pair<const char *, const char *>> cases = {
            {"UPDATE registro SET DATOS='uno: 9' WHERE NUMERO=3", "ANOTACIÓN 3:"},
            {"UPDATE registro SET RESULTADO='FALLIDO' WHERE NUMERO=2", "ANOTACIÓN 2:"},
            {"UPDATE registro SET MOMENTO='2000-01-01T00:00:00Z' WHERE NUMERO=1", "ANOTACIÓN 1:"},
            {"UPDATE registro SET HUELLA=(SELECT HUELLA FROM registro WHERE NUMERO=1) "
             "WHERE NUMERO=2",
             "ANOTACIÓN 2:"},
            {"UPDATE registro SET NUMERO=30 WHERE NUMERO=3", "ANOTACIÓN 3:"},
            {"DELETE FROM registro WHERE NUMERO=2", "ANOTACIÓN 2:"},
            {"DELETE FROM registro WHERE NUMERO=4", "(la 4)"},
            {"DELETE FROM registro WHERE NUMERO>=3", "(la 4)"},
        };
        const QStringList names = {"data", "outcome", "moment", "its own hash", "renumbered",
                                   "middle deleted", "last deleted", "end cut"};
        for (const char *catalog : {"kept", "deleted", "remade"}) {
            for (int i = 0; i < cases.size(); ++i)
                QTest::newRow(qPrintable(names[i] + ", catalog " + catalog))
                    << cases[i].first << cases[i].second << catalog;
        }
    }
    void tamperedLogFailsAtTheEntry()
    {
        QFETCH(QString, sql);
        QFETCH(QString, named);
        QFETCH(QString, catalog);
        LoggedFolder f;
        if (catalog != "kept")
            QVERIFY(QFile::remove(f.data + "/DBTESMO.DB"));
        sqliteTool(f.log(), sql);
        if (catalog == "remade") {
            const Run start = run({"--data", f.data, "status"});
            QVERIFY2(start.err.contains("FALTABA EL CATÁLOGO DBTESMO.DB"), qPrintable(start.err));
        }
        const Run r = run({"--data", f.data, "audit", "--verify"});
        QCOMPARE(r.rc, 1);
        QVERIFY(!r.out.contains("íntegro"));
        if (catalog == "kept")
            QVERIFY2(r.out.contains(named), qPrintable(r.out));
    }

    // A lost catalog is reported, by `audit --verify` and at the next start, which makes it
    // again with the records of the draws and says so in the log; the log's end is still
    // checked against REGISTRO-FIN.DB.
    void lostCatalogIsReportedAndItsDrawRecordsKept()
    {
        LoggedFolder f;
        {
            Database catalog;
            catalog.openExisting(f.data + "/DBTESMO.DB");
            catalog.exec("CREATE TABLE draw_record (numsorteo INTEGER PRIMARY KEY, seed TEXT)");
            catalog.exec("INSERT INTO draw_record VALUES (1, 'semilla pública')");
        }
        store::AuditRecord(f.data, f.ui, "PRUEBA", {}, "HECHO"); // entry 5
        QCOMPARE(store::AuditHead(f.data).number, 5);
        QVERIFY(QFile::remove(f.data + "/DBTESMO.DB"));
        const Run missing = run({"--data", f.data, "audit", "--verify"});
        QCOMPARE(missing.rc, 1);
        QVERIFY2(missing.out.contains("FALTA EL CATÁLOGO DBTESMO.DB"), qPrintable(missing.out));

        const Run start = run({"--data", f.data, "status"});
        QCOMPARE(start.rc, 0);
        QVERIFY2(start.err.contains("FALTABA EL CATÁLOGO DBTESMO.DB") &&
                     start.err.contains("se han recuperado"),
                 qPrintable(start.err));
        Database catalog;
        catalog.openExisting(f.data + "/DBTESMO.DB");
        QCOMPARE(catalog.scalar("SELECT seed FROM draw_record WHERE numsorteo=1").toString(),
                 QString("semilla pública"));
        const store::AuditReading log = store::ReadAuditLog(f.data);
        QCOMPARE(int(log.entries.size()), 6);
        QCOMPARE(log.entries[5].operation, store::audit::HeadRemade());
        QCOMPARE(store::AuditHead(f.data).hash, log.entries[5].hash);
        QCOMPARE(run({"--data", f.data, "audit", "--verify"}).rc, 0);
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

    // Preparing a folder makes its log, from the window as from `init`; a folder without a log
    // is not called sound.
    void preparationMakesTheLog()
    {
        QTemporaryDir dir;
        FakeInteraction ui;
        ui.answers = {true};
        QVERIFY(shell::OfferFolderPreparation(dir.path(), ui, [](const QString &folder) {
            cli::PrepareProgramFolder(folder);
        }));
        const store::AuditReading log = store::ReadAuditLog(dir.path());
        QVERIFY(log.logExists);
        QCOMPARE(int(log.entries.size()), 1);
        QCOMPARE(log.entries[0].operation, store::audit::FolderPrepared());
        QCOMPARE(run({"--data", dir.path(), "audit", "--verify"}).rc, 0);

        // Tables that went missing are made again, and that is logged too.
        QVERIFY(QFile::remove(dir.filePath("RESULT.DB")));
        ui.answers = {true};
        QVERIFY(shell::OfferFolderPreparation(dir.path(), ui, [](const QString &) {}));
        const store::AuditReading again = store::ReadAuditLog(dir.path());
        QCOMPARE(int(again.entries.size()), 2);
        QVERIFY(again.entries[1].data.join("\n").contains("RESULT.DB"));

        QTemporaryDir bare;
        store::InstallProgramFolder(bare.path()); // the tables alone, as an older version left them
        const Run r = run({"--data", bare.path(), "audit", "--verify"});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.out.contains("falta el fichero REGISTRO.DB"), qPrintable(r.out));
        QVERIFY(!r.out.contains("íntegro"));
    }

    // No operation without its entry: another program holding a table file does not keep the
    // entry of a document out; when the entry cannot even be queued (the catalog held) the
    // operation is not done, and the message says so naming the catalog.
    void noOperationWithoutItsEntry_data()
    {
        QTest::addColumn<QString>("held");
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("rc");
        const QStringList documents{"documents", "--model", "1", "--fusion-only"};
        QTest::newRow("documents, list held") << "CINTA1.DB" << documents << 0;
        QTest::newRow("documents, incidents held") << "INC.DB" << documents << 0;
        QTest::newRow("documents, catalog held") << "DBTESMO.DB" << documents << 1;
        QTest::newRow("maintain, catalog held") << "DBTESMO.DB" << QStringList{"maintain"} << 1;
    }
    void noOperationWithoutItsEntry()
    {
        QFETCH(QString, held);
        QFETCH(QStringList, command);
        QFETCH(int, rc);
        LoggedFolder f;
        {
            Store s(f.data);
            s.open();
            s.exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO,"
                   "ORDENCARGA,NOMBRE) VALUES ('01','001A','A','P','A',1,1,'T',1,1,'LUIS')");
        }
        const QString operation = command[0] == "documents" ? store::audit::Document()
                                                            : store::audit::Maintenance();
        Database other;
        other.openExisting(f.data + "/" + held);
        other.exec("BEGIN IMMEDIATE"); // as another program in the middle of its writing
        const Run r = run(QStringList{"--data", f.data} + command);
        other.exec("ROLLBACK");
        other.close();
        QCOMPARE(r.rc, rc);
        const store::AuditReading log = store::ReadAuditLog(f.data);
        QVERIFY(log.queued.empty());
        QStringList outcomes;
        for (const AuditEntry &e : log.entries) {
            if (e.operation == operation)
                outcomes << e.outcome;
        }
        if (rc == 0) {
            QCOMPARE(outcomes, (QStringList{store::audit::Started(), store::audit::Done()}));
        } else {
            QVERIFY(outcomes.isEmpty());
            QVERIFY2(r.err.contains("NO SE HA HECHO LA OPERACIÓN") && r.err.contains("DBTESMO.DB"),
                     qPrintable(r.err));
            QVERIFY(!QFile::exists(f.data + "/Fusion.txt"));
        }
        QCOMPARE(run({"--data", f.data, "audit", "--verify"}).rc, 0);
    }

    // The first key, a wrong key and a change of the general data each leave their entry: the
    // count of failed tries, never what was typed nor the key; the field with its old and new
    // value.
    void entriesOfKeysLoginsAndGeneralData()
    {
        shell::SetKeyHashCost(KeyHashCost::Minimum);
        LoggedFolder f;
        {
            Database access;
            shell::OpenAccessTable(access, f.data);
            AccessKey(access).setKey("PRIMA7");
        }
        const QByteArray variable = shell::text::KeyVariable().toUtf8();
        qputenv(variable.constData(), "OTRAXQ");
        const Run refused = run({"--data", f.data, "status"});
        qputenv(variable.constData(), "PRIMA7");
        const Run general = run({"--data", f.data, "general", "EDAD1=25"});
        QCOMPARE(refused.rc, 1);
        QCOMPARE(general.rc, 0);
        const store::AuditReading log = store::ReadAuditLog(f.data);
        QCOMPARE(int(log.entries.size()), 7);
        QCOMPARE(log.entries[4].operation, store::audit::KeyChange());
        QCOMPARE(log.entries[4].data, QStringList{shell::text::AuditKeySet()});
        QCOMPARE(log.entries[5].operation, store::audit::FailedLogin());
        QCOMPARE(log.entries[5].data, QStringList{"intentos fallidos: 1"});
        QCOMPARE(log.entries[6].operation, store::audit::GeneralDataChanged());
        QCOMPARE(log.entries[6].data, QStringList{"EDAD1: 18 → 25"});
        QFile file(f.log());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains("PRIMA7") && !bytes.contains("OTRAXQ"),
                 "the key is in the log");
        // Each command takes the key out of the environment as soon as it has read it.
        qputenv(variable.constData(), "PRIMA7");
        const Run verified = run({"--data", f.data, "audit", "--verify"});
        qunsetenv(variable.constData());
        QVERIFY2(verified.rc == 0, qPrintable(verified.out + verified.err));
    }

    // A folder prepared before the log existed gets it at its first entry, which says so.
    void olderFolderStartsItsLog()
    {
        LoggedFolder f;
        QVERIFY(QFile::remove(f.log()));
        QVERIFY(QFile::remove(f.data + "/REGISTRO-FIN.DB"));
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
