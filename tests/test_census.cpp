// Census file loading: line lengths, derived values, load order, failures and what survives,
// and the station rebuild.
#include "census/CensusLoader.h"
#include "census/CensusRecord.h"
#include "stations/Stations.h"
#include "shell/StartUp.h"
#include "store/FileOps.h"
#include "store/FolderLock.h"
#include "store/PendingWork.h"
#include "store/ProgramFolder.h"
#include "store/StoreTexts.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "util/Cp1252.h"
#include "util/Regional.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// One census line: blanks with fields put at their byte positions (1-based).
struct Line
{
    QByteArray bytes;
    // Default length 841 is the plain census line; lineLengths shows that 841, 843, 867 and 869
    // are the lengths the loader accepts.
    explicit Line(int length = 841) : bytes(length, ' ') {}
    Line &put(int pos, const QString &text)
    {
        // Windows-1252 gives one byte per character, so accented text such as MARÍA or PEÑA keeps
        // every later field at its byte position.
        const QByteArray b = util::ToCp1252(text);
        // Positions are 1-based, hence pos - 1. Overwriting exactly b.size() bytes inside the line
        // leaves its length unchanged.
        bytes.replace(pos - 1, b.size(), b);
        return *this;
    }
    // Writes the three parts of the station key at 64, 66 (four bytes) and 70. stationRebuild
    // reads them back from mesas as DT, SEC and MESA.
    Line &station(const char *dt, const char *sec, const char *mesa)
    {
        return put(64, QString::fromLatin1(dt))
            .put(66, QString::fromLatin1(sec))
            .put(70, QString::fromLatin1(mesa));
    }
};

Line voter(const QString &nie, int length = 841)
{
    // Builds at full width first so every field fits. The truncate below then cuts fields off the
    // end for shorter lengths, and longer lengths leave blanks after byte 841.
    Line l(qMax(length, 841));
    // Province 41 and municipality SEVILLA, on station 01/001A/A. storedFields reads these back as
    // PROVINCIA, MUNICIPIO, SECCION and the station key.
    l.put(1, nie).put(12, "41").put(14, "SEVILLA").station("01", "001A", "A");
    // Name and first surname at 401 and 421. The birth municipality code at 794 is what
    // derivedValues turns into MUNACI.
    l.put(401, "ANA").put(421, "GARCIA").put(446, "LOPEZ").put(794, "41091");
    // The birth date at 799 is day, month, year. The 3 at 837 is the schooling grade, described in
    // storedFields, and 0001 fills 838-841 as ORDENENLISTAS.
    l.put(799, "05041980").put(807, "M").put(808, "12345678Z").put(837, "3").put(838, "0001");
    // For example, voter("2", 840) loses the final 1 of 0001, which is enough to make the loader
    // reject the whole file.
    l.bytes.truncate(length);
    return l;
}

// Puts eol after every line, the last one included, and writes nothing else. qFatal stops the
// whole test run, since no test can continue without its fixture. The path is returned so calls
// can be nested inside load.
QString writeFile(const QString &path, const QList<Line> &lines, const QByteArray &eol = "\r\n")
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    for (const Line &l : lines)
        f.write(l.bytes + eol);
    return path;
}

QString lengthMessage(const QString &path)
{
    // Only the first part of the failure text. The tests append the line detail and kOldKept to
    // it.
    return "ATENCION, EL FICHERO " + path +
           " NO PUEDE SER CARGADO POR\nNO TENER LA LONGITUD ESPERADA.\n\nCOMPRUEBE SI ESTA "
           "CARGANDO EL FICHERO CORRECTO.\nSI EL FICHERO ESTA COMPRIMIDO, ANTES DE "
           "CARGARLO\nDEBE DESCOMPRIMIRLO.";
}

// The confirmation asked before every load. FakeInteraction answers it from the queued answers.
const QString kQuestion = "SI TODAVIA NO HA HECHO LA CARGA DE LOS FICHEROS DEL SORTEO\n¿ DESEA "
                          "HACERLA AHORA ?\n\n** Si ya hay datos cargados serán borrados **";
// Last message of every successful load.
const QString kDone = "EL PROCESO DE CARGA DE FICHEROS DEL SORTEO HA FINALIZADO";
// Ends every failure message, after the detail of what went wrong.
const QString kOldKept =
    "EL CENSO ANTERIOR, CON SUS MESAS, SORTEOS E INCIDENCIAS, SE CONSERVA SIN CAMBIOS.";

} // namespace

// Every slot gets a fresh store in init over the same temporary folder. Loads go through
// FakeInteraction and RecordingProgress, so messages and progress can be compared afterwards.
class TestCensus : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Opened in init and released in cleanup. startFinishesOrForgetsInterruptedLoad also replaces
    // it by reopening the folder as a program start does.
    std::unique_ptr<Store> m_store;
    FakeInteraction m_ui;
    RecordingProgress m_progress;

    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Clears earlier messages and queues a single answer for the question. The third field of the
    // request is true only when a CERE path is given.
    CensusLoadResult load(const QString &cer, const QString &cere = {}, bool answer = true)
    {
        m_ui.clear();
        m_ui.answers = {answer};
        CensusLoader loader(*m_store, m_ui, m_progress);
        return loader.run({cer, cere, !cere.isEmpty()});
    }
    QString value(const QString &sql) { return m_store->scalar(sql).toString(); }
    // Count of voters in the census table cinta.
    qint64 rows() { return m_store->count("cinta"); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Each test needs the program folder with its table files under prog before the store can
        // open it.
        store::InstallProgramFolder(m_dir.path() + "/prog");
        m_store = std::make_unique<Store>(m_dir.path() + "/prog");
        m_store->open();
        // An empty short date format lets loads proceed. checksBeforeTheLoad shows that dd/MM/yy
        // stops them.
        util::SetShortDateFormat({});
    }
    void cleanup() { m_store.reset(); }

    void lineLengths_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("accepted");
        // The accepted lengths, each paired below with rejected neighbours one byte off.
        for (int n : {841, 843, 867, 869})
            QTest::addRow("%d", n) << n << true;
        for (int n : {840, 844, 866, 870})
            QTest::addRow("%d", n) << n << false;
    }
    void lineLengths()
    {
        QFETCH(int, length);
        QFETCH(bool, accepted);
        // A one-voter census is loaded first, so a rejected load can be seen to leave voter 7 in
        // place.
        QVERIFY(!load(writeFile(path("old.txt"), {voter("7")})).failed);
        const QString cer =
            writeFile(path("cer.txt"), {voter("1"), voter("2", length), voter("3")});
        const CensusLoadResult r = load(cer);
        QCOMPARE(!r.failed, accepted);
        // replaced follows acceptance exactly: a rejected file never replaces the census.
        QCOMPARE(r.replaced, accepted);
        // A bad line gives the whole file up: the census stays as it was.
        QCOMPARE(rows(), accepted ? 3 : 1);
        if (accepted) {
            QCOMPARE(m_ui.messages.last().text, kDone);
        } else {
            QCOMPARE(value("SELECT NIE FROM cinta"), QString("7"));
            QCOMPARE(m_ui.messages.last().kind, QString("error"));
            QCOMPARE(m_ui.messages.last().title, QString("Error carga ficheros sorteo"));
            // For length 844 the detail reads LA LÍNEA 2 DEL FICHERO ... TIENE 844 CARACTERES,
            // between the fixed text and kOldKept.
            QCOMPARE(m_ui.messages.last().text,
                     lengthMessage(cer) +
                         QString("\n\nLA LÍNEA 2 DEL FICHERO %1 TIENE %2 CARACTERES.\n\n")
                             .arg(cer)
                             .arg(length) +
                         kOldKept);
        }
    }

    void derivedValues_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("nationality");
        QTest::addColumn<QString>("birthCode");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("munaci");
        QTest::addColumn<QString>("fenaci");
        // TIPOFICHERO comes from the length and the blankness of 842-866.
        QTest::newRow("cer") << 841 << ""
                             << "41091"
                             << "05041980"
                             << "CER"
                             << "410917"
                             << "1980-04-05";
        QTest::newRow("cere") << 867 << "MARRUECOS"
                              << "08019"
                              << "29021980"
                              << "CERE"
                              << "080193"
                              << "1980-02-29";
        QTest::newRow("867 blank") << 867 << ""
                                   << "41091"
                                   << "05041980"
                                   << "CER"
                                   << "410917"
                                   << "1980-04-05";
        // A nonblank nationality in an 843 line still gives CER, while an 869 line with one gives
        // CERE. CERE therefore needs both a long line and text in 842-866.
        QTest::newRow("843 nat") << 843 << "MA"
                                 << "41091"
                                 << "05041980"
                                 << "CER"
                                 << "410917"
                                 << "1980-04-05";
        QTest::newRow("869 cere") << 869 << "CHILE"
                                  << "41091"
                                  << "05041980"
                                  << "CERE"
                                  << "410917"
                                  << "1980-04-05";
        // Birth municipality: a blank inside keeps it as read; zero gives six blanks.
        QTest::newRow("short code") << 841 << ""
                                    << "  079"
                                    << "05041980"
                                    << "CER"
                                    << "  079"
                                    << "1980-04-05";
        QTest::newRow("blank code") << 841 << ""
                                    << "     "
                                    << "05041980"
                                    << "CER"
                                    << "     "
                                    << "1980-04-05";
        QTest::newRow("zero code") << 841 << ""
                                   << "00000"
                                   << "05041980"
                                   << "CER"
                                   << "      "
                                   << "1980-04-05";
        // Birth dates: day 00 leaves it null; an impossible date gives 30/12/1899.
        QTest::newRow("day 00") << 841 << ""
                                << "41091"
                                << "00000000"
                                << "CER"
                                << "410917"
                                << "";
        // 31022001 has no valid day in February. Instead of null it stores 1899-12-30, whereas
        // 29021980 is a real leap day and loads as read.
        QTest::newRow("impossible") << 841 << ""
                                    << "41091"
                                    << "31022001"
                                    << "CER"
                                    << "410917"
                                    << "1899-12-30";
        QTest::newRow("blank date") << 841 << ""
                                    << "41091"
                                    << "        "
                                    << "CER"
                                    << "410917"
                                    << "";
    }
    void derivedValues()
    {
        QFETCH(int, length);
        QFETCH(QString, nationality);
        QFETCH(QString, birthCode);
        QFETCH(QString, birthDate);
        Line l = voter("X1", length);
        // The nationality field width is length - 841, capped at 25. An 841 line gets width 0 and
        // is unchanged, 843 takes MA, and 867 and 869 fill 842-866, leaving 867-869 blank.
        l.put(842, nationality.leftJustified(qMin(25, length - 841), ' '))
            .put(794, birthCode)
            .put(799, birthDate);
        // The load result is not checked here; the single row is what confirms the load.
        load(writeFile(path("cer.txt"), {l}));
        QCOMPARE(rows(), 1);
        QTEST(value("SELECT TIPOFICHERO FROM cinta"), "tipo");
        QTEST(value("SELECT MUNACI FROM cinta"), "munaci");
        // COALESCE turns a null FENACI into an empty string, so the null cases compare equal to
        // the empty expected value.
        QTEST(value("SELECT COALESCE(FENACI,'') FROM cinta"), "fenaci");
        // NACIONALIDAD keeps the blank padding exactly as read, unlike NOMBRE or NIE.
        QCOMPARE(value("SELECT NACIONALIDAD FROM cinta"),
                 nationality.leftJustified(qMin(25, length - 841), ' '));
    }

    void storedFields()
    {
        Line l = voter("  123456789");
        // Blanks on both sides of the name, and a surname padded to 25. These show which fields
        // are trimmed and which, like MUNICIPIO, are stored as read.
        l.put(401, "  MARÍA JOSÉ ")
            .put(421, QString("PEÑA").leftJustified(25))
            .put(14, QString("DOS HERMANAS").leftJustified(50));
        // LF-only line ends, which lineEnds also accepts.
        load(writeFile(path("cer.txt"), {l}, "\n"));
        Statement st = m_store->db().prepare(
            "SELECT NIE, NOMBRE, APELLIDO1, MUNICIPIO, PROVINCIA, SECCION, SEXO, IDENTIFICADOR, "
            "GRADOESCOLARIDAD, DESCGRADOESCOLARIDAD, ORDENENLISTAS, EXCLUIRSORTEO, NUMSORTEO, "
            "CODNAC, INTENCIONVOTO, ORDENCARGA FROM cinta");
        QVERIFY(st.step());
        QCOMPARE(st.text(0), QString("123456789"));  // trimmed
        QCOMPARE(st.text(1), QString("MARÍA JOSÉ")); // Windows-1252 decoded, trimmed
        QCOMPARE(st.text(2), QString("PEÑA"));
        QCOMPARE(st.text(3), QString("DOS HERMANAS").leftJustified(50, ' ')); // as read
        QCOMPARE(st.text(4), QString("41"));
        QCOMPARE(st.text(5), QString("001A"));
        QCOMPARE(st.text(6), QString("M"));
        QCOMPARE(st.text(7), QString("12345678Z"));
        QCOMPARE(st.text(8), QString("3"));
        // The loader fills this description from the grade 3 read at byte 837.
        QCOMPARE(st.text(9), QString("GRADUADO ESCOLAR O EQUIVALENTE"));
        QCOMPARE(st.text(10), QString("0001"));
        QCOMPARE(st.text(11), QString("N"));
        // A fresh voter has no draw number and is not excluded from the draw.
        QCOMPARE(st.integer(12), 0);
        // An 841 line has no bytes past 841, so CODNAC and INTENCIONVOTO stay empty.
        QCOMPARE(st.text(13), QString(""));
        QCOMPARE(st.text(14), QString(""));
        // The first line of the first file gets load order 1.
        QCOMPARE(st.integer(15), 1);
    }

    void lineEnds_data()
    {
        QTest::addColumn<QByteArray>("eol");
        QTest::newRow("crlf") << QByteArray("\r\n");
        QTest::newRow("lf") << QByteArray("\n");
        QTest::newRow("cr") << QByteArray("\r");
    }
    void lineEnds()
    {
        QFETCH(QByteArray, eol);
        QList<Line> lines;
        // Five lines per file, so each line-end style must split them into exactly five rows. A
        // bare CR is also taken as a line end.
        for (int i = 0; i < 5; ++i)
            lines << voter(QString::number(i));
        QVERIFY(!load(writeFile(path("cer.txt"), lines, eol)).failed);
        QCOMPARE(rows(), 5);
    }

    void loadOrderAcrossFiles()
    {
        QList<Line> cer, cere;
        for (int i = 0; i < 100; ++i)
            cer << voter(QString::number(i));
        // Byte 867 lies just past the 25-byte nationality field; the S written there is read back
        // as INTENCIONVOTO.
        for (int i = 0; i < 20; ++i)
            cere << voter("E" + QString::number(i), 867).put(842, "FRANCIA").put(867, "S");
        const CensusLoadResult r =
            load(writeFile(path("cer.txt"), cer), writeFile(path("cere.txt"), cere));
        QVERIFY(!r.failed);
        QCOMPARE(r.rows, 120);
        // Load order runs without gaps or repeats across both files: 1 to 120 with 120 distinct
        // values.
        QCOMPARE(value("SELECT MIN(ORDENCARGA)||'-'||MAX(ORDENCARGA)||'-'||COUNT(DISTINCT "
                       "ORDENCARGA) FROM cinta"),
                 QString("1-120-120"));
        // The CERE rows continue at 101, right after the 100 CER rows.
        QCOMPARE(value("SELECT MIN(ORDENCARGA) FROM cinta WHERE TIPOFICHERO='CERE'"),
                 QString("101"));
        QCOMPARE(value("SELECT INTENCIONVOTO FROM cinta WHERE ORDENCARGA=101"), QString("S"));
        // The stations count the CER file only: they are rebuilt after it.
        QCOMPARE(value("SELECT NUMELECTORES FROM mesas"), QString("100"));
        QCOMPARE(m_progress.phases.first(), QString("  Cargando fichero sorteo ..."));
        // The progress counter finishes at the total of both files.
        QCOMPARE(m_progress.lastCount, QString("120"));
    }

    void checksBeforeTheLoad()
    {
        const QString cer = writeFile(path("cer.txt"), {voter("1")});
        // A census is already in place, so the checks below can be seen to leave it untouched.
        QVERIFY(!load(cer).failed);
        const QString kTitle = "Carga ficheros sorteo";
        struct Case
        {
            QString cer, cere, kind, title, text;
        };
        util::SetShortDateFormat("dd/MM/yy");
        // With a two-digit-year format the load stops with this one message, before the question
        // is asked.
        load(cer);
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages[0].title, QString("CONFIGURACION FORMATO FECHA DEL SISTEMA"));
        util::SetShortDateFormat({});
        // A missing CER, or a valid CER with a missing CERE, each produce a single warning. Since
        // that is the only message, the question is never reached.
        const QList<Case> cases = {
            {path("none.txt"),
             {},
             "warn",
             kTitle,
             "EL FICHERO C.E.R. (CENSO DE ESPAÑOLES RESIDENTES) INDICADO NO EXISTE"},
            {cer, path("none.txt"), "warn", kTitle,
             "EL FICHERO C.E.R.E. (CENSO DE EXTRANJEROS RESIDENTES EN ESPAÑA) INDICADO NO EXISTE"},
        };
        for (const Case &c : cases) {
            load(c.cer, c.cere);
            QCOMPARE(m_ui.messages.size(), 1);
            QCOMPARE(m_ui.messages[0].kind, c.kind);
            QCOMPARE(m_ui.messages[0].title, c.title);
            QCOMPARE(m_ui.messages[0].text, c.text);
        }
        // Answering No to the question changes nothing.
        const QString other = writeFile(path("other.txt"), {voter("7"), voter("8")});
        // Answering No shows only the question and leaves the one-voter census.
        load("\"" + other + "\"", {}, false);
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages[0].text, kQuestion);
        QCOMPARE(rows(), 1);
        // Double quotes around the path are removed.
        QVERIFY(!load("\"" + other + "\"").failed);
        QCOMPARE(rows(), 2);
    }

    // A failure in either file, or a file without lines, gives the whole load up: the census,
    // its stations and the new-census file are as before, and the CERE file after a bad CER
    // file is not read.
    void failedFileGivesTheLoadUp_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("bad line in CER") << "cer";
        QTest::newRow("bad line in CERE") << "cere";
        QTest::newRow("empty CERE") << "empty cere";
        QTest::newRow("row refused by the table") << "trigger";
    }
    void failedFileGivesTheLoadUp()
    {
        QFETCH(QString, failing);
        // An old census of voters 7 and 8, plus a draw result row. Every failure case must leave
        // both of these behind.
        QVERIFY(!load(writeFile(path("old.txt"), {voter("7"), voter("8")})).failed);
        m_store->exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO) "
                      "VALUES ('01','001A','A','P','A',1,1,'T',1)");
        if (failing == "trigger") {
            // The empty table file makes the third row fail to post.
            Database t;
            // The trigger goes into the empty table copy under FICHEROS, from which the new census
            // is built. It aborts only the row whose NIE is BOOM.
            t.open(m_dir.path() + "/prog/FICHEROS/CINTA.DB");
            t.exec("CREATE TRIGGER boom BEFORE INSERT ON cinta WHEN NEW.NIE='BOOM' "
                   "BEGIN SELECT RAISE(ABORT,'boom'); END");
        }
        // In the cer case the middle line is 844 bytes long. In the other cases it is the 841-byte
        // BOOM voter, which fails only when the trigger exists.
        const QString cer = writeFile(
            path("cer.txt"), {voter("1"), voter(failing == "cer" ? "2" : "BOOM",
                                                 failing == "cer" ? 844 : 841),
                              voter("3")});
        QList<Line> cereLines = {voter("E1", 867).put(842, "PERU")};
        if (failing == "cere")
            cereLines << voter("E2", 866);
        else if (failing == "empty cere")
            cereLines.clear();
        const QString cere = writeFile(path("cere.txt"), cereLines);
        const CensusLoadResult r = load(cer, cere);
        QVERIFY(r.failed);
        QVERIFY(!r.replaced);
        QCOMPARE(rows(), 2);
        QCOMPARE(value("SELECT GROUP_CONCAT(NIE) FROM (SELECT NIE FROM cinta ORDER BY 1)"),
                 QString("7,8"));
        QCOMPARE(m_store->count("mesas"), 1);
        QCOMPARE(m_store->count("result"), 1);
        // No new census file is left in the program folder after a failure.
        QVERIFY(!QFileInfo::exists(m_dir.path() + "/prog/" + CensusLoader::newCensusFileName()));
        const QString text = m_ui.messages.last().text;
        QCOMPARE(m_ui.messages.last().kind, QString("error"));
        QVERIFY2(text.endsWith(kOldKept), qPrintable(text));
        if (failing == "cer")
            QVERIFY(text.startsWith(lengthMessage(cer)));
        else if (failing == "cere")
            QVERIFY(text.contains("LA LÍNEA 2 DEL FICHERO " + cere + " TIENE 866 CARACTERES."));
        else if (failing == "empty cere")
            QVERIFY(text.contains("EL FICHERO " + cere + " NO TIENE NINGUNA LÍNEA"));
        else
            QVERIFY(text.startsWith("ERROR DE CARGA EN EL FICHERO " + cer + " DEL SORTEO"));
        // The key index of the working table is untouched.
        QCOMPARE(value("SELECT COUNT(*) FROM t_cinta.sqlite_master WHERE type='index'"),
                 QString("2"));
    }

    void reloadEmptiesDrawTables()
    {
        m_store->exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO) "
                      "VALUES ('01','001A','A','P','A',1,1,'T',1)");
        // Rows in every draw table and a stray census row, all of which a confirmed load must
        // remove.
        m_store->exec("INSERT INTO resultbck (DISTRITO,NUMSORTEO) VALUES ('01',1)");
        m_store->exec("INSERT INTO inc (ID,INC) VALUES (1,'x')");
        m_store->exec("INSERT INTO cinta (DISTRITO,ORDENCARGA) VALUES ('09',77)");
        QVERIFY(!load(writeFile(path("cer.txt"), {voter("1")})).failed);
        QCOMPARE(m_store->count("result") + m_store->count("resultbck") + m_store->count("inc"),
                 0);
        QCOMPARE(rows(), 1);
        // The question said so, and what the backup folders keep; without draws it does not.
        QVERIFY(m_ui.messages.first().text.startsWith(kQuestion + "\n\n** YA HAY SORTEOS HECHOS"));
        QVERIFY(m_ui.messages.first().text.contains("COPIA_SORTEO_"));
        // Reloading the same file now that the draw tables are empty brings back the plain
        // question.
        QVERIFY(!load(path("cer.txt")).failed);
        QCOMPARE(m_ui.messages.first().text, kQuestion);
    }

    void endOfFileMark_data()
    {
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("after the last line end") << QByteArray("\r\n\x1A");
        // Appended straight after the second line, the mark would make it 842 bytes long. The load
        // still succeeds, so the mark is dropped before the length check.
        QTest::newRow("on the last line") << QByteArray("\x1A");
        QTest::newRow("before a line end") << QByteArray("\x1A\r\n");
        QTest::newRow("twice, LF") << QByteArray("\n\x1A\x1A");
    }
    void endOfFileMark()
    {
        QFETCH(QByteArray, tail);
        const QString cer = path("cer.txt");
        QFile f(cer);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(voter("1").bytes + "\r\n" + voter("2").bytes + tail);
        f.close();
        const CensusLoadResult r = load(cer);
        QVERIFY(!r.failed);
        QCOMPARE(r.rows, 2);
        // No voter gets a nationality, so the mark never lands in bytes 842 and up.
        QCOMPARE(value("SELECT COUNT(*) FROM cinta WHERE NACIONALIDAD IS NOT NULL AND "
                       "NACIONALIDAD<>''"),
                 QString("0"));
        QCOMPARE(m_ui.messages.last().text, kDone);
    }

    // A busy folder, a locked table or a damaged empty copy: the load changes nothing, says
    // so in Spanish and names what is in the way.
    void refusedLoadChangesNothing_data()
    {
        QTest::addColumn<QString>("obstacle");
        QTest::addColumn<QString>("named");
        QTest::newRow("folder held by a draw") << "lock" << "el sorteo";
        QTest::newRow("result locked by another program") << "result" << "RESULT.DB";
        QTest::newRow("damaged empty copy") << "template" << "FICHEROS/CINTA.DB";
    }
    void refusedLoadChangesNothing()
    {
        QFETCH(QString, obstacle);
        QFETCH(QString, named);
        QVERIFY(!load(writeFile(path("old.txt"), {voter("1"), voter("2")})).failed);
        m_store->exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO) "
                      "VALUES ('01','001A','A','P','A',1,1,'T',1)");
        m_store->exec("INSERT INTO inc (ID,INC) VALUES (1,'x')");
        const QString folder = m_dir.path() + "/prog";
        std::unique_ptr<FolderLock> held;
        Database other;
        if (obstacle == "lock") {
            // Holding the folder lock for a draw makes the load meet a folder that is already in
            // use.
            held = std::make_unique<FolderLock>(folder, store::text::OpDraw());
        } else if (obstacle == "result") {
            other.open(folder + "/RESULT.DB");
            // An exclusive transaction on a second connection keeps RESULT.DB locked for the whole
            // load; it is rolled back only afterwards.
            other.exec("BEGIN EXCLUSIVE");
        } else {
            QFile t(folder + "/FICHEROS/CINTA.DB");
            QVERIFY(t.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Replaces the empty table copy with text that is not a database.
            t.write("esto no es una tabla");
        }
        const QString cer = writeFile(path("new.txt"), {voter("7"), voter("8"), voter("9")});
        const CensusLoadResult r = load(cer);
        if (obstacle == "result")
            other.exec("ROLLBACK");
        QVERIFY(!r.replaced);
        QCOMPARE(m_ui.messages.last().kind, QString("error"));
        QVERIFY2(m_ui.messages.last().text.contains(named), qPrintable(m_ui.messages.last().text));
        QCOMPARE(rows(), 2);
        QCOMPARE(m_store->count("result"), 1);
        QCOMPARE(m_store->count("inc"), 1);
        QCOMPARE(m_store->count("mesas"), 1);
        // A refused load leaves no new census file behind.
        QVERIFY(!QFileInfo::exists(folder + "/" + CensusLoader::newCensusFileName()));
        if (obstacle == "template") // never copied over the good table either
            QVERIFY(!store::RestoreTableFiles(*m_store, "cinta"));
        QCOMPARE(rows(), 2);
    }

    // A start after a kill: between the commit and the rename it finishes the load; before
    // the commit it removes the new file and keeps the old census.
    void startFinishesOrForgetsInterruptedLoad_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::newRow("killed before the commit") << false;
        QTest::newRow("killed before the rename") << true;
    }
    void startFinishesOrForgetsInterruptedLoad()
    {
        QFETCH(bool, committed);
        QVERIFY(!load(writeFile(path("old.txt"), {voter("1"), voter("2")})).failed);
        const QString folder = m_dir.path() + "/prog";
        const QString newFile = folder + "/" + CensusLoader::newCensusFileName();
        // The new census as a load leaves it: a table file of three voters.
        QVERIFY(QFile::copy(folder + "/CINTA.DB", newFile));
        {
            Database n;
            n.open(newFile);
            n.exec("INSERT INTO cinta (DISTRITO,SECCION,MESA,ORDENCARGA) VALUES "
                   "('01','001A','A',3)");
        }
        if (committed) {
            // Clearing the stations and recording the pending census in one transaction stands for
            // the commit a load makes. cerLastOrder 3 matches the three rows.
            Transaction tx(m_store->db());
            m_store->exec("DELETE FROM mesas");
            store::SetPendingWork(m_store->db(), store::PendingCensus(),
                                  {{"cerLastOrder", 3}});
            tx.commit();
        }
        // Dropping the store without finishing, then opening the folder as a program start does,
        // stands for a start after a kill.
        m_store.reset();
        m_ui.clear();
        m_store = shell::OpenProgramStore(folder, &m_ui);
        QCOMPARE(rows(), committed ? 3 : 2);
        // A finished load is announced; a forgotten one changed nothing to tell.
        QCOMPARE(m_ui.texts(),
                 committed ? QStringList{"LA ÚLTIMA CARGA DEL CENSO SE INTERRUMPIÓ DESPUÉS DE "
                                         "GUARDAR SUS DATOS: SE HA TERMINADO AHORA. EL CENSO "
                                         "NUEVO, CON SUS MESAS, ESTÁ EN USO; LOS SORTEOS "
                                         "ANTERIORES SE BORRARON CON LA CARGA."}
                           : QStringList{});
        // The new file is gone whether it was renamed into place or thrown away, and no pending
        // work remains.
        QVERIFY(!QFileInfo::exists(newFile));
        QVERIFY(store::ReadPendingWork(m_store->db()).empty());
    }

    void stationRebuild()
    {
        QList<Line> lines;
        // Out of order in the file; three stations in key order afterwards.
        lines << voter("1").station("02", "003 ", "U") << voter("2").station("01", "001A", "B")
              << voter("3").station("01", "001A", "A") << voter("4").station("01", "001A", "B");
        load(writeFile(path("cer.txt"), lines));
        // An excluded voter added after the load still counts toward station A, giving
        // NUMELECTORES 2 after the rebuild.
        m_store->exec("INSERT INTO cinta (DISTRITO,SECCION,MESA,ORDENCARGA,EXCLUIRSORTEO) "
                      "VALUES ('01','001A','A',99,'S')");
        QCOMPARE(stations::RebuildStationsFromCensus(m_store->db()), 3);
        Statement st = m_store->db().prepare(
            "SELECT DT||'/'||SEC||'/'||MESA, PRESI, PRESI_S, VOCAL, VOCAL_S, NUMELECTORES "
            "FROM mesas ORDER BY rowid");
        // The PRESI, PRESI_S, VOCAL and VOCAL_S counts are the same for every station; only
        // NUMELECTORES differs.
        const QStringList expected = {"01/001A/A 1 2 2 2 2", "01/001A/B 1 2 2 2 2",
                                      "02/003 /U 1 2 2 2 1"};
        for (const QString &e : expected) {
            QVERIFY(st.step());
            QCOMPARE(
                QString("%1 %2 %3 %4 %5 %6")
                    .arg(st.text(0), st.text(1), st.text(2), st.text(3), st.text(4), st.text(5)),
                e);
        }
        QVERIFY(!st.step());
        // 27 is nine per station. After the update below, the two 01 stations keep 18 and the
        // changed 02 station counts 7.
        QCOMPARE(stations::TotalMembersNeeded(m_store->db()), 27);
        m_store->exec("UPDATE mesas SET PRESI_S=0, VOCAL=3, VOCAL_S=1 WHERE DT='02'");
        QCOMPARE(stations::TotalMembersNeeded(m_store->db()), 18 + 7);
        // An empty census leaves no stations.
        m_store->exec("DELETE FROM cinta");
        // With no census rows the rebuild creates no station and returns 0.
        QCOMPARE(stations::RebuildStationsFromCensus(m_store->db()), 0);
    }
};

QTEST_GUILESS_MAIN(TestCensus)
#include "test_census.moc"
