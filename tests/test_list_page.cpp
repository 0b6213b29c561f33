// The list page driven offscreen in list mode: entering the mode, a load through the page,
// sorting by a click on a title with its bold title, the search window and the count label,
// the detail tab, and the view kept across a return to draw mode.
#include "shell/StartUp.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "ui/lists/PageList.h"
#include "ui/lists/TVBusperso1.h"
#include "ui/shell/TVMain.h"
#include "lists/ListView.h"
#include "ui/widgets/BigGrid.h"
#include "ui/widgets/DateField.h"
#include "util/Cp1252.h"
#include "views/BigTableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A list line with the given surname, given name, province and birth date (ddmmyyyy).
QByteArray listLine(const char *surname, const char *name, const char *province,
                    const char *date, int order)
{
    // The line starts as 561 blanks, and put writes each field at its 1-based position, so
    // position 1 is byte 0.
    QByteArray l(561, ' ');
    auto put = [&l](int pos, const QByteArray &text) { l.replace(pos - 1, text.size(), text); };
    put(1, province);
    put(3, "091");
    put(172, "01");
    put(174, "001A");
    // The order number makes each line unique: it fills position 379, the numbers at 404 and 513,
    // and the four-digit value at 558, for example 2 gives "0002".
    put(379, QByteArray::number(order));
    put(404, QByteArray::number(41000000000LL + order));
    put(415, name);
    put(441, surname);
    put(472, "RUIZ");
    put(497, "1");
    // The date argument comes as ddmmyyyy and is stored as yyyymmdd, so "05041980" is written as
    // "19800405".
    put(503, QByteArray(date).mid(4, 4) + QByteArray(date).mid(2, 2) + QByteArray(date).left(2));
    put(511, "1");
    put(513, QByteArray::number(10000000 + order));
    put(521, "Z");
    put(542, "30");
    put(555, "01");
    put(557, "A");
    put(558, QByteArray::number(order).rightJustified(4, '0'));
    return l;
}

} // namespace

// QtTest runs the private slots in declaration order against one window and one store, so each
// test starts from the list, statement and sort left by the test before it.
class TestListPage : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<Store> m_store;
    // Records each message the page shows and answers its yes/no questions from the queued
    // answers.
    FakeInteraction m_ui;
    std::unique_ptr<TVMain> m_w;

    PageList *page() { return m_w->pageList(); }
    // Reads a field for every row in the list's current order, which is what the sort and search
    // checks compare.
    QStringList column(const char *field)
    {
        QStringList out;
        for (int r = 0; r < page()->list().rowCount(); ++r)
            out << page()->list().fieldValue(r, field).toString();
        return out;
    }
    void clickTitle(const char *field)
    {
        const int c = page()->list().columnOf(field);
        QVERIFY(c >= 0);
        // The first five titles lie on the fixed part of the grid.
        QHeaderView *h = c < 5 ? page()->grid()->frozenPart()->horizontalHeader()
                               : page()->grid()->horizontalHeader();
        // Scrolls the column into view first, so that the section's viewport position is on
        // screen. The click lands 5 pixels inside the section's left edge, halfway down the
        // header.
        static_cast<QTableView *>(page()->grid())->scrollTo(page()->grid()->model()->index(0, c));
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + 5, h->height() / 2));
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString folder = m_dir.path() + "/prog";
        store::InstallProgramFolder(folder);
        QFile f(m_dir.filePath("lista.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Four voters are written with CRLF ends: two GARCIA, and provinces 41, 28, 08 and 41. The
        // file is only named here and is loaded later through the page.
        f.write(listLine("GARCIA", "ZOE", "41", "05041980", 1) + "\r\n");
        f.write(listLine("LOPEZ", "ANA", "28", "01011970", 2) + "\r\n");
        f.write(listLine("GARCIA", "BEA", "08", "02021990", 3) + "\r\n");
        f.write(listLine("MARTIN", "EVA", "41", "03031960", 4) + "\r\n");
        f.close();
        // The store is opened only after the program folder is installed at the same path.
        m_store = shell::OpenProgramStore(folder);
        m_w = std::make_unique<TVMain>(*m_store, m_ui);
        // The window is shown so that visibility checks and simulated mouse clicks on its widgets
        // work.
        m_w->show();
    }
    void cleanupTestCase()
    {
        m_w->setLoggedIn(false);
        m_w->close();
        m_w.reset();
    }

    void enteringListMode()
    {
        // The tester watches the list model for as long as this test runs, reporting bad model
        // signals as test failures.
        QAbstractItemModelTester tester(&page()->list(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Tab 1 is selected before entering list mode, so the check that the current tab is 0
        // proves that entering the mode resets it.
        page()->tabs()->setCurrentIndex(1);
        m_w->btListaElectoresClick();
        QCOMPARE(m_w->mode(), TVMain::Mode::List);
        QVERIFY(page()->isVisible());
        QCOMPARE(m_w->counterText(), QString("Página 1/1"));
        QVERIFY(m_w->counterVisible());
        QVERIFY(!m_w->findChild<QPushButton *>("btSiguiente")->isVisible());
        QCOMPARE(page()->tabs()->currentIndex(), 0);
        // Nothing is loaded yet, so the count reads 0 of 0 and both search and load are disabled.
        QCOMPARE(page()->lbRegsListaE()->text(), QString("Regs: 0 / 0"));
        QVERIFY(!page()->btBuscarListaE()->isEnabled());
        QVERIFY(!page()->btCargaListaE()->isEnabled());
        // The sort column starts as the district: its title is the bold one.
        QCOMPARE(m_w->listSortColumn(), QString("DISTRITO"));
        QCOMPARE(page()->grid()->markedTitle(), 0);
        // Sorting an empty list changes neither the order nor the bold title.
        const QStringList order = page()->statement().order;
        clickTitle("NOMBRE");
        QCOMPARE(page()->statement().order, order);
        QCOMPARE(page()->grid()->markedTitle(), 0);
        QCOMPARE(m_w->listSortColumn(), QString("DISTRITO"));
    }

    void choosingAFileAsksAtOnce()
    {
        // No: nothing loaded, the name stays shown.
        m_ui.clear();
        m_ui.answers = {false};
        // Setting the file name alone asks the question. With the answer no, the table stays empty
        // but the name and the enabled load button remain for a later try.
        page()->cFiListas()->setText(m_dir.filePath("lista.txt"));
        QCOMPARE(m_ui.texts(), QStringList{"¿ Desea cargar el fichero de EXPOSICION LISTAS ?"});
        QCOMPARE(m_store->count("cinta1"), 0);
        QCOMPARE(page()->cFiListas()->text(), m_dir.filePath("lista.txt"));
        QVERIFY(page()->btCargaListaE()->isEnabled());
        // "Cargar" and Yes: the list is loaded and the page back to idle.
        m_ui.clear();
        m_ui.answers = {true};
        // The click asks the question again, and the queued yes loads all four lines.
        QTest::mouseClick(page()->btCargaListaE(), Qt::LeftButton);
        QCOMPARE(m_ui.texts().last(), QString("EL PROCESO DE CARGA HA FINALIZADO"));
        QCOMPARE(page()->list().rowCount(), 4);
        QCOMPARE(page()->lbRegsListaE()->text(), QString("Regs: 4 / 4"));
        QVERIFY(page()->btBuscarListaE()->isEnabled());
        QVERIFY(page()->grid()->isEnabled());
        QVERIFY(!m_w->working());
    }

    void sortByTitle()
    {
        // The computed province title sorts on the stored province code. Only the marked title is
        // bold, so the plain PROVINCIA title next to it must not be.
        clickTitle("CALC_PROVINCIA");
        QCOMPARE(page()->statement().order, QStringList{"provincia"});
        QCOMPARE(m_w->listSortColumn(), QString("CALC_PROVINCIA"));
        QCOMPARE(page()->grid()->markedTitle(), page()->list().columnOf("CALC_PROVINCIA"));
        const QAbstractItemModel *shown = page()->grid()->model();
        const int plain = page()->list().columnOf("PROVINCIA");
        QVERIFY(!shown->headerData(plain, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QVERIFY(shown->headerData(page()->grid()->markedTitle(), Qt::Horizontal, Qt::FontRole)
                    .value<QFont>()
                    .bold());
        // The codes 08, 28, 41 and 41 are in ascending order, and the two 41s give the same
        // strings whichever comes first.
        QCOMPARE(column("PROVINCIA"), (QStringList{"08", "28", "41", "41"}));
        // Sorting by district marks column 0 again, which the next test's search starts from.
        clickTitle("DISTRITO");
        QCOMPARE(page()->grid()->markedTitle(), 0);
    }

    void searchThenSortThenDetail()
    {
        m_ui.clear();
        page()->openSearch([](TVBusperso1 &s) {
            QCOMPARE(s.tabs()->count(), 5);
            QCOMPARE(s.windowTitle(),
                     QString("Búsqueda de Electores en el fichero de exposicón de listas"));
            // The field turns typed lowercase into uppercase, and the search then finds the two
            // GARCIA lines, BEA and ZOE, out of four.
            QTest::keyClicks(s.cApellido1(), "garcia");
            QCOMPARE(s.cApellido1()->text(), QString("GARCIA"));
            s.btProcesarClick();
            QCOMPARE(s.result(), int(QDialog::Accepted));
        });
        QCOMPARE(page()->lbRegsListaE()->text(), QString("Regs: 2 / 4"));
        QCOMPARE(column("NOMBRE"), (QStringList{"BEA", "ZOE"}));
        // Sorting on birth date puts ZOE (1980) before BEA (1990), and the search conditions stay
        // in force.
        clickTitle("FENACI");
        QCOMPARE(column("NOMBRE"), (QStringList{"ZOE", "BEA"}));
        // A double click on a row shows its detail.
        const QModelIndex name = page()->grid()->model()->index(1, 6);
        static_cast<QTableView *>(page()->grid())->scrollTo(name);
        const QPoint at = page()->grid()->visualRect(name).center();
        // A single click comes before the double click so the row is current when the double click
        // opens the detail tab.
        QTest::mouseClick(page()->grid()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(page()->grid()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(page()->tabs()->currentIndex(), 1);
        QCOMPARE(page()->detailText("NOMBRE"), QString("BEA"));
        QCOMPARE(page()->detailText("CALC_PROVINCIA"), QString("BARCELONA"));
        QCOMPARE(page()->detailText("FENACI"), QString("02/02/1990"));
        // Nothing found: the warning, the window stays open, the grid is left empty.
        page()->openSearch([](TVBusperso1 &s) {
            // Processing on this tab with nothing typed finds no one. The dialog is not accepted
            // and the grid shows none of the four rows.
            s.tabs()->setCurrentIndex(3);
            s.btProcesarClick();
            QVERIFY(s.result() != int(QDialog::Accepted));
        });
        QCOMPARE(m_ui.texts().last(),
                 QString("No existen personas que cumplan la consulta solicitada"));
        QCOMPARE(page()->lbRegsListaE()->text(), QString("Regs: 0 / 4"));
        QVERIFY(page()->btBuscarListaE()->isEnabled());
    }

    void statementKeptAcrossModes()
    {
        page()->openSearch([](TVBusperso1 &s) {
            // The LOPEZ search leaves one row, and the statement must come back after a round trip
            // through draw mode.
            QTest::keyClicks(s.cApellido1(), "LOPEZ");
            s.btProcesarClick();
        });
        m_w->btSorteoClick();
        QCOMPARE(page()->list().rowCount(), 0); // closed in draw mode
        m_w->btListaElectoresClick();
        QCOMPARE(column("NOMBRE"), QStringList{"ANA"});
        QCOMPARE(page()->lbRegsListaE()->text(), QString("Regs: 1 / 4"));
    }

    // After a search the marked title is the order the rows are in (or none), a click on a
    // title orders them again, "Ver todos" shows the whole list, and a load over a searched
    // view shows the whole new list in its first order.
    void backFromASearch()
    {
        // The 1960-01-01 to 1985-01-01 range keeps EVA (1960), ANA (1970) and ZOE (1980) and drops
        // BEA (1990). The rows come ordered by birth date, so FENACI is the marked title.
        page()->openSearch([](TVBusperso1 &s) {
            s.tabs()->setCurrentIndex(2);
            s.cFecha1()->setDate(QDate(1960, 1, 1));
            s.cFecha2()->setDate(QDate(1985, 1, 1));
            s.btProcesarClick();
        });
        QCOMPARE(column("NOMBRE"), (QStringList{"EVA", "ANA", "ZOE"}));
        QCOMPARE(page()->grid()->markedTitle(), page()->list().columnOf("FENACI"));
        QVERIFY(page()->btVerTodos()->isEnabled());
        // Re-sorting a searched view by name keeps the same three rows and only changes their
        // order.
        clickTitle("NOMBRE");
        QCOMPARE(column("NOMBRE"), (QStringList{"ANA", "EVA", "ZOE"}));
        QCOMPARE(page()->grid()->markedTitle(), page()->list().columnOf("NOMBRE"));
        QTest::mouseClick(page()->btVerTodos(), Qt::LeftButton);
        QCOMPARE(page()->lbRegsListaE()->text(), QString("Regs: 4 / 4"));
        QCOMPARE(page()->statement().order, lists::InitialStatement().order);
        QCOMPARE(page()->grid()->markedTitle(), 0);
        QVERIFY(!page()->btVerTodos()->isEnabled());

        page()->openSearch([](TVBusperso1 &s) {
            QTest::keyClicks(s.cApellido1(), "MARTIN");
            s.btProcesarClick();
        });
        QCOMPARE(page()->lbRegsListaE()->text(), QString("Regs: 1 / 4"));
        // Loading over a one-row search view shows all four new rows with no conditions, so the
        // earlier search does not survive a reload.
        m_ui.answers = {true};
        QTest::mouseClick(page()->btCargaListaE(), Qt::LeftButton);
        QCOMPARE(page()->lbRegsListaE()->text(), QString("Regs: 4 / 4"));
        QCOMPARE(page()->statement().conditions, QStringList{});
        QCOMPARE(page()->grid()->markedTitle(), 0);
        QVERIFY(!page()->btVerTodos()->isEnabled());
    }
};

QTEST_MAIN(TestListPage)
#include "test_list_page.moc"
