// The draw page driven offscreen on a generated census: the option panels, a run kept and
// shown on the results page, a run discarded for incidents and shown on the incidents page,
// and a run ended by an error; the window is locked while the run works and free afterwards.
#include "census/CensusLoader.h"
#include "draw/DrawSets.h"
#include "draw/DrawTables.h"
#include "draw/MemberDraw.h"
#include "draw/MemberView.h"
#include "ui/draw/MemberChoiceDialog.h"
#include "ui/draw/TVSustituciones.h"
#include "ui/widgets/BigGrid.h"
#include "views/BigTableModel.h"
#include "draw/RandomSource.h"
#include "shell/StartUp.h"
#include "stations/Stations.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "support/GeneratedCensus.h"
#include "ui/draw/PageDraw.h"
#include "ui/stations/PageGeneralData.h"
#include "ui/draw/PageIncidents.h"
#include "ui/draw/PageResults.h"
#include "ui/stations/PageStations.h"
#include "ui/shell/TVMain.h"

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <functional>
#include <stdexcept>

namespace {

// Records, with each message, whether the window was locked when it was shown.
class WatchingInteraction : public FakeInteraction
{
public:
    // Called at each warn or error to sample the window. init sets it to windowState, and cleanup
    // clears it before the window is destroyed, so a message raised during teardown records an
    // empty string instead of reading a deleted window.
    std::function<QString()> state;
    // Gets one entry per warn or error call, in call order. Other message kinds are not overridden
    // and add nothing, so in keptRunShowsTheResults two messages leave a single entry.
    QStringList states;
    void warn(const QString &t, const QString &x) override
    {
        note();
        FakeInteraction::warn(t, x);
    }
    void error(const QString &t, const QString &x) override
    {
        note();
        FakeInteraction::error(t, x);
    }

private:
    // With no callback set, an empty string is still appended, so states stays one-to-one with
    // warn and error calls.
    void note() { states << (state ? state() : QString()); }
};

// A random source whose every pick throws. failedRunStaysOnTheDrawPage expects the exception text
// to come back as the run's error message.
class ThrowingRandom : public RandomSource
{
public:
    // The bound is ignored; the first pick of a run already throws.
    quint32 pick(quint32) override { throw std::runtime_error("GENERADOR AVERIADO"); }
};

} // namespace

// initTestCase builds one temporary folder, store and census for the whole case. init and cleanup
// build and destroy a TVMain for each test. m_ui is shared by every test and cleared before each
// run.
class TestDrawPage : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // The program folder inside the temporary directory; the backup folders of kept runs are also
    // counted here.
    QString m_folder;
    std::unique_ptr<Store> m_store;
    WatchingInteraction m_ui;
    // Members are destroyed in reverse order. The window therefore goes before the m_ui and
    // m_store it was built on, and the store goes before the directory that holds its folder.
    std::unique_ptr<TVMain> m_w;

    PageDraw *page() { return m_w->pageDraw(); }
    // Looks up a button by object name anywhere in the window, not only on the current page.
    QPushButton *button(const char *name) { return m_w->findChild<QPushButton *>(name); }
    // Returns the first column of the first row as an integer. It is used both for COUNT queries
    // and for single values such as rowid and ORDENCARGA.
    qint64 count(const QString &sql) { return m_store->scalar(sql).toLongLong(); }

    // What a message sees of the window: "locked" when everything that could start other work
    // is off, "free" when all of it is back, "mixed" otherwise.
    QString windowState()
    {
        // There are six flags: the start button, the option group, the "Herramientas" toolbar's
        // visibility relative to the window, the first and third menu-bar menus, and the forward
        // and finish pair. That pair counts as one flag, on if either button is enabled.
        const QList<bool> on{page()->btIniciarSorteo()->isEnabled(),
                             page()->rbOpcionSorteo()->isEnabled(),
                             m_w->findChild<QToolBar *>("Herramientas")->isVisibleTo(m_w.get()),
                             m_w->menuBar()->actions().at(0)->isEnabled(),
                             m_w->menuBar()->actions().at(2)->isEnabled(),
                             button("btTerminar")->isEnabled() ||
                                 button("btSiguiente")->isEnabled()};
        // The override cursor is part of the state. "locked" needs every flag off plus an arrow
        // override cursor. "free" needs every flag on and no override cursor. Example: all
        // controls enabled but an override cursor still set gives "mixed".
        const QCursor *c = QApplication::overrideCursor();
        if (!on.contains(true) && c && c->shape() == Qt::ArrowCursor)
            return QStringLiteral("locked");
        return on.contains(false) || c ? QStringLiteral("mixed") : QStringLiteral("free");
    }

    QStringList incidentTexts()
    {
        QStringList texts;
        // Ordered by ID, so index 0 is the first incident stored.
        Statement st = m_store->db().prepare("SELECT INC FROM inc ORDER BY ID");
        while (st.step())
            texts << st.text(0);
        return texts;
    }

    // Three draws made by the core, then a new window on the folder (a new program start).
    void threeDrawsAndRestart()
    {
        // With two reserve draws allowed, the core makes three draws: one principal and two
        // reserves, as startOnFolderWithDraws lists them.
        m_store->exec("UPDATE miembros SET NUMSORTEOSRESERVA=2");
        FakeInteraction yes;
        // A single yes for the core's confirmation question.
        yes.answers = {true};
        NullProgress quiet;
        // A fixed pick sequence, so each test that uses this helper starts from the same drawn
        // members.
        FixedRandomSource random({5, 1, 8});
        // The core runs straight on the store, without the page. It must keep the run, or the
        // tests built on it have no draws.
        QCOMPARE(draw::RunMemberDraw(*m_store, yes, quiet, random).outcome, DrawOutcome::Kept);
        // Destroys the window built by init so a new one reads the store at start. It also clears
        // m_ui.state, which is not set again here, so these tests record empty states.
        cleanup();
        m_w = std::make_unique<TVMain>(*m_store, m_ui);
        m_w->show();
        // Drops the messages left by closing the old window.
        m_ui.clear();
    }

    // Gives the rowid of the first row of draw 1 with the given PV, TS, ORPV and ORTS, in
    // district, section and table order. The values are formatted straight into the SQL, and
    // callers pass fixed literals such as ("V", "S", 2, 1).
    qint64 mainRow(const char *pv, const char *ts, int orpv, int orts)
    {
        return count(QString("SELECT rowid FROM result WHERE numsorteo=1 AND pv='%1' AND "
                             "ts='%2' AND orpv=%3 AND orts=%4 ORDER BY distrito,seccion,mesa "
                             "LIMIT 1")
                         .arg(pv, ts)
                         .arg(orpv)
                         .arg(orts));
    }

    // The grid row of `result` row `rowid` on the results page.
    int gridRow(qint64 rowid)
    {
        // A linear scan comparing each grid row's rowId. It returns -1 when the row is absent, and
        // index(-1, …) is then an invalid index.
        BigTableModel &m = m_w->pageResults()->members();
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.rowId(r) == rowid)
                return r;
        return -1;
    }

    CellStyle style(const QAbstractItemModel *model, int row, const QString &field,
                    const QList<GridColumn> &columns)
    {
        // If two columns share the field, the last one wins. If none matches, the column stays -1,
        // the index is invalid, and value<CellStyle>() returns a default-constructed style.
        int column = -1;
        for (int c = 0; c < columns.size(); ++c)
            if (columns[c].field == field)
                column = c;
        return model->index(row, column).data(views::StyleRole).value<CellStyle>();
    }

    // Stricter than windowState: it checks every menu, not only the first and third, and the
    // window's own working flag.
    void requireFreeWindow()
    {
        QCOMPARE(windowState(), QStringLiteral("free"));
        for (QAction *menu : m_w->menuBar()->actions())
            QVERIFY(menu->isEnabled());
        QVERIFY(!m_w->working());
    }

    // Clears both the messages and the states, queues the answers for the run's questions, then
    // clicks. Callers assert right after the click, so the run is expected to have finished when
    // mouseClick returns.
    void start(QList<bool> answers)
    {
        m_ui.clear();
        m_ui.states.clear();
        m_ui.answers = answers;
        QTest::mouseClick(page()->btIniciarSorteo(), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = m_dir.path() + "/prog";
        // The folder is installed before the census files are generated and the store is opened on
        // it.
        store::InstallProgramFolder(m_folder);
        QVERIFY(
            GenerateCensus(m_dir.filePath("cer.txt"), m_dir.filePath("cere.txt"), 1500, 5, 11));
        m_store = shell::OpenProgramStore(m_folder);
        FakeInteraction loadUi;
        // One yes for the loader's question.
        loadUi.answers = {true};
        NullProgress quiet;
        CensusLoader loader(*m_store, loadUi, quiet);
        const CensusLoadResult loaded =
            loader.run({m_dir.filePath("cer.txt"), m_dir.filePath("cere.txt"), true});
        QVERIFY(!loaded.failed);
        // The loader is expected to report 5 stations; discardedRunShowsTheIncidents relies on
        // that count.
        QCOMPARE(loaded.stations, 5);
    }

    // Each test starts from a census without draws and a window walked to page 4.
    void init()
    {
        // Undoes the marks a run leaves: draw numbers and dates in cinta, plus the result and inc
        // rows. resultbck is not cleared here, so its rows carry over between tests.
        m_store->exec("UPDATE cinta SET numsorteo=0, fechasorteo=null");
        m_store->exec("DELETE FROM result");
        m_store->exec("DELETE FROM inc");
        // The settings are rewritten for every test because tests change them, for example
        // P_TITULO_2 and NUMSORTEOSRESERVA. FECHASORTEO also names the backup folder checked in
        // keptRunShowsTheResults.
        m_store->exec("UPDATE miembros SET FECHAELECTORAL='2027-05-23', FECHASORTEO='2027-04-29',"
                      " HORASORTEO='10:00', JUNTADE='Sevilla', TIPOELECCIONES='Locales',"
                      " EDAD1=18, EDAD2=70, NUMSORTEOSRESERVA=1, SORTEARCERE='S',"
                      " P_TITULO_1=4, P_TITULO_2=4, V_TITULO_1=3, V_TITULO_2=4");
        m_w = std::make_unique<TVMain>(*m_store, m_ui);
        // The URL opener is stubbed to report success, so nothing is opened outside the test.
        m_w->setUrlOpener([](const QUrl &) { return true; });
        m_w->show();
        // Installed after show, so every message recorded from now on reads this window.
        m_ui.state = [this] { return windowState(); };
        // Three noes for any questions raised while walking pages 1 to 3.
        m_ui.answers = {false, false, false};
        // Each step must succeed; a failed QVERIFY returns from init and leaves the window on an
        // earlier page.
        while (m_w->page() < 4)
            QVERIFY(m_w->flow().next());
        // Drops the messages from the walk so tests count only their own.
        m_ui.clear();
    }
    void cleanup()
    {
        // Cleared first, so messages raised while closing never call windowState on a window being
        // torn down.
        m_ui.state = nullptr;
        m_w->setLoggedIn(false);
        m_w->close();
        m_w.reset();
    }

    // On a census with no draws, the new-draw panel is shown first. Choosing an existing draw
    // swaps the panels and enables Siguiente, and choosing a new draw disables it again.
    void optionPanels()
    {
        QCOMPARE(page()->rbOpcionSorteo()->title(), QString(" Elija una opción "));
        QVERIFY(page()->panelNuevoSorteo()->isVisible());
        QVERIFY(!page()->panelElegirSorteo()->isVisible());
        QCOMPARE(page()->btIniciarSorteo()->text(), QString("INICIAR SORTEO"));
        page()->chooseNewDraw(false);
        QVERIFY(!page()->panelNuevoSorteo()->isVisible());
        QVERIFY(page()->panelElegirSorteo()->isVisible());
        QVERIFY(button("btSiguiente")->isEnabled());
        page()->chooseNewDraw(true);
        QVERIFY(page()->panelNuevoSorteo()->isVisible());
        QVERIFY(!button("btSiguiente")->isEnabled());
    }

    void keptRunShowsTheResults()
    {
        // TotalMembersNeeded is the number of places one draw fills; each count below is a
        // multiple of it.
        const qint64 places = stations::TotalMembersNeeded(m_store->db());
        QVERIFY(places > 0);
        m_w->setRandomSource(
            std::make_unique<FixedRandomSource>(std::vector<quint32>{17, 4, 250, 9, 73, 0, 31}));
        // The single yes confirms the start question. The backup message is the only warn or
        // error, hence one state.
        start({true});
        QCOMPARE(m_ui.texts().value(0), QString("¿ DESEA COMENZAR EL SORTEO ?"));
        QCOMPARE(m_ui.messages.size(), 2);
        QVERIFY(m_ui.texts().at(1).startsWith("PROCESO FINALIZADO.\nSE HA HECHO UNA COPIA"));
        // The backup message comes while the window is still locked.
        QCOMPARE(m_ui.states, QStringList{"locked"});

        // A kept run moves the assistant to page 5, the results.
        QCOMPARE(m_w->page(), 5);
        QCOMPARE(m_w->currentDraw(), 1);
        QCOMPARE(m_w->pageResults()->heading(), QString("Resultados del sorteo nº 1 - principal"));
        QCOMPARE(m_w->pageResults()->lbElegidos()->text(), "Miembros: " + QString::number(places));
        // Both draws of the run are in the tables, each voter appointed once.
        QCOMPARE(draw::CuentaMiembrosSorteo(m_store->db(), 1), places);
        QCOMPARE(draw::CuentaMiembrosSorteo(m_store->db(), 2), places);
        // NUMSORTEOSRESERVA is 1 from init, so the run makes one principal and one reserve draw: 2
        // × places marked voters.
        QCOMPARE(count("SELECT COUNT(*) FROM cinta WHERE numsorteo>0"), 2 * places);
        // Distinct ORDENCARGA equal to the row count means no voter holds two positions.
        QCOMPARE(count("SELECT COUNT(DISTINCT ORDENCARGA) FROM result"), 2 * places);
        QCOMPARE(count("SELECT COUNT(*) FROM inc"), 0);
        // Exactly one backup folder whose name carries FECHASORTEO from init.
        QCOMPARE(
            QDir(m_folder).entryList({"COPIA_SORTEO_29042027_PROCESADO_*"}, QDir::Dirs).size(), 1);
        QCOMPARE(m_w->pageIncidents()->lbInc1()->text(),
                 QString("No se han producido incidencias durante los Sorteos"));
        requireFreeWindow();
        QVERIFY(button("btPrevio")->isEnabled());
        QVERIFY(!button("btTerminar")->isEnabled());

        // Back on the draw page the draws are listed and draw 1 is current; a second run
        // finds every allowed draw made.
        QVERIFY(m_w->flow().previous());
        // Going back selects the existing-draw option rather than a new draw.
        QVERIFY(!page()->newDrawChosen());
        QCOMPARE(page()->drawEntries().size(), 2);
        page()->chooseNewDraw(true);
        // No answers are queued: the only expected message is the limit warning, raised before any
        // question, and the result count stays unchanged.
        start({});
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages.at(0).title, QString("Nº sorteos"));
        QCOMPARE(m_w->page(), 4);
        QCOMPARE(m_w->currentDraw(), 1);
        QCOMPARE(count("SELECT COUNT(*) FROM result"), 2 * places);
        // The first listed draw stays checked, matching currentDraw 1.
        QVERIFY(page()->drawEntries().first()->isChecked());
        // After the limit "Siguiente" is usable: it shows the first draw.
        requireFreeWindow();
        QVERIFY(button("btSiguiente")->isEnabled());
        QTest::mouseClick(button("btSiguiente"), Qt::LeftButton);
        QCOMPARE(m_w->page(), 5);
        QCOMPARE(m_w->pageResults()->heading(), QString("Resultados del sorteo nº 1 - principal"));
    }

    void discardedRunShowsTheIncidents()
    {
        // An empty education range (from 4 down to 1, both values the page offers): every
        // station lacks presidents in both draws.
        m_store->exec("UPDATE miembros SET P_TITULO_1=4, P_TITULO_2=1");
        start({true});
        // Three messages: the start question, the end message and the failure notice. The last two
        // are warn or error calls, and both see the window locked.
        QCOMPARE(m_ui.messages.size(), 3);
        QVERIFY(m_ui.texts().at(1).startsWith("PROCESO FINALIZADO."));
        QVERIFY(m_ui.texts().at(2).startsWith("EL SORTEO NO HA PODIDO SER REALIZADO"));
        QCOMPARE(m_ui.states, (QStringList{"locked", "locked"}));

        // A discarded run moves to page 6, the incidents.
        QCOMPARE(m_w->page(), 6);
        QCOMPARE(m_w->pageIncidents()->lbInc1()->text(),
                 QString("EL SORTEO NO TIENE VALIDEZ. Se han producido incidencias.\n"
                         "¡¡ Corrija las incidencias y repita el Sorteo. !!"));
        const QStringList stored = incidentTexts();
        // One incident per station per draw: 5 stations × 2 draws gives 10.
        QCOMPARE(stored.size(), 10);
        // Builds the expected heading of the first incident from the first station in DT, SEC,
        // MESA order.
        const QString first = m_store
                                  ->scalar("SELECT 'SORTEO Nº 1 - PRINCIPAL DISTRITO '||DT||"
                                           "' SECCION '||SEC||' MESA '||MESA||':' FROM mesas "
                                           "ORDER BY DT,SEC,MESA LIMIT 1")
                                  .toString();
        // The incident text is stored with CRLF line breaks between its parts.
        QCOMPARE(stored.first(), first + "\r\nNo existen habitantes censados que cumplan los "
                                         "requisitos para las\r\n3 plazas de PRESIDENTE/A");
        QVERIFY(stored.last().startsWith("SORTEO Nº 2 - RESERVAS DISTRITO "));
        QPlainTextEdit *memo = m_w->pageIncidents()->memoInc();
        QVERIFY(memo->isReadOnly());
        // Shown as lines, one incident after another.
        QCOMPARE(memo->toPlainText(), stored.join('\n').replace("\r\n", "\n") + '\n');
        // Every draw was discarded.
        QCOMPARE(count("SELECT COUNT(*) FROM result"), 0);
        // No kept copies are left either.
        QCOMPARE(count("SELECT COUNT(*) FROM resultbck"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cinta WHERE numsorteo<>0 OR fechasorteo IS NOT NULL"),
                 0);
        // Only "Terminar" is left of the assistant; the rest of the window is back.
        QVERIFY(!button("btPrevio")->isEnabled());
        QVERIFY(!button("btSiguiente")->isEnabled());
        requireFreeWindow();
    }

    // A throwing generator gives two messages, the start question and an error. The page stays at
    // 4 with nothing written.
    void failedRunStaysOnTheDrawPage()
    {
        m_w->setRandomSource(std::make_unique<ThrowingRandom>());
        start({true});
        QCOMPARE(m_ui.messages.size(), 2);
        QCOMPARE(m_ui.messages.last().kind, QString("error"));
        QVERIFY(m_ui.texts().last().startsWith("GENERADOR AVERIADO"));
        QCOMPARE(m_ui.states, QStringList{"locked"});
        QCOMPARE(m_w->page(), 4);
        QCOMPARE(count("SELECT COUNT(*) FROM result"), 0);
        QCOMPARE(count("SELECT COUNT(*) FROM cinta WHERE numsorteo<>0"), 0);
        requireFreeWindow();
        QVERIFY(button("btPrevio")->isEnabled());
        // After the failure the test expects both Previo and Siguiente to be enabled and Terminar
        // not.
        QVERIFY(button("btSiguiente")->isEnabled());
        QVERIFY(!button("btTerminar")->isEnabled());
    }
    void startOnFolderWithDraws()
    {
        // The folder holds three draws before the window starts.
        threeDrawsAndRestart();
        // The list is read at start: draw 1 is current before any move.
        QCOMPARE(m_w->currentDraw(), 1);
        while (m_w->page() < 4)
            QVERIFY(m_w->flow().next());
        QVERIFY(!page()->newDrawChosen());
        QVERIFY(page()->rbOpcionSorteo()->isEnabled());
        QVERIFY(page()->panelElegirSorteo()->isVisible());
        QVERIFY(page()->btBorrarSorteos()->isVisible());
        QStringList entries;
        for (QRadioButton *b : page()->drawEntries())
            entries << b->text();
        // The entry texts keep the page's own spacing, a double space after the dash and a
        // trailing space.
        QCOMPARE(entries, (QStringList{"SORTEO Nº 1 -  principal ", "SORTEO Nº 2 -  reservas ",
                                       "SORTEO Nº 3 -  reservas "}));
        QVERIFY(page()->drawEntries().first()->isChecked());
        QVERIFY(button("btSiguiente")->isEnabled());

        // The third draw: its results without the substitution buttons.
        page()->drawEntries().at(2)->click();
        QCOMPARE(m_w->currentDraw(), 3);
        QVERIFY(m_w->flow().next());
        PageResults *results = m_w->pageResults();
        QCOMPARE(results->heading(), QString("Resultados del sorteo nº 3 - reservas"));
        // isVisibleTo judges relative to the page, so the check holds even while the page itself
        // is hidden.
        QVERIFY(!results->btSustituirElector()->isVisibleTo(results));
        QVERIFY(!results->btRecuperarElector()->isVisibleTo(results));
        // The grid holds exactly the members of the chosen draw.
        QCOMPARE(results->members().rowCount(),
                 int(draw::CuentaMiembrosSorteo(m_store->db(), 3)));
        QVERIFY(results->btImprimirResultados()->isEnabled());

        // Back, the main draw: the buttons, the grid in key order, the position label.
        QVERIFY(m_w->flow().previous());
        QCOMPARE(m_w->currentDraw(), 1);
        QVERIFY(m_w->flow().next());
        QVERIFY(results->btSustituirElector()->isVisibleTo(results));
        QVERIFY(results->btRecuperarElector()->isVisibleTo(results));
        QVERIFY(results->lbCargo()->text().startsWith("DT: "));
        QVERIFY(results->lbCargo()->text().endsWith("    PRESIDENTE/A"));
        // The grid row of the first V/S row with ORPV 2 and ORTS 1; selecting it rewrites the
        // position label.
        const int row = gridRow(mainRow("V", "S", 2, 1));
        results->grid()->setCurrentIndex(results->grid()->model()->index(row, 0));
        QVERIFY(results->lbCargo()->text().endsWith("    2º VOCAL 1º SUPLENTE"));
    }

    void resultColours()
    {
        threeDrawsAndRestart();
        // Only the V/T rows with ORPV 1 get a substitution date, so v differs from p in the name
        // columns.
        m_store->exec("UPDATE result SET FSUSTITUCION='2027-05-02' WHERE numsorteo=1 AND pv='V' "
                      "AND ts='T' AND orpv=1");
        while (m_w->page() < 5)
            QVERIFY(m_w->flow().next());
        PageResults *results = m_w->pageResults();
        const QAbstractItemModel *model = results->grid()->model();
        const QList<GridColumn> columns = results->members().columns();
        // p, v and s are the first principal rows of three position kinds, located through their
        // rowids.
        const int p = gridRow(mainRow("P", "T", 1, 1));
        const int v = gridRow(mainRow("V", "T", 1, 1));
        const int s = gridRow(mainRow("V", "S", 1, 1));
        QCOMPARE(style(model, p, "PV", columns).background, 0xff0000);
        QCOMPARE(style(model, p, "PV", columns).foreground, 0xffffff);
        QCOMPARE(style(model, v, "PV", columns).background, 0x008000);
        QCOMPARE(style(model, p, "TS", columns).background, 0xffff00);
        QCOMPARE(style(model, s, "TS", columns).background, 0x00ffff);
        QVERIFY(style(model, s, "TS", columns).bold);
        QCOMPARE(style(model, p, "NUMSORTEO", columns).foreground, 0xff0000);
        QCOMPARE(style(model, v, "APELLIDO1", columns).background, 0x00ff00);
        // The last column has no style at all, unlike a style whose background is -1.
        QVERIFY(!model->index(p, columns.size() - 1).data(views::StyleRole).isValid());
        QCOMPARE(style(model, p, "APELLIDO1", columns).background, -1);
        QCOMPARE(model->index(v, 0).data(Qt::BackgroundRole), QVariant());
        // For column 9, Qt::BackgroundRole carries the same lime colour that StyleRole gives the
        // dated row's names; column 0 carries none.
        QCOMPARE(model->index(v, 9).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Nº\nSORTEO"));
        // The frozen part shows column 8 and hides column 9.
        QCOMPARE(results->grid()->frozenPart()->isColumnHidden(8), false);
        QCOMPARE(results->grid()->frozenPart()->isColumnHidden(9), true);
    }

    void substitutionWindow()
    {
        threeDrawsAndRestart();
        while (m_w->page() < 5)
            QVERIFY(m_w->flow().next());
        PageResults *results = m_w->pageResults();
        // The draw 1 row whose member is to be moved; mainRow returns the same rowid as in
        // startOnFolderWithDraws.
        const qint64 main = mainRow("V", "S", 2, 1);
        results->grid()->setCurrentIndex(results->grid()->model()->index(gridRow(main), 0));
        const QString cargo = results->lbCargo()->text();
        {
            // The window stands on the proposed member of draw 2, its names on lime.
            TVSustituciones w(*m_store, m_ui, main, cargo, QDate(2027, 5, 3), m_w.get());
            QCOMPARE(w.windowTitle(), QString(" Trasladar elector"));
            QVERIFY(w.proposedRow() >= 0);
            QCOMPARE(w.currentRow(), w.proposedRow());
            const BigTableModel &m = w.model();
            QCOMPARE(m.fieldValue(w.proposedRow(), "NUMSORTEO").toInt(), 2);
            QCOMPARE(m.fieldValue(w.proposedRow(), "ORPV").toInt(), 2);
            QCOMPARE(m.fieldValue(w.proposedRow(), "TS").toString(), QString("S"));
            const QList<GridColumn> columns = m.columns();
            for (const char *f : {"APELLIDO1", "APELLIDO2", "NOMBRE"}) {
                QCOMPARE(style(w.grid()->model(), w.proposedRow(), f, columns).background,
                         0x00ff00);
                // Row 0 is lime only when it is the proposed row itself.
                QCOMPARE(style(w.grid()->model(), 0, f, columns).background,
                         w.proposedRow() == 0 ? 0x00ff00 : -1);
            }
            QCOMPARE(columns.size(), 38);
        }
        // Through the button: Yes moves the member; the page shows him with the date.
        const qint64 original = count(QString("SELECT ORDENCARGA FROM result WHERE rowid=%1").arg(main));
        // The expected replacement is the first draw 2 V/S row with ORPV 2 and ORTS 1.
        const qint64 proposed =
            count("SELECT ORDENCARGA FROM result WHERE numsorteo=2 AND pv='V' AND ts='S' AND "
                  "orpv=2 AND orts=1 ORDER BY distrito,seccion,mesa LIMIT 1");
        m_ui.answers = {true};
        // The dialog is modal and blocks inside click(), so its button press is queued to run from
        // the dialog's own event loop.
        QTimer::singleShot(0, this, [] {
            auto *w = qobject_cast<TVSustituciones *>(QApplication::activeModalWidget());
            QVERIFY(w);
            w->actionButton()->click();
        });
        // The queued yes answers the confirmation raised after the dialog's button.
        results->btSustituirElector()->click();
        QCOMPARE(m_ui.messages.last().title, QString("Trasladar elector"));
        QVERIFY(m_ui.messages.last().text.contains("perteneciente al " + cargo + "\npor: \n"));
        // The draw 1 row now holds the replacement's ORDENCARGA.
        QCOMPARE(count(QString("SELECT ORDENCARGA FROM result WHERE rowid=%1").arg(main)),
                 proposed);
        const int row = gridRow(main);
        QCOMPARE(results->grid()->currentIndex().row(), row);
        QCOMPARE(style(results->grid()->model(), row, "APELLIDO1", results->members().columns())
                     .background,
                 0x00ff00);
        // The test expects two kept copies in resultbck after one move.
        QCOMPARE(count("SELECT COUNT(*) FROM resultbck"), 2);
        // No override cursor may be left once the move ends.
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        // The recovery window, after its warning, lists the kept copies of who is in no draw:
        // the original member of draw 1; recovering him puts him back without a date.
        m_ui.clear();
        m_ui.answers = {true};
        // The recovery dialog is driven the same way, from inside its modal loop.
        QTimer::singleShot(0, this, [] {
            auto *w = qobject_cast<MemberChoiceDialog *>(QApplication::activeModalWidget());
            QVERIFY(w);
            QCOMPARE(w->windowTitle(), QString(" Recuperar electores en su estado original"));
            // One row: the member of draw 1 who left with the move.
            QCOMPARE(w->model().rowCount(), 1);
            QCOMPARE(w->model().fieldValue(w->currentRow(), "NUMSORTEO").toInt(), 1);
            w->actionButton()->click();
        });
        results->btRecuperarElector()->click();
        QCOMPARE(m_ui.messages.first().kind, QString("warn"));
        QVERIFY(m_ui.messages.first().text.startsWith("ATENCION:\n\nESTA OPCION SOLO DEBE"));
        QCOMPARE(m_ui.messages.last().title, QString("Recuperar elector"));
        // Recovery puts the original ORDENCARGA back and clears FSUSTITUCION.
        QCOMPARE(count(QString("SELECT ORDENCARGA FROM result WHERE rowid=%1").arg(main)),
                 original);
        QCOMPARE(count(QString("SELECT COUNT(*) FROM result WHERE rowid=%1 AND FSUSTITUCION IS "
                               "NULL")
                           .arg(main)),
                 1);
    }

    void deleteAllDraws()
    {
        threeDrawsAndRestart();
        while (m_w->page() < 4)
            QVERIFY(m_w->flow().next());
        // Yes then no: the second question cancels, so two messages appear and all three draws
        // survive.
        m_ui.answers = {true, false};
        page()->btBorrarSorteos()->click();
        QCOMPARE(m_ui.messages.size(), 2);
        QCOMPARE(draw::DrawsMade(m_store->db()).size(), 3);
        QCOMPARE(m_w->currentDraw(), 1);
        // Yes to both questions deletes the draws.
        m_ui.answers = {true, true};
        page()->btBorrarSorteos()->click();
        QCOMPARE(count("SELECT COUNT(*) FROM result"), 0);
        // With no draws left, currentDraw drops to 0 and the page forces the new-draw option.
        QCOMPARE(m_w->currentDraw(), 0);
        QVERIFY(page()->newDrawChosen());
        QVERIFY(!page()->rbOpcionSorteo()->isEnabled());
        QVERIFY(page()->panelNuevoSorteo()->isVisible());
        QVERIFY(!page()->btBorrarSorteos()->isVisible());
        // Forward with a new draw chosen and none made is refused.
        m_ui.clear();
        // The move is refused with a single "Sorteo" message.
        QVERIFY(!m_w->flow().next());
        QCOMPARE(m_ui.messages.size(), 1);
        QCOMPARE(m_ui.messages[0].title, QString("Sorteo"));
    }

    void incidentsPageReadsInc()
    {
        // Incidents left by an earlier run are shown when the page is shown, as lines.
        m_store->exec("INSERT INTO inc (ID,INC) VALUES (1,'SORTEO Nº 1 - PRINCIPAL DISTRITO 01 "
                      "SECCION 001 MESA A:' || char(13,10) || 'No existen' || char(13,10) || "
                      "'3 plazas de VOCAL')");
        // The page reads inc when it is shown; the CRLFs become lines, with a trailing newline.
        m_w->flow().showPage(6);
        QCOMPARE(m_w->pageIncidents()->memoInc()->toPlainText(),
                 QString("SORTEO Nº 1 - PRINCIPAL DISTRITO 01 SECCION 001 MESA A:\nNo existen\n"
                         "3 plazas de VOCAL\n"));
        // A non-empty inc also gives the invalid-draw label.
        QCOMPARE(m_w->pageIncidents()->lbInc1()->text(),
                 QString("EL SORTEO NO TIENE VALIDEZ. Se han producido incidencias.\n"
                         "¡¡ Corrija las incidencias y repita el Sorteo. !!"));
    }
};

// QTEST_MAIN creates the QApplication the widgets need. The moc include is required because
// Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestDrawPage)
#include "test_draw_page.moc"
