// The command line: options in any place, exit codes, init, general, load-census, stations.
#include "cli/Cli.h"
#include "store/Store.h"

#include <QDir>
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
              QStringList{"EDAD1=20", "EDAD2=diez"}, QStringList{"EDAD1=20", "NOEXISTE=1"},
              QStringList{"EDAD1=20", "EDAD2=-2147483648"},
              QStringList{"EDAD1=20", "NUMSORTEOSRESERVA=2147483647"},
              QStringList{"EDAD1=20", "HORASORTEO=25:99"}}) {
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

    void documents_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("rc");
        QTest::addColumn<int>("lines"); // lines of Fusion.txt afterwards, -1 when not written
        QTest::newRow("no model") << QStringList{"documents"} << 2 << -1;
        QTest::newRow("model out of range") << QStringList{"documents", "--model", "4"} << 2 << -1;
        QTest::newRow("model 3 without template")
            << QStringList{"documents", "--model", "3"} << 2 << -1;
        QTest::newRow("template without model 3")
            << QStringList{"documents", "--model", "1", "--template", "x.docx"} << 2 << -1;
        QTest::newRow("bad output") << QStringList{"documents", "--model", "1", "--out", "x.txt"}
                                    << 2 << -1;
        QTest::newRow("bad date")
            << QStringList{"documents", "--model", "1", "--subst-from", "31/02/2024"} << 2 << -1;
        QTest::newRow("empty selection")
            << QStringList{"documents", "--model", "1", "--dt1", "5", "--dt2", "5"} << 1 << -1;
        QTest::newRow("all members") << QStringList{"documents", "--model", "1", "--fusion-only"}
                                     << 0 << 4;
        QTest::newRow("vocales") << QStringList{"documents", "--model", "1", "--pv", "2",
                                                "--fusion-only"}
                                 << 0 << 2;
        QTest::newRow("substitutions")
            << QStringList{"documents", "--model", "1", "--subst-from", "01/01/2024",
                           "--subst-to", "31/12/2024", "--fusion-only"}
            << 0 << 2;
        QTest::newRow("reserve draw")
            << QStringList{"documents", "--model", "1", "--draw", "2", "--fusion-only"} << 0 << 2;
        QTest::newRow("merged document")
            << QStringList{"documents", "--model", "2", "--out", "cartas.docx"} << 0 << 4;
    }
    void documents()
    {
        QFETCH(QStringList, args);
        QFETCH(int, rc);
        QFETCH(int, lines);
        QTemporaryDir dir;
        QCOMPARE(run({"--data", dir.path(), "init"}).rc, 0);
        {
            Store store(dir.path());
            store.open();
            const QString insert = "INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,"
                                   "NUMSORTEO,ORDENCARGA,NOMBRE,FSUSTITUCION) VALUES ('01','001U',"
                                   "'A',:pv,:ab,1,:orts,:ts,:n,:ord,'LUIS',:f)";
            store.exec(insert, {{"pv", "P"}, {"ab", "A"}, {"orts", 1}, {"ts", "T"}, {"n", 1},
                                {"ord", 1}, {"f", QVariant()}});
            store.exec(insert, {{"pv", "P"}, {"ab", "B"}, {"orts", 1}, {"ts", "S"}, {"n", 1},
                                {"ord", 2}, {"f", QDate(2024, 5, 3)}});
            store.exec(insert, {{"pv", "V"}, {"ab", "A"}, {"orts", 1}, {"ts", "T"}, {"n", 1},
                                {"ord", 3}, {"f", QVariant()}});
            store.exec(insert, {{"pv", "P"}, {"ab", "A"}, {"orts", 1}, {"ts", "T"}, {"n", 2},
                                {"ord", 4}, {"f", QVariant()}});
        }
        for (QString &a : args) {
            if (a == "cartas.docx")
                a = dir.filePath(a);
        }
        const Run r = run(QStringList{"--data", dir.path()} + args);
        QCOMPARE(r.rc, rc);
        QFile fusion(dir.filePath("Fusion.txt"));
        if (lines < 0) {
            QVERIFY(!fusion.exists());
        } else {
            QVERIFY(fusion.open(QIODevice::ReadOnly));
            QCOMPARE(int(fusion.readAll().count("\r\n")) + 1, lines);
        }
        if (rc == 1)
            QVERIFY(r.err.contains("No existen personas que cumplan las condiciones indicadas"));
        if (args.contains(dir.filePath("cartas.docx"))) {
            QVERIFY(QFile::exists(dir.filePath("cartas.docx")));
            QVERIFY(r.out.contains(QDir::toNativeSeparators(dir.filePath("cartas.docx"))));
        }
    }

    void loadListAndList()
    {
        QCOMPARE(run({"--data", data(), "init", "--force"}).rc, 0);
        auto line = [](const char *surname, const char *name, const char *nia) {
            QByteArray l(561, ' ');
            auto put = [&l](int pos, const QByteArray &b) { l.replace(pos - 1, b.size(), b); };
            put(1, "41");
            put(172, "01");
            put(174, "001A");
            put(379, nia);
            put(415, name);
            put(441, surname);
            put(497, "6");
            put(503, "19800405");
            put(511, "1");
            put(513, "12345678");
            put(521, "Z");
            put(542, "  ");
            return l;
        };
        const QString list = m_dir.filePath("lista.txt");
        QFile f(list);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(line("GARCIA", "ZOE", "1") + "\n" + line("LOPEZ", "ANA", "2") + "\n" +
                line("GARCIA", "BEA", "3") + "\n" + QByteArray(560, ' ') + "\n");
        f.close();
        // Stopped by the short last line: the rows before it stay, exit code 1.
        Run r = run({"--data", data(), "load-list", list, "--yes"});
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("NO TENER LA LONGITUD ESPERADA"));
        QVERIFY(r.out.contains("Electores cargados: 3"));
        // A search, then a sort by given name; computed fields after the stored ones.
        r = run({"--data", data(), "list", "--search", "nombres", "GARCIA", "", "", "--order",
                 "NOMBRE", "--csv"});
        QCOMPARE(r.rc, 0);
        const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].startsWith("DISTRITO,SECCION,MESA,FENACI,"));
        QVERIFY(lines[0].endsWith(",CALC_SEXO,CALC_TIPOIDENTIFICADOR,CALC_ESTUDIOS,"
                                  "CALC_PROVINCIA,LOOKUP_CODNUM,LOOKUP_NACION"));
        QVERIFY(lines[1].startsWith("01,001A, ,05/04/1980,  ,3,"));
        QVERIFY(lines[1].endsWith(",MUJER,DNI,NO APLICABLE POR SER MENOR DE 10 AÑOS,SEVILLA,,"));
        QVERIFY(lines[2].contains(",ZOE,"));
        QCOMPARE(run({"--data", data(), "list", "--order", "BOGUS", "--csv"}).rc, 2);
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
