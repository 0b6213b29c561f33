// The member draw, its backup and verdict, with fixed random sequences.
#include "draw/CandidatePool.h"
#include "draw/DrawCheck.h"
#include "draw/DrawBackup.h"
#include "draw/DrawSettings.h"
#include "draw/DrawProof.h"
#include "draw/DrawSets.h"
#include "draw/DrawTables.h"
#include "draw/DrawTexts.h"
#include "draw/DrawVerify.h"
#include "draw/MemberDraw.h"
#include "draw/RandomSource.h"
#include "draw/SeededRandomSource.h"
#include "draw/Substitution.h"
#include "stations/GeneralData.h"
#include "shell/StartUp.h"
#include "store/FolderLock.h"
#include "store/PendingWork.h"
#include "stations/StationsTexts.h"
#include "store/ProgramFolder.h"
#include "store/StoreTexts.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <map>
#include <numeric>
#include <memory>

namespace {

// Exercises the member draw end to end against a temporary program folder. Each test builds a
// Fixture that installs and opens a store and writes general data, inserts stations into `mesas`
// and voters into `cinta`, then calls draw::RunMemberDraw with a FakeInteraction answering yes and
// a chosen RandomSource. Results are read back from `result`, `cinta`, `inc`, the progress records
// and the backup folder. A fixed source with index 0 makes every pick take the first candidate in
// key order, so expected rows can be worked out by hand, while seeded and system sources feed the
// repeatability and chi-square tests. Other tests call single pieces directly: the candidate pool,
// birth window, forecast, backup name, draw proof and verification.
struct Voter
{
    // Load order, written to ORDENCARGA; it also makes the surname APELLIDO<ord>, so rows can be
    // told apart in `result`.
    qint64 ord;
    // ISO birth date; the default is well inside the fixture's 18 to 70 window for an election on
    // 26/05/2024.
    QString fenaci = QStringLiteral("1980-01-01");
    // Education level as text; "4" fits both roles under the fixture's ranges (presidents 4 to 4,
    // vocales 3 to 4).
    QString grado = QStringLiteral("4");
    QString mesa = QStringLiteral("A");
    // TIPOFICHERO; the eligibility rows show "CER" is always drawn and "CERE" only while
    // SORTEARCERE is "S".
    QString tipo = QStringLiteral("CER");
    // EXCLUIRSORTEO as a QVariant so a test can also write NULL; the eligibility rows accept only
    // "N", and "S", "" and NULL all exclude.
    QVariant excl = QStringLiteral("N");
    // NUMSORTEO stamp; 0 means not yet drawn, and a voter already stamped with a draw number is no
    // candidate.
    QVariant numsorteo = 0;
};

// Keeps every count text on top of what RecordingProgress records, so a test can look for the
// closing "N de N miembros".
class CountingProgress : public RecordingProgress
{
public:
    QStringList all;
    void count(const QString &t) override
    {
        // The base call comes first so `phases` and the base's own records stay as in a plain
        // RecordingProgress.
        RecordingProgress::count(t);
        all << t;
    }
};

// A program folder with general data for an election on 26/05/2024 and no voters.
struct Fixture
{
    // Declared before `store`, so by C++ member order the store is destroyed before the folder it
    // lives in is removed.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    FakeInteraction ui;
    CountingProgress progress;
    // Processing time passed to each run; it makes up the PROCESADO_02052024_0907 part of the
    // backup folder name.
    QDateTime now{QDate(2024, 5, 2), QTime(9, 7)};

    // The folder must be installed before the Store is made on it and opened. The general data
    // give a draw on 01/05/2024 at 10:30, presidents need education 4 and vocales 3 to 4, ages 18
    // to 70, no reserve draws and CERE voters drawn.
    Fixture()
    {
        store::InstallProgramFolder(dir.path());
        store = std::make_unique<Store>(dir.path());
        store->open();
        general({{"FECHAELECTORAL", QDate(2024, 5, 26)},
                 {"FECHASORTEO", QDate(2024, 5, 1)},
                 {"HORASORTEO", "10:30"},
                 {"JUNTADE", "MADRID"},
                 {"TIPOELECCIONES", "EUROPEAS"},
                 {"P_TITULO_1", 4},
                 {"P_TITULO_2", 4},
                 {"V_TITULO_1", 3},
                 {"V_TITULO_2", 4},
                 {"EDAD1", 18},
                 {"EDAD2", 70},
                 {"NUMSORTEOSRESERVA", 0},
                 {"SORTEARCERE", "S"}});
    }
    Database &db() { return store->db(); }
    // Tests pass just the keys they change; the rest of the constructor's values stay in force for
    // the run.
    void general(const QVariantMap &m) { stations::WriteGeneralData(db(), m); }
    // Every station lies in district 01, section 001U; the counts are titular presidents,
    // substitutes per president, titular vocales and substitutes per vocal.
    void station(const QString &mesa, int presi, int presiS, int vocal, int vocalS)
    {
        db().exec(QStringLiteral("INSERT INTO mesas (DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S) "
                                 "VALUES ('01','001U',:m,:p,:ps,:v,:vs)"),
                  {{"m", mesa}, {"p", presi}, {"ps", presiS}, {"v", vocal}, {"vs", vocalS}});
    }
    // Columns the fixture does not set keep the table's defaults; the name is always 'NOMBRE'.
    void voter(const Voter &v)
    {
        db().exec(QStringLiteral(
                      "INSERT INTO cinta (DISTRITO,SECCION,MESA,FENACI,GRADOESCOLARIDAD,"
                      "ORDENCARGA,APELLIDO1,NOMBRE,TIPOFICHERO,EXCLUIRSORTEO,NUMSORTEO) VALUES "
                      "('01','001U',:m,:f,:g,:o,:a,'NOMBRE',:t,:e,:n)"),
                  {{"m", v.mesa},
                   {"f", v.fenaci},
                   {"g", v.grado},
                   {"o", v.ord},
                   {"a", QStringLiteral("APELLIDO%1").arg(v.ord)},
                   {"t", v.tipo},
                   {"e", v.excl},
                   {"n", v.numsorteo}});
    }
    // `count` voters of station `mesa` from load order `first`, born a day apart.
    void voters(const QString &mesa, qint64 first, int count, const QString &grado = "4")
    {
        // Each voter is born one day after the previous one, so the older ones come first in key
        // order and key order equals load order: voters("A", 1, 20) gives births 02/01/1970 to
        // 21/01/1970 for load orders 1 to 20.
        for (int i = 0; i < count; ++i) {
            Voter v{first + i};
            v.fenaci = QDate(1970, 1, 1).addDays(first + i).toString(Qt::ISODate);
            v.grado = grado;
            v.mesa = mesa;
            voter(v);
        }
    }
    // Only the first question (start the draw) is answered; a run that asks more gets no further
    // answer.
    DrawRunResult run(RandomSource &random)
    {
        ui.answers = {true};
        return draw::RunMemberDraw(*store, ui, progress, random, now);
    }
    // A default FixedRandomSource, which the tests rely on to give index 0 for every pick.
    DrawRunResult run()
    {
        FixedRandomSource zero;
        return run(zero);
    }
    // Reads the first column of the first row as an integer; SELECT COUNT(*) and single-value
    // queries both go through it.
    qint64 count(const QString &sql) { return db().scalar(sql).toLongLong(); }
    // "PV TS ORPV ORTS ORDENCARGA" of the draw's rows in key order.
    QStringList members(int draw, const QString &mesa = "A")
    {
        Statement st = db().prepare(QStringLiteral(
            "SELECT PV,TS,ORPV,ORTS,ORDENCARGA FROM result WHERE numsorteo=:n AND mesa=:m "
            "ORDER BY DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS"));
        st.bind(":n", draw).bind(":m", mesa);
        QStringList out;
        while (st.step())
            out << QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(st.text(0), st.text(1), st.text(2), st.text(3), st.text(4));
        return out;
    }
    // Incident texts as the program reads them back from `inc`, so tests compare the stored texts
    // and not only the run's copy.
    QStringList incTexts() { return draw::MuestraAvisoInc(db()).incidents; }
};

// Semicolon-separated expectations; empty pieces are skipped, so a trailing ';' adds no row.
QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table of rows that
// its test fetches with QFETCH.
class TestDraw : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ordinals_data();
    void ordinals();
    void memberRowCopiesVoter();
    void candidateOrder_data();
    void candidateOrder();
    void eligibility_data();
    void eligibility();
    void birthWindow_data();
    void birthWindow();
    void incidentsDiscardRun();
    void threeDrawsThenLimit();
    void raisedReserveDrawsRunsShort();
    void stopsAtChecks();
    void backupFolderName_data();
    void backupFolderName();
    void leftoverRowsAreTaken_data();
    void leftoverRowsAreTaken();
    void storeErrorUndoesRun();
    void errorBeforeTheRunIsShown();
    void settingsOutOfRange_data();
    void settingsOutOfRange();
    void killedBeforeVerdictIsFinishedAtStart_data();
    void killedBeforeVerdictIsFinishedAtStart();
    void folderHeldRefusesDraw();
    void clockGeneratorIsUniform_data();
    void clockGeneratorIsUniform();
    void forecast_data();
    void forecast();
    void checkPredictsRun();
    void verifiableDrawRepeats_data();
    void verifiableDrawRepeats();
    void verifiableDrawNeedsSeed();
    void everyRunIsRecorded();
    void verifyReportsSubstitutionsAndChanges();
    void picksUniformAndIndependent_data();
    void picksUniformAndIndependent();
};

// Each row gives the station's four place counts and the expected member rows as "PV TS ORPV ORTS
// ORDENCARGA". Substitutes are counted per titular: with 1-2-2-2 there are 1 + 2 + 2 + 4 = 9
// members. Substitutes come in rounds, each titular's first then each one's second, so vocal 1
// gets load orders 6 and 8 and vocal 2 gets 7 and 9.
void TestDraw::ordinals_data()
{
    QTest::addColumn<int>("presi");
    QTest::addColumn<int>("presiS");
    QTest::addColumn<int>("vocal");
    QTest::addColumn<int>("vocalS");
    QTest::addColumn<QStringList>("expected");
    // With index 0 every pick takes the first candidate: load orders 1, 2, 3, ...
    QTest::newRow("1-2-2-2") << 1 << 2 << 2 << 2
                             << split("P T 1 1 1;P S 1 1 2;P S 1 2 3;V T 1 1 4;V T 2 1 5;"
                                      "V S 1 1 6;V S 1 2 8;V S 2 1 7;V S 2 2 9");
    // One vocal with two substitutes: 1 + 2 + 1 + 2 = 6 members, no rounds to interleave.
    QTest::newRow("1-2-1-2") << 1 << 2 << 1 << 2
                             << split("P T 1 1 1;P S 1 1 2;P S 1 2 3;V T 1 1 4;V S 1 1 5;"
                                      "V S 1 2 6");
    // Two presidents with one substitute each: both titulars are drawn before the substitutes, 2 +
    // 2 + 3 = 7 members, none for vocal substitutes.
    QTest::newRow("2-1-3-0") << 2 << 1 << 3 << 0
                             << split("P T 1 1 1;P T 2 1 2;P S 1 1 3;P S 2 1 4;V T 1 1 5;"
                                      "V T 2 1 6;V T 3 1 7");
}

// Twenty voters fit for both roles are more than any row needs, so the run is kept and every place
// is filled in draw order.
void TestDraw::ordinals()
{
    QFETCH(int, presi);
    QFETCH(int, presiS);
    QFETCH(int, vocal);
    QFETCH(int, vocalS);
    QFETCH(QStringList, expected);
    Fixture f;
    f.station("A", presi, presiS, vocal, vocalS);
    f.voters("A", 1, 20);
    const DrawRunResult r = f.run();
    QCOMPARE(r.outcome, DrawOutcome::Kept);
    QCOMPARE(f.members(1), expected);
    // Titular rows must carry AB 'A' and substitute rows 'B'; any row breaking that pairing is
    // counted.
    QCOMPARE(f.count("SELECT COUNT(*) FROM result WHERE AB<>CASE TS WHEN 'T' THEN 'A' ELSE 'B' "
                     "END"),
             0);
    QVERIFY(f.progress.phases.contains("  Generando sorteo nº 1 - principal"));
    QVERIFY(f.progress.phases.contains("  Preparando resultados sorteo nº 1 - principal"));
    QVERIFY(f.progress.phases.contains("  Haciendo copia seguridad sorteos ..."));
    // The last count shows the full member total, 9 for the first row.
    QVERIFY(f.progress.all.contains(QStringLiteral("%1 de %1 miembros").arg(expected.size())));
}

// Voter 7 (education 4) is the only president candidate, so it is certainly the one drawn; the
// test then checks each column that goes from `cinta` into `result`.
void TestDraw::memberRowCopiesVoter()
{
    Fixture f;
    f.station("A", 1, 0, 0, 0);
    f.voter(Voter{7});
    // Education 3 makes voter 8 fit only for vocal, so the vocal role, with no places, has a
    // candidate and the run is not discarded.
    f.voter(Voter{8, "1980-01-01", "3"}); // a vocal candidate: a role without any is short
    const QStringList copied = {"NIE",
                                "PROVINCIA",
                                "MUNICIPIO",
                                "LOCALELECTORAL1",
                                "LOCALELECTORAL2",
                                "INFOADICMESA",
                                "DIRMESA1",
                                "DIRMESA2",
                                "DIRMESA3",
                                "DIRMESA4",
                                "NOMBRE",
                                "APELLIDO1",
                                "APELLIDO2",
                                "DOMICILIOELECTOR1",
                                "DOMICILIOELECTOR2",
                                "DOMICILIOELECTOR3",
                                "ENTIDAD1",
                                "ENTIDAD2",
                                "ENTIDAD3",
                                "CODNAC",
                                "NACIONALIDAD",
                                "INTENCIONVOTO",
                                "CODPOSTALELECTOR",
                                "MUNACI",
                                "SEXO",
                                "IDENTIFICADOR",
                                "CODPOSTALMESA",
                                "NIA",
                                "ORDENENLISTAS"};
    // The UPDATE has no WHERE and writes both voters, but only voter 7's row is compared below.
    for (const QString &c : copied)
        f.db().exec(QStringLiteral("UPDATE cinta SET %1='%1-7'").arg(c));
    QCOMPARE(f.run().outcome, DrawOutcome::Kept);
    for (const QString &c :
         copied + QStringList{"DISTRITO", "SECCION", "MESA", "FENACI", "GRADOESCOLARIDAD",
                              "ORDENCARGA", "TIPOFICHERO"}) {
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT %1 FROM result").arg(c)),
                 f.db().scalar(QStringLiteral("SELECT %1 FROM cinta WHERE ORDENCARGA=7").arg(c)));
    }
    // The draw date is stored in result as dd/MM/yyyy, from the general data's 01/05/2024,
    // together with the time and draw number 1.
    QCOMPARE(f.db()
                 .scalar("SELECT FECHASORTEO||' '||HORASORTEO||' '||NUMSORTEO FROM result")
                 .toString(),
             QStringLiteral("01/05/2024 10:30 1"));
    // A fresh member row has no substitution date and no education description.
    QCOMPARE(f.count("SELECT COUNT(*) FROM result WHERE FSUSTITUCION IS NULL AND "
                     "DESCGRADOESCOLARIDAD IS NULL"),
             1);
    // The drawn voter is stamped in `cinta` with the same number, date and time, which keeps it
    // out of later draws.
    QCOMPARE(f.db()
                 .scalar("SELECT NUMSORTEO||' '||FECHASORTEO||' '||HORASORTEO FROM cinta "
                         "WHERE ORDENCARGA=7")
                 .toString(),
             QStringLiteral("1 01/05/2024 10:30"));
}

// Each index picks one place in key order among the four president candidates (P_TITULO_1 is
// lowered to 3 so the grade 3 voter counts); index 1 takes load order 2 and index 2 load order 4,
// so equal date and grade are broken by load order.
void TestDraw::candidateOrder_data()
{
    QTest::addColumn<quint32>("index");
    QTest::addColumn<qint64>("taken");
    // Key order: (1970, "3", 3), (1970, "4", 2), (1970, "4", 4), (1980, "4", 1).
    QTest::newRow("0") << 0u << qint64(3);
    QTest::newRow("1") << 1u << qint64(2);
    QTest::newRow("2") << 2u << qint64(4);
    QTest::newRow("3") << 3u << qint64(1);
}

// The voters are inserted out of load order so the outcome rests on the pool's key order, not on
// insertion order.
void TestDraw::candidateOrder()
{
    QFETCH(quint32, index);
    QFETCH(qint64, taken);
    Fixture f;
    f.general({{"P_TITULO_1", 3}});
    f.station("A", 1, 0, 0, 0);
    f.voter(Voter{1, "1980-01-01", "4"});
    f.voter(Voter{4, "1970-01-01", "4"});
    f.voter(Voter{2, "1970-01-01", "4"});
    f.voter(Voter{3, "1970-01-01", "3"});
    FixedRandomSource random({index});
    f.run(random);
    QCOMPARE(f.members(1), QStringList{QStringLiteral("P T 1 1 %1").arg(taken)});
}

// Voter fields follow the struct: load order, birth date, education, station, file type, exclusion
// flag, draw stamp. Turning 70 on election day already excludes, turning 18 on it already admits.
// "30" counts as vocal only, so the range check compares text: "3" <= "30" < "4".
void TestDraw::eligibility_data()
{
    QTest::addColumn<QDate>("election");
    QTest::addColumn<QString>("cere");
    QTest::addColumn<Voter>("voter");
    QTest::addColumn<QString>("roles"); // "P", "V", "PV" or ""
    const QDate e(2024, 5, 26);
    QTest::newRow("typical") << e << "S" << Voter{1} << "PV";
    QTest::newRow("exactly EDAD2 (70)") << e << "S" << Voter{1, "1954-05-26"} << "";
    QTest::newRow("a day under EDAD2") << e << "S" << Voter{1, "1954-05-27"} << "PV";
    QTest::newRow("exactly EDAD1 (18)") << e << "S" << Voter{1, "2006-05-26"} << "PV";
    QTest::newRow("a day under EDAD1") << e << "S" << Voter{1, "2006-05-27"} << "";
    QTest::newRow("no birth date") << e << "S" << Voter{1, QString()} << "";
    QTest::newRow("education 3: vocal only") << e << "S" << Voter{1, "1980-01-01", "3"} << "V";
    QTest::newRow("education 2") << e << "S" << Voter{1, "1980-01-01", "2"} << "";
    QTest::newRow("education '30' as text") << e << "S" << Voter{1, "1980-01-01", "30"} << "V";
    QTest::newRow("CERE with S") << e << "S" << Voter{1, "1980-01-01", "4", "A", "CERE"} << "PV";
    QTest::newRow("CERE with N") << e << "N" << Voter{1, "1980-01-01", "4", "A", "CERE"} << "";
    QTest::newRow("CER with N") << e << "N" << Voter{1} << "PV";
    QTest::newRow("excluded") << e << "S" << Voter{1, "1980-01-01", "4", "A", "CER", "S"} << "";
    QTest::newRow("empty flag") << e << "S" << Voter{1, "1980-01-01", "4", "A", "CER", ""} << "";
    QTest::newRow("null flag") << e << "S" << Voter{1, "1980-01-01", "4", "A", "CER", QVariant()}
                               << "";
    QTest::newRow("stamped") << e << "S" << Voter{1, "1980-01-01", "4", "A", "CER", "N", 2} << "";
    QTest::newRow("other station") << e << "S" << Voter{1, "1980-01-01", "4", "B"} << "";
    // On 29/02/2024 someone born 28/02/2006 has turned 18 and is in, while someone born 01/03/2006
    // has not. Someone born 28/02/1954 has turned 70 and is out, while one born 01/03/1954 is
    // still 69 and in.
    const QDate leap(2024, 2, 29);
    QTest::newRow("29/02: 18 on 28/02") << leap << "S" << Voter{1, "2006-02-28"} << "PV";
    QTest::newRow("29/02: 18 on 01/03") << leap << "S" << Voter{1, "2006-03-01"} << "";
    QTest::newRow("29/02: 70 on 28/02") << leap << "S" << Voter{1, "1954-02-28"} << "";
    QTest::newRow("29/02: 70 on 01/03") << leap << "S" << Voter{1, "1954-03-01"} << "PV";
}

// Builds the candidate pool directly, with the same filter and birth window the draw uses, and
// asks which roles have any candidate.
void TestDraw::eligibility()
{
    QFETCH(QDate, election);
    QFETCH(QString, cere);
    QFETCH(Voter, voter);
    QFETCH(QString, roles);
    Fixture f;
    f.general({{"FECHAELECTORAL", election}, {"SORTEARCERE", cere}});
    // One place in each role, so both roles are asked about.
    f.station("A", 1, 0, 1, 0);
    f.voter(voter);
    const GeneralData s = GeneralData::Read(f.db());
    const auto stations = draw::ReadDrawStations(f.db());
    CandidatePool pool;
    pool.load(
        f.db(), stations,
        draw::MakeCandidateFilter(s, draw::BirthDateWindow(s.electionDate, s.edad1, s.edad2)));
    QString got;
    std::vector<quint32> c;
    for (char role : {'P', 'V'}) {
        // Station index 0 is the only station read, A, so the "other station" row's voter in B is
        // never a candidate; the empty set excludes no one.
        pool.candidates(0, role, {}, c);
        if (!c.empty())
            got += QLatin1Char(role);
    }
    QCOMPARE(got, roles);
}

// lower is the earliest birth date still under 70 on election day and upper the latest that has
// turned 18. For 26/05/2024: 27/05/1954 and 26/05/2006. Without a 29/02 in the birth year the 18th
// birthday falls back to 28/02 and the day after the 70th birthday moves to 01/03.
void TestDraw::birthWindow_data()
{
    QTest::addColumn<QDate>("election");
    QTest::addColumn<QDate>("lower");
    QTest::addColumn<QDate>("upper");
    QTest::newRow("plain") << QDate(2024, 5, 26) << QDate(1954, 5, 27) << QDate(2006, 5, 26);
    QTest::newRow("29/02") << QDate(2024, 2, 29) << QDate(1954, 3, 1) << QDate(2006, 2, 28);
    QTest::newRow("29/02 leap") << QDate(2028, 2, 29) << QDate(1958, 3, 1) << QDate(2010, 2, 28);
    // For 31/12/2023 the window runs from 01/01/1954 to 31/12/2005.
    QTest::newRow("31/12") << QDate(2023, 12, 31) << QDate(1954, 1, 1) << QDate(2005, 12, 31);
}

void TestDraw::birthWindow()
{
    QFETCH(QDate, election);
    QFETCH(QDate, lower);
    QFETCH(QDate, upper);
    const BirthWindow w = draw::BirthDateWindow(election, 18, 70);
    QCOMPARE(w.lower, lower);
    QCOMPARE(w.upper, upper);
}

// A run with shortages is made, backed up and then undone in full. Station A has 0 president
// places but no candidate (education 3), station B has one president candidate who takes voter 10,
// leaving four education 3 voters for 1×2 + 2×2 = 6 vocal places.
void TestDraw::incidentsDiscardRun()
{
    Fixture f;
    // A stale backup row, to show the discard also empties `resultbck`.
    f.db().exec("INSERT INTO resultbck (DISTRITO,NUMSORTEO) VALUES ('99',1)");
    f.station("A", 0, 2, 1, 0); // no president candidate (education 3), no president place
    f.station("B", 1, 0, 2, 2); // one president candidate, four vocal candidates for six
    f.voters("A", 1, 3, "3");
    f.voters("B", 10, 1, "4");
    f.voters("B", 20, 4, "3");
    const DrawRunResult r = f.run();
    const QString head = QStringLiteral("SORTEO Nº 1 - PRINCIPAL DISTRITO 01 SECCION 001U MESA ");
    // Incident texts are built with CRLF breaks and appear in station order, one per short role.
    const QStringList expected = {
        head + "A:\r\nNo existen habitantes censados que cumplan los requisitos para las\r\n"
               "0 plazas de PRESIDENTE/A",
        head + "B:\r\nNo existen suficientes habitantes censados que cumplan los requisitos "
               "para las\r\n6 plazas de VOCAL"};
    QCOMPARE(r.outcome, DrawOutcome::Discarded);
    QCOMPARE(r.page, 6);
    QCOMPARE(r.incidents, expected);
    QCOMPARE(f.incTexts(), expected);
    // The two incidents are numbered 1 and 2 in `inc`.
    QCOMPARE(f.db().scalar("SELECT group_concat(ID) FROM inc").toString(), QString("1,2"));
    QCOMPARE(r.incidentNotice, QStringLiteral("EL SORTEO NO TIENE VALIDEZ. Se han producido "
                                              "incidencias.\n¡¡ Corrija las incidencias y "
                                              "repita el Sorteo. !!"));
    // Nothing of the discarded draw stays: no member rows, no backup rows and no voter stamps.
    QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 0);
    QCOMPARE(f.count("SELECT COUNT(*) FROM resultbck"), 0);
    QCOMPARE(f.count("SELECT COUNT(*) FROM cinta WHERE numsorteo<>0 OR fechasorteo IS NOT "
                     "NULL"),
             0);
    // The backup came first and kept the draw that was then discarded: 1 + 1 + 4 members.
    QCOMPARE(f.ui.messages.size(), 3); // question, backup, failure
    QVERIFY(f.ui.messages[1].text.startsWith("PROCESO FINALIZADO.\nSE HA HECHO UNA COPIA"));
    QVERIFY(f.ui.messages[2].text.startsWith(
        "EL SORTEO NO HA PODIDO SER REALIZADO POR NO EXISTIR SUFICIENTES\n"));
    // The backup folder's RESULT.DB still holds the six drawn members, two of them titular vocales
    // of B.
    Database copy;
    copy.open(r.backupFolder + "/RESULT.DB");
    QCOMPARE(copy.scalar("SELECT COUNT(*) FROM result").toLongLong(), 6);
    QCOMPARE(copy.scalar("SELECT COUNT(*) FROM result WHERE mesa='B' AND pv='V' AND ts='T'")
                 .toLongLong(),
             2);
}

// Two reserve draws make three. Each holds A's 1 + 2 + 2 + 4 = 9 members and B's 1 + 1 + 1 + 1 =
// 4, 13 in all, taken from 40 voters per station.
void TestDraw::threeDrawsThenLimit()
{
    Fixture f;
    f.general({{"NUMSORTEOSRESERVA", 2}});
    f.station("A", 1, 2, 2, 2);
    f.station("B", 1, 1, 1, 1);
    f.voters("A", 1, 40);
    f.voters("B", 100, 40);
    const DrawRunResult r = f.run();
    QCOMPARE(r.outcome, DrawOutcome::Kept);
    QCOMPARE(r.drawsMade, (QList<int>{1, 2, 3}));
    QCOMPARE(r.currentDraw, 1);
    QCOMPARE(r.page, 5);
    QCOMPARE(r.membersLabel, QStringLiteral("Miembros: 13"));
    QCOMPARE(f.ui.messages.first().text, QStringLiteral("¿ DESEA COMENZAR EL SORTEO ?"));
    for (int n = 1; n <= 3; ++n)
        QCOMPARE(draw::CuentaMiembrosSorteo(f.db(), n), 13);
    // 39 distinct load orders over three draws of 13: no voter is appointed twice.
    QCOMPARE(f.count("SELECT COUNT(DISTINCT ORDENCARGA) FROM result"), 39);
    // Every member row matches a `cinta` row stamped with that member's draw number.
    QCOMPARE(f.count("SELECT COUNT(*) FROM cinta c JOIN result r ON r.ORDENCARGA=c.ORDENCARGA "
                     "AND r.NUMSORTEO=c.NUMSORTEO"),
             39);
    QVERIFY(f.progress.phases.contains("  Generando sorteo nº 3 - reservas"));

    // A backup folder with the tables of the draw and not the others.
    const QStringList files = QDir(r.backupFolder).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files, (QStringList{"CINTA.DB", "CINTA1.DB", "INC.DB", "MESAS.DB", "MIEMBROS.DB",
                                 "RESULT.DB", "RESULTBCK.DB"}));
    // The name joins the draw date 01/05/2024 and the fixture's processing time 02/05/2024 09:07.
    QCOMPARE(QFileInfo(r.backupFolder).fileName(),
             QStringLiteral("COPIA_SORTEO_01052024_PROCESADO_02052024_0907"));
    // The message names the folder as it is on disk (the temporary folder has lower case).
    const QString named = f.ui.messages[1].text.section(QLatin1Char('\n'), -1);
    QCOMPARE(named, QDir::toNativeSeparators(r.backupFolder));
    QVERIFY(QFileInfo(QDir::fromNativeSeparators(named)).isDir());

    // A second run with all three draws already made stops at the limit message and changes
    // nothing.
    f.ui.clear();
    const DrawRunResult again = f.run();
    QCOMPARE(again.outcome, DrawOutcome::Stopped);
    QCOMPARE(again.currentDraw, 1);
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].title, QStringLiteral("Nº sorteos"));
    QCOMPARE(f.ui.messages[0].text,
             QStringLiteral("EL Nº MAXIMO DE SORTEOS INDICADO EN DATOS GENERALES ES:\n"
                            "1 PRINCIPAL Y 2 DE RESERVA"));
}

// With one president and one vocal per draw, five voters cover draws 1 and 2 and leave one voter
// for draw 3.
void TestDraw::raisedReserveDrawsRunsShort()
{
    Fixture f;
    f.general({{"NUMSORTEOSRESERVA", 1}});
    f.station("A", 1, 0, 1, 0);
    f.voters("A", 1, 5); // enough for two draws of two, not for a third
    QCOMPARE(f.run().drawsMade, (QList<int>{1, 2}));
    // Raising the reserve count afterwards lets a later run add only draw 3.
    f.general({{"NUMSORTEOSRESERVA", 2}});
    f.ui.clear();
    const DrawRunResult r = f.run();
    QCOMPARE(r.drawsMade, QList<int>{3}); // no question: `result` has rows
    // The first message is a warning, not the start question.
    QCOMPARE(f.ui.messages.first().kind, QStringLiteral("warn"));
    QCOMPARE(r.outcome, DrawOutcome::Discarded);
    QCOMPARE(r.incidents.size(), 1);
    QVERIFY(r.incidents[0].startsWith("SORTEO Nº 3 - RESERVAS DISTRITO 01"));
    // The remaining voter goes to the president, so the single vocal place of draw 3 is short.
    QVERIFY(r.incidents[0].endsWith("1 plazas de VOCAL"));
    QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 0); // draws 1 and 2 went too
    QCOMPARE(f.count("SELECT MAX(numsorteo) FROM cinta"), 0);
}

// Each row puts one general-data value outside what the draw accepts: ages, reserve counts above
// 2, an education level 5 and times that are not HH:MM.
void TestDraw::settingsOutOfRange_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("EDAD1 minimum int") << "EDAD1" << QVariant(qint64(-2147483648LL));
    QTest::newRow("EDAD2 three digits") << "EDAD2" << QVariant(100);
    QTest::newRow("reserve draws max int") << "NUMSORTEOSRESERVA" << QVariant(2147483647);
    QTest::newRow("reserve draws 3") << "NUMSORTEOSRESERVA" << QVariant(3);
    QTest::newRow("education 5") << "V_TITULO_2" << QVariant(5);
    QTest::newRow("time abc") << "HORASORTEO" << QVariant("abc");
    QTest::newRow("time 25:99") << "HORASORTEO" << QVariant("25:99");
}

// Every out-of-range value stops the run at the general-data check with a single message, before
// any draw or stamp is written.
void TestDraw::settingsOutOfRange()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    Fixture f;
    f.station("A", 1, 0, 0, 0);
    f.voters("A", 1, 3);
    // Written past the page's validation, as a damaged or hand-edited table would hold it.
    f.db().exec("UPDATE miembros SET " + field + "=:v", {{"v", value}});
    const DrawRunResult r = f.run();
    QCOMPARE(r.outcome, DrawOutcome::Stopped);
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].title, QStringLiteral("Atneción"));
    QCOMPARE(f.ui.messages[0].text, stations::text::GeneralDataIncomplete());
    QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 0);
    QCOMPARE(f.count("SELECT COUNT(*) FROM cinta WHERE numsorteo<>0"), 0);
}

namespace {

// Stands for a kill in the middle of the run's completion: the message after the backup
// throws, so the verdict never runs.
class KilledAtBackupMessage : public FakeInteraction
{
public:
    // Records the message like the base, then throws once the backup message ("PROCESO
    // FINALIZADO.") appears.
    void warn(const QString &t, const QString &x) override
    {
        FakeInteraction::warn(t, x);
        if (x.startsWith(QStringLiteral("PROCESO FINALIZADO.")))
            throw std::runtime_error("killed");
    }
};

} // namespace

// "discarded" asks for five vocal places from four voters, one of whom the president takes, so the
// pending verdict must discard.
void TestDraw::killedBeforeVerdictIsFinishedAtStart_data()
{
    QTest::addColumn<bool>("shortStation");
    QTest::newRow("kept") << false;
    QTest::newRow("discarded") << true;
}

// The run throws after its draws are stored; reopening the folder must redo the backup and apply
// the verdict.
void TestDraw::killedBeforeVerdictIsFinishedAtStart()
{
    QFETCH(bool, shortStation);
    Fixture f;
    f.station("A", 1, 0, shortStation ? 5 : 1, 0);
    f.voters("A", 1, 4);
    KilledAtBackupMessage killed;
    killed.answers = {true};
    FixedRandomSource zero;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             draw::RunMemberDraw(*f.store, killed, f.progress, zero, f.now));
    // The draws are committed and the verdict pending: the next start finishes the run.
    f.store.reset();
    const QString folder = f.dir.path();
    const QString backup = folder + "/" + draw::BackupFolderName("01/05/2024", f.now);
    QDir(backup).removeRecursively(); // as if the copy itself had been interrupted
    FakeInteraction ui;
    // Opening through the start-up path is what finds and finishes the pending work.
    f.store = shell::OpenProgramStore(folder, &ui);
    QCOMPARE(ui.messages.first().text,
             QStringLiteral("EL ÚLTIMO SORTEO SE INTERRUMPIÓ DESPUÉS DE GUARDAR SUS "
                            "RESULTADOS.\nSE TERMINA AHORA: COPIA DE SEGURIDAD Y "
                            "COMPROBACIÓN DE LAS INCIDENCIAS."));
    QVERIFY(ui.messages[1].text.startsWith("PROCESO FINALIZADO.\nSE HA HECHO UNA COPIA"));
    QVERIFY(QFileInfo::exists(backup + "/RESULT.DB"));
    // No leftover "_INCOMPLETA" folder stays next to the redone backup.
    QVERIFY(!QFileInfo::exists(backup + "_INCOMPLETA"));
    // Kept: one president and one vocal stay drawn and stamped; discarded: both are removed and
    // the one short role is in `inc`.
    QCOMPARE(f.count("SELECT COUNT(*) FROM result"), shortStation ? 0 : 2);
    QCOMPARE(f.count("SELECT COUNT(*) FROM cinta WHERE numsorteo<>0"), shortStation ? 0 : 2);
    QCOMPARE(f.count("SELECT COUNT(*) FROM inc"), shortStation ? 1 : 0);
    QVERIFY(store::ReadPendingWork(f.db()).empty());
    // Nothing is left for a later start.
    f.store.reset();
    FakeInteraction again;
    f.store = shell::OpenProgramStore(folder, &again);
    QVERIFY(again.messages.isEmpty());
}

// A folder lock held by another operation makes the draw fail with the busy message before
// anything is written; once the lock's scope ends the same draw is kept.
void TestDraw::folderHeldRefusesDraw()
{
    Fixture f;
    f.station("A", 1, 0, 1, 0);
    f.voters("A", 1, 4);
    {
        // Held for the census load operation until the closing brace.
        FolderLock other(f.dir.path(), store::text::OpCensusLoad());
        QCOMPARE(FolderLock::runningOperation(f.dir.path()), store::text::OpCensusLoad());
        QCOMPARE(f.run().outcome, DrawOutcome::Failed);
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.messages[0].text,
                 store::text::FolderBusy(store::text::OpCensusLoad(), f.dir.path()));
        QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 0);
    }
    QVERIFY(FolderLock::runningOperation(f.dir.path()).isEmpty());
    f.ui.clear();
    QCOMPARE(f.run().outcome, DrawOutcome::Kept);
}

// Three runs that stop before any member is drawn, each in its own fixture.
void TestDraw::stopsAtChecks()
{
    {
        Fixture f; // no stations
        f.voters("A", 1, 3);
        QCOMPARE(f.run().outcome, DrawOutcome::Stopped);
        QCOMPARE(f.ui.messages.size(), 1);
        QCOMPARE(f.ui.messages[0].title, QStringLiteral("Atneción"));
        QCOMPARE(f.ui.messages[0].text, stations::text::GeneralDataIncomplete());
    }
    {
        Fixture f; // the user says No
        f.station("A", 1, 0, 0, 0);
        f.voters("A", 1, 3);
        f.db().exec("INSERT INTO inc (ID,INC) VALUES (1,'vieja')");
        // The start question is answered No; the old incident then stays untouched.
        f.ui.answers = {false};
        FixedRandomSource random;
        QCOMPARE(draw::RunMemberDraw(*f.store, f.ui, f.progress, random).outcome,
                 DrawOutcome::Stopped);
        QCOMPARE(f.incTexts(), QStringList{"vieja"});
        QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 0);
    }
    {
        // A zero upper bound for presidents passes the first general-data check and stops later,
        // after `inc` has been cleared.
        Fixture f; // P_TITULO_2 missing: passes the first check, stops before drawing
        f.general({{"P_TITULO_2", 0}});
        f.station("A", 1, 0, 0, 0);
        f.voters("A", 1, 3);
        f.db().exec("INSERT INTO inc (ID,INC) VALUES (1,'vieja')");
        QCOMPARE(f.run().outcome, DrawOutcome::Stopped);
        QCOMPARE(f.ui.messages.last().title, QStringLiteral("Carga fichero CENSO"));
        QCOMPARE(f.ui.messages.last().text,
                 QStringLiteral("Cumplimente los apartados de MESAS ELECTORALES y REQUISITOS "
                                "SORTEO"));
        QVERIFY(f.incTexts().isEmpty());
        QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 0);
    }
}

// The name is COPIA_SORTEO_ then the draw date as ddMMyyyy, then _PROCESADO_ and the processing
// date and HHmm; an empty draw date writes 00000000.
void TestDraw::backupFolderName_data()
{
    QTest::addColumn<QString>("drawDate");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("name");
    QTest::newRow("april") << "05/04/2019" << QDateTime(QDate(2019, 4, 12), QTime(9, 7))
                           << "COPIA_SORTEO_05042019_PROCESADO_12042019_0907";
    QTest::newRow("december") << "05/11/2023" << QDateTime(QDate(2023, 12, 1), QTime(18, 30))
                              << "COPIA_SORTEO_05112023_PROCESADO_01122023_1830";
    QTest::newRow("no draw date") << "" << QDateTime(QDate(2023, 12, 1), QTime(0, 0))
                                  << "COPIA_SORTEO_00000000_PROCESADO_01122023_0000";
}

void TestDraw::backupFolderName()
{
    QFETCH(QString, drawDate);
    QFETCH(QDateTime, now);
    QFETCH(QString, name);
    QCOMPARE(draw::BackupFolderName(drawDate, now), name);
}

// "no other candidate" leaves voter 1, who already holds a leftover row, as the only president
// candidate.
void TestDraw::leftoverRowsAreTaken_data()
{
    QTest::addColumn<bool>("onlyLeftover");
    QTest::newRow("another candidate") << false;
    QTest::newRow("no other candidate") << true;
}

// A leftover row counts as taking its voter, so the draw moves on to the next candidate.
void TestDraw::leftoverRowsAreTaken()
{
    // Voter 1 already has a row of draw 1 in `result` (left by an earlier run).
    QFETCH(bool, onlyLeftover);
    Fixture f;
    f.station("A", 1, 0, 0, 0);
    f.voters("A", 1, onlyLeftover ? 1 : 2);
    // Education 3 makes voter 50 fit only for vocal, so the vocal role with no places has a
    // candidate.
    f.voter(Voter{50, "1980-01-01", "3"}); // the vocal role (no places) is not short
    // The leftover is a president substitute of draw 1 with ordinals 9 and 9, for voter 1.
    f.db().exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO,"
                "ORDENCARGA) VALUES ('01','001U','A','P','B',9,9,'S',1,1)");
    const DrawRunResult r = f.run(); // index 0 keeps choosing voter 1 first
    if (onlyLeftover) {
        QCOMPARE(r.outcome, DrawOutcome::Discarded);
        QVERIFY(r.incidents.value(0).contains("No existen habitantes censados"));
    } else {
        QCOMPARE(r.outcome, DrawOutcome::Kept);
        // The titular president is voter 2, the voter after voter 1 in key order.
        QCOMPARE(f.count("SELECT ORDENCARGA FROM result WHERE ORPV=1"), 2);
        // Voter 1 is not stamped again by this run.
        QCOMPARE(f.count("SELECT NUMSORTEO FROM cinta WHERE ORDENCARGA=1"), 0);
        // The leftover row keeps ORPV 9 but comes out with ORTS 1.
        QCOMPARE(f.count("SELECT ORTS FROM result WHERE ORPV=9"), 1); // numbered with its draw
    }
}

// A failure while inserting draw 2 for station B must undo every draw of the run, every stamp, the
// clearing of `inc` and the backup.
void TestDraw::storeErrorUndoesRun()
{
    Fixture f;
    f.general({{"NUMSORTEOSRESERVA", 2}});
    f.station("A", 1, 1, 1, 1);
    f.station("B", 1, 1, 1, 1);
    f.voters("A", 1, 20);
    f.voters("B", 100, 20);
    f.db().exec("INSERT INTO inc (ID,INC) VALUES (1,'vieja')");
    // The trigger lives on `result` in the attached database t_result and aborts only rows of draw
    // 2, station B, after draw 1 and station A of draw 2 are written.
    f.db().exec("CREATE TEMP TRIGGER boom BEFORE INSERT ON t_result.result "
                "WHEN NEW.NUMSORTEO=2 AND NEW.MESA='B' "
                "BEGIN SELECT RAISE(ABORT,'fallo simulado'); END");
    const DrawRunResult r = f.run();
    QCOMPARE(r.outcome, DrawOutcome::Failed);
    // currentDraw goes back to 0 when nothing is kept.
    QCOMPARE(r.currentDraw, 0);
    QCOMPARE(f.ui.messages.last().kind, QStringLiteral("error"));
    // The error names the table file and carries the database's message.
    QVERIFY(f.ui.messages.last().text.contains("Fichero: RESULT.DB\nfallo simulado"));
    QVERIFY(f.ui.messages.last().text.contains("SE HAN DESHECHO TODOS LOS CAMBIOS"));
    QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 0);
    QCOMPARE(f.count("SELECT COUNT(*) FROM cinta WHERE numsorteo<>0 OR fechasorteo IS NOT "
                     "NULL"),
             0);
    QCOMPARE(f.incTexts(), QStringList{"vieja"});
    QVERIFY(QDir(f.dir.path()).entryList({"COPIA_SORTEO_*"}, QDir::Dirs).isEmpty());
    // The store is usable again: the same run without the fault succeeds.
    f.db().exec("DROP TRIGGER temp.boom");
    f.ui.clear();
    QCOMPARE(f.run().outcome, DrawOutcome::Kept);
    // Three draws of 4 + 4 members give 24 rows.
    QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 24);
}

void TestDraw::errorBeforeTheRunIsShown()
{
    // Reading the stations fails before the run starts: the error reaches the user as every
    // store error does, under the application title and naming the table file.
    Fixture f;
    // The stations table is dropped from its attached database, so the first read of stations
    // fails.
    f.db().exec("DROP TABLE t_mesas.mesas");
    const DrawRunResult r = f.run();
    QCOMPARE(r.outcome, DrawOutcome::Failed);
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].kind, QStringLiteral("error"));
    QCOMPARE(f.ui.messages[0].title, QStringLiteral("Sorteo de mesas electorales"));
    QVERIFY2(f.ui.messages[0].text.contains("MESAS.DB"), qPrintable(f.ui.messages[0].text));
}

// Each row gives the number of candidates and the range of clock steps between readings; the "slow
// clock" row uses steps of 0.1 to 1 ms.
void TestDraw::clockGeneratorIsUniform_data()
{
    QTest::addColumn<quint32>("m");
    QTest::addColumn<quint32>("minStep");
    QTest::addColumn<quint32>("maxStep");
    // Clock readings a few hundred nanoseconds to a few microseconds apart, as between picks.
    QTest::newRow("2 candidates") << 2u << 200u << 3000u;
    QTest::newRow("7 candidates") << 7u << 200u << 3000u;
    QTest::newRow("31 candidates") << 31u << 500u << 20000u;
    QTest::newRow("600 candidates") << 600u << 200u << 3000u;
    QTest::newRow("600, slow clock") << 600u << 100000u << 1000000u;
}

// Drives the clock-based generator with a simulated clock and checks the picks are uniform with a
// chi-square test.
void TestDraw::clockGeneratorIsUniform()
{
    QFETCH(quint32, m);
    QFETCH(quint32, minStep);
    QFETCH(quint32, maxStep);
    // The clock starts at a fixed odd value and, as a quint32, wraps at 2^32.
    quint32 clock = 0x9e3779b9u;
    quint32 jitter = 12345u;
    ClockRandomSource random([&] {
        // A linear congruential step supplies the jitter; its low bits have short periods, so the
        // shift by 8 keeps the higher ones before the modulo turns them into a step in [minStep,
        // maxStep].
        jitter = jitter * 1103515245u + 12345u;
        clock += minStep + (jitter >> 8) % (maxStep - minStep + 1);
        return clock;
    });
    // 200 expected picks per candidate keep every expected cell count well above the usual minimum
    // for a chi-square test.
    const quint32 perCell = 200;
    const quint32 picks = m * perCell;
    std::vector<quint32> cells(m, 0);
    for (quint32 i = 0; i < picks; ++i) {
        const quint32 r = random.pick(m);
        QVERIFY(r < m);
        ++cells[r];
    }
    double chi2 = 0;
    for (quint32 c : cells)
        chi2 += (double(c) - perCell) * (double(c) - perCell) / perCell;
    // Critical value at p = 0.001 (Wilson-Hilferty), df = m - 1.
    const double df = m - 1;
    const double z = 3.09;
    // For m = 2 (df 1) this gives about 11.2, near the exact 10.83.
    const double critical = df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
    QVERIFY2(chi2 < critical, qPrintable(QStringLiteral("chi2 %1 >= %2").arg(chi2).arg(critical)));
}

// counts are voters fit only for president, only for vocal and for both; places are president and
// vocal places per draw and the number of draws. A forecast is Enough, Short or MayBeShort for
// each role.
void TestDraw::forecast_data()
{
    QTest::addColumn<QList<int>>("counts"); // president only, vocal only, both
    QTest::addColumn<QList<int>>("places"); // presidents, vocales, draws
    QTest::addColumn<DrawForecast>("president");
    QTest::addColumn<DrawForecast>("vocal");
    using F = DrawForecast;
    // Nine voters fit for both roles fill one draw of 3 + 6 places and nothing of a second.
    QTest::newRow("9 for both, one draw") << QList<int>{0, 0, 9} << QList<int>{3, 6, 1} << F::Enough
                                          << F::Enough;
    // Two draws need 18 voters from nine, so both roles are short.
    QTest::newRow("9 for both, two draws") << QList<int>{0, 0, 9} << QList<int>{3, 6, 2} << F::Short
                                           << F::Short;
    // The presidents take at least one shared voter: three vocales are never left.
    QTest::newRow("presidents eat the vocales") << QList<int>{2, 0, 3} << QList<int>{3, 3, 1}
                                                << F::Enough << F::Short;
    // Whether the president picks the shared voter decides.
    QTest::newRow("depends on the pick") << QList<int>{1, 2, 1} << QList<int>{1, 3, 1} << F::Enough
                                         << F::MayBeShort;
    QTest::newRow("enough either way") << QList<int>{1, 3, 1} << QList<int>{1, 3, 1} << F::Enough
                                       << F::Enough;
    // The first draw's vocales may take the shared voters the second draw's presidents need.
    QTest::newRow("reserve presidents") << QList<int>{1, 2, 2} << QList<int>{1, 2, 2}
                                        << F::MayBeShort << F::MayBeShort;
    // A role without candidates is short even without places.
    QTest::newRow("no places, none") << QList<int>{0, 5, 0} << QList<int>{0, 2, 1} << F::Short
                                     << F::Enough;
}

// Arguments go in the column order: the three counts, then the two place counts and the number of
// draws.
void TestDraw::forecast()
{
    QFETCH(QList<int>, counts);
    QFETCH(QList<int>, places);
    QFETCH(DrawForecast, president);
    QFETCH(DrawForecast, vocal);
    const draw::RoleForecast f =
        draw::ForecastStation(counts[0], counts[1], counts[2], places[0], places[1], places[2]);
    QCOMPARE(f.president, president);
    QCOMPARE(f.vocal, vocal);
}

namespace {

// A fixed sequence of picks from a congruential generator.
class SeededRandom : public RandomSource
{
public:
    // The seed is the generator's state, so each instance replays one fixed sequence of picks.
    explicit SeededRandom(quint32 seed) : m_seed(seed) {}
    quint32 pick(quint32 m) override { return draw::NextRandomInRange(m_seed, m); }

private:
    quint32 m_seed;
};

} // namespace

// Many small random censuses: the check's forecast and then a real run. A role the check
// called safe never runs short, a role it called short always does, and the censuses reach
// every kind of forecast.
void TestDraw::checkPredictsRun()
{
    // Fifty random censuses, each checked with CheckDraw and then run for real, compared role by
    // role.
    Fixture f;
    // Presidents need education 3 or 4, vocales 2 or 3: voters with 3 are fit for both.
    f.general({{"P_TITULO_1", 3}, {"P_TITULO_2", 4}, {"V_TITULO_1", 2}, {"V_TITULO_2", 3}});
    quint32 gen = 20240526;
    // Drives the census shape from one fixed seed, so each round is the same on every run of the
    // test.
    auto next = [&gen](quint32 m) { return draw::NextRandomInRange(gen, m); };
    std::map<DrawForecast, int> seen;
    for (int round = 0; round < 50; ++round) {
        // Each round starts from empty tables, including earlier draws and incidents.
        for (const char *t : {"cinta", "mesas", "result", "resultbck", "inc"})
            f.db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // 0 to 2 reserve draws, 1 to 3 stations, 1 to 2 presidents, 0 to 2 substitutes per
        // president, 1 to 2 vocales, 0 to 1 substitute per vocal and 0 to 25 voters per station.
        f.general({{"NUMSORTEOSRESERVA", int(next(3))}});
        const int stations = 1 + int(next(3));
        qint64 ord = 1;
        for (int st = 0; st < stations; ++st) {
            const QString mesa(QChar('A' + st));
            f.station(mesa, 1 + int(next(2)), int(next(3)), 1 + int(next(2)), int(next(2)));
            const int voters = int(next(26));
            for (int v = 0; v < voters; ++v) {
                Voter voter{ord++};
                voter.mesa = mesa;
                voter.grado = QString::number(2 + next(3));
                f.voter(voter);
            }
        }
        const DrawCheckReport report = draw::CheckDraw(f.db());
        // These censuses must pass the check's own problems test, so a run always follows.
        QVERIFY(report.problems.isEmpty());
        f.ui.clear();
        // A different seed per round, so the picks also differ between rounds.
        SeededRandom random(round * 7919u + 13u);
        const DrawRunResult r = f.run(random);
        const QStringList incidents = f.incTexts();
        for (const DrawCheckRow &row : report.rows) {
            seen[row.forecast]++;
            // An incident belongs to a row when it names the row's station and ends with the row's
            // role name.
            const QString tail = QStringLiteral(" MESA ") + row.station.mesa + QStringLiteral(":");
            const QString role = row.role == 'P' ? QStringLiteral("PRESIDENTE/A")
                                                 : QStringLiteral("VOCAL");
            bool ranShort = false;
            for (const QString &i : incidents)
                ranShort |= i.contains(tail) && i.endsWith(role);
            const QString where = QStringLiteral("round %1 mesa %2 role %3")
                                      .arg(round)
                                      .arg(row.station.mesa)
                                      .arg(QLatin1Char(row.role));
            // MayBeShort rows are not checked: either result is allowed.
            if (row.forecast == DrawForecast::Enough)
                QVERIFY2(!ranShort, qPrintable(where));
            if (row.forecast == DrawForecast::Short)
                QVERIFY2(ranShort, qPrintable(where));
        }
        // A run is discarded exactly when it leaves incidents.
        QCOMPARE(r.outcome == DrawOutcome::Discarded, !incidents.isEmpty());
    }
    // The fifty rounds must reach all three forecasts, or the comparison would not cover them.
    QVERIFY(seen[DrawForecast::Enough] > 0);
    QVERIFY(seen[DrawForecast::MayBeShort] > 0);
    QVERIFY(seen[DrawForecast::Short] > 0);
}

namespace {

// A folder with two stations of 30 voters fit for both roles (1+2 presidents, 2+2 vocales)
// and one reserve draw; `excluded` voters (load orders) are left out of the draw.
void verifiableFolder(Fixture &f, const QList<qint64> &excluded = {})
{
    // Raising V_TITULO_1 to 4 makes vocales need the same education 4 as presidents, so every
    // voter fits both roles. Each station has 1 + 2 + 2 + 4 = 9 places, 18 per draw and 36 for
    // both draws; load orders are 1 to 30 and 101 to 130.
    f.general({{"NUMSORTEOSRESERVA", 1}, {"V_TITULO_1", 4}});
    f.station("A", 1, 2, 2, 2);
    f.station("B", 1, 2, 2, 2);
    f.voters("A", 1, 30);
    f.voters("B", 101, 30);
    for (qint64 ord : excluded)
        f.db().exec(QStringLiteral("UPDATE cinta SET EXCLUIRSORTEO='S' WHERE ORDENCARGA=%1")
                        .arg(ord));
}

// DrawMode{true, seed} asks for a verifiable draw whose picks come from the seed.
DrawRunResult runVerifiable(Fixture &f, const QString &seed, RandomSource &random)
{
    f.ui.answers = {true};
    return draw::RunMemberDraw(*f.store, f.ui, f.progress, random, f.now, DrawMode{true, seed});
}

// Draws 1 and 2, station A before B, as one list.
QStringList bothDraws(Fixture &f)
{
    return f.members(1, "A") + f.members(1, "B") + f.members(2, "A") + f.members(2, "B");
}

// Records each (m, index) the draw asks for, passing the picks on.
class RecordingRandom : public RandomSource
{
public:
    // Holds a reference, so the wrapped source must outlive this one.
    explicit RecordingRandom(RandomSource &inner) : m_inner(inner) {}
    // A pick without context goes through the context overload with an empty PickContext, so both
    // are recorded.
    quint32 pick(quint32 m) override { return pick(m, PickContext()); }
    quint32 pick(quint32 m, const PickContext &c) override
    {
        const quint32 r = m_inner.pick(m, c);
        picks.push_back({m, r});
        return r;
    }
    std::vector<std::pair<quint32, quint32>> picks;

private:
    RandomSource &m_inner;
};

// For df 29 this gives about 81.0, for df 28 about 79.
double chiSquareCritical(double df)
{
    // Wilson-Hilferty at z = 4.75 (p about 1e-6): a sound generator fails once in a million.
    const double z = 4.75;
    return df * std::pow(1 - 2 / (9 * df) + z * std::sqrt(2 / (9 * df)), 3);
}

// Compares the cells with an even spread: the expected count is the mean, total divided by the
// number of cells.
double chiSquare(const std::vector<double> &cells)
{
    double total = 0;
    for (double c : cells)
        total += c;
    const double expected = total / double(cells.size());
    double chi2 = 0;
    for (double c : cells)
        chi2 += (c - expected) * (c - expected) / expected;
    return chi2;
}

} // namespace

// Folder `a` always uses "12 07 33 41"; each row sets folder `b`'s seed and exclusions and whether
// the two appointment lists must be equal. Blanks around the seed give the same draws as without
// them.
void TestDraw::verifiableDrawRepeats_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QList<qint64>>("excluded");
    QTest::addColumn<bool>("same");
    QTest::newRow("same seed, same folder") << "12 07 33 41" << QList<qint64>{} << true;
    QTest::newRow("blanks around the seed") << "  12 07 33 41 " << QList<qint64>{} << true;
    QTest::newRow("another seed") << "12 07 33 42" << QList<qint64>{} << false;
    // The voter is not drawn in the first folder either: only the census differs.
    QTest::newRow("one more voter excluded") << "12 07 33 41" << QList<qint64>{130} << false;
}

// Two folders prepared alike give the same appointments with the same seed; the seeded run
// never asks the ordinary generator.
void TestDraw::verifiableDrawRepeats()
{
    // Both runs must be kept, and the ordinary generator passed in must never be asked for a pick.
    QFETCH(QString, seed);
    QFETCH(QList<qint64>, excluded);
    QFETCH(bool, same);
    Fixture a, b;
    verifiableFolder(a);
    verifiableFolder(b, excluded);
    FixedRandomSource unused;
    QCOMPARE(runVerifiable(a, "12 07 33 41", unused).outcome, DrawOutcome::Kept);
    QCOMPARE(runVerifiable(b, seed, unused).outcome, DrawOutcome::Kept);
    QCOMPARE(unused.picks(), 0);
    const QStringList first = bothDraws(a), second = bothDraws(b);
    // 36 members each: two draws of 18.
    QCOMPARE(first.size(), 36);
    QCOMPARE(second.size(), 36);
    // The load order is the last field after a space, so " 130" finds voter 130 if drawn.
    if (!excluded.isEmpty())
        QVERIFY(!second.join(' ').contains(QStringLiteral(" 130")));
    if (same)
        QCOMPARE(second, first);
    else
        QVERIFY(second != first);
}

// A seed of blanks only counts as missing: the run stops with one message and draws nothing.
void TestDraw::verifiableDrawNeedsSeed()
{
    Fixture f;
    verifiableFolder(f);
    FixedRandomSource unused;
    const DrawRunResult r = runVerifiable(f, "   ", unused);
    QCOMPARE(r.outcome, DrawOutcome::Stopped);
    QCOMPARE(f.count("SELECT COUNT(*) FROM result"), 0);
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].text, draw::text::SeedMissing());
}

// An ordinary run records its draws too; the records go with the draws.
void TestDraw::everyRunIsRecorded()
{
    // Each of the two draws has its own proof, and none exists before the run or after all draws
    // are deleted.
    Fixture f;
    verifiableFolder(f);
    QVERIFY(!draw::ReadDrawProof(*f.store, 1));
    QCOMPARE(f.run().outcome, DrawOutcome::Kept);
    for (int n : {1, 2}) {
        const std::optional<DrawProof> p = draw::ReadDrawProof(*f.store, n);
        QVERIFY(p);
        QVERIFY(!p->verifiable);
        QVERIFY(p->seed.isEmpty());
        QCOMPARE(p->firstDraw, 1);
        QVERIFY(p->censusFingerprint.isEmpty());
        QCOMPARE(p->resultFingerprint, draw::ResultFingerprint(*f.store, n));
        QCOMPARE(p->at, f.now);
        // The settings text has a tab-separated line per station: district, section, station and
        // the four place counts.
        QVERIFY(p->settingsText.contains("\nMESA=01\t001U\tB\t1\t2\t2\t2\n"));
    }
    draw::DeleteAllDraws(*f.store);
    QVERIFY(!draw::ReadDrawProof(*f.store, 1));
}

// A third draw is added so one draw stays untouched by the substitution.
void TestDraw::verifyReportsSubstitutionsAndChanges()
{
    Fixture f;
    verifiableFolder(f);
    f.general({{"NUMSORTEOSRESERVA", 2}});
    FixedRandomSource unused;
    QCOMPARE(runVerifiable(f, "bombo 4 8 15 16 23 42", unused).outcome, DrawOutcome::Kept);
    QList<DrawVerification> v = draw::VerifyDraws(f.db());
    QCOMPARE(v.size(), 3);
    // The census of the run is the one before it: the stamps of its draws read as not drawn.
    QCOMPARE(v[0].proof.censusFingerprint.size(), 32);
    QVERIFY(draw::CensusFingerprint(f.db()) != v[0].proof.censusFingerprint);
    for (const DrawVerification &d : v) {
        QVERIFY(d.ok());
        // 18 positions per draw, all matching after the run.
        QCOMPARE(d.positions, 18);
        QCOMPARE(d.matching, 18);
    }
    // The first titular president of station A is replaced by his reserve of draw 2.
    const qint64 mainRow = f.count("SELECT rowid FROM result WHERE numsorteo=1 AND mesa='A' "
                                   "AND pv='P' AND ts='T'");
    const MemberPosition main = draw::PositionOf(draw::ReadMemberRow(f.db(), "result", mainRow));
    const qint64 reserveRow = draw::ProposedReserveRow(f.db(), main);
    QVERIFY(reserveRow > 0);
    f.ui.answers = {true};
    // The confirmation is answered yes before the substitution asks.
    QCOMPARE(draw::SustituirElector(*f.store, f.ui, mainRow, reserveRow, "PRESIDENTE",
                                    QDate(2024, 5, 10)),
             ReplaceOutcome::Done);
    v = draw::VerifyDraws(f.db());
    QCOMPARE(v.size(), 3);
    for (const DrawVerification &d : v) {
        QVERIFY2(d.ok(), qPrintable(QString::number(d.proof.draw)));
        QCOMPARE(d.substitutions(), d.proof.draw <= 2 ? 1 : 0);
        QCOMPARE(d.matching, d.proof.draw <= 2 ? 17 : 18);
    }
    // Two members of draw 3 swapped by hand: two differences there, nothing elsewhere.
    Statement swap = f.db().prepare(
        "SELECT rowid, ORDENCARGA FROM result WHERE numsorteo=3 AND mesa='B' AND pv='V' AND "
        "ts='T' ORDER BY ORPV");
    QList<std::pair<qint64, qint64>> rows;
    while (swap.step())
        rows.append({swap.integer(0), swap.integer(1)});
    QCOMPARE(rows.size(), 2);
    // The two UPDATEs exchange their load orders, so each position now holds the other voter.
    f.db().exec(QStringLiteral("UPDATE result SET ORDENCARGA=%1 WHERE rowid=%2")
                    .arg(rows[1].second)
                    .arg(rows[0].first));
    f.db().exec(QStringLiteral("UPDATE result SET ORDENCARGA=%1 WHERE rowid=%2")
                    .arg(rows[0].second)
                    .arg(rows[1].first));
    DrawVerification third = draw::VerifyDraws(f.db(), 3).value(0);
    QCOMPARE(third.proof.draw, 3);
    QVERIFY(!third.ok());
    QCOMPARE(third.differences(), 2);
    // Two of the 18 positions differ, 16 match.
    QCOMPARE(third.matching, 16);
    QVERIFY(third.resultMatches); // the draw made again is still the draw recorded
    // One more voter excluded after the draw: the census is no longer the draw's.
    f.db().exec("UPDATE cinta SET EXCLUIRSORTEO='S' WHERE ORDENCARGA=(SELECT MIN(ORDENCARGA) "
                "FROM cinta WHERE numsorteo=0)");
    for (const DrawVerification &d : draw::VerifyDraws(f.db())) {
        QVERIFY(!d.censusMatches);
        QVERIFY(!d.ok());
    }
}

// The same statistics are run on the system generator and on seeds derived from public session
// texts.
void TestDraw::picksUniformAndIndependent_data()
{
    QTest::addColumn<bool>("seeded");
    QTest::newRow("system generator") << false;
    QTest::newRow("public seeds") << true;
}

// Many draws of 20 stations of 30 voters fit for both roles: every voter is appointed equally
// often, and the second president drawn lies at every distance (in key order) from the first
// equally often. The clock generator failed the second: the neighbour came too often.
void TestDraw::picksUniformAndIndependent()
{
    // Twenty stations of 30 voters fit for both roles, 9 places each; only draw 1 is replayed,
    // 1000 times.
    QFETCH(bool, seeded);
    Fixture f;
    f.general({{"V_TITULO_1", 4}});
    for (int s = 0; s < 20; ++s) {
        const QString mesa(QChar('A' + s));
        f.station(mesa, 1, 2, 2, 2);
        f.voters(mesa, 1 + 100 * s, 30);
    }
    // Census and settings do not change between runs, so they are read once and only the session
    // text varies the key.
    const QByteArray census = draw::CensusFingerprint(f.db());
    const QString settings = draw::SettingsText(f.db(), 1);
    std::vector<double> appointed(30, 0), gaps(29, 0);
    SystemRandomSource system;
    const int runs = 1000;
    for (int run = 0; run < runs; ++run) {
        SeededRandomSource publicSeed(
            draw::RunKey(QStringLiteral("sesión %1").arg(run), census, settings));
        // Either source is wrapped so every pick is recorded.
        RecordingRandom random(seeded ? static_cast<RandomSource &>(publicSeed)
                                       : static_cast<RandomSource &>(system));
        const QList<QList<VerifiedPosition>> made = draw::ReplayDraws(f.db(), random, 1, 1);
        QCOMPARE(made.size(), 1);
        // 20 stations × 9 places = 180 positions per replay.
        QCOMPARE(made[0].size(), 20 * 9);
        // Load orders are 1 + 100s to 30 + 100s, so (expected - 1) % 100 is the voter's place in
        // its station, 0 to 29.
        for (const VerifiedPosition &p : made[0])
            ++appointed[size_t((p.expected - 1) % 100)];
        // Per station: 9 picks, the first two of the presidents among 30 and then 29.
        for (size_t i = 0; i + 1 < random.picks.size(); ++i) {
            const auto [m1, r1] = random.picks[i];
            const auto [m2, r2] = random.picks[i + 1];
            // A pick among 30 followed by one among 29 marks a station's first two president
            // picks.
            if (m1 != 30 || m2 != 29)
                continue;
            // r2 indexes the 29 left after r1 was removed, so indexes at or after r1 shift up by
            // one: r1 = 28, r2 = 28 gives place 29.
            const quint32 second = r2 < r1 ? r2 : r2 + 1; // its place before the first left
            // The forward distance around the 30 candidates, 1 to 29, goes into cells 0 to 28: r1
            // = 28 and place 0 give distance 2, cell 1.
            ++gaps[size_t((second + 30 - r1) % 30 - 1)];
        }
    }
    // Exactly one such pair per station and run: 20 000 gaps in all.
    QCOMPARE(std::accumulate(gaps.begin(), gaps.end(), 0.0), double(runs * 20));
    const double a = chiSquare(appointed), g = chiSquare(gaps);
    // 30 cells give 29 degrees of freedom, the 29 gap cells 28.
    QVERIFY2(a < chiSquareCritical(29), qPrintable(QStringLiteral("appointments chi2 %1").arg(a)));
    QVERIFY2(g < chiSquareCritical(28), qPrintable(QStringLiteral("gaps chi2 %1").arg(g)));
}

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestDraw)
#include "test_draw.moc"
