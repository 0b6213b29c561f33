// Draw sets, the members of a draw in key order, their position text, and substitution and
// recovery of main-draw members, over a station drawn three times.
#include "draw/DrawSets.h"
#include "draw/DrawTables.h"
#include "draw/MemberDraw.h"
#include "draw/MemberView.h"
#include "draw/RandomSource.h"
#include "draw/Substitution.h"
#include "stations/GeneralData.h"
#include "store/FolderLock.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// Station 01/001U/A with 1 president and 2 vocales, each with 2 substitutes, drawn three
// times (main and two reserve draws) from 60 voters.
struct Fixture
{
    // Temporary folder that holds the installed program folder and the store; it and everything in
    // it are removed when the fixture is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    FakeInteraction ui;
    // Day passed to substitutions and recoveries; a substitution writes it as the FSUSTITUCION of
    // the main row, so the main row shows "2024-05-10".
    const QDate today{2024, 5, 10};

    // With the default of 2 reserve draws the station is drawn three times, numbered 1 to 3; with
    // 0 only the main draw exists, which the refusals test uses.
    explicit Fixture(int reserveDraws = 2)
    {
        // The program folder is installed before the store is created on the same path and opened.
        store::InstallProgramFolder(dir.path());
        store = std::make_unique<Store>(dir.path());
        store->open();
        // NUMSORTEOSRESERVA takes the constructor argument; HORASORTEO "10:30" is the time the
        // deletion test later finds on the drawn voters.
        stations::WriteGeneralData(db(), {{"FECHAELECTORAL", QDate(2024, 5, 26)},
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
        // One station with PRESI=1, PRESI_S=2, VOCAL=2 and VOCAL_S=2 gives 1 president, 2
        // substitutes, 2 vocales and 2×2 substitutes: 9 members per draw, the count the tests
        // check.
        db().exec("INSERT INTO mesas (DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S) "
                  "VALUES ('01','001U','A',1,2,2,2)");
        // Voters 1..60 each get ORDENCARGA i, surname "A" followed by i, and a birth date i days
        // after 1970-01-01. All have second surname B and name N, so a message shows voter 7 as
        // "A7 B, N". Every voter has NUMSORTEO 0 and is not excluded.
        for (int i = 1; i <= 60; ++i)
            db().exec(
                "INSERT INTO cinta (DISTRITO,SECCION,MESA,FENACI,GRADOESCOLARIDAD,"
                "ORDENCARGA,APELLIDO1,APELLIDO2,NOMBRE,TIPOFICHERO,EXCLUIRSORTEO,NUMSORTEO)"
                " VALUES ('01','001U','A',:f,'4',:o,:a,'B','N','CER','N',0)",
                {{"f", QDate(1970, 1, 1).addDays(i)}, {"o", i}, {"a", QString("A%1").arg(i)}});
        // Queues one yes for the draw's confirmation question.
        ui.answers = {true};
        NullProgress quiet;
        // A fixed sequence makes the picks the same on every run. Tests that rely on a particular
        // pick order, such as stored order differing from key order, depend on it.
        FixedRandomSource random({7, 3, 11, 2, 5, 13, 1});
        // The draw gets an explicit time on the day after FECHASORTEO, so the run does not depend
        // on the clock.
        const DrawRunResult r = draw::RunMemberDraw(*store, ui, quiet, random,
                                                    QDateTime(QDate(2024, 5, 2), QTime(9, 0)));
        // qFatal stops the whole test program, since no test can run without the drawn rows.
        if (r.outcome != DrawOutcome::Kept)
            qFatal("draw not kept");
        // Clears the draw's answers and messages, so that each test's messages[0] is its own first
        // message.
        ui.clear();
    }
    Database &db() { return store->db(); }
    // Returns the first column of the first row as an integer. Callers use it for counts and also
    // for a single rowid or ORDENCARGA.
    qint64 count(const QString &sql) { return db().scalar(sql).toLongLong(); }
    // Row id of the row of `table` at a position of a draw.
    qint64 row(const QString &table, int n, const char *pv, const char *ts, int orpv, int orts)
    {
        // The table name is put into the text because it cannot be bound; the draw number and
        // position values are bound.
        const QVariant id = db().scalar(
            QString("SELECT rowid FROM %1 WHERE numsorteo=:n AND pv=:pv AND ts=:ts AND orpv=:a "
                    "AND orts=:b")
                .arg(table),
            {{"n", n}, {"pv", pv}, {"ts", ts}, {"a", orpv}, {"b", orts}});
        // No matching row gives an invalid QVariant, which this turns into -1.
        return id.isValid() ? id.toLongLong() : -1;
    }
    qint64 ord(const QString &table, qint64 rowid)
    {
        // ORDENCARGA identifies a voter; the tests follow voters by it across result, resultbck
        // and cinta.
        return count(QString("SELECT ORDENCARGA FROM %1 WHERE rowid=%2").arg(table).arg(rowid));
    }
    // Every row of both member tables, as text, to see that nothing changed.
    QString dump()
    {
        // The text holds every column of every row of both tables, in rowid order. Comparing two
        // dumps therefore shows any inserted, deleted or changed row.
        QString out;
        for (const char *t : {"result", "resultbck"}) {
            Statement st = db().prepare(QString("SELECT * FROM %1 ORDER BY rowid").arg(t));
            while (st.step()) {
                for (int i = 0; i < st.columnCount(); ++i)
                    out += st.value(i).toString() + '|';
                out += '\n';
            }
        }
        return out;
    }
    // "NUMSORTEO ORDENCARGA FSUSTITUCION" of the main row at the second vocal's substitute.
    QString mainAt(qint64 rowid)
    {
        // Any main row, for example the second vocal's first substitute after a substitution: "1
        // <ORDENCARGA> 2024-05-10 21SB", which is ORPV 2, ORTS 1, TS S, AB B. ifnull prints '-'
        // when there is no substitution date.
        return db()
            .scalar(QString("SELECT NUMSORTEO||' '||ORDENCARGA||' '||ifnull(FSUSTITUCION,'-')||' '"
                            "||ORPV||ORTS||TS||AB FROM result WHERE rowid=%1")
                        .arg(rowid))
            .toString();
    }
};

} // namespace

// Each test slot builds its own Fixture, so no test sees rows written by another.
class TestDrawSets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsTheDraws();
    // The _data slots add the rows that QtTest runs the slot of the same name with, once per row.
    void deleteAsksTwice_data();
    void deleteAsksTwice();
    void membersInKeyOrder();
    void cargoText_data();
    void cargoText();
    void proposedMember();
    void recoveryLosesNobody();
    void changedWhileAsking_data();
    void changedWhileAsking();
    void substituteAndRecover();
    void refusals();
    void folderHeldRefuses();
    void storeErrorChangesNothing_data();
    void storeErrorChangesNothing();
};

void TestDrawSets::listsTheDraws()
{
    Fixture f;
    // The three draws made are listed by number.
    QCOMPARE(draw::DrawsMade(f.db()), (QList<int>{1, 2, 3}));
    // The entry text keeps two spaces after the dash and a trailing space.
    QCOMPARE(draw::DrawEntryText(1), QString("SORTEO Nº 1 -  principal "));
    QCOMPARE(draw::DrawEntryText(3), QString("SORTEO Nº 3 -  reservas "));
    // With true the count is 2 and with false it is 3, matching the two reserve draws and the
    // three draws in all.
    QCOMPARE(draw::CuentaSorteos(f.db(), true), 2);
    QCOMPARE(draw::CuentaSorteos(f.db(), false), 3);
    // Marking both vocal titulars of the main draw as substituted makes draw 1 report 2
    // substitutions.
    f.db().exec("UPDATE result SET FSUSTITUCION='2024-05-09' WHERE numsorteo=1 AND pv='V' "
                "AND ts='T'");
    const QList<DrawSummary> s = draw::DrawSummaries(f.db());
    QCOMPARE(s.size(), 3);
    // 9 members, that is 1+2+2+4 positions of the station.
    QCOMPARE(s[0].members, 9);
    QCOMPARE(s[0].substitutions, 2);
    QCOMPARE(s[2].number, 3);
    // Draw 3 is untouched, so it reports none.
    QCOMPARE(s[2].substitutions, 0);
}

void TestDrawSets::deleteAsksTwice_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("deleted");
    // A no to the first question ends the deletion, so only one message is shown and the second
    // question never appears.
    QTest::newRow("no to the first") << QList<bool>{false} << false;
    QTest::newRow("no to the second") << QList<bool>{true, false} << false;
    QTest::newRow("yes to both") << QList<bool>{true, true} << true;
}

void TestDrawSets::deleteAsksTwice()
{
    QFETCH(QList<bool>, answers);
    QFETCH(bool, deleted);
    Fixture f;
    // Copies draw 2's 3 president rows into resultbck, so that kept rows exist for the deletion to
    // remove.
    f.db().exec("INSERT INTO resultbck SELECT * FROM result WHERE numsorteo=2 AND pv='P'");
    // A row in inc, to check that deletion also empties that table.
    f.db().exec("INSERT INTO inc (ID,INC) VALUES (1,'vieja')");
    f.ui.answers = answers;
    QCOMPARE(draw::BorrarSorteos(*f.store, f.ui), deleted);
    // One message per queued answer: each yes leads to the next question, and a no stops the
    // deletion.
    QCOMPARE(f.ui.messages.size(), answers.size());
    QCOMPARE(f.ui.messages[0].title, QString("Borrado de sorteos"));
    QVERIFY(f.ui.messages[0].text.startsWith("** ANTENCION **\n\n"));
    if (answers.size() > 1)
        QVERIFY(f.ui.messages[1].text.startsWith("** CONFIRME NUEVAMENTE **\n\n"));
    // inc keeps its single row unless the deletion went through.
    const qint64 left = deleted ? 0 : 1;
    QCOMPARE(f.count("SELECT COUNT(*) FROM result") > 0, !deleted);
    QCOMPARE(f.count("SELECT COUNT(*) FROM resultbck") > 0, !deleted);
    QCOMPARE(f.count("SELECT COUNT(*) FROM inc"), left);
    // After a deletion no voter in cinta has a draw number or draw date left.
    QCOMPARE(f.count("SELECT COUNT(*) FROM cinta WHERE numsorteo<>0 OR fechasorteo IS NOT NULL") >
                 0,
             !deleted);
    // The time of the draw stays on the voters.
    QCOMPARE(f.count("SELECT COUNT(*) FROM cinta WHERE horasorteo='10:30'"), 27);
    // DrawsMade is empty only after a deletion.
    QCOMPARE(draw::DrawsMade(f.db()).isEmpty(), deleted);
}

void TestDrawSets::membersInKeyOrder()
{
    Fixture f;
    // The draw writes in pick order: the first vocal's second substitute is drawn after the
    // second vocal's first one.
    QStringList stored, keyed;
    // Reads the main draw in rowid order, that is, in the order the draw wrote the rows.
    Statement plain =
        f.db().prepare("SELECT PV||TS||ORPV||ORTS FROM result WHERE numsorteo=1 ORDER BY rowid");
    while (plain.step())
        stored << plain.text(0);
    // The comparison with the expected list shows columns 3, 7, 5 and 6 of the statement are PV,
    // TS, ORPV and ORTS.
    Statement st = draw::SelectMembers(f.db(), 1);
    while (st.step())
        keyed << st.text(3) + st.text(7) + st.text(5) + st.text(6);
    // Key order: president before vocales; within each, titulars before substitutes; then by ORPV
    // and ORTS.
    const QStringList expected = {"PT11", "PS11", "PS12", "VT11", "VT21",
                                  "VS11", "VS12", "VS21", "VS22"};
    QCOMPARE(keyed, expected);
    // Checks that the stored order really differs, so the equality above proves the sorting and is
    // not a coincidence.
    QVERIFY(stored != expected);
    // The results grid shows the same order.
    auto model = draw::MakeMemberModel(f.db(), MemberGrid::Results);
    // QAbstractItemModelTester checks the model's consistency on every change, including the reset
    // done by setStatement.
    QAbstractItemModelTester tester(model.get());
    model->setStatement(draw::MembersOfDraw(1));
    QStringList shown;
    for (int r = 0; r < model->rowCount(); ++r)
        shown << model->fieldValue(r, "PV").toString() + model->fieldValue(r, "TS").toString() +
                     model->fieldValue(r, "ORPV").toString() +
                     model->fieldValue(r, "ORTS").toString();
    QCOMPARE(shown, expected);
    // The results grid has 39 columns and the substitution grid 38; the first results header
    // breaks over two lines.
    QCOMPARE(model->columnCount(), 39);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Nº\nSORTEO"));
    QCOMPARE(draw::MemberColumns(MemberGrid::Substitution).size(), 38);
}

void TestDrawSets::cargoText_data()
{
    QTest::addColumn<QString>("pv");
    QTest::addColumn<QString>("ts");
    QTest::addColumn<int>("orpv");
    QTest::addColumn<int>("orts");
    QTest::addColumn<QString>("tail");
    // Each tail begins with four spaces. The first president has no ordinal but the first vocal
    // has one; a substitute adds its own "Nº SUPLENTE".
    QTest::newRow("president titular") << "P"
                                       << "T" << 1 << 1 << "    PRESIDENTE/A";
    QTest::newRow("first vocal titular") << "V"
                                         << "T" << 1 << 1 << "    1º VOCAL";
    QTest::newRow("second vocal, first substitute") << "V"
                                                    << "S" << 2 << 1 << "    2º VOCAL 1º SUPLENTE";
    QTest::newRow("president, second substitute")
        << "P"
        << "S" << 1 << 2 << "    PRESIDENTE/A 2º SUPLENTE";
    QTest::newRow("second president titular") << "P"
                                              << "T" << 2 << 1 << "    2º PRESIDENTE/A";
}

void TestDrawSets::cargoText()
{
    QFETCH(QString, pv);
    QFETCH(QString, ts);
    QFETCH(int, orpv);
    QFETCH(int, orts);
    QFETCH(QString, tail);
    // AB is set to "A" for a titular and "B" for a substitute, as in the fixture rows (for example
    // 21SB).
    MemberPosition p{"01", "003", "A", pv, ts == "T" ? "A" : "B", ts, orpv, orts};
    // The station part is fixed text built from the district, section and station; only the tail
    // varies with the row.
    QCOMPARE(draw::CargoText(p), "DT: 01 SEC: 003 MESA: A" + tail);
}

void TestDrawSets::proposedMember()
{
    Fixture f;
    // The main draw's second vocal, first substitute.
    const qint64 main = f.row("result", 1, "V", "S", 2, 1);
    const MemberPosition pos = draw::PositionOf(draw::ReadMemberRow(f.db(), "result", main));
    // For that position the proposed row is the one at the same position in draw 2.
    const qint64 proposed = draw::ProposedReserveRow(f.db(), pos);
    QCOMPARE(proposed, f.row("result", 2, "V", "S", 2, 1));
    // The candidates are the vocales of draws 2 and 3; the proposed one is marked.
    auto model = draw::MakeMemberModel(f.db(), MemberGrid::Substitution);
    model->setStatement(draw::ReserveCandidates(pos));
    // 12 = 6 vocal positions (2 titulars and 4 substitutes) in each of the 2 reserve draws; no
    // president row is offered.
    QCOMPARE(model->rowCount(), 12);
    int marked = 0;
    for (int r = 0; r < model->rowCount(); ++r) {
        const MemberPosition p =
            draw::PositionOf(draw::ReadMemberRow(f.db(), "result", model->rowId(r)));
        // A row is judged proposed from both positions and its draw number; exactly one of the 12
        // must be, and it must be the row found above.
        if (draw::IsProposed(pos, p, model->fieldValue(r, "NUMSORTEO").toInt())) {
            ++marked;
            QCOMPARE(model->rowId(r), proposed);
        }
        QCOMPARE(p.pv, QString("V"));
    }
    QCOMPARE(marked, 1);
    // Once that member has been moved there is no proposed member.
    f.ui.answers = {true};
    // Moving the proposed member into the main draw removes her row from draw 2. With no row left
    // at that position in draw 2, nothing is proposed and the call returns -1.
    QCOMPARE(draw::SustituirElector(*f.store, f.ui, main, proposed, "x", f.today),
             ReplaceOutcome::Done);
    QCOMPARE(draw::ProposedReserveRow(f.db(), pos), -1);
}

void TestDrawSets::substituteAndRecover()
{
    Fixture f;
    // M is the main member at 21S, and m is her ORDENCARGA.
    const qint64 main = f.row("result", 1, "V", "S", 2, 1);
    const qint64 m = f.ord("result", main);
    const qint64 rRow = f.row("result", 2, "V", "S", 2, 1);
    const qint64 r = f.ord("result", rRow);
    // R2 is draw 3's first vocal titular, a different position from M's. This shows a reserve
    // member may replace a main member of another vocal position.
    const qint64 r2Row = f.row("result", 3, "V", "T", 1, 1);
    const qint64 r2 = f.ord("result", r2Row);
    const QString mBefore =
        f.db().scalar(QString("SELECT APELLIDO1 FROM result WHERE rowid=%1").arg(main)).toString();
    // Draw 3 as text in ORDENCARGA order, to check later that the recovery puts it back exactly as
    // drawn.
    auto draw3 = [&f] {
        return f.db()
            .scalar("SELECT group_concat(ORDENCARGA||AB||ORPV||ORTS, ' ') FROM "
                    "(SELECT * FROM result WHERE numsorteo=3 ORDER BY ORDENCARGA)")
            .toString();
    };
    const QString draw3Before = draw3();

    // Main member M replaced by R of draw 2: R's data at M's position with today's date; R
    // leaves draw 2; both kept as they were.
    f.ui.answers = {true};
    QCOMPARE(draw::SustituirElector(*f.store, f.ui, main, rRow, "CARGO", f.today),
             ReplaceOutcome::Done);
    QCOMPARE(f.ui.messages.last().title, QString("Trasladar elector"));
    // The question names M by her stored surname and R as "A" followed by his ORDENCARGA, because
    // of how the fixture names voters. It also repeats the cargo text passed in and R's draw
    // number.
    QCOMPARE(f.ui.messages.last().text,
             QString("¿ Desea sustituir en el sorteo principal a:\n%1 B, N\nperteneciente al "
                     "CARGO\npor: \nA%2 B, N\nperteneciente al sorteo nº 2 ?\n")
                 .arg(mBefore)
                 .arg(r));
    // The main row keeps position 21SB but now holds R's ORDENCARGA and the substitution day.
    QCOMPARE(f.mainAt(main), QString("1 %1 2024-05-10 21SB").arg(r));
    // R appears once in result: his draw-2 row was removed.
    QCOMPARE(f.count(QString("SELECT COUNT(*) FROM result WHERE ordencarga=%1").arg(r)), 1);
    // Draw 2 drops from 9 members to 8.
    QCOMPARE(draw::CuentaMiembrosSorteo(f.db(), 2), 8);
    auto kept = [&f] {
        return f.db()
            .scalar("SELECT group_concat(x, ' ') FROM (SELECT NUMSORTEO||':'||ORDENCARGA||':'||"
                    "ORPV||ORTS||TS||':'||ifnull(FSUSTITUCION,'-') AS x FROM resultbck "
                    "ORDER BY NUMSORTEO, ORDENCARGA)")
            .toString();
    };
    // resultbck holds M's main row and R's draw-2 row, both at 21S without a date, ordered by draw
    // and ORDENCARGA.
    QCOMPARE(kept(), QString("1:%1:21S:- 2:%2:21S:-").arg(m).arg(r));

    // Again at the same position by R2 of draw 3: R2's reserve row is kept; R is not kept
    // again.
    f.ui.answers = {true};
    // A second substitution at the same main row, one day later, replaces R with R2.
    QCOMPARE(draw::SustituirElector(*f.store, f.ui, main, r2Row, "CARGO", f.today.addDays(1)),
             ReplaceOutcome::Done);
    QCOMPARE(f.mainAt(main), QString("1 %1 2024-05-11 21SB").arg(r2));
    // R2's draw-3 row at 11T is added to resultbck; R's rows stay as they were and no second copy
    // of R is kept.
    QCOMPARE(kept(), QString("1:%1:21S:- 2:%2:21S:- 3:%3:11T:-").arg(m).arg(r).arg(r2));
    QVERIFY(f.ui.messages.last().text.endsWith("perteneciente al sorteo nº 3 ?\n"));

    // The recovery window lists only who is in no draw: M, and R (displaced by R2).
    auto listed = [&f, main] {
        auto model = draw::MakeMemberModel(f.db(), MemberGrid::Recovery);
        model->setStatement(draw::KeptMembers(
            draw::PositionOf(draw::ReadMemberRow(f.db(), "result", main))));
        QStringList out;
        for (int i = 0; i < model->rowCount(); ++i)
            out << model->fieldValue(i, "NUMSORTEO").toString() + ":" +
                       model->fieldValue(i, "ORDENCARGA").toString();
        return out.join(' ');
    };
    // Only kept voters missing from result are listed. M and R are listed; R2 is not, because she
    // now sits in the main draw.
    QCOMPARE(listed(), QString("1:%1 2:%2").arg(m).arg(r));

    // Recovering M: M's data again, no date; R2, who came from draw 3, goes back to her place
    // there as drawn.
    const qint64 keptM = f.row("resultbck", 1, "V", "S", 2, 1);
    f.ui.answers = {true};
    QCOMPARE(draw::RecuperarElector(*f.store, f.ui, main, keptM, "CARGO", f.today),
             ReplaceOutcome::Done);
    QCOMPARE(f.ui.messages.last().title, QString("Recuperar elector"));
    QVERIFY(f.ui.messages.last().text.endsWith("perteneciente al sorteo nº 1 ?\n"));
    // M is back at her position with her own data and no substitution date.
    QCOMPARE(f.mainAt(main), QString("1 %1 - 21SB").arg(m));
    QCOMPARE(
        f.db().scalar(QString("SELECT APELLIDO1 FROM result WHERE rowid=%1").arg(main)).toString(),
        mBefore);
    // R2 returns to draw 3 at 11T, without a date.
    QCOMPARE(f.count(QString("SELECT COUNT(*) FROM result WHERE numsorteo=3 AND ordencarga=%1 "
                             "AND ORPV||ORTS||TS='11T' AND FSUSTITUCION IS NULL")
                         .arg(r2)),
             1);
    QCOMPARE(draw::CuentaMiembrosSorteo(f.db(), 3), 9);
    // The recovery leaves resultbck unchanged; the kept rows stay.
    QCOMPARE(kept(), QString("1:%1:21S:- 2:%2:21S:- 3:%3:11T:-").arg(m).arg(r).arg(r2));
    // M is in result again, so only R is still listed.
    QCOMPARE(listed(), QString("2:%1").arg(r));
    // Draw 3 matches its snapshot in ORDENCARGA, AB, ORPV and ORTS.
    QCOMPARE(draw3(), draw3Before); // draw 3 as drawn

    // Choosing R's kept row puts R into the main position (with the day, as a substitute),
    // not back into draw 2; M, displaced, stays kept.
    const qint64 keptR = f.row("resultbck", 2, "V", "S", 2, 1);
    f.ui.answers = {true};
    QCOMPARE(draw::RecuperarElector(*f.store, f.ui, main, keptR, "CARGO", f.today.addDays(2)),
             ReplaceOutcome::Done);
    // R comes into the main row dated 2024-05-12, as a substitute would.
    QCOMPARE(f.mainAt(main), QString("1 %1 2024-05-12 21SB").arg(r));
    QCOMPARE(draw::CuentaMiembrosSorteo(f.db(), 2), 8);
    // R is now once in the main draw and once in resultbck.
    QCOMPARE(draw::CuentaEnPrincipal(f.db(), r), 1);
    QCOMPARE(draw::CuentaEnBck(f.db(), r), 1);
    QCOMPARE(draw::CuentaMiembrosSorteo(f.db(), 1), 9);
    // M, displaced by R, is now the only voter listed.
    QCOMPARE(listed(), QString("1:%1").arg(m));
}

void TestDrawSets::recoveryLosesNobody()
{
    // Seeded random sequences of substitutions and recoveries over every main position: every
    // voter `cinta` marks as drawn stays in `result` or `resultbck`, nobody is twice in
    // `result`, everything the windows list can be chosen, and a recovery of the displaced
    // member right after a substitution leaves `result` as it was.
    for (quint32 seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        // A fresh fixture per seed, so each seed starts from the same three draws.
        Fixture f;
        // A seeded generator makes each seed's sequence of choices repeatable when a check fails.
        QRandomGenerator rng(seed);
        // Rows are sorted as text, so the comparison after an undo ignores rowids and storage
        // order.
        auto resultRows = [&f] {
            QStringList rows;
            Statement st = f.db().prepare("SELECT * FROM result");
            while (st.step()) {
                QString r;
                for (int i = 0; i < st.columnCount(); ++i)
                    r += st.value(i).toString() + '|';
                rows << r;
            }
            rows.sort();
            return rows;
        };
        auto rowsOf = [&f](const ViewStatement &v, MemberGrid grid) {
            auto model = draw::MakeMemberModel(f.db(), grid);
            model->setStatement(v);
            std::vector<qint64> ids;
            for (int i = 0; i < model->rowCount(); ++i)
                ids.push_back(model->rowId(i));
            return ids;
        };
        std::vector<qint64> mains;
        Statement st = f.db().prepare("SELECT rowid FROM result WHERE numsorteo=1");
        while (st.step())
            mains.push_back(st.value(0).toLongLong());
        // The main draw has 9 positions: 1+2+2+4.
        QCOMPARE(int(mains.size()), 9);
        int undone = 0;
        for (int step = 0; step < 40; ++step) {
            const QString where = QString("seed %1 step %2").arg(seed).arg(step);
            // Picks one of the main positions for this step.
            const qint64 main = mains[rng.bounded(int(mains.size()))];
            const MemberPosition pos =
                draw::PositionOf(draw::ReadMemberRow(f.db(), "result", main));
            // A fair coin chooses between a substitution and a recovery.
            const bool substitute = rng.bounded(2) == 0;
            const std::vector<qint64> choices =
                substitute ? rowsOf(draw::ReserveCandidates(pos), MemberGrid::Substitution)
                           : rowsOf(draw::KeptMembers(pos), MemberGrid::Recovery);
            // A window can list nothing, for example a recovery at a position where nothing has
            // been kept yet; the step is then skipped.
            if (choices.empty())
                continue;
            // Any listed row may be chosen, so every row a window offers must be accepted as Done.
            const qint64 chosen = choices[rng.bounded(int(choices.size()))];
            const QStringList before = resultRows();
            // The ORDENCARGA at the main position before the change, needed to find her kept row
            // for the undo.
            const qint64 occupant = f.ord("result", main);
            f.ui.answers = {true};
            const ReplaceOutcome out =
                substitute
                    ? draw::SustituirElector(*f.store, f.ui, main, chosen, "C", f.today)
                    : draw::RecuperarElector(*f.store, f.ui, main, chosen, "C", f.today);
            QVERIFY2(out == ReplaceOutcome::Done,
                     qPrintable(where + ": " + f.ui.messages.last().text));
            // About half of the substitutions are undone at once by recovering the displaced
            // member.
            if (substitute && rng.bounded(2) == 0) {
                // The undo: the displaced member is listed for recovery, and recovering her
                // gives back both draws.
                const qint64 keptRow = f.count(
                    QString("SELECT rowid FROM resultbck WHERE ordencarga=%1").arg(occupant));
                const std::vector<qint64> kept =
                    rowsOf(draw::KeptMembers(pos), MemberGrid::Recovery);
                QVERIFY2(std::find(kept.begin(), kept.end(), keptRow) != kept.end(),
                         qPrintable(where));
                f.ui.answers = {true};
                QCOMPARE(draw::RecuperarElector(*f.store, f.ui, main, keptRow, "C", f.today),
                         ReplaceOutcome::Done);
                // Recovering the displaced member gives back result exactly as it was before the
                // substitution.
                QCOMPARE(resultRows(), before);
                ++undone;
            }
            // No voter marked as drawn in cinta may be missing from both result and resultbck.
            QVERIFY2(f.count("SELECT COUNT(*) FROM cinta WHERE numsorteo>0 AND ordencarga NOT IN "
                             "(SELECT ordencarga FROM result) AND ordencarga NOT IN "
                             "(SELECT ordencarga FROM resultbck)") == 0,
                     qPrintable(where));
            // No ORDENCARGA may appear twice in result.
            QVERIFY2(f.count("SELECT COUNT(*) FROM (SELECT ordencarga FROM result GROUP BY "
                             "ordencarga HAVING COUNT(*)>1)") == 0,
                     qPrintable(where));
        }
        // Each seed must have undone at least one substitution, so the undo check really ran.
        QVERIFY(undone > 0);
    }
}

void TestDrawSets::changedWhileAsking_data()
{
    // Another program changes the rows while the question is on the screen: the change is
    // refused inside the lock, and nothing of this program is written.
    QTest::addColumn<bool>("recover");
    // SQL run by another connection while the confirmation question is on the screen.
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("substitution: main member replaced")
        << false << "UPDATE result SET APELLIDO1='OTRO' WHERE numsorteo=1 AND pv='P' AND "
                    "ts='T' AND orpv=1 AND orts=1";
    QTest::newRow("substitution: reserve member moved")
        << false << "DELETE FROM result WHERE numsorteo=2 AND pv='P' AND ts='T' AND orpv=1 AND "
                    "orts=1";
    // The subquery takes the ORDENCARGA of the only kept draw-1 row, that of the main president,
    // and puts it back into the main row before the recovery is confirmed.
    QTest::newRow("recovery: kept member already back")
        << true << "UPDATE result SET ORDENCARGA=(SELECT ORDENCARGA FROM resultbck WHERE "
                   "numsorteo=1) WHERE numsorteo=1 AND pv='P' AND ts='T' AND orpv=1 AND orts=1";
}

void TestDrawSets::changedWhileAsking()
{
    QFETCH(bool, recover);
    QFETCH(QString, meanwhile);
    Fixture f;
    const qint64 main = f.row("result", 1, "P", "T", 1, 1);
    // A recovery needs a kept row, so the recovery case first substitutes the main president.
    if (recover) {
        f.ui.answers = {true};
        QCOMPARE(draw::SustituirElector(*f.store, f.ui, main, f.row("result", 2, "P", "T", 1, 1),
                                        "C", f.today),
                 ReplaceOutcome::Done);
    }
    QString after;
    // whileAsking runs while the question is shown. It opens a second Store on the same folder, as
    // another program would. The dump taken afterwards includes only the outside change.
    f.ui.whileAsking = [&] {
        Store other(f.dir.path());
        other.open();
        other.db().exec(meanwhile);
        after = f.dump();
    };
    f.ui.answers = {true};
    const ReplaceOutcome out =
        recover ? draw::RecuperarElector(*f.store, f.ui, main,
                                         f.row("resultbck", 1, "P", "T", 1, 1), "C", f.today)
                : draw::SustituirElector(*f.store, f.ui, main,
                                         f.row("result", 2, "P", "T", 1, 1), "C", f.today);
    // The change is refused, and the dump compared below shows nothing was written after the
    // outside change.
    QCOMPARE(out, ReplaceOutcome::Refused);
    QCOMPARE(f.ui.messages.last().kind, QString("error"));
    QVERIFY2(f.ui.messages.last().text.startsWith("LOS MIEMBROS DEL SORTEO HAN CAMBIADO"),
             qPrintable(f.ui.messages.last().text));
    QCOMPARE(f.dump(), after);
}

void TestDrawSets::refusals()
{
    {
        // With 0 reserve draws the check fails and tells the user why.
        Fixture f(0); // no reserve draw
        QVERIFY(!draw::CheckReserveDraws(f.db(), f.ui));
        QCOMPARE(f.ui.messages.last().title, QString("No hay sorteos auxiliares"));
        QVERIFY(f.ui.messages.last().text.startsWith("** NO HAY SORTEOS AUXILIARES **\n\n"));
    }
    Fixture f;
    // With reserve draws the check passes and shows no message.
    QVERIFY(draw::CheckReserveDraws(f.db(), f.ui));
    QVERIFY(f.ui.messages.isEmpty());
    const qint64 main = f.row("result", 1, "V", "T", 1, 1);
    const qint64 other = f.row("result", 1, "V", "T", 2, 1);
    // A reserve row of a voter who is in the main draw (at any position) is refused.
    f.db().exec(QString("UPDATE result SET ORDENCARGA=%1 WHERE rowid=%2")
                    .arg(f.ord("result", other))
                    .arg(f.row("result", 2, "V", "T", 1, 1)));
    // Snapshot to show the refused substitution writes nothing.
    const QString refusedState = f.dump();
    QCOMPARE(draw::SustituirElector(*f.store, f.ui, main, f.row("result", 2, "V", "T", 1, 1), "C",
                                    f.today),
             ReplaceOutcome::Refused);
    QCOMPARE(f.ui.messages.last().title, QString("Trasladar elector"));
    QCOMPARE(f.ui.messages.last().text,
             QString("NO PUEDE TRASLADAR DE SORTEO A ESTE ELECTOR PORQUE YA EXISTE EN EL "
                     "SORTEO PRINCIPAL."));
    QCOMPARE(f.dump(), refusedState);
    // A kept member who is in the main draw is refused.
    f.db().exec(QString("INSERT INTO resultbck SELECT * FROM result WHERE rowid=%1").arg(other));
    // lastInsertRowId is the rowid of the copy just inserted.
    QCOMPARE(draw::RecuperarElector(*f.store, f.ui, main, f.db().lastInsertRowId(), "C", f.today),
             ReplaceOutcome::Refused);
    QCOMPARE(f.ui.messages.last().text,
             QString("NO PUEDE RECUPERAR A ESTE ELECTOR PORQUE YA EXISTE EN EL SORTEO "
                     "PRINCIPAL."));
    // No to the question changes nothing.
    f.ui.answers = {false};
    const QString asked = f.dump();
    QCOMPARE(draw::SustituirElector(*f.store, f.ui, main, f.row("result", 3, "V", "T", 1, 1), "C",
                                    f.today),
             ReplaceOutcome::Declined);
    QCOMPARE(f.ui.messages.last().kind, QString("ask"));
    QCOMPARE(f.dump(), asked);
}

void TestDrawSets::folderHeldRefuses()
{
    // Another long operation holds the folder: the substitution and the deletion of the draws
    // are refused with its name, and nothing changes.
    Fixture f;
    const QString before = f.dump();
    // The lock is held on the folder under the census-load operation name until the end of the
    // test.
    const FolderLock held(f.dir.path(), store::text::OpCensusLoad());
    // Three yes answers are queued, so any refusal comes from the lock and not from a declined
    // question.
    f.ui.answers = {true, true, true};
    QCOMPARE(draw::SustituirElector(*f.store, f.ui, f.row("result", 1, "P", "T", 1, 1),
                                    f.row("result", 2, "P", "T", 1, 1), "C", f.today),
             ReplaceOutcome::Failed);
    QVERIFY2(f.ui.messages.last().text.contains(store::text::OpCensusLoad()),
             qPrintable(f.ui.messages.last().text));
    // The deletion is refused as well, with an error message, and all three draws remain.
    QVERIFY(!draw::BorrarSorteos(*f.store, f.ui));
    QCOMPARE(f.ui.messages.last().kind, QString("error"));
    QCOMPARE(f.dump(), before);
    QCOMPARE(draw::DrawsMade(f.db()).size(), 3);
}

void TestDrawSets::storeErrorChangesNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("recover");
    // Each row gives the event and table of a trigger that aborts one step of the change.
    QTest::newRow("substitution: reserve row not deleted")
        << "BEFORE DELETE ON t_result.result" << false;
    QTest::newRow("substitution: main row not updated")
        << "BEFORE UPDATE ON t_result.result" << false;
    // The trigger fires only when the draw-1 row is written to resultbck. The abort therefore
    // comes after other steps of the same change have run, and those steps must leave no trace.
    QTest::newRow("substitution: second copy not kept")
        << "BEFORE INSERT ON t_resultbck.resultbck WHEN NEW.NUMSORTEO=1" << false;
    QTest::newRow("recovery: main row not updated") << "BEFORE UPDATE ON t_result.result" << true;
}

void TestDrawSets::storeErrorChangesNothing()
{
    QFETCH(QString, trigger);
    QFETCH(bool, recover);
    Fixture f;
    const qint64 main = f.row("result", 1, "P", "T", 1, 1);
    // As in the test above, a substitution first creates a kept row so the recovery has something
    // to take.
    if (recover) {
        f.ui.answers = {true};
        QCOMPARE(draw::SustituirElector(*f.store, f.ui, main, f.row("result", 2, "P", "T", 1, 1),
                                        "C", f.today),
                 ReplaceOutcome::Done);
    }
    const QString before = f.dump();
    // RAISE(ABORT, ...) makes the triggering statement fail with that text.
    f.db().exec("CREATE TEMP TRIGGER boom " + trigger +
                " BEGIN SELECT RAISE(ABORT,'fallo simulado'); END");
    // Clears earlier messages, so the last message checked is the one from the failed change.
    f.ui.clear();
    f.ui.answers = {true};
    const ReplaceOutcome r =
        recover ? draw::RecuperarElector(*f.store, f.ui, main, f.row("resultbck", 1, "P", "T", 1, 1),
                                         "C", f.today)
                : draw::SustituirElector(*f.store, f.ui, main, f.row("result", 2, "P", "T", 1, 1),
                                         "C", f.today);
    QCOMPARE(r, ReplaceOutcome::Failed);
    QCOMPARE(f.ui.messages.last().kind, QString("error"));
    QCOMPARE(f.ui.messages.last().title, QString("Sorteo de mesas electorales"));
    // The error shown carries the database error text, and the dump shows that every step of the
    // change was undone.
    QVERIFY2(f.ui.messages.last().text.contains("fallo simulado"),
             qPrintable(f.ui.messages.last().text));
    QCOMPARE(f.dump(), before);
}

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestDrawSets)
#include "test_draw_sets.moc"
