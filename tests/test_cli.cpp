// The command line: options in any place, exit codes, init, general, load-census, stations.
#include "cli/Cli.h"
#include "shell/AccessKey.h"
#include "stations/GeneralData.h"
#include "store/Database.h"
#include "store/FolderLock.h"
#include "store/ProgramFolder.h"
#include "store/StoreTexts.h"
#include "store/Schema.h"
#include "store/Store.h"

#include "util/Cp1252.h"
#include <QDir>

#include "support/CliRun.h"
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QtTest>

namespace {

// Runs the command line with these arguments and returns its exit code with what it wrote to out
// and err.
Run run(const QStringList &args)
{
    return RunCli(args);
}

// A 561-byte list line of one voter.
QByteArray ListLine(const char *nia)
{
    QByteArray l(561, ' ');
    auto put = [&l](int pos, const QByteArray &b) { l.replace(pos - 1, b.size(), b); };
    put(1, "41");
    put(172, "01");
    put(174, "001U");
    put(379, nia);
    put(415, "ANA");
    put(441, "GARCIA");
    put(503, "19800405");
    return l;
}

// Each line is followed by CRLF. An empty list gives an empty file, and an empty QByteArray gives
// a line with nothing before its CRLF.
QString writeLines(const QString &path, const QList<QByteArray> &lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    for (const QByteArray &l : lines)
        f.write(l + "\r\n");
    return path;
}

// Every row of every table file of the folder, as text.
QString Tables(const QString &folder)
{
    QString all;
    for (const TableDef &t : store::AllTables()) {
        Database db;
        db.openReadOnly(folder + "/" + t.fileName());
        Statement st = db.prepare("SELECT * FROM " + t.name + " ORDER BY rowid");
        all += t.name + ":\n";
        while (st.step()) {
            for (int i = 0; i < st.columnCount(); ++i)
                all += (st.isNull(i) ? QString("~") : st.text(i)) + "|";
            all += "\n";
        }
    }
    return all;
}

} // namespace

class TestCli : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Shared by the tests of this class. The first init creates it and later tests start with init
    // --force.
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
    // Usage errors exit with 2, while --help and --version exit with 0.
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

        // Keys are case-insensitive ("fechaelectoral") and sortearcere=s is stored as S. The
        // output lists every field, including ones not given here, such as the P_TITULO and
        // V_TITULO values.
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
        // After all the refusals EDAD1 is still 18 and the earlier values hold, so no refused call
        // wrote anything.
        r = run({"--data", data(), "general"});
        for (const char *line : {"EDAD1=18\n", "HORASORTEO=09:05\n", "SORTEARCERE=S\n",
                                 "P_TITULO_1=4\n", "NUMSORTEOSRESERVA=\n"})
            QVERIFY2(r.out.contains(line), line);
    }

    // Values refused before anything is stored (exit 2), the valid values given with them
    // included: the ages, a control character in any value, the draw after the election.
    void generalRefusals_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("reason");
        const QString ages = "LA EDAD \"DESDE\"";
        const QString noAges = "NO HA CUMPLIMENTADO LAS EDADES";
        const QString control = "CARÁCTER DE CONTROL";
        const QString after = "ES POSTERIOR A LA FECHA DE LAS ELECCIONES";
        QTest::newRow("EDAD1 above EDAD2") << QStringList{"EDAD1=30", "EDAD2=20"} << ages;
        QTest::newRow("EDAD1 equal to EDAD2") << QStringList{"EDAD1=40", "EDAD2=40"} << ages;
        QTest::newRow("EDAD1 above the stored EDAD2") << QStringList{"EDAD1=75"} << ages;
        QTest::newRow("EDAD1 empty") << QStringList{"JUNTADE=X", "EDAD1="} << noAges;
        QTest::newRow("EDAD2 blank") << QStringList{"EDAD2= "} << noAges;
        QTest::newRow("CR LF in a text")
            << QStringList{"JUNTADE=X", "HORARIOJUNTAE=de 9\r\na 14"} << control;
        QTest::newRow("LF in a name") << QStringList{"NOMBREALCALDE=Ana\nPérez"} << control;
        QTest::newRow("tab") << QStringList{"JUNTADE=Sevilla\tSur"} << control;
        QTest::newRow("escape") << QStringList{"TIPOELECCIONES=GENERALES\x1b[31m"} << control;
        QTest::newRow("DEL") << QStringList{"CIRC=a\x7f"} << control;
        QTest::newRow("C1 control") << QStringList{"OTROUSO1=a\u0085b"} << control;
        QTest::newRow("line separator") << QStringList{"DOMICILIOAYTO=Plaza\u2028Mayor"}
                                        << control;
        QTest::newRow("line break after a date")
            << QStringList{"FECHAELECTORAL=28/05/2023\n"} << control;
        QTest::newRow("line break after a time") << QStringList{"HORASORTEO=10:00\r"} << control;
        QTest::newRow("tab before an age") << QStringList{"EDAD1=\t20"} << control;
        QTest::newRow("draw after the election")
            << QStringList{"FECHASORTEO=29/05/2023"} << after;
        QTest::newRow("election moved before the draw")
            << QStringList{"FECHAELECTORAL=10/05/2023"} << after;
        // Two dates given together are checked against each other, not against the stored ones: a
        // draw on 02/05 after an election on 01/05 is refused.
        QTest::newRow("both dates at once")
            << QStringList{"FECHAELECTORAL=01/05/2023", "FECHASORTEO=02/05/2023"} << after;
    }
    void generalRefusals()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, reason);
        // A folder of its own, so stored ages and dates from other tests play no part.
        QTemporaryDir dir;
        const QString d = dir.path() + "/prog";
        QCOMPARE(run({"--data", d, "init"}).rc, 0);
        QCOMPARE(run({"--data", d, "general", "FECHAELECTORAL=28/05/2023",
                      "FECHASORTEO=18/05/2023", "HORASORTEO=10:00"})
                     .rc,
                 0);
        const QString before = run({"--data", d, "general"}).out;
        // --yes is given so that any refusal comes from the values themselves and not from an
        // unanswered question. The output afterwards must equal the output before.
        const Run r = run(QStringList{"--data", d, "--yes", "general"} + args);
        QCOMPARE(r.rc, 2);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        QCOMPARE(run({"--data", d, "general"}).out, before);
    }

    // With draws made, a change of the data they were made from is asked first (No without
    // --yes: nothing changes) and logged; other data change without a question.
    void generalWithDraws()
    {
        // Two reserve draws, so the draw makes draws 1 to 3, as the message lists.
        const QString d = drawFolder(30, 2);
        QCOMPARE(run({"--data", d, "--yes", "draw"}).rc, 0);
        const QString before = run({"--data", d, "general"}).out;
        // Without --yes the change is refused (exit 1). Each changed field is listed as old ->
        // new, with HORASORTEO shown normalised, and the documents that would be affected are
        // named.
        Run r = run({"--data", d, "general", "HORASORTEO=9:5", "EDAD1=20"});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains("YA HAY SORTEOS HECHOS (nº 1, 2, 3)"), qPrintable(r.err));
        QVERIFY2(r.err.contains("- HORASORTEO: 10:30 -> 09:05\n- EDAD1: 18 -> 20\n"),
                 qPrintable(r.err));
        QVERIFY(r.err.contains("las cartas") && r.err.contains("el acta") &&
                r.err.contains("la verificación"));
        QCOMPARE(run({"--data", d, "general"}).out, before);
        // JUNTADE is not draw data, and 10:30 equals the stored time, so nothing asks.
        r = run({"--data", d, "general", "JUNTADE=Cádiz", "HORASORTEO=10:30"});
        QCOMPARE(r.rc, 0); // the time given as it is: no question
        QVERIFY(r.out.contains("JUNTADE=Cádiz\n"));
        r = run({"--data", d, "general", "--yes", "HORASORTEO=9:5"});
        QCOMPARE(r.rc, 0);
        QVERIFY(r.out.contains("HORASORTEO=09:05\n"));
        // The confirmed change is in the audit log, and the log's own verification passes.
        r = run({"--data", d, "audit"});
        QVERIFY2(r.out.contains("CAMBIO DE LOS DATOS DE SORTEOS HECHOS") &&
                     r.out.contains("HORASORTEO: 10:30 -> 09:05"),
                 qPrintable(r.out));
        QCOMPARE(run({"--data", d, "audit", "--verify"}).rc, 0);
    }

    // Three census lines in two tables of station 01/001A: two voters in A and one in B. The
    // station listing gives NUMELECTORES 2 and 1.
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

    // List lines end in a bare LF here, not CRLF, and load all the same.
    void loadListAndList()
    {
        QCOMPARE(run({"--data", data(), "init", "--force"}).rc, 0);
        // Builds on the fields ListLine sets, with more fields placed at their 1-based positions.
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
                line("GARCIA", "BEA", "3") + "\n");
        f.close();
        Run r = run({"--data", data(), "load-list", list, "--yes"});
        QCOMPARE(r.rc, 0);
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
        // An unknown order field is a usage error.
        QCOMPARE(run({"--data", data(), "list", "--order", "BOGUS", "--csv"}).rc, 2);
    }

    // Four result rows are inserted: draw 1 has three members (P/A, P/B substituted on 2024-05-03,
    // and V/A), and draw 2 has one. Fusion.txt holds one more line than the members chosen, so all
    // of draw 1 gives 4 lines and each single-member choice gives 2.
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
        // District 5 selects nobody, so the exit code is 1 and no Fusion.txt is written.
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
            // Scoped so that the store is closed before the command line opens the folder.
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
        // Only cartas.docx is moved into the temporary folder. faltan.docx stays a relative name,
        // and the test checks it is never created.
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
        // Every exit code of 1 except the missing-data letter comes from an empty selection and
        // says so.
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
        // The cheapest key hashing, so the many key checks below run fast.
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
        // The stored key is an argon2id hash, and the key does not appear in its upper-case form.
        QVERIFY(bytes.contains("$argon2id$") && !bytes.contains("ABC"));

        struct Case
        {
            const char *key; // null: variable not set
            QStringList args;
            int rc;
            const char *err;
        };
        // " abc " and "ABC" are both accepted for the key abc, so surrounding spaces and case are
        // ignored. With the variable unset, --help still runs, and plain init fails on the
        // existing tables before it asks for the key.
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
            // Longer than a key: refused, never cut to its first six characters.
            {"abcdefX", {"status"}, 1, "COMO MÁXIMO SEIS CARACTERES"},
            {"abcxyz1", {"init", "--force"}, 1, "COMO MÁXIMO SEIS CARACTERES"},
        };
        for (const Case &c : cases) {
            if (c.key)
                qputenv("SORTEO_MESAS_CLAVE", c.key);
            else
                qunsetenv("SORTEO_MESAS_CLAVE");
            r = run(QStringList{"--data", dir} + c.args);
            QVERIFY2(r.rc == c.rc, qPrintable(c.args.join(' ') + ": " + r.err));
            QVERIFY2(r.err.contains(QString::fromUtf8(c.err)), qPrintable(r.err));
            // The key leaves the environment as the command starts: nothing it starts
            // inherits it.
            QVERIFY(!qEnvironmentVariableIsSet("SORTEO_MESAS_CLAVE"));
        }
        // Set again before each command, because every command removes the variable as it starts.
        qputenv("SORTEO_MESAS_CLAVE", "abc");
        QVERIFY(run({"--data", dir, "maintain"}).out.contains("terminado"));
        qputenv("SORTEO_MESAS_CLAVE", "abc");
        // init --force with the right key replaces the tables, and the key goes with them: status
        // then reports no key.
        QCOMPARE(run({"--data", dir, "init", "--force"}).rc, 0);
        qunsetenv("SORTEO_MESAS_CLAVE");
        QVERIFY(run({"--data", dir, "status"}).err.contains("no tiene clave de acceso"));
    }

    // init --key on a prepared folder: sets the key, or changes it after the current one,
    // and touches nothing else; a new key longer than six characters is refused.
    void keyOnPreparedFolder()
    {
        // A folder with a census and a finished draw, to show that setting or changing the key
        // leaves those tables alone.
        const QString d = drawFolder(40, 0);
        shell::SetKeyHashCost(KeyHashCost::Minimum);
        qunsetenv("SORTEO_MESAS_CLAVE");
        QCOMPARE(run({"--data", d, "--yes", "draw"}).rc, 0);
        const QString before = Tables(d);
        // Sets the current key and the new key in their two variables when given. It runs init
        // --key, then removes both variables so the next case starts clean.
        auto key = [&](const char *current, const char *next) {
            if (current)
                qputenv("SORTEO_MESAS_CLAVE", current);
            if (next)
                qputenv("SORTEO_MESAS_CLAVE_NUEVA", next);
            const Run r = run({"--data", d, "init", "--key"});
            qunsetenv("SORTEO_MESAS_CLAVE");
            qunsetenv("SORTEO_MESAS_CLAVE_NUEVA");
            return r;
        };
        struct Case
        {
            const char *current, *next;
            int rc;
            const char *err;
        };
        // Run in order, each case on the state the previous one left. First a ten-character key is
        // refused with nothing stored, then "uno" is set, a wrong current key is refused, a
        // missing new key and an overlong new key are refused, and finally "uno" becomes "tres".
        const Case cases[] = {
            {"Secreto123", nullptr, 1, "COMO MÁXIMO SEIS CARACTERES"},
            {"uno", nullptr, 0, "Clave de acceso guardada."},
            {"dos", "tres", 1, "Usuario no autorizado"},
            {"uno", nullptr, 1, "FALTA LA CLAVE NUEVA"},
            {"uno", "tres1234", 1, "COMO MÁXIMO SEIS CARACTERES"},
            {"uno", "tres", 0, "Clave de acceso cambiada"},
        };
        for (const Case &c : cases) {
            const Run r = key(c.current, c.next);
            QVERIFY2(r.rc == c.rc, qPrintable(r.err));
            QVERIFY2(r.err.contains(QString::fromUtf8(c.err)), qPrintable(r.err));
        }
        // After the change the old key is refused and the new one accepted.
        qputenv("SORTEO_MESAS_CLAVE", "uno");
        QCOMPARE(run({"--data", d, "status"}).rc, 1);
        qputenv("SORTEO_MESAS_CLAVE", "tres");
        QCOMPARE(run({"--data", d, "status"}).rc, 0);
        // Census, stations, draws, list: as they were; only the key changed.
        QString after = Tables(d);
        // Only the tables dumped before USUARIO are compared; USUARIO itself changed with the key.
        const qsizetype user = after.indexOf("USUARIO:\n");
        QCOMPARE(after.left(user), before.left(before.indexOf("USUARIO:\n")));
    }

    // init --force is refused while an operation holds the folder, naming it. A preparation
    // killed before its mark leaves the folder as it was; after it, the next start ends it.
    void preparationIsAllOrNothing()
    {
        const QString d = drawFolder(40, 0);
        qunsetenv("SORTEO_MESAS_CLAVE");
        QCOMPARE(run({"--data", d, "--yes", "draw"}).rc, 0);
        const QString before = Tables(d);
        {
            // The lock is held only inside this block. A command that would replace the tables
            // fails and names the operation holding the folder.
            FolderLock draw(d, store::text::OpDraw());
            const Run r = run({"--data", d, "init", "--force"});
            QCOMPARE(r.rc, 1);
            QVERIFY2(r.err.contains("el sorteo"), qPrintable(r.err));
        }
        QCOMPARE(Tables(d), before);
        for (const bool marked : {false, true}) {
            // The new files as a killed preparation leaves them: some moved, some not.
            const QString staging = d + "/PREPARACION_NUEVA";
            QVERIFY(QDir().mkpath(staging + "/FICHEROS"));
            for (const TableDef &t : store::AllTables()) {
                QVERIFY(QFile::copy(d + "/FICHEROS/" + t.fileName(), staging + "/" + t.fileName()));
                QVERIFY(QFile::copy(d + "/FICHEROS/" + t.fileName(),
                                    staging + "/FICHEROS/" + t.fileName()));
            }
            QFile::remove(staging + "/FICHEROS/CINTA.DB");
            // The PREPARADA mark decides the outcome. Without it the next command discards the
            // staging folder and the tables stay as they were; with it the preparation is
            // completed, and cinta, cinta1 and mesas come out with no rows.
            if (marked) {
                QFile mark(staging + "/PREPARADA");
                QVERIFY(mark.open(QIODevice::WriteOnly));
            }
            const Run r = run({"--data", d, "status"});
            QCOMPARE(r.rc, 0);
            QVERIFY(!QFileInfo::exists(staging));
            const QString after = Tables(d);
            if (!marked)
                QCOMPARE(after, before);
            else
                QVERIFY2(after.startsWith("cinta:\ncinta1:\nmesas:\n"), qPrintable(after.left(200)));
        }
    }

    void folderWithoutTables()
    {
        // A folder with no tables fails with exit 1 and points to init.
        const Run r = run({"--data", m_dir.path() + "/empty", "general"});
        QCOMPARE(r.rc, 1);
        QVERIFY(r.err.contains("init"));
    }
    // A station of 01/001U/A with 1 president and 2 vocales, 2 substitutes each (9 places),
    // and `voters` voters fit for both roles.
    QString drawFolder(int voters, int reserveDraws)
    {
        // Voter i is born on 1970-01-01 plus i days, has load order i and surname A<i>. The draw
        // is on 01/05/2024 at 10:30, the time generalWithDraws sees changed.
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

    // Each draw fills 9 places. Nine voters cover the main draw but no reserve draw, so --check
    // forecasts a shortage (exit 1); eighteen voters cover both.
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
        // 6 is the number of vocal places in a draw, VA11 to VB22 as the results listing shows.
        // --check must report the same exit code that a real draw then returns.
        QVERIFY2(r.out.contains(QRegularExpression("VOCAL +" + QString::number(voters) + " +6  " +
                                                   vocal + "\n")),
                 qPrintable(r.out));
        // The run agrees.
        QCOMPARE(run({"--data", folder, "--yes", "draw"}).rc, rc);
    }

    // A census or list file with a bad line anywhere, or without lines, or of the other kind,
    // changes nothing of a folder with a census, draws and a list: exit 1, and the message
    // names the file, the line and its length.
    void badFileChangesNothing_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QString>("said");
        const QByteArray c1 = CensusLine("01001UA", "N1"), c2 = CensusLine("01001UA", "N2");
        const QByteArray l1 = ListLine("1"), l2 = ListLine("2");
        // Lines one byte too long for the shortest accepted length: one of spaces, one of 0xFF
        // bytes. Both are reported as blank lines.
        const QByteArray blankCensus(841, ' '), ffCensus(843, char(0xFF));
        const QByteArray blankList(561, ' '), ffList(562, char(0xFF));
        struct Kind
        {
            const char *command;
            QByteArray a, b, wrongKind, blank, ff;
            int length; // a line one byte short of the shortest accepted
        };
        const Kind kinds[] = {{"load-census", c1, c2, l1, blankCensus, ffCensus, 840},
                              {"load-list", l1, l2, c1, blankList, ffList, 560}};
        for (const Kind &k : kinds) {
            // The first good line cut to one byte below the shortest accepted length, for the rows
            // that test a short line.
            const QByteArray shortLine = k.a.left(k.length);
            auto row = [&](const char *name, const QList<QByteArray> &lines, const QString &said) {
                QTest::addRow("%s, %s", k.command, name) << k.command << lines << said;
            };
            // <F> stands for the file's path.
            const QString line = "LA LÍNEA %1 DEL FICHERO <F> TIENE %2 CARACTERES.";
            const QString blank = "LA LÍNEA %1 DEL FICHERO <F> (DE %2 CARACTERES) ESTÁ EN BLANCO";
            // A file of the other kind fails on its first line, reported with that line's length.
            row("other kind of file", {k.wrongKind, k.wrongKind},
                line.arg(1).arg(k.wrongKind.size()));
            row("bad first line", {shortLine, k.a, k.b}, line.arg(1).arg(k.length));
            row("bad middle line", {k.a, shortLine, k.b}, line.arg(2).arg(k.length));
            row("bad last line", {k.a, k.b, shortLine}, line.arg(3).arg(k.length));
            row("empty line", {k.a, QByteArray(), k.b}, line.arg(2).arg(0));
            row("blanks only", {k.blank, k.blank}, blank.arg(1).arg(k.blank.size()));
            row("0xFF line", {k.a, k.ff}, blank.arg(2).arg(k.ff.size()));
            row("empty file", {}, QString("EL FICHERO <F> NO TIENE NINGUNA LÍNEA"));
        }
    }
    void badFileChangesNothing()
    {
        QFETCH(QString, command);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QString, said);
        // A folder with a census, a finished draw with one reserve, and a loaded list. The
        // snapshot is taken after all three, so any change to any table shows.
        const QString d = drawFolder(40, 1);
        QCOMPARE(run({"--data", d, "--yes", "draw"}).rc, 0);
        const QString list = writeLines(m_dir.filePath("good-list.txt"),
                                        {ListLine("1"), ListLine("2"), ListLine("3")});
        QCOMPARE(run({"--data", d, "--yes", "load-list", list}).rc, 0);
        const QString before = Tables(d);

        const QString file = m_dir.filePath("bad.txt");
        QFile::remove(file);
        writeLines(file, lines);
        const Run r = run({"--data", d, "--yes", command, file});
        QCOMPARE(r.rc, 1);
        // The message names the file by its real path and the bad line, and states that the
        // earlier census or list is kept.
        QVERIFY2(r.err.contains(QString(said).replace("<F>", file)), qPrintable(r.err));
        QVERIFY2(r.err.contains(command == "load-census"
                                    ? "EL CENSO ANTERIOR, CON SUS MESAS, SORTEOS E INCIDENCIAS, "
                                      "SE CONSERVA SIN CAMBIOS."
                                    : "LA LISTA ANTERIOR SE CONSERVA SIN CAMBIOS."),
                 qPrintable(r.err));
        QCOMPARE(Tables(d), before);
        // No new table files are left behind after the refusal.
        QVERIFY(!QFile::exists(d + "/CINTA_NUEVO.DB"));
        QVERIFY(!QFile::exists(d + "/CINTA1_NUEVO.DB"));
    }

    void drawSetsAndSubstitution()
    {
        const QString d = drawFolder(40, 2);
        QCOMPARE(run({"--data", d, "--yes", "draw"}).rc, 0);
        // Forty voters fill the main draw and both reserve draws, nine members each.
        Run r = run({"--data", d, "draws"});
        QCOMPARE(r.out, QString("1 PRINCIPAL miembros: 9 sustituciones: 0\n"
                                "2 RESERVAS miembros: 9 sustituciones: 0\n"
                                "3 RESERVAS miembros: 9 sustituciones: 0\n"));
        // The members come in key order: titulares before substitutes, by ordinal.
        // A draw that was not made is said, exit 1.
        r = run({"--data", d, "results", "--draw", "9", "--csv"});
        QCOMPARE(r.rc, 1);
        QVERIFY2(r.err.contains("NO EXISTE EL SORTEO NÚMERO 9"), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        r = run({"--data", d, "results", "--draw", "1", "--csv"});
        QStringList positions;
        // After the header row, columns 3 to 6 are PV, AB, ORPV and ORTS, so "PA11" is the first
        // president titular.
        for (const QString &line : r.out.split('\n', Qt::SkipEmptyParts).mid(1)) {
            const QStringList c = line.split(',');
            positions << c[3] + c[4] + c[5] + c[6];
        }
        QCOMPARE(positions, (QStringList{"PA11", "PB11", "PB12", "VA11", "VA21", "VB11", "VB12",
                                         "VB21", "VB22"}));

        // The position V, B, 2, 1, S, which is VB21 in draw 1.
        const QStringList at = {"--dt", "01", "--sec",  "001U", "--mesa", "A", "--pv", "V",
                                "--ab", "B",  "--orpv", "2",    "--orts", "1", "--ts", "S"};
        // Opens its own store on each call and reads the load order held at one position of one
        // draw, so it always sees what the last command wrote.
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
        // An explicit source, draw 3 by load order, also fills the place.
        QCOMPARE(run(QStringList{"--data", d, "--yes", "substitute"} + at +
                     QStringList{"--from-draw", "3", "--ordencarga", QString::number(r2)})
                     .rc,
                 0);
        QCOMPARE(ordAt("1", "VB21"), r2);
        // Recovering the original member, then refusing him again: he is in draw 1.
        const QStringList original = {"--from-draw", "1", "--ordencarga", QString::number(m)};
        // The original member returns to the place. Recovering him a second time is refused
        // because he is already in draw 1.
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

    // Another program in the middle of writing one file of the folder, each in turn: every
    // writing command either does its work (the file is none of its business) or fails with a
    // Spanish message that names that file by its real name, then the engine's text on a line
    // of its own.
    void lockedFileIsNamed_data()
    {
        QTest::addColumn<QString>("file");
        // DBTESMO.DB and every table file, each locked in turn by one data row.
        QStringList files{"DBTESMO.DB"};
        for (const TableDef &t : store::AllTables())
            files << t.fileName();
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }
    void lockedFileIsNamed()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        QCOMPARE(run({"--data", dir.path(), "init"}).rc, 0);
        const QList<QStringList> commands = {
            {"--yes", "delete-draws"}, {"general", "EDAD1=19"}, {"maintain"}};
        // A separate connection holds an open write transaction (SQLite's BEGIN IMMEDIATE) on the
        // file, so no other connection can write to it until the ROLLBACK.
        Database other;
        other.openExisting(dir.filePath(file));
        other.exec("BEGIN IMMEDIATE");
        other.exec("CREATE TABLE otro_programa (x)");
        int failed = 0;
        for (const QStringList &command : commands) {
            // A command that succeeds does not write this file. One that fails must name the file
            // and another program, must not mention MAIN.DB or TM.DB, and must not start with the
            // engine's raw text.
            const Run r = run(QStringList{"--data", dir.path()} + command);
            if (r.rc == 0)
                continue;
            ++failed;
            const QString what = command.join(' ') + ":\n" + r.err;
            QVERIFY2(r.err.contains(file), qPrintable(what));
            QVERIFY2(r.err.contains("Otro programa") || r.err.contains("otro programa"),
                     qPrintable(what));
            QVERIFY2(!r.err.contains("MAIN.DB") && !r.err.contains("TM.DB"), qPrintable(what));
            QVERIFY2(!r.err.startsWith("database is locked"), qPrintable(what));
        }
        other.exec("ROLLBACK");
        QVERIFY(failed > 0); // every file is written by one of them at least
    }
};

// No widgets are built, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
