// The census page driven offscreen: a generated census loaded through the page, the grid and
// its detail tabs, exclusion marks, the search window, and the view reset by the assistant.
#include "shell/StartUp.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "support/GeneratedCensus.h"
#include "ui/widgets/BigGrid.h"
#include "ui/census/PageCensus.h"
#include "ui/stations/PageGeneralData.h"
#include "ui/stations/PageStations.h"
#include "ui/census/TVBusperso.h"
#include "ui/lists/TVBusperso1.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/PathField.h"
#include "ui/shell/GuiInteraction.h"
#include "census/CensusTexts.h"
#include "ui/shell/TVMain.h"
#include "views/BigTableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// The slots run in declaration order and share one window, store and interaction, so each test
// starts from what the earlier ones left. For example, excludeAndMark finds the census that
// loadThroughThePage loaded, and searchAndReset later sets every exclusion flag back to N.
class TestCensusPage : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Declared before m_w, so it is destroyed after the window, which was given a reference to it.
    // cleanupTestCase also destroys the window explicitly first.
    std::unique_ptr<Store> m_store;
    // The same scripted interaction is shared by every window made here. A test sets `answers`
    // before an action that asks, one entry per question in order, and reads `messages`
    // afterwards. Before a step whose messages are counted or indexed from 0, the test calls
    // clear().
    FakeInteraction m_ui;
    std::unique_ptr<TVMain> m_w;

    // Always reached through the current window, so it follows whatever m_w holds.
    PageCensus *page() { return m_w->pageCensus(); }
    // Reads by field name through the page's model, not by grid column. The value therefore
    // follows the model's current rows: after a search, row 0 is the first voter found, not the
    // first voter of the census.
    QString cell(int row, const char *field)
    {
        BigTableModel &m = page()->census();
        return m.fieldValue(row, field).toString();
    }

private Q_SLOTS:
    // Builds a fresh program folder and a generated census of 3000 voters. Their stations make up
    // the 8 rows the station page shows after the load. The window is then opened on it and walked
    // to the census page.
    void initTestCase()
    {
        const QString folder = m_dir.path() + "/prog";
        store::InstallProgramFolder(folder);
        QVERIFY(GenerateCensus(m_dir.filePath("cer.txt"), m_dir.filePath("cere.txt"), 3000, 8, 4));
        m_store = shell::OpenProgramStore(folder);
        m_w = std::make_unique<TVMain>(*m_store, m_ui);
        // Any URL the window opens is reported as opened while nothing actually happens.
        m_w->setUrlOpener([](const QUrl &) { return true; });
        m_w->show();
        // Walk to the census page: page 1 needs its general data.
        m_store->exec("UPDATE miembros SET FECHAELECTORAL='2027-05-23', FECHASORTEO='2027-04-29',"
                      " HORASORTEO='10:00', JUNTADE='Sevilla', TIPOELECCIONES='Locales'");
        // The general data went straight into the table, so the page rereads it before the step
        // below checks it.
        m_w->pageGeneralData()->refresh();
        // Two No answers, used in order by whatever questions the two steps ask.
        m_ui.answers = {false, false};
        QVERIFY(m_w->flow().next());
        QVERIFY(m_w->flow().next());
        // Page 2 is the census page that every later test works on.
        QCOMPARE(m_w->page(), 2);
    }
    void cleanupTestCase()
    {
        // Logged out before closing, the same order startsOnTheFirstVoter uses for its own window.
        m_w->setLoggedIn(false);
        m_w->close();
        m_w.reset();
    }

    void loadThroughThePage()
    {
        // Watches every signal the model emits during the load, for consistency, and reports any
        // breach as a QtTest failure.
        QAbstractItemModelTester tester(&page()->census(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Nothing can be loaded or searched until a CER file is named.
        QVERIFY(!page()->btIniciarCarga()->isEnabled());
        QVERIFY(!page()->btBuscar()->isEnabled());
        page()->cFiCer()->setText(m_dir.filePath("cer.txt"));
        // The CER file alone enables the load; the CERE file is optional and switched on by the
        // check box.
        QVERIFY(page()->btIniciarCarga()->isEnabled());
        page()->ckCargarCere()->setChecked(true);
        page()->cFiCere()->setText(m_dir.filePath("cere.txt"));
        m_ui.clear();
        // One Yes answers the load's confirmation. The click runs the whole load before it
        // returns, so the final message is already recorded when it is checked.
        m_ui.answers = {true};
        QTest::mouseClick(page()->btIniciarCarga(), Qt::LeftButton);
        QCOMPARE(m_ui.messages.last().text,
                 QString("EL PROCESO DE CARGA DE FICHEROS DEL SORTEO HA FINALIZADO"));
        QCOMPARE(page()->lbRegsCenso()->text(), QString("Regs: 3000"));
        // Everything the load disabled is back.
        for (QWidget *w : std::initializer_list<QWidget *>{
                 page()->btIniciarCarga(), page()->btBuscar(), page()->grid(), page()->tabs(),
                 m_w->findChild<QPushButton *>("btSiguiente")})
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        // A load that left grid updates off would leave the grid unpainted even though its widgets
        // are enabled again.
        QVERIFY(page()->grid()->updatesEnabled());
        // The station page shows the rebuilt table.
        QCOMPARE(m_w->pageStations()->model().rowCount(), 8);
        // The grid starts on the first row; the detail tabs follow it.
        QCOMPARE(page()->grid()->currentIndex().row(), 0);
        // The detail tabs show row 0's own value, read from the model.
        QCOMPARE(page()->detailText("APELLIDO1"), cell(0, "APELLIDO1"));
        // Computed fields are filled in the detail as well, not only stored ones.
        QVERIFY(!page()->detailText("CALC_SEXO").isEmpty());
        // The centre of the cell at row 2, column 5. The click makes row 2 current and the double
        // click opens detail tab 1 on that voter.
        const QPoint at =
            page()->grid()->visualRect(page()->grid()->model()->index(2, 5)).center();
        QTest::mouseClick(page()->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(page()->grid()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(page()->tabs()->currentIndex(), 1);
        QCOMPARE(page()->detailText("NOMBRE"), cell(2, "NOMBRE"));
    }

    // Row 1 starts included, so its button reads "-". A confirmed click excludes the voter, and
    // the button turns to "+" with the readmission tooltip. The voter stays excluded for the later
    // tests.
    void excludeAndMark()
    {
        QToolButton *b = page()->btIncExclElector();
        page()->grid()->setCurrentIndex(page()->grid()->model()->index(1, 0));
        QCOMPARE(b->text(), QString("-"));
        QVERIFY(b->isEnabled());
        m_ui.clear();
        m_ui.answers = {true};
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(b->text(), QString("+"));
        QCOMPARE(b->toolTip(), QString("Incluir elector en el sorteo"));
        // Styling is read from the model the grid paints, at column numbers taken from the census
        // model. This relies on the two models sharing their column order.
        QAbstractItemModel *shown = page()->grid()->model();
        const int ap1 = page()->census().columnOf("APELLIDO1");
        const int dni = page()->census().columnOf("IDENTIFICADOR");
        // The mark is yellow with strike-out. It appears only on the excluded row's APELLIDO1
        // cell: the same row's IDENTIFICADOR and row 0's APELLIDO1 show no background.
        QCOMPARE(shown->index(1, ap1).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(Qt::yellow));
        QVERIFY(shown->index(1, ap1).data(Qt::FontRole).value<QFont>().strikeOut());
        QVERIFY(!shown->index(1, dni).data(Qt::BackgroundRole).isValid());
        QVERIFY(!shown->index(0, ap1).data(Qt::BackgroundRole).isValid());
    }

    // A second window over the same store reads the census already loaded. It shows 3000 records
    // and a current row without any load, both when built and after being walked to the census
    // page like m_w.
    void startsOnTheFirstVoter()
    {
        // A window opened on a loaded census shows the first voter and its exclusion button.
        TVMain other(*m_store, m_ui);
        PageCensus *p = other.pageCensus();
        QCOMPARE(p->grid()->currentIndex().row(), 0);
        QVERIFY(p->btIncExclElector()->isEnabled());
        QCOMPARE(p->lbRegsCenso()->text(), QString("Regs: 3000"));
        m_ui.answers = {false, false};
        QVERIFY(other.flow().next());
        QVERIFY(other.flow().next());
        QCOMPARE(other.page(), 2);
        QVERIFY(p->btIncExclElector()->isEnabled());
        // Logged out before the window goes out of scope and is destroyed.
        other.setLoggedIn(false);
    }

    void searchAndReset()
    {
        const QString surname = cell(5, "APELLIDO1");
        // The callback runs while the search window is up. An Accepted result means the window
        // closed after finding voters.
        page()->openSearch([&](TVBusperso &s) {
            QCOMPARE(s.tabs()->currentIndex(), 0);
            s.cApellido1()->setText(surname.left(3).toLower());
            QTest::mouseClick(s.findChild<QPushButton *>("btProcesar"), Qt::LeftButton);
            QCOMPARE(s.result(), int(QDialog::Accepted));
        });
        const int found = page()->census().rowCount();
        // A three-letter prefix finds some voters but not all 3000.
        QVERIFY(found > 0 && found < 3000);
        QCOMPARE(page()->lbRegsCenso()->text(), "Regs: " + QString::number(found));
        for (int r = 0; r < found; ++r)
            QVERIFY(cell(r, "APELLIDO1").startsWith(surname.left(3)));
        // Nothing found: the window stays open with the warning.
        page()->openSearch([&](TVBusperso &s) {
            // The whole table is put back in view and every exclusion flag is set to N, so the
            // search on tab 5 finds nobody. The window stays open (Rejected) with one message, and
            // the count drops to 0.
            s.tabs()->setCurrentIndex(5);
            page()->census().setStatement({"cinta"});
            m_store->exec("UPDATE cinta SET EXCLUIRSORTEO='N'");
            m_ui.clear();
            QTest::mouseClick(s.findChild<QPushButton *>("btProcesar"), Qt::LeftButton);
            QCOMPARE(s.result(), int(QDialog::Rejected));
            QCOMPARE(m_ui.messages.size(), 1);
            QCOMPARE(page()->lbRegsCenso()->text(), QString("Regs: 0"));
        });
        // "Ver todos" shows every voter again.
        QVERIFY(page()->btVerTodos()->isEnabled());
        QTest::mouseClick(page()->btVerTodos(), Qt::LeftButton);
        QCOMPARE(page()->lbRegsCenso()->text(), QString("Regs: 3000"));
        QVERIFY(!page()->btVerTodos()->isEnabled());
        // Narrows the view directly, without the search window, and updates the label. The step
        // forward and back must then bring back all 3000 voters, not keep this filter.
        page()->census().setStatement({"cinta", {"ordencarga < 10"}});
        page()->refreshCount(0);
        // Leaving the page forward and coming back shows every voter again.
        m_ui.answers = {false};
        QVERIFY(m_w->flow().next());
        QVERIFY(m_w->flow().previous());
        QCOMPARE(page()->census().rowCount(), 3000);
        QCOMPARE(page()->lbRegsCenso()->text(), QString("Regs: 3000"));
    }

    // The file fields are read-only and look it; "..." and a click on the field open a chooser
    // titled by the file it chooses.
    void fileChoosersSayWhatTheyChoose()
    {
        // Titles in the order the choosers opened: first the two fields, then the two "..."
        // buttons.
        QStringList titles;
        // A chooser opened from a click is modal and runs its own event loop. The timer fires
        // inside that loop every 5 ms, records the title of any visible file dialog and rejects
        // it, so each click returns.
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                    titles << d->windowTitle();
                    d->reject();
                }
        });
        watch.start();
        const QString cer = "Elegir el fichero CER del censo";
        const QString cere = "Elegir el fichero CERE del censo";
        QStringList expected;
        for (QLineEdit *field : {page()->cFiCer(), page()->cFiCere()}) {
            QVERIFY(field->isReadOnly());
            QVERIFY(qobject_cast<PathField *>(field));
            // Base equal to Window makes the field's background match the window, the look of a
            // read-only field.
            QCOMPARE(field->palette().color(QPalette::Base),
                     field->palette().color(QPalette::Window));
            QTest::mouseClick(field, Qt::LeftButton);
            expected << (field == page()->cFiCer() ? cer : cere);
        }
        QList<QToolButton *> browse;
        // The "..." buttons are found by their text. The expected order, CER then CERE, is the
        // order findChildren returns them.
        for (QToolButton *b : page()->findChildren<QToolButton *>())
            if (b->text() == "...")
                browse << b;
        QCOMPARE(browse.size(), 2);
        for (QToolButton *b : browse)
            QTest::mouseClick(b, Qt::LeftButton);
        watch.stop();
        // Each field and each button opened exactly one chooser, titled with its own file.
        QCOMPARE(titles, (expected + QStringList{cer, cere}));
    }

    // Both search windows take their birth dates as the general data page does: typed over
    // whole, "a" going with "desde" until it has a date of its own, a wrong date refused.
    void birthDatesTypedOver()
    {
        // Both search windows are built on the page's census model. The list window is checked
        // through its TVBusperso base, so the same steps run on each.
        TVBusperso census(page()->census(), m_ui, m_w.get());
        TVBusperso1 list(page()->census(), m_ui, m_w.get());
        for (TVBusperso *s : {&census, static_cast<TVBusperso *>(&list)}) {
            s->show();
            // The window is made active so focus and typed keys land in its fields.
            QApplication::setActiveWindow(s);
            QVERIFY(QTest::qWaitForWindowActive(s));
            // Tab 2 holds the two birth-date fields, both starting on today.
            s->tabs()->setCurrentIndex(2);
            DateField *from = s->findChild<DateField *>("cFecha1");
            DateField *to = s->findChild<DateField *>("cFecha2");
            QVERIFY(from && to);
            QCOMPARE(from->date(), QDate::currentDate());
            QCOMPARE(to->date(), QDate::currentDate());
            auto typeOver = [](DateField *d, const QString &text) {
                d->setFocus();
                d->selectAll();
                QTest::keyClicks(d, text);
                QTest::keyClick(d, Qt::Key_Return); // Enter moves on and reads the date
            };
            typeOver(from, "27/01/1930");
            // A date typed into "desde" also fills "hasta" while "hasta" has none of its own, and
            // Enter moves focus there.
            QCOMPARE(from->date(), QDate(1930, 1, 27));
            QCOMPARE(to->date(), QDate(1930, 1, 27));
            QVERIFY(to->hasFocus());
            typeOver(to, "31/12/1935");
            // Once "hasta" has its own date, a later "desde" no longer changes it: the input keeps
            // 1931-02-02 to 1935-12-31.
            typeOver(from, "02/02/1931");
            QCOMPARE(s->input().from, QDate(1931, 2, 2));
            QCOMPARE(s->input().to, QDate(1935, 12, 31));
            m_ui.clear();
            // 31/02 is not a date. The result is one warning, the refused text left in the field,
            // and the field's date still the last accepted one.
            typeOver(from, "31/02/1931");
            QCOMPARE(m_ui.messages.size(), 1);
            QCOMPARE(m_ui.messages[0].kind, QString("warn"));
            QVERIFY(from->holdsRefusedText());
            QCOMPARE(from->date(), QDate(1931, 2, 2));
            s->close();
        }
        // Cleared so the next test starts with no messages from this one.
        m_ui.clear();
    }

    // A search that finds nobody says so in a box standing on the search window (which stays
    // on top of the main window), not behind it; a question from there too. Enter on
    // "Procesar" runs the search.
    void messageStandsOnTheSearchWindow()
    {
        // Real message boxes this time, built with the main window as their given parent.
        GuiInteraction gui(m_w.get());
        TVBusperso search(page()->census(), gui, m_w.get());
        search.show();
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        QList<QPair<QWidget *, QString>> boxes;
        QTimer watch;
        watch.setInterval(5);
        // The box is modal, so the timer fires inside its event loop. It records the box's parent
        // and text, then closes the box so the call returns.
        connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                    boxes.append({box->parentWidget(), box->text()});
                    box->done(0);
                }
        });
        watch.start();
        // A surname that no generated voter starts with.
        search.cApellido1()->setText("ZZZZZZZZ");
        // Enter on the focused "Procesar" presses it.
        auto *procesar = search.findChild<QPushButton *>("btProcesar");
        procesar->setFocus();
        QTest::keyClick(procesar, Qt::Key_Return);
        // The question is asked through an interaction made for the main window, yet its box is
        // parented to the active search window too.
        gui.ask("Pregunta", "¿Sigue?");
        watch.stop();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[0].first, &search);
        QCOMPARE(boxes[0].second, census::text::NobodyFound());
        QCOMPARE(boxes[1].first, &search);
        search.close();
        // Puts the page's view back to the whole census after this search.
        page()->resetView();
    }

    // A load over a census on screen: while it works the view holds rows being replaced, so
    // nothing that writes to a table can be used, on this page or another.
    void reloadLocksEveryWritingControl()
    {
        // Still on the census page. Row 3 is made current so the exclusion button is enabled
        // before the load starts.
        QCOMPARE(m_w->flow().page(), 2);
        page()->grid()->setCurrentIndex(page()->grid()->model()->index(3, 0));
        QVERIFY(page()->btIncExclElector()->isEnabled());
        // Writing controls from this page and from other pages, found by object name anywhere in
        // the main window.
        const QList<QWidget *> writers{page()->btIncExclElector(),
                                       page()->btIniciarCarga(),
                                       m_w->findChild<QPushButton *>("btImprimir"),
                                       m_w->findChild<QPushButton *>("btGuardarCambios"),
                                       m_w->findChild<QPushButton *>("btAnadir"),
                                       m_w->findChild<QPushButton *>("btBorrar"),
                                       m_w->findChild<QPushButton *>("btSiguiente")};
        QStringList usableDuringLoad;
        bool looked = false;
        // Runs at the load's first paint of its progress.
        QTimer::singleShot(0, this, [&] {
            // Set only if the timer fires while the click is still running. Checking it right
            // after the click shows the load processed events, and that the state was sampled
            // mid-load.
            looked = true;
            for (QWidget *w : writers)
                if (w->isEnabled())
                    usableDuringLoad << w->objectName();
        });
        m_ui.clear();
        // One Yes for the load's confirmation. The files are the ones named in loadThroughThePage.
        m_ui.answers = {true};
        QTest::mouseClick(page()->btIniciarCarga(), Qt::LeftButton);
        QVERIFY(looked);
        QCOMPARE(usableDuringLoad, QStringList());
        // After the reload the full census is back and every writing control is usable again.
        QCOMPARE(page()->lbRegsCenso()->text(), QString("Regs: 3000"));
        for (QWidget *w : writers)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    }
};

// A full QApplication is needed because the tests build and click widgets.
QTEST_MAIN(TestCensusPage)
#include "test_census_page.moc"
