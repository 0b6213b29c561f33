// The command line: options in any place, exit codes, init, general, load-census, stations.
#include "cli/Cli.h"
#include "shell/AccessKey.h"
#include "store/Store.h"
#include "util/Cp1252.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

struct Run
{
    int rc;
    QString out;
    QString err;
};

Run run(const QStringList &args)
{
    QString out, err;
    QTextStream o(&out), e(&err);
    const int rc = cli::RunCommandLine(args, o, e);
    o.flush();
    e.flush();
    return {rc, out, err};
}

QByteArray censusLine(const char *station, const char *nie)
{
    QByteArray l(841, ' ');
    auto put = [&l](int pos, const QByteArray &b) { l.replace(pos - 1, b.size(), b); };
    put(1, nie);
    put(64, station);
    put(401, "LUIS");
    put(421, "PEREZ");
    put(794, "41091");
    put(799, "01011970");
    put(837, "4");
    return l;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString data() const { return m_dir.path() + "/prog"; }

private Q_SLOTS:
    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("rc");
        QTest::newRow("unknown command") << QStringList{"bogus"} << 2;
        QTest::newRow("data without dir") << QStringList{"init", "--data"} << 2;
        QTest::newRow("init extra arg") << QStringList{"init", "--nope"} << 2;
        QTest::newRow("help") << QStringList{"--help"} << 0;
        QTest::newRow("version") << QStringList{"--version"} << 0;
    }
    void usageErrors()
    {
        QFETCH(QStringList, args);
        QTEST(run(args).rc, "rc");
    }

    void initThenGeneral()
    {
        Run r = run({"--data", data(), "init"});
        QCOMPARE(r.rc, 0);
        QVERIFY(r.out.contains("8377"));
        for (const QString &f : {"CINTA.DB", "FICHEROS/CINTA.DB", "FICHEROS/USUARIO.DB"})
            QVERIFY2(QFile::exists(data() + "/" + f), qPrintable(f));
        QVERIFY(QFileInfo(data() + "/WTextos").isDir());
        // A second init refuses, unless forced.
        QCOMPARE(run({"init", "--data", data()}).rc, 1);
        QCOMPARE(run({"init", "--force", "--data=" + data()}).rc, 0);

        r = run({"general", "--data", data(), "fechaelectoral=28/05/2023", "JUNTADE=Sevilla",
                 "EDAD1=18", "CPOSTAYTO=4100123"});
        QCOMPARE(r.rc, 0);
        QVERIFY(r.out.contains("FECHAELECTORAL=28/05/2023\n"));
        QVERIFY(r.out.contains("JUNTADE=Sevilla\n"));
        QVERIFY(r.out.contains("EDAD1=18\n"));
        QVERIFY(r.out.contains("CPOSTAYTO=41001\n")); // cut at its width
        QVERIFY(r.out.contains("P_TITULO_1=4\nP_TITULO_2=4\nV_TITULO_1=3\nV_TITULO_2=4\n"));

        // Refused values write nothing, not even the valid ones given with them.
        for (const QStringList &bad :
             {QStringList{"EDAD1=20", "FECHASORTEO=31/02/2023"},
              QStringList{"EDAD1=20", "EDAD2=diez"}, QStringList{"EDAD1=20", "NOEXISTE=1"}}) {
            r = run(QStringList{"--data", data(), "general"} + bad);
            QCOMPARE(r.rc, 2);
            QVERIFY(!r.err.isEmpty());
        }
        QVERIFY(run({"--data", data(), "general"}).out.contains("EDAD1=18\n"));
    }

    void loadCensusAndStations()
    {
        QCOMPARE(run({"--data", data(), "init", "--force"}).rc, 0);
        const QString cer = m_dir.filePath("cer.txt");
        QFile f(cer);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(censusLine("01001AA", "1") + "\r\n" + censusLine("01001AB", "2") + "\r\n" +
                censusLine("01001AA", "3") + "\r\n");
        f.close();
        // Without --yes and without a terminal the question is answered No.
        Run r = run({"--data", data(), "load-census", cer});
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("¿ DESEA HACERLA AHORA ?"));
        r = run({"load-census", cer, "--yes", "--data", data()});
        QCOMPARE(r.rc, 0);
        QVERIFY(r.err.contains("EL PROCESO DE CARGA DE FICHEROS DEL SORTEO HA FINALIZADO"));
        r = run({"--data", data(), "stations", "--csv"});
        QCOMPARE(r.rc, 0);
        QCOMPARE(r.out, QString("DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S,NUMELECTORES\n"
                                "01,001A,A,1,2,2,2,2\n01,001A,B,1,2,2,2,1\n"));
        // A missing file fails with exit code 1.
        QCOMPARE(run({"--data", data(), "--yes", "load-census", cer + ".none"}).rc, 1);
    }

    // The key on the command line: none stored lets every command run and says so; once set
    // with init --key, a command needs it in SORTEO_MESAS_CLAVE (no terminal here to ask on).
    void accessKey()
    {
        const QString dir = m_dir.path() + "/keyed";
        shell::SetKeyHashCost(KeyHashCost::Minimum);
        qunsetenv("SORTEO_MESAS_CLAVE");
        QCOMPARE(run({"--data", dir, "init"}).rc, 0);
        Run r = run({"--data", dir, "status"});
        QCOMPARE(r.rc, 0);
        QVERIFY(r.err.contains("no tiene clave de acceso"));

        // Setting a key over tables that hold none needs nothing; a blank one is refused.
        qputenv("SORTEO_MESAS_CLAVE", "   ");
        QCOMPARE(run({"--data", dir, "init", "--force", "--key"}).rc, 1);
        qputenv("SORTEO_MESAS_CLAVE", "abc");
        QCOMPARE(run({"--data", dir, "init", "--force", "--key"}).rc, 0);
        QFile usuario(dir + "/USUARIO.DB");
        QVERIFY(usuario.open(QIODevice::ReadOnly));
        const QByteArray bytes = usuario.readAll();
        QVERIFY(bytes.contains("$argon2id$") && !bytes.contains("ABC"));

        struct Case
        {
            const char *key; // null: variable not set
            QStringList args;
            int rc;
            const char *err;
        };
        const Case cases[] = {
            {"ABC", {"status"}, 0, ""},
            {" abc ", {"stations"}, 0, ""},
            {"abd", {"status"}, 1, "Usuario no autorizado"},
            {nullptr, {"status"}, 1, "SORTEO_MESAS_CLAVE"},
            {nullptr, {"--help"}, 0, ""},
            {nullptr, {"init"}, 1, "YA TIENE TABLAS"},
            {nullptr, {"init", "--force"}, 1, "SORTEO_MESAS_CLAVE"},
            {"xyz", {"init", "--force"}, 1, "Usuario no autorizado"},
            {"abc", {"maintain"}, 0, ""},
        };
        for (const Case &c : cases) {
            if (c.key)
                qputenv("SORTEO_MESAS_CLAVE", c.key);
            else
                qunsetenv("SORTEO_MESAS_CLAVE");
            r = run(QStringList{"--data", dir} + c.args);
            QVERIFY2(r.rc == c.rc, qPrintable(c.args.join(' ') + ": " + r.err));
            QVERIFY2(r.err.contains(QString::fromUtf8(c.err)), qPrintable(r.err));
        }
        qputenv("SORTEO_MESAS_CLAVE", "abc");
        QVERIFY(run({"--data", dir, "maintain"}).out.contains("terminado"));
        QCOMPARE(run({"--data", dir, "init", "--force"}).rc, 0);
        qunsetenv("SORTEO_MESAS_CLAVE");
        QVERIFY(run({"--data", dir, "status"}).err.contains("no tiene clave de acceso"));
    }

    void folderWithoutTables()
    {
        const Run r = run({"--data", m_dir.path() + "/empty", "general"});
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("init"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
