// The command line: options in any place, exit codes, init, general, load-census, stations.
#include "cli/Cli.h"
#include "shell/AccessKey.h"
#include "stations/GeneralData.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"

#include "util/Cp1252.h"
#include <QDir>

#include "support/CliRun.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtTest>

namespace {

Run run(const QStringList &args)
{
    return RunCli(args);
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
        // The record starts with the legal ages and without the CERE voters in the draw.
        r = run({"general", "--data", data()});
        for (const char *line : {"EDAD1=18\n", "EDAD2=70\n", "SORTEARCERE=N\n"})
            QVERIFY2(r.out.contains(line), line);

        r = run({"general", "--data", data(), "fechaelectoral=28/05/2023", "JUNTADE=Sevilla",
                 "EDAD1=18", "CPOSTAYTO=4100123", "HORASORTEO=9:5", "sortearcere=s"});
        QCOMPARE(r.rc, 0);
        QVERIFY(r.out.contains("HORASORTEO=09:05\n")); // normalised as the page does
        QVERIFY(r.out.contains("SORTEARCERE=S\n"));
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
              QStringList{"EDAD1=20", "HORASORTEO=25:99"},
              QStringList{"EDAD1=20", "HORASORTEO=2599"},
              QStringList{"EDAD1=20", "NUMSORTEOSRESERVA=7"},
              QStringList{"EDAD1=20", "SORTEARCERE=X"}, QStringList{"EDAD1=20", "P_TITULO_1=9"},
              QStringList{"EDAD1=20", "P_TITULO_1="}}) {
            r = run(QStringList{"--data", data(), "general"} + bad);
            QCOMPARE(r.rc, 2);
            QVERIFY(!r.err.isEmpty());
        }
        r = run({"--data", data(), "general"});
        for (const char *line : {"EDAD1=18\n", "HORASORTEO=09:05\n", "SORTEARCERE=S\n",
                                 "P_TITULO_1=4\n", "NUMSORTEOSRESERVA=\n"})
            QVERIFY2(r.out.contains(line), line);
    }

    void loadCensusAndStations()
    {
        QCOMPARE(run({"--data", data(), "init", "--force"}).rc, 0);
        const QString cer = m_dir.filePath("cer.txt");
        QFile f(cer);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(CensusLine("01001AA", "1") + "\r\n" + CensusLine("01001AB", "2") + "\r\n" +
                CensusLine("01001AA", "3") + "\r\n");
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
        QTest::newRow("bad output")
            << QStringList{"documents", "--model", "1", "--out", "x.txt"} << 2 << -1;
        QTest::newRow("bad date") << QStringList{"documents", "--model", "1", "--subst-from",
                                                 "31/02/2024"}
                                  << 2 << -1;
        QTest::newRow("empty selection")
            << QStringList{"documents", "--model", "1", "--dt1", "5", "--dt2", "5"} << 1 << -1;
        QTest::newRow("all members")
            << QStringList{"documents", "--model", "1", "--fusion-only"} << 0 << 4;
        QTest::newRow("vocales") << QStringList{"documents", "--model", "1",
                                                "--pv",      "2",       "--fusion-only"}
                                 << 0 << 2;
        QTest::newRow("substitutions")
            << QStringList{"documents",  "--model",    "1",          "--subst-from",
                           "01/01/2024", "--subst-to", "31/12/2024", "--fusion-only"}
            << 0 << 2;
        QTest::newRow("reserve draw")
            << QStringList{"documents", "--model", "1", "--draw", "2", "--fusion-only"} << 0 << 2;
        QTest::newRow("merged document, missing general data accepted")
            << QStringList{"documents", "--model", "2", "--out", "cartas.docx", "--yes"} << 0 << 4;
        QTest::newRow("missing general data without --yes")
            << QStringList{"documents", "--model", "2", "--out", "faltan.docx"} << 1 << -1;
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
            store.exec(insert, {{"pv", "P"},
                                {"ab", "A"},
                                {"orts", 1},
                                {"ts", "T"},
                                {"n", 1},
                                {"ord", 1},
                                {"f", QVariant()}});
            store.exec(insert, {{"pv", "P"},
                                {"ab", "B"},
                                {"orts", 1},
                                {"ts", "S"},
                                {"n", 1},
                                {"ord", 2},
                                {"f", QDate(2024, 5, 3)}});
            store.exec(insert, {{"pv", "V"},
                                {"ab", "A"},
                                {"orts", 1},
                                {"ts", "T"},
                                {"n", 1},
                                {"ord", 3},
                                {"f", QVariant()}});
            store.exec(insert, {{"pv", "P"},
                                {"ab", "A"},
                                {"orts", 1},
                                {"ts", "T"},
                                {"n", 2},
                                {"ord", 4},
                                {"f", QVariant()}});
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
        if (rc == 1 && !args.contains("faltan.docx"))
            QVERIFY(r.err.contains("No existen personas que cumplan las condiciones indicadas"));
        // A letter with general data it uses left empty: named, and merged only with --yes.
        if (args.contains("faltan.docx") || args.contains("--yes"))
            QVERIFY2(r.err.contains("Faltan estos datos generales, que la carta usa: nombre del "
                                    "organismo, "),
                     qPrintable(r.err));
        QVERIFY(!QFile::exists("faltan.docx"));
        if (args.contains(dir.filePath("cartas.docx"))) {
            QVERIFY(QFile::exists(dir.filePath("cartas.docx")));
            QVERIFY(r.out.contains("Documento: " +
                                   QDir::toNativeSeparators(dir.filePath("cartas.docx")) +
                                   "\nCartas: 3\nPáginas: 6\n"));
        }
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
    // A station of 01/001U/A with 1 president and 2 vocales, 2 substitutes each (9 places),
    // and `voters` voters fit for both roles.
    QString drawFolder(int voters, int reserveDraws)
    {
        const QString folder = m_dir.path() + QString("/draw%1_%2").arg(voters).arg(reserveDraws);
        store::InstallProgramFolder(folder);
        Store store(folder);
        store.open();
        stations::WriteGeneralData(store.db(), {{"FECHAELECTORAL", QDate(2024, 5, 26)},
                                                {"FECHASORTEO", QDate(2024, 5, 1)},
                                                {"HORASORTEO", "10:30"},
                                                {"JUNTADE", "MADRID"},
                                                {"TIPOELECCIONES", "EUROPEAS"},
                                                {"P_TITULO_1", 3},
                                                {"P_TITULO_2", 4},
                                                {"V_TITULO_1", 3},
                                                {"V_TITULO_2", 4},
                                                {"EDAD1", 18},
                                                {"EDAD2", 70},
                                                {"NUMSORTEOSRESERVA", reserveDraws},
                                                {"SORTEARCERE", "S"}});
        store.exec("INSERT INTO mesas (DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S) "
                   "VALUES ('01','001U','A',1,2,2,2)");
        for (int i = 1; i <= voters; ++i)
            store.exec(
                "INSERT INTO cinta (DISTRITO,SECCION,MESA,FENACI,GRADOESCOLARIDAD,"
                "ORDENCARGA,APELLIDO1,NOMBRE,TIPOFICHERO,EXCLUIRSORTEO,NUMSORTEO) VALUES "
                "('01','001U','A',:f,'4',:o,:a,'N','CER','N',0)",
                {{"f", QDate(1970, 1, 1).addDays(i)}, {"o", i}, {"a", QString("A%1").arg(i)}});
        return folder;
    }

    void drawCheckForecastsTheRun_data()
    {
        QTest::addColumn<int>("voters");
        QTest::addColumn<int>("reserveDraws");
        QTest::addColumn<int>("rc");
        QTest::addColumn<QString>("vocal");
        // Nine voters fill the main draw and nothing of a reserve draw.
        QTest::newRow("9, main only") << 9 << 0 << 0 << "SUFICIENTES";
        QTest::newRow("9, one reserve") << 9 << 1 << 1 << "FALTARÁN";
        QTest::newRow("18, one reserve") << 18 << 1 << 0 << "SUFICIENTES";
    }
    void drawCheckForecastsTheRun()
    {
        QFETCH(int, voters);
        QFETCH(int, reserveDraws);
        QFETCH(int, rc);
        QFETCH(QString, vocal);
        const QString folder = drawFolder(voters, reserveDraws);
        const Run r = run({"--data", folder, "draw", "--check"});
        QCOMPARE(r.rc, rc);
        QVERIFY2(r.out.contains(QRegularExpression("VOCAL +" + QString::number(voters) + " +6  " +
                                                   vocal + "\n")),
                 qPrintable(r.out));
        // The run agrees.
        QCOMPARE(run({"--data", folder, "--yes", "draw"}).rc, rc);
    }

    void drawSetsAndSubstitution()
    {
        const QString d = drawFolder(40, 2);
        QCOMPARE(run({"--data", d, "--yes", "draw"}).rc, 0);
        Run r = run({"--data", d, "draws"});
        QCOMPARE(r.out, QString("1 PRINCIPAL miembros: 9 sustituciones: 0\n"
                                "2 RESERVAS miembros: 9 sustituciones: 0\n"
                                "3 RESERVAS miembros: 9 sustituciones: 0\n"));
        // The members come in key order: titulares before substitutes, by ordinal.
        r = run({"--data", d, "results", "--draw", "1", "--csv"});
        QStringList positions;
        for (const QString &line : r.out.split('\n', Qt::SkipEmptyParts).mid(1)) {
            const QStringList c = line.split(',');
            positions << c[3] + c[4] + c[5] + c[6];
        }
        QCOMPARE(positions, (QStringList{"PA11", "PB11", "PB12", "VA11", "VA21", "VB11", "VB12",
                                         "VB21", "VB22"}));

        const QStringList at = {"--dt", "01", "--sec",  "001U", "--mesa", "A", "--pv", "V",
                                "--ab", "B",  "--orpv", "2",    "--orts", "1", "--ts", "S"};
        auto ordAt = [&](const QString &draw, const QString &pos) {
            Store s(d);
            s.open();
            return s
                .scalar(QString("SELECT ORDENCARGA FROM result WHERE numsorteo=%1 AND "
                                "pv||ab||orpv||orts='%2'")
                            .arg(draw, pos))
                .toLongLong();
        };
        const qint64 m = ordAt("1", "VB21");
        const qint64 proposed = ordAt("2", "VB21");
        // Without --yes the question is answered No: nothing changes.
        r = run(QStringList{"--data", d, "substitute"} + at);
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("Trasladar elector: ¿ Desea sustituir en el sorteo principal a:"));
        QVERIFY(r.err.contains("perteneciente al DT: 01 SEC: 001U MESA: A    2º VOCAL 1º "
                               "SUPLENTE\npor: \n"));
        QCOMPARE(ordAt("1", "VB21"), m);
        // The proposed member of draw 2 takes the place.
        QCOMPARE(run(QStringList{"--data", d, "--yes", "substitute"} + at).rc, 0);
        QCOMPARE(ordAt("1", "VB21"), proposed);
        QVERIFY(run({"--data", d, "draws"})
                    .out.contains("1 PRINCIPAL miembros: 9 "
                                  "sustituciones: 1\n2 RESERVAS "
                                  "miembros: 8 sustituciones: 0\n"));
        // No proposed member is left: refused, with the candidates listed.
        r = run(QStringList{"--data", d, "--yes", "substitute"} + at);
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("Sustituir elector: NO HAY EN EL SORTEO 2"));
        QVERIFY(r.out.contains("SORTEO  ORDENCARGA  CARGO\n"));
        QCOMPARE(r.out.count('\n'), 1 + 5 + 6); // the vocales left in draws 2 and 3
        // A member of draw 3 given by draw and load order.
        const qint64 r2 = ordAt("3", "VA11");
        QCOMPARE(run(QStringList{"--data", d, "--yes", "substitute"} + at +
                     QStringList{"--from-draw", "3", "--ordencarga", QString::number(r2)})
                     .rc,
                 0);
        QCOMPARE(ordAt("1", "VB21"), r2);
        // Recovering the original member, then refusing him again: he is in draw 1.
        const QStringList original = {"--from-draw", "1", "--ordencarga", QString::number(m)};
        QCOMPARE(run(QStringList{"--data", d, "--yes", "recover"} + at + original).rc, 0);
        QCOMPARE(ordAt("1", "VB21"), m);
        r = run(QStringList{"--data", d, "--yes", "recover"} + at + original);
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("Recuperar elector: NO PUEDE RECUPERAR A ESTE ELECTOR PORQUE YA "
                               "EXISTE EN EL SORTEO PRINCIPAL."));
        // Usage errors.
        QCOMPARE(run(QStringList{"--data", d, "substitute"} + at.mid(0, 14)).rc, 2);
        QCOMPARE(run(QStringList{"--data", d, "recover"} + at).rc, 2);

        // Deleting every draw needs two Yes answers.
        QCOMPARE(run({"--data", d, "delete-draws"}).rc, 1);
        QCOMPARE(run({"--data", d, "draws"}).out.count('\n'), 3);
        QCOMPARE(run({"--data", d, "--yes", "delete-draws"}).rc, 0);
        QCOMPARE(run({"--data", d, "draws"}).out, QString("No hay sorteos realizados.\n"));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
