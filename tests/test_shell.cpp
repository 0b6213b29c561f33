// The assistant: page buttons and counter, the checks and questions of "Siguiente" and
// "Previo", the title character and the program start on a folder.

#include "shell/Assistant.h"
#include "shell/AssistantFlow.h"
#include "shell/ShellTexts.h"
#include "shell/StartUp.h"
#include "shell/TitleCharacter.h"
#include "stations/GeneralData.h"
#include "stations/GeneralDataRecord.h"
#include "stations/StationsModel.h"
#include "stations/StationsTexts.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a general-data record that passes every check of page 1: both dates, an hour not starting
// with "00", board and election type filled, each requirement pair with at least one non-zero
// value (4/4 and 3/4), and ages 18 to 70 in rising order. Each test overwrites one or two keys so
// that only the checked rule decides the result.
QVariantMap completeRecord()
{
    return {{"FECHAELECTORAL", QDate(2023, 5, 28)},
            {"FECHASORTEO", QDate(2023, 4, 28)},
            {"HORASORTEO", QString("10:30")},
            {"JUNTADE", QString("TOLEDO")},
            {"TIPOELECCIONES", QString("MUNICIPALES")},
            {"P_TITULO_1", 4},
            {"P_TITULO_2", 4},
            {"V_TITULO_1", 3},
            {"V_TITULO_2", 4},
            {"EDAD1", 18},
            {"EDAD2", 70}};
}

// Stands in for the assistant window: each hook appends one string to calls, so a test compares
// the exact order in which the flow refreshes, reveals and shows things, for example {"commit",
// "census 0", "show 1"} when page 1 refuses.
struct FakeHooks : AssistantHooks
{
    QStringList calls;
    // Answer given to newDrawChosen; true makes page 4 behave as if "new draw" was picked, so
    // "Siguiente" there needs a draw to exist first.
    bool newDraw = true;
    void showPage(int index) override { calls << QString("show %1").arg(index); }
    // Always reports the typing as committed, so next and previous carry on to their own checks
    // instead of stopping here.
    bool commitTyping() override
    {
        calls << "commit";
        return true;
    }
    void refreshCensusCount(qint64 rows) override { calls << QString("census %1").arg(rows); }
    void resetCensusView() override { calls << "reset census"; }
    void refreshStationCount() override { calls << "stations"; }
    void refreshDrawList() override { calls << "draws"; }
    bool newDrawChosen() const override { return newDraw; }
    void showSubstitutionButtons(bool v) override { calls << QString("subst %1").arg(v); }
    void setUpResults(int n) override { calls << QString("results %1").arg(n); }
    void showIncidentVerdict() override { calls << "verdict"; }
};

// A program folder with its tables, the store open as at start, and an assistant on it.
struct Fixture
{
    // Declared first so it is destroyed last: members go in reverse order, so flow, models and
    // store are closed before the temporary folder and its table files are deleted.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    FakeInteraction ui;
    GeneralDataRecord general;
    StationsModel stations;
    FakeHooks hooks;
    // Declared last because the flow keeps references to store, ui, general, stations and hooks;
    // it must be built after them and destroyed before them.
    std::unique_ptr<AssistantFlow> flow;

    Fixture()
    {
        // The tables are installed before opening because OpenProgramStore throws a StoreError on
        // a folder without them.
        store::InstallProgramFolder(dir.path());
        store = shell::OpenProgramStore(dir.path());
        // Both models read their rows once here; a test that later writes to the database must
        // call load again for the model to see it.
        general.load(store->db());
        stations.load(store->db());
        flow = std::make_unique<AssistantFlow>(*store, ui, general, stations, hooks);
    }
    Database &db() { return store->db(); }
    // Puts the flow on a page and forgets the hook calls that showing it made, so hooks.calls
    // afterwards holds only what next or previous did.
    void onPage(int page)
    {
        flow->showPage(page);
        hooks.calls.clear();
    }
    void addVoter()
    {
        // One census row is enough: page 1's next then reports "census 1", and page 2 lets the
        // user continue.
        db().exec("INSERT INTO cinta (DISTRITO,SECCION,MESA,ORDENCARGA) "
                  "VALUES ('01','001','A',1)");
    }
};

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Page 0 has no "Previo" and no counter; page 7 is the last, with "Finalizar" instead of
    // "Siguiente"; the counter always reads against 7, e.g. "Página 6/7".
    void navigationState_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("previous");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("finish");
        QTest::addColumn<bool>("counterShown");
        QTest::addColumn<QString>("counter");
        QTest::newRow("welcome") << 0 << false << true << false << false << "Página 0/7";
        QTest::newRow("general") << 1 << true << true << false << true << "Página 1/7";
        QTest::newRow("incidents") << 6 << true << true << false << true << "Página 6/7";
        QTest::newRow("documents") << 7 << true << false << true << true << "Página 7/7";
    }
    void navigationState()
    {
        QFETCH(int, page);
        // NavigationFor depends only on the page index, so no fixture or store is needed here.
        const NavigationState s = shell::NavigationFor(page);
        QTEST(s.previous, "previous");
        QTEST(s.next, "next");
        QTEST(s.finish, "finish");
        QTEST(s.counterVisible, "counterShown");
        QTEST(s.counter, "counter");
    }

    // Each row overrides one field of the complete record. Only an hour of "00" blocks the page:
    // an empty time and "0 :30" pass. A requirement pair with a single zero also passes; both zero
    // fails, in the test after this one.
    void generalDataCompleteness_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("complete");
        QTest::newRow("all filled") << "" << QVariant() << true;
        QTest::newRow("hour 00 blocks") << "HORASORTEO" << QVariant("00:30") << false;
        QTest::newRow("empty time passes") << "HORASORTEO" << QVariant() << true;
        QTest::newRow("hour 0 with blank passes") << "HORASORTEO" << QVariant("0 :30") << true;
        QTest::newRow("no election date") << "FECHAELECTORAL" << QVariant() << false;
        QTest::newRow("no draw date") << "FECHASORTEO" << QVariant() << false;
        QTest::newRow("blank board") << "JUNTADE" << QVariant("   ") << false;
        QTest::newRow("no election type") << "TIPOELECCIONES" << QVariant() << false;
        QTest::newRow("presidents 0-4 pass") << "P_TITULO_1" << QVariant(0) << true;
        QTest::newRow("vocales 1-0 pass") << "V_TITULO_2" << QVariant(0) << true;
    }
    void generalDataCompleteness()
    {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(bool, complete);
        QVariantMap r = completeRecord();
        // An empty field name leaves the record unchanged, which is the "all filled" row.
        if (!field.isEmpty())
            r.insert(field, value);
        QCOMPARE(GeneralData::FromRecord(r).completeForPage(), complete);
    }

    // Both vocal requirements set to zero fail. The warning lists the whole set of required items,
    // starting with the election date even though that date is filled, and ending with the titles
    // and the stations.
    void requirementPairBothZeroFails()
    {
        QVariantMap r = completeRecord();
        r.insert("V_TITULO_1", 0);
        r.insert("V_TITULO_2", 0);
        FakeInteraction ui;
        // Exactly one warning is shown and the check returns false.
        QVERIFY(!shell::CheckGeneralData(r, ui));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].kind, QString("warn"));
        QCOMPARE(ui.messages[0].title, QString("Atneción"));
        QVERIFY(ui.messages[0].text.startsWith("NO HA CUMPLIMENTADO ALGUNO/S DE LOS SIGUIENTES "
                                               "DATOS:\n\n- Fecha de las elecciones\n"));
        QVERIFY(ui.messages[0].text.endsWith("- Titulación de presidentes y vocales\n"
                                             "- Mesas Electorales"));
    }

    // Blank ages would fail every station at the draw: the page refuses them, and ages that
    // leave nobody (from 70 up to below 18).
    void agesChecked_data()
    {
        // Only ages in rising order pass; equal ages are refused as well as reversed ones, and a
        // single blank age is refused like two.
        QTest::addColumn<QVariant>("edad1");
        QTest::addColumn<QVariant>("edad2");
        QTest::addColumn<bool>("passes");
        QTest::newRow("18 to 70") << QVariant(18) << QVariant(70) << true;
        QTest::newRow("both blank") << QVariant() << QVariant() << false;
        QTest::newRow("upper blank") << QVariant(18) << QVariant() << false;
        QTest::newRow("reversed") << QVariant(70) << QVariant(18) << false;
        QTest::newRow("equal") << QVariant(40) << QVariant(40) << false;
    }
    void agesChecked()
    {
        QFETCH(QVariant, edad1);
        QFETCH(QVariant, edad2);
        QFETCH(bool, passes);
        QVariantMap r = completeRecord();
        r.insert("EDAD1", edad1);
        r.insert("EDAD2", edad2);
        FakeInteraction ui;
        // A refusal shows exactly the AgesMissing text and nothing else; a pass shows no message
        // at all.
        QCOMPARE(shell::CheckGeneralData(r, ui), passes);
        QCOMPARE(ui.texts(), passes ? QStringList() : QStringList{stations::text::AgesMissing()});
    }

    // The code starts at 169, rises by one per tick to 175 and falls back to 169, then rises
    // again: after 14 ticks it is 171.
    void titleCharacterRunsUpAndDown()
    {
        TitleCharacter c;
        QCOMPARE(c.code(), 169);
        QList<int> codes;
        for (int i = 0; i < 14; ++i) {
            c.tick();
            codes << c.code();
        }
        QCOMPARE(codes, (QList<int>{170, 171, 172, 173, 174, 175, 174, 173, 172, 171, 170, 169,
                                    170, 171}));
        // Each code is drawn as its star, never as the bare Latin-1 sign of the code.
        QString drawn;
        // Continues from code 171, so the seven glyphs belong to codes 171 to 175 and back to 173;
        // the glyphs repeat where the codes repeat, ✹ for 174 and ✴ for 173.
        for (int i = 0; i < 7; ++i) {
            drawn += c.glyph();
            c.tick();
        }
        QCOMPARE(drawn, QString::fromUtf8("★✶✴✹✵✹✴"));
    }

    void headings()
    {
        // Draw 1 is named the main draw and draw 2 the reserve draw in both the results and the
        // documents headings.
        QCOMPARE(shell::PageName(8), QString("Pg8"));
        QCOMPARE(shell::PageHeading(3), QString("Mesas electorales"));
        QCOMPARE(shell::ResultsHeading(1), QString("Resultados del sorteo nº 1 - principal"));
        QCOMPARE(shell::ResultsHeading(2), QString("Resultados del sorteo nº 2 - reservas"));
        QCOMPARE(shell::DocumentsHeading(1),
                 QString("Emisión de impresos del sorteo nº 1 - principal"));
        QCOMPARE(shell::MembersLabel(27), QString("Miembros: 27"));
    }

    // Opening the folder deletes every file whose name begins with "TM_", whatever its extension,
    // while "TMX.txt" stays; closing deletes the ones made in the meantime.
    void startUpOnFolder()
    {
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        {
            // The inner scope closes this Store before OpenProgramStore opens the same folder
            // again.
            Store s(dir.path());
            s.open();
            s.exec("DELETE FROM miembros");
        }
        for (const char *name : {"TM_0001.txt", "TM_x.doc", "TMX.txt"}) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        auto store = shell::OpenProgramStore(dir.path());
        QVERIFY(!QFile::exists(dir.filePath("TM_0001.txt")));
        QVERIFY(!QFile::exists(dir.filePath("TM_x.doc")));
        QVERIFY(QFile::exists(dir.filePath("TMX.txt")));
        // With the members table emptied, the general data read after opening still holds 4 for
        // P_TITULO_1 and 3 for V_TITULO_1.
        const QVariantMap r = stations::ReadGeneralData(store->db());
        QCOMPARE(r.value("P_TITULO_1").toInt(), 4);
        QCOMPARE(r.value("V_TITULO_1").toInt(), 3);
        QFile f(dir.filePath("TM_late.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        shell::CloseProgramStore(*store);
        QVERIFY(!QFile::exists(dir.filePath("TM_late.txt")));
    }

    // A folder without tables makes OpenProgramStore throw a StoreError whose message mentions
    // "init", yet the leftover "TM_" file is deleted all the same.
    void startUpWithoutTablesNamesInit()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath("TM_left.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        try {
            shell::OpenProgramStore(dir.path());
            QFAIL("opened a folder without tables");
        } catch (const StoreError &e) {
            QVERIFY2(e.message().contains("init"), qPrintable(e.message()));
        }
        QVERIFY(!QFile::exists(dir.filePath("TM_left.txt")));
    }

    void folderWithoutTablesOffersPreparation()
    {
        QTemporaryDir dir;
        int prepared = 0;
        const auto prepare = [&prepared](const QString &folder) {
            ++prepared;
            store::InstallProgramFolder(folder);
        };
        FakeInteraction ui;
        const QString absent = dir.filePath("no_existe");
        // A folder that does not exist gets a single error naming it in native separators, and it
        // is not created; prepare is not called.
        QVERIFY(!shell::OfferFolderPreparation(absent, ui, prepare));
        QCOMPARE(ui.messages.size(), 1);
        QCOMPARE(ui.messages[0].kind, QString("error"));
        QVERIFY(ui.messages[0].text.contains("NO EXISTE"));
        QVERIFY(ui.messages[0].text.contains(QDir::toNativeSeparators(absent)));
        QVERIFY(!QFileInfo::exists(absent));

        // No: nothing is made and the window does not open.
        ui.clear();
        // With no answer queued the question counts as refused, so prepare stays uncalled and the
        // result is false.
        QVERIFY(!shell::OfferFolderPreparation(dir.path(), ui, prepare));
        QCOMPARE(prepared, 0);
        QVERIFY(ui.messages[0].text.endsWith("¿Desea preparar ahora la carpeta del programa?"));
        ui.answers = {true};
        // A yes calls prepare exactly once and reports the folder as ready.
        QVERIFY(shell::OfferFolderPreparation(dir.path(), ui, prepare));
        QCOMPARE(prepared, 1);
        // A whole folder opens without a question.
        ui.clear();
        QVERIFY(shell::OfferFolderPreparation(dir.path(), ui, prepare));
        QVERIFY(ui.messages.isEmpty());
    }

    // When only some tables are missing, just those are made and the whole-folder callback must
    // not run; the question names the missing files in either order and leaves out those present.
    void folderMissingSomeTablesGetsOnlyThose()
    {
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        {
            Store s(dir.path());
            s.open();
            s.exec("INSERT INTO mesas (DT, SEC, MESA) VALUES ('01', '001 ', 'A')");
        }
        for (const char *gone : {"RESULT.DB", "MUNICIPI.DB", "FICHEROS/MUNICIPI.DB"})
            QVERIFY(QFile::remove(dir.filePath(gone)));
        const auto whole = [](const QString &) { QFAIL("the whole folder was prepared again"); };
        FakeInteraction ui;
        // Without an answer nothing is created and the result is false.
        QVERIFY(!shell::OfferFolderPreparation(dir.path(), ui, whole));
        QVERIFY(!QFileInfo::exists(dir.filePath("RESULT.DB")));
        const QString question = ui.messages[0].text;
        QVERIFY2(question.contains("MUNICIPI.DB, RESULT.DB") ||
                     question.contains("RESULT.DB, MUNICIPI.DB"),
                 qPrintable(question));
        QVERIFY(!question.contains("MESAS.DB"));

        ui.answers = {true};
        // After a yes nothing is missing any more: the nested FICHEROS/MUNICIPI.DB is back,
        // municipi gets rows, result starts empty and mesas keeps its existing row.
        QVERIFY(shell::OfferFolderPreparation(dir.path(), ui, whole));
        QVERIFY(Store::missingTableFiles(dir.path()).isEmpty());
        QVERIFY(QFileInfo::exists(dir.filePath("FICHEROS/MUNICIPI.DB")));
        Store s(dir.path());
        s.open();
        QCOMPARE(s.count("mesas"), 1); // the existing table kept its row
        QVERIFY(s.count("municipi") > 0);
        QCOMPARE(s.count("result"), 0);
    }

    // On an empty store the check fails: the flow commits, refreshes the census count, shows page
    // 1 again and stays there with one warning.
    void page1RefusedThenPassed()
    {
        Fixture fx;
        fx.onPage(1);
        QVERIFY(!fx.flow->next());
        QCOMPARE(fx.flow->page(), 1);
        QCOMPARE(fx.ui.messages.size(), 1);
        QCOMPARE(fx.ui.messages[0].title, QString("Atneción"));
        QCOMPARE(fx.hooks.calls, (QStringList{"commit", "census 0", "show 1"}));

        stations::WriteGeneralData(fx.db(), completeRecord());
        // Reloaded so the model holds the written record and has no pending change to ask about.
        fx.general.load(fx.db());
        fx.addVoter();
        fx.ui.clear();
        fx.hooks.calls.clear();
        QVERIFY(fx.flow->next());
        QCOMPARE(fx.flow->page(), 2);
        QVERIFY(fx.ui.messages.isEmpty());
        QCOMPARE(fx.hooks.calls, (QStringList{"commit", "census 1", "show 2"}));
    }

    // Answering no to the save question discards the pending blank board: the stored and shown
    // values stay "TOLEDO", editing ends, and the check then passes on the stored data, so only
    // the question is shown.
    void saveQuestionNoDiscardsAndChecksStored()
    {
        Fixture fx;
        stations::WriteGeneralData(fx.db(), completeRecord());
        fx.general.load(fx.db());
        fx.onPage(1);
        fx.general.setValue("JUNTADE", QString()); // pending change that would fail the check
        fx.ui.answers = {false};
        QVERIFY(fx.flow->next());
        QCOMPARE(fx.ui.messages.size(), 1);
        QCOMPARE(fx.ui.messages[0].kind, QString("ask"));
        QCOMPARE(fx.ui.messages[0].title, QString("Guardar cambios"));
        QCOMPARE(fx.ui.messages[0].text, shell::text::SaveGeneralData());
        QCOMPARE(stations::ReadGeneralData(fx.db()).value("JUNTADE").toString(),
                 QString("TOLEDO"));
        QCOMPARE(fx.general.value("JUNTADE").toString(), QString("TOLEDO"));
        QVERIFY(!fx.general.isEditing());
    }

    // Answering yes writes the change before the check, so "00:15" is stored even though the check
    // then refuses it with a second message and the page stays.
    void saveQuestionYesPostsBeforeTheCheck()
    {
        Fixture fx;
        stations::WriteGeneralData(fx.db(), completeRecord());
        fx.general.load(fx.db());
        fx.onPage(1);
        fx.general.setValue("HORASORTEO", QString("00:15"));
        fx.ui.answers = {true};
        QVERIFY(!fx.flow->next());
        QCOMPARE(stations::ReadGeneralData(fx.db()).value("HORASORTEO").toString(),
                 QString("00:15"));
        QCOMPARE(fx.ui.messages.size(), 2);
        QCOMPARE(fx.ui.messages[1].title, QString("Atneción"));
    }

    void noQuestionWithoutChanges()
    {
        Fixture fx;
        stations::WriteGeneralData(fx.db(), completeRecord());
        fx.general.load(fx.db());
        fx.onPage(1);
        // Setting a field to its current value starts an edit but makes no change, so no question
        // is asked.
        fx.general.setValue("JUNTADE", QString("TOLEDO")); // same value: edit, no change
        QVERIFY(fx.flow->next());
        QVERIFY(fx.ui.messages.isEmpty());
    }

    // Page 2 refreshes census and station views and shows a page both when it refuses and when it
    // passes; only the page index shown differs.
    void page2NeedsTheCensus()
    {
        Fixture fx;
        fx.onPage(2);
        QVERIFY(!fx.flow->next());
        QCOMPARE(fx.ui.messages.size(), 1);
        QCOMPARE(fx.ui.messages[0].title, QString("Carga ficheros sorteo"));
        QVERIFY(fx.ui.messages[0].text.startsWith("ATENCION, PARA PODER CONTINUAR ANTES\nDEBE"));
        QCOMPARE(fx.hooks.calls, (QStringList{"reset census", "stations", "show 2"}));
        fx.addVoter();
        fx.hooks.calls.clear();
        QVERIFY(fx.flow->next());
        QCOMPARE(fx.hooks.calls, (QStringList{"reset census", "stations", "show 3"}));
    }

    void page3AsksForThePendingStation_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("stored");
        QTest::newRow("yes stores it") << true << 1;
        QTest::newRow("no drops it") << false << 0;
    }
    // An appended station pending on page 3 brings a question; yes stores it and no drops it, and
    // either way the flow refreshes the draw list and moves to page 4.
    void page3AsksForThePendingStation()
    {
        QFETCH(bool, answer);
        QFETCH(int, stored);
        Fixture fx;
        fx.onPage(3);
        fx.stations.append();
        fx.ui.answers = {answer};
        QVERIFY(fx.flow->next());
        QCOMPARE(fx.ui.messages.size(), 1);
        QCOMPARE(fx.ui.messages[0].text,
                 QString("LA MESA HA SIDO MODIFICADA. ¿ Desea guardar los cambios ?"));
        QCOMPARE(fx.store->count("mesas"), stored);
        QCOMPARE(fx.stations.rowCount(), stored);
        QCOMPARE(fx.hooks.calls, (QStringList{"draws", "show 4"}));
    }

    // Storing a station whose key already exists fails with an error containing "YA EXISTE LA
    // MESA"; the flow stays on page 3 and the model keeps the row in Insert state for the user to
    // correct.
    void page3StaysWhenTheStationCannotBeStored()
    {
        Fixture fx;
        fx.db().exec("INSERT INTO mesas (DT,SEC,MESA) VALUES ('01','010 ','A')");
        fx.stations.load(fx.db());
        fx.onPage(3);
        fx.stations.append(); // "01" "010" "A" again
        fx.ui.answers = {true};
        QVERIFY(!fx.flow->next());
        QCOMPARE(fx.flow->page(), 3);
        QCOMPARE(fx.ui.messages.last().kind, QString("error"));
        QVERIFY(fx.ui.messages.last().text.contains("YA EXISTE LA MESA"));
        QCOMPARE(fx.stations.state(), StationsModel::State::Insert);
    }

    // With "new draw" chosen and no draw made, page 4 refuses with one message and hides the
    // substitution buttons ("subst 0").
    void page4NeedsADrawWhenANewOneIsChosen()
    {
        Fixture fx;
        fx.onPage(4);
        QVERIFY(!fx.flow->next());
        QCOMPARE(fx.ui.messages.size(), 1);
        QCOMPARE(fx.ui.messages[0].title, QString("Sorteo"));
        QCOMPARE(fx.ui.messages[0].text,
                 QString("ATENCION, HA ELEGIDO <REALIZAR NUEVO SORTEO>, POR TANTO\n"
                         "PARA PODER CONTINUAR ANTES DEBE HACER EL SORTEO\n"
                         "PULSANDO EL BOTON <INICIAR SORTEO>."));
        QCOMPARE(fx.hooks.calls, (QStringList{"subst 0", "show 4"}));

        fx.hooks.calls.clear();
        // With an existing draw chosen and draw 1 current, the substitution buttons show and the
        // results page is set up for draw 1 before page 5 is shown.
        fx.hooks.newDraw = false; // "Elegir un sorteo ya realizado"
        fx.flow->setCurrentDraw(1);
        QVERIFY(fx.flow->next());
        QCOMPARE(fx.hooks.calls, (QStringList{"subst 1", "results 1", "show 5"}));

        fx.hooks.calls.clear();
        // Leaving page 5 shows the incident verdict before page 6.
        QVERIFY(fx.flow->next());
        QCOMPARE(fx.hooks.calls, (QStringList{"verdict", "show 6"}));
    }

    // "Siguiente" on page 7 does nothing and stays; "Previo" goes back from 5 to 4 and from 2 to
    // 1, refreshing draws or resetting the census on the way, and on page 0 it refuses; none of
    // these shows a message.
    void lastPageAndPrevious()
    {
        Fixture fx;
        fx.onPage(7);
        QVERIFY(!fx.flow->next());
        QCOMPARE(fx.flow->page(), 7);
        fx.onPage(5);
        QVERIFY(fx.flow->previous());
        QCOMPARE(fx.hooks.calls, (QStringList{"draws", "show 4"}));
        fx.onPage(2);
        QVERIFY(fx.flow->previous());
        QCOMPARE(fx.hooks.calls, (QStringList{"reset census", "show 1"}));
        fx.onPage(0);
        QVERIFY(!fx.flow->previous());
        QVERIFY(fx.ui.messages.isEmpty());
    }

    // "Previo" asks the same save question as "Siguiente"; a yes stores the change before moving
    // back to page 0.
    void previousAsksTheSaveQuestionToo()
    {
        Fixture fx;
        fx.onPage(1);
        fx.general.setValue("JUNTADE", QString("AVILA"));
        fx.ui.answers = {true};
        QVERIFY(fx.flow->previous());
        QCOMPARE(fx.flow->page(), 0);
        QCOMPARE(stations::ReadGeneralData(fx.db()).value("JUNTADE").toString(), QString("AVILA"));
    }

    // With no answer queued AskExit returns false; the message checked is the one from this first
    // call, since ui is not cleared.
    void exitQuestion()
    {
        FakeInteraction ui;
        QVERIFY(!shell::AskExit(ui));
        ui.answers = {true};
        QVERIFY(shell::AskExit(ui));
        QCOMPARE(ui.messages[0].title, QString("Cerrar aplicación"));
        QCOMPARE(ui.messages[0].text, QString("¿ Seguro que desea salir de la aplicación ?"));
    }
};

// The flow is driven through the fake hooks and interaction only, so the test runs without a GUI
// application.
QTEST_GUILESS_MAIN(TestShell)
#include "test_shell.moc"
