// The main window driven offscreen: frame and start state, a whole road through the
// assistant's checks and questions, the stations page, keys, help and the exit question.
// Message boxes are answered through the scripted Interaction.

#include "draw/DrawMode.h"
#include "shell/StartUp.h"
#include "stations/GeneralData.h"
#include "stations/StationOps.h"
#include "stations/Stations.h"
#include "stations/StationsTexts.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "support/ZipParts.h"
#include "ui/draw/PageDraw.h"
#include "ui/stations/PageGeneralData.h"
#include "ui/draw/PageResults.h"
#include "ui/stations/PageStations.h"
#include "ui/shell/TVMain.h"
#include "util/SpanishLocale.h"
#include "ui/shell/TVRegistro.h"
#include "store/AuditLog.h"
#include "ui/census/PageCensus.h"
#include "ui/census/TVBusperso.h"
#include "ui/widgets/BigGrid.h"
#include "ui/widgets/DateField.h"
#include "ui/widgets/FocusNext.h"
#include "views/BigTableModel.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

struct Window
{
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    FakeInteraction ui;
    std::unique_ptr<TVMain> w;
    QList<QUrl> opened;

    Window()
    {
        store::InstallProgramFolder(dir.path());
        store = shell::OpenProgramStore(dir.path());
    }
    void open()
    {
        w = std::make_unique<TVMain>(*store, ui);
        w->setUrlOpener([this](const QUrl &u) {
            opened << u;
            return true;
        });
        w->show();
        QApplication::setActiveWindow(w.get());
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }
    ~Window()
    {
        if (w) {
            w->setLoggedIn(false);
            w->close();
        }
    }
    template <typename T> T *find(const char *name) { return w->findChild<T *>(name); }
    QPushButton *button(const char *name) { return find<QPushButton>(name); }
    void click(const char *name)
    {
        QPushButton *b = button(name);
        QVERIFY2(b && b->isEnabled(), name);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void type(const char *name, const QString &text)
    {
        QLineEdit *e = find<QLineEdit>(name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    void voter(const char *sec)
    {
        store->exec(QStringLiteral("INSERT INTO cinta (DISTRITO,SECCION,MESA,ORDENCARGA) VALUES "
                                   "('01','%1 ','A',(SELECT COUNT(*)+1 FROM cinta))")
                        .arg(QLatin1String(sec)));
    }
    QStringList kinds() const
    {
        QStringList k;
        for (const auto &m : ui.messages)
            k << m.kind + ":" + m.title;
        return k;
    }
};

// The visible controls and labels of `root` that show a text or take input (the parts of a
// compound control and of a grid are its own).
QList<QWidget *> leaves(QWidget *root)
{
    QList<QWidget *> found;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(root->window()) || w->isWindow())
            continue;
        bool inside = false;
        for (QWidget *p = w->parentWidget(); p && p != root; p = p->parentWidget())
            inside = inside || qobject_cast<QAbstractSpinBox *>(p) ||
                     qobject_cast<QComboBox *>(p) || qobject_cast<QAbstractItemView *>(p) ||
                     qobject_cast<QTabBar *>(p);
        if (inside)
            continue;
        if (qobject_cast<QLabel *>(w) || qobject_cast<QAbstractButton *>(w) ||
            qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
            qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractItemView *>(w))
            found << w;
    }
    return found;
}

// What is cut or covered on `root` as it is now shown: texts narrower than their labels and
// buttons, and controls laid over each other.
QStringList cutOrCovered(QWidget *root)
{
    QStringList faults;
    const QList<QWidget *> all = leaves(root);
    auto name = [](QWidget *w) {
        QString text;
        if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text();
        return QString("%1 %2 \"%3\"").arg(w->metaObject()->className(), w->objectName(),
                                              text.left(30));
    };
    for (QWidget *w : all) {
        const auto *label = qobject_cast<QLabel *>(w);
        const bool wraps = label && label->wordWrap();
        if ((label && !label->text().isEmpty() && label->pixmap().isNull()) ||
            qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w) ||
            qobject_cast<QPushButton *>(w)) {
            if (wraps ? label->heightForWidth(w->width()) > w->height()
                      : w->width() < w->minimumSizeHint().width())
                faults << "cut: " + name(w);
        }
    }
    for (int i = 0; i < all.size(); ++i)
        for (int j = i + 1; j < all.size(); ++j) {
            QWidget *a = all[i];
            QWidget *b = all[j];
            if (a->isAncestorOf(b) || b->isAncestorOf(a))
                continue;
            const QRect ra(a->mapTo(root, QPoint(0, 0)), a->size());
            const QRect rb(b->mapTo(root, QPoint(0, 0)), b->size());
            if (ra.intersects(rb))
                faults << "over: " + name(a) + " / " + name(b);
        }
    return faults;
}

// Fills `model` (8 columns) with numbers: row r, column c holds r * 10 + c.
void FillNumbers(QStandardItemModel &model)
{
    for (int r = 0; r < model.rowCount(); ++r)
        for (int c = 0; c < model.columnCount(); ++c)
            model.setItem(r, c, new QStandardItem(QString::number(r * 10 + c)));
}

} // namespace

class TestUi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frameAndStartState()
    {
        Window x;
        x.open();
        QCOMPARE(x.w->width(), 729);
        QCOMPARE(x.w->centralWidget()->height() + x.find<QWidget>("Herramientas")->height(), 504);
        QCOMPARE(x.w->page(), 0);
        QCOMPARE(x.w->titleText(), QString("Sorteo de miembros de mesas electorales"));
        QVERIFY(!x.w->counterVisible());
        QVERIFY(!x.button("btPrevio")->isEnabled());
        QVERIFY(x.button("btSiguiente")->isEnabled());
        QVERIFY(!x.button("btTerminar")->isEnabled());
        QVERIFY(!x.find<QAction>("btSorteo")->isVisible());
        QVERIFY(!x.find<QAction>("btListaElectores")->isVisible());
        QVERIFY(!x.find<QAction>("miListas")->isVisible());
        QVERIFY(!x.find<QAction>("miSorteo")->isEnabled());
        QCOMPARE(x.find<QAction>("btClaves")->toolTip(), QString("Modificar clave de acceso"));
        QCOMPARE(x.w->listSortColumn(), QString("DISTRITO"));
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 0"));
        QVERIFY(!x.button("btBorrar")->isEnabled());
        // The title character changes every 100 ms.
        QLabel *c = x.find<QLabel>("lbCaracter");
        const QString before = c->text();
        QTRY_VERIFY_WITH_TIMEOUT(c->text() != before, 1000);
        QVERIFY(QFontMetrics(c->font()).inFont(c->text().at(0))); // a star the font has
        // Requirement defaults were applied at start.
        QCOMPARE(x.find<QComboBox>("cP_titulo_1")->currentText().left(2), QString("04"));
        QCOMPARE(x.find<QComboBox>("cV_titulo_1")->currentText().left(2), QString("03"));
        x.ui.clear();
    }

    void wholeRoad()
    {
        Window x;
        x.open();
        x.click("btSiguiente");
        QCOMPARE(x.w->page(), 1);
        QCOMPARE(x.w->counterText(), QString("Página 1/7"));
        QVERIFY(x.w->counterVisible());

        // Page 1 refused: nothing filled in.
        x.click("btSiguiente");
        QCOMPARE(x.w->page(), 1);
        QCOMPARE(x.kinds(), QStringList{"warn:Atneción"});
        x.ui.clear();

        // Filled in but the save question answered No: the stored record is checked.
        x.find<DateField>("cFechaelectoral")->setDate(QDate(2023, 5, 28));
        x.find<DateField>("cFechasorteo")->setDate(QDate(2023, 4, 28));
        x.type("cJuntade", "TALAVERA");
        x.type("cTipoelecciones", "MUNICIPALES");
        x.type("cHorasorteo", "7");
        x.find<QLineEdit>("cJuntade")->setFocus(); // leaving the time field normalises it
        QCOMPARE(x.find<QLineEdit>("cHorasorteo")->text(), QString("07:00"));
        x.ui.answers = {false};
        x.click("btSiguiente");
        QCOMPARE(x.kinds(), (QStringList{"ask:Guardar cambios", "warn:Atneción"}));
        QCOMPARE(x.w->page(), 1);
        QVERIFY(x.find<QLineEdit>("cJuntade")->text().isEmpty()); // changes cancelled
        x.ui.clear();

        // Again, answered Yes: stored, then the census check of page 2.
        x.find<DateField>("cFechaelectoral")->setDate(QDate(2023, 5, 28));
        x.find<DateField>("cFechasorteo")->setDate(QDate(2023, 4, 28));
        x.type("cJuntade", "TALAVERA");
        x.type("cTipoelecciones", "MUNICIPALES");
        x.type("cHorasorteo", "9");
        x.ui.answers = {true};
        x.click("btSiguiente");
        QCOMPARE(x.kinds(), QStringList{"ask:Guardar cambios"});
        QCOMPARE(x.w->page(), 2);
        const QVariantMap stored = stations::ReadGeneralData(x.store->db());
        QCOMPARE(stored.value("JUNTADE").toString(), QString("TALAVERA"));
        QCOMPARE(stored.value("FECHASORTEO").toDate(), QDate(2023, 4, 28));
        QCOMPARE(stored.value("HORASORTEO").toString(), QString("09:00"));
        x.ui.clear();

        x.click("btSiguiente");
        QCOMPARE(x.kinds(), QStringList{"warn:Carga ficheros sorteo"});
        QCOMPARE(x.w->page(), 2);
        x.ui.clear();
        x.voter("001");
        stations::RebuildStationsFromCensus(x.store->db());
        x.w->pageStations()->reload();
        x.click("btSiguiente");
        QCOMPARE(x.w->page(), 3);
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 1"));

        // Stations: a new one edited and left by the save question. The count is of the
        // stations stored.
        x.click("btAnadir");
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 1"));
        QCOMPARE(x.find<QLineEdit>("cSEC")->text(), QString("010"));
        x.type("cVocal", "3");
        x.ui.answers = {true};
        x.click("btSiguiente");
        QCOMPARE(x.kinds(), QStringList{"ask:Guardar cambios"});
        QCOMPARE(x.store->scalar("SELECT VOCAL FROM mesas WHERE SEC='010 '").toInt(), 3);
        QCOMPARE(x.w->page(), 4);
        x.ui.clear();

        // Page 4: a new draw must be made first; an earlier draw moves on.
        x.click("btSiguiente");
        QCOMPARE(x.kinds(), QStringList{"warn:Sorteo"});
        x.ui.clear();
        x.w->pageDraw()->chooseNewDraw(false);
        x.click("btSiguiente");
        QCOMPARE(x.w->page(), 5);
        QCOMPARE(x.w->pageResults()->heading(), QString("Resultados del sorteo nº 0 - reservas"));
        x.click("btSiguiente");
        x.click("btSiguiente");
        QCOMPARE(x.w->page(), 7);
        QCOMPARE(x.w->counterText(), QString("Página 7/7"));
        QVERIFY(!x.button("btSiguiente")->isEnabled());
        QVERIFY(x.button("btTerminar")->isEnabled());
        QVERIFY(x.ui.messages.isEmpty());

        // "Terminar" asks; No keeps the window.
        x.click("btTerminar");
        QCOMPARE(x.kinds(), QStringList{"ask:Cerrar aplicación"});
        QVERIFY(x.w->isVisible());
        x.ui.answers = {true};
        x.click("btTerminar");
        QVERIFY(!x.w->isVisible());
    }

    void tabFollowsTheLayout()
    {
        Window x;
        x.open();
        x.w->flow().showPage(1);
        // Each box top to bottom: the election box, the issuing body, then the requirements:
        // the education lists, then the column beside them.
        const QStringList expected = {
            "cFechaelectoral", "cFechasorteo", "cHorasorteo", "cTipoelecciones",
            "cTipoelecciones_largo", "cJuntade", "cCirc", "cDomiciliojuntae", "cTelefonojuntae",
            "cFaxjuntae", "cHorariojuntae", "cNombreayto", "cDomicilioayto", "cTelefonoayto",
            "cCpostayto", "cMunicipioayto", "cProvinciaayto", "cNombrealcalde",
            "cNombresecretario", "cSrjuez", "cSrjuezlugar", "cOtrouso1", "cP_titulo_1",
            "cP_titulo_2", "cV_titulo_1", "cV_titulo_2", "cEdad1", "cEdad2", "cSortearcere",
            "cNumsorteosreserva"};
        QStringList walked;
        QWidget *w = x.find<QWidget>("cFechaelectoral");
        w->setFocus(Qt::TabFocusReason);
        while (walked.size() < expected.size() + 4) {
            QWidget *f = QApplication::focusWidget();
            QVERIFY(f);
            QWidget *named = f;
            while (named && !named->objectName().startsWith('c'))
                named = named->parentWidget();
            const QString name = named ? named->objectName() : f->objectName();
            if (walked.isEmpty() || walked.last() != name)
                walked << name;
            if (name == expected.last())
                break;
            ui::FocusNext(f);
        }
        QCOMPARE(walked, expected);
        for (QComboBox *c : x.w->findChildren<QComboBox *>())
            c->hidePopup();
    }

    void nextNeverDropsAListUnderTheQuestion()
    {
        Window x;
        x.open();
        x.w->flow().showPage(1);
        x.type("cJuntade", "TALAVERA");
        // The control just before an education list holds the focus; "Siguiente" first moves
        // the focus on (storing the field) and then asks.
        auto *list = x.find<QComboBox>("cP_titulo_1");
        QWidget *before = list->previousInFocusChain();
        while (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() ||
               before->focusProxy() || list->isAncestorOf(before))
            before = before->previousInFocusChain();
        before->setFocus(Qt::TabFocusReason);
        bool dropped = false;
        x.ui.whileAsking = [&dropped] {
            QTest::qWait(50);
            dropped = QApplication::activePopupWidget() != nullptr;
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
        };
        x.ui.answers = {false};
        x.w->btSiguienteClick(); // as a key does: the focus stays in the field
        QCOMPARE(x.kinds(), (QStringList{"ask:Guardar cambios", "warn:Atneción"}));
        QVERIFY(!dropped);
    }

    void everyPageFitsTheDefaultSize()
    {
        Window x;
        x.open();
        QCOMPARE(x.w->width(), 729);
        for (int page = 0; page <= 8; ++page) {
            if (page == 8)
                x.w->btListaElectoresClick();
            else
                x.w->flow().showPage(page);
            QWidget *shown = x.w->centralWidget();
            QApplication::processEvents();
            const QStringList faults = cutOrCovered(shown);
            QVERIFY2(faults.isEmpty(), qPrintable(QString("page %1: ").arg(page) +
                                                  faults.join("; ")));
        }
    }

    void windowGrowsWithItsGrids()
    {
        Window x;
        x.open();
        x.w->flow().showPage(2);
        auto *grid = x.w->pageCensus()->findChild<BigGrid *>();
        QApplication::processEvents();
        const QSize before = grid->size();
        QVERIFY(x.w->maximumWidth() > 729 && x.w->maximumHeight() > 600);
        x.w->resize(1200, 900);
        QTRY_VERIFY(grid->width() > before.width() + 400);
        QVERIFY(grid->height() > before.height() + 300);
    }

    void qtTextsInSpanish()
    {
        const QLocale before;
        QVERIFY(util::InstallSpanish(*qApp));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancelar"));
        QCOMPARE(QCoreApplication::translate("QCommandLineParser", "Options:"),
                 QString("Opciones:"));
        QCOMPARE(QLocale().language(), QLocale::Spanish);
        QLocale::setDefault(before);
    }

    void gridColumnsShowTheirTitlesAndTexts()
    {
        Window x;
        x.open();
        auto *grid = x.w->pageCensus()->findChild<BigGrid *>();
        QVERIFY(grid);
        const QList<GridColumn> &columns = x.w->pageCensus()->census().columns();
        QFont bold = grid->horizontalHeader()->font();
        bold.setBold(true);
        const QFontMetrics title(bold);
        const QFontMetrics cells(grid->font());
        for (int c = 0; c < columns.size(); ++c) {
            for (const QString &line : columns[c].title.split('~'))
                QVERIFY2(title.horizontalAdvance(line) + 8 <= grid->columnWidth(c),
                         qPrintable(columns[c].title));
            // A value of the column's full width in capitals shows whole.
            QVERIFY2(cells.horizontalAdvance(QString(columns[c].width, 'A')) + 6 <=
                         grid->columnWidth(c),
                     qPrintable(columns[c].field));
            if (columns[c].field == "CALC_SEXO")
                QVERIFY(cells.horizontalAdvance("VARON") + 6 <= grid->columnWidth(c));
        }
    }

    void searchWindowShowsEveryTab()
    {
        Window x;
        x.open();
        TVBusperso search(x.w->pageCensus()->census(), x.ui, x.w.get());
        search.show();
        QVERIFY(QTest::qWaitForWindowExposed(&search));
        auto *tabs = search.findChild<QTabWidget *>();
        QCOMPARE(tabs->count(), 6);
        const QRect shown = tabs->tabBar()->rect();
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(shown.contains(tabs->tabBar()->tabRect(i)), qPrintable(tabs->tabText(i)));
        QVERIFY(tabs->tabBar()->mapTo(&search, shown.topRight()).x() < search.width());
        const QStringList faults = cutOrCovered(&search);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    }

    void stationsPage()
    {
        Window x;
        x.voter("001");
        stations::RebuildStationsFromCensus(x.store->db());
        x.open();
        x.w->flow().showPage(3);
        x.click("btAnadir");
        x.type("cSEC", "001");
        x.type("cMesa", "a");
        QCOMPARE(x.find<QLineEdit>("cMesa")->text(), QString("A"));
        x.click("btGuardar");
        QCOMPARE(x.kinds(), QStringList{"error:Sorteo de mesas electorales"});
        QVERIFY(x.ui.messages[0].text.contains("YA EXISTE LA MESA"));
        QCOMPARE(x.w->pageStations()->model().state(), StationsModel::State::Insert);
        QCOMPARE(x.store->count("mesas"), 1);
        x.ui.clear();
        x.type("cMesa", "B");
        x.click("btGuardar");
        QVERIFY(x.ui.messages.isEmpty());
        QCOMPARE(x.store->count("mesas"), 2);

        // The grid shows the rows; choosing a row shows it in the fields.
        QTableView *grid = x.find<QTableView>("dgMesas");
        QCOMPARE(grid->model()->rowCount(), 2);
        grid->selectRow(0);
        QCOMPARE(x.find<QLineEdit>("cMesa")->text(), QString("A"));

        // Enter moves on to the next field.
        QLineEdit *dt = x.find<QLineEdit>("cDT");
        dt->setFocus();
        QTest::keyClick(dt, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), x.find<QLineEdit>("cSEC"));

        // Delete: No keeps, Yes deletes.
        x.click("btBorrar");
        QCOMPARE(x.store->count("mesas"), 2);
        x.ui.answers = {true};
        x.click("btBorrar");
        QCOMPARE(x.store->count("mesas"), 1);
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 1"));
        x.ui.clear();

        x.click("btExportarExcel_mesas");
        QVERIFY(QFile::exists(x.dir.filePath("MESAS.XLS")));
        const QString workbook = x.dir.filePath("MESAS.xlsx");
        QCOMPARE(x.opened, QList<QUrl>{QUrl::fromLocalFile(workbook)});
        QVERIFY(x.button("btExportarExcel_mesas")->isEnabled());
    }

    // The grid's frozen key columns and its number columns are one table: every row at the
    // same height and place in both parts, so a station's numbers stand beside it.
    void stationsGridRowsLineUp()
    {
        Window x;
        for (int i = 1; i <= 40; ++i)
            x.store->exec(QString("INSERT INTO mesas VALUES ('01','%1 ','A',1,2,2,2,%2)")
                              .arg(i, 3, 10, QChar('0'))
                              .arg(500 + i));
        x.open();
        x.w->flow().showPage(3);
        auto *grid = x.find<BigGrid>("dgMesas");
        QTableView *frozen = grid->frozenPart();
        QVERIFY(frozen->isVisible());
        QCOMPARE(frozen->horizontalHeader()->height(), grid->horizontalHeader()->height());
        // A station added at the end: the grid scrolls down to it, both parts alike.
        x.click("btAnadir");
        QCOMPARE(grid->model()->rowCount(), 41);
        QVERIFY(grid->verticalScrollBar()->value() > 0);
        QCOMPARE(frozen->verticalScrollBar()->value(), grid->verticalScrollBar()->value());
        grid->verticalScrollBar()->setValue(7);
        for (int r = 0; r < 41; ++r) {
            QCOMPARE(frozen->rowHeight(r), grid->rowHeight(r));
            QCOMPARE(frozen->rowViewportPosition(r), grid->rowViewportPosition(r));
        }
        QCOMPARE(frozen->geometry().bottom(), grid->viewport()->geometry().bottom());
        // The last column is in view without scrolling sideways.
        grid->horizontalScrollBar()->setValue(0);
        const int last = grid->model()->columnCount() - 1;
        QVERIFY2(grid->columnViewportPosition(last) + grid->columnWidth(last) <=
                     grid->viewport()->width(),
                 qPrintable(QString("%1 + %2 > %3")
                                .arg(grid->columnViewportPosition(last))
                                .arg(grid->columnWidth(last))
                                .arg(grid->viewport()->width())));
    }

    // The same on a grid wider than its window: the scroll bar at the foot takes room from
    // the rows, and the frozen part follows, down to the last row.
    void frozenPartFollowsAGridThatScrollsSideways()
    {
        QStandardItemModel model(60, 8);
        FillNumbers(model);
        QList<GridColumn> columns;
        for (int c = 0; c < 8; ++c)
            columns << GridColumn{QString("F%1").arg(c), QString("T%1").arg(c), 16, c < 3};
        BigGrid grid;
        grid.setGridModel(&model, columns);
        grid.resize(1200, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QVERIFY(!grid.horizontalScrollBar()->isVisible());
        grid.setColumnWidth(7, 800); // the scroll bar at the foot comes
        QTRY_VERIFY(grid.horizontalScrollBar()->isVisible());
        QTableView *frozen = grid.frozenPart();
        // A row added and gone to at once, as "Añadir" does.
        model.appendRow(new QStandardItem("600"));
        grid.setCurrentIndex(grid.model()->index(60, 4));
        QTest::qWait(50);
        QCOMPARE(frozen->verticalScrollBar()->value(), grid.verticalScrollBar()->value());
        QCOMPARE(frozen->rowViewportPosition(60), grid.rowViewportPosition(60));
        QCOMPARE(frozen->geometry().bottom(), grid.viewport()->geometry().bottom());
    }

    // The titles' height follows their texts (the sort mark, a bold title with its image, on
    // a title of more lines than the others, or a title that changes): the frozen part's
    // titles follow it, and its rows stay beside the grid's.
    void frozenPartFollowsTheTitlesHeight()
    {
        QStandardItemModel model(30, 8);
        FillNumbers(model);
        QList<GridColumn> columns;
        for (int c = 0; c < 8; ++c) {
            const QString title = c < 3 ? QString("T\n%1").arg(c) : QString("Title %1").arg(c);
            model.setHeaderData(c, Qt::Horizontal, title);
            columns << GridColumn{QString("F%1").arg(c), title, 8, c < 3};
        }
        BigGrid grid;
        grid.setGridModel(&model, columns);
        grid.resize(500, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QTableView *frozen = grid.frozenPart();
        const int before = grid.horizontalHeader()->height();
        // A title beyond the frozen ones grows to four lines, is marked, then shrinks back.
        for (const QString &title : {QString("Title\n6\nin four\nlines"), QString("Title 6")}) {
            model.setHeaderData(6, Qt::Horizontal, title);
            grid.setMarkedTitle(title.contains('\n') ? 6 : 0);
            model.appendRow(new QStandardItem("new")); // the grid lays itself out again
            QTest::qWait(20);
            if (title.contains('\n'))
                QVERIFY(grid.horizontalHeader()->height() > before);
            QCOMPARE(frozen->horizontalHeader()->height(), grid.horizontalHeader()->height());
            QCOMPARE(frozen->viewport()->mapTo(&grid, QPoint(0, frozen->rowViewportPosition(3))),
                     grid.viewport()->mapTo(&grid, QPoint(0, grid.rowViewportPosition(3))));
        }
        QCOMPARE(grid.horizontalHeader()->height(), before);
    }

    // After a delete the grid shows the table, and the export writes the table: the SYLK
    // file and a workbook (.xlsx) whose cells are the stations stored.
    void deleteShowsTheTableAndTheExportWritesIt()
    {
        Window x;
        for (const char *sec : {"001", "002", "003"})
            x.store->exec(QString("INSERT INTO mesas VALUES ('01','%1 ','A',1,2,2,2,7)").arg(sec));
        x.open();
        x.w->flow().showPage(3);
        QTableView *grid = x.find<QTableView>("dgMesas");
        grid->selectRow(1);
        QCOMPARE(x.find<QLineEdit>("cSEC")->text(), QString("002"));
        x.store->exec("INSERT INTO mesas VALUES ('02','001 ','B',1,2,2,2,9)"); // another program
        x.ui.answers = {true};
        x.click("btBorrar");
        QStringList shown;
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            shown << grid->model()->index(r, 0).data().toString() +
                         grid->model()->index(r, 1).data().toString() +
                         grid->model()->index(r, 2).data().toString();
        QCOMPARE(shown, (QStringList{"01001 A", "01003 A", "02001 B"}));
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 3"));
        QCOMPARE(x.find<QLineEdit>("cSEC")->text(), QString("003")); // took the deleted place

        x.store->exec("UPDATE mesas SET NUMELECTORES=812 WHERE DT='02'"); // after the delete
        x.click("btExportarExcel_mesas");
        QCOMPARE(x.ui.messages.size(), 1); // the delete question only
        QFile sylk(x.dir.filePath("MESAS.XLS"));
        QVERIFY(sylk.open(QIODevice::ReadOnly));
        const QByteArray sylkText = sylk.readAll();
        QVERIFY(sylkText.contains("C;Y4;X8;K812"));
        QVERIFY(!sylkText.contains("\"002 \""));

        const QHash<QString, QByteArray> book = ReadZipParts(x.dir.filePath("MESAS.xlsx"));
        for (const char *part : {"[Content_Types].xml", "xl/workbook.xml",
                                 "xl/worksheets/sheet1.xml", "xl/styles.xml"})
            QVERIFY2(book.contains(part), part);
        // Cell texts, in the sheet's order of cells (shared strings by index).
        QStringList strings;
        QXmlStreamReader shared(book.value("xl/sharedStrings.xml"));
        while (!shared.atEnd())
            if (shared.readNext() == QXmlStreamReader::StartElement && shared.name() == u"t")
                strings << shared.readElementText();
        QStringList cells;
        QXmlStreamReader sheet(book.value("xl/worksheets/sheet1.xml"));
        QString type;
        while (!sheet.atEnd()) {
            sheet.readNext();
            if (!sheet.isStartElement())
                continue;
            if (sheet.name() == u"c")
                type = sheet.attributes().value("t").toString();
            else if (sheet.name() == u"v") {
                const QString v = sheet.readElementText();
                cells << (type == "s" ? strings.value(v.toInt()) : v);
            }
        }
        QCOMPARE(cells.mid(0, 8).join('|'),
                 QString("DIS\nTRITO|SECC\nSUBS|ME\nSA|NUMERO\nPRESIDENTES|"
                         "Nº PRESIDENTES\nSUPLENTES|NUMERO\nVOCALES|Nº  VOCALES\nSUPLENTES|"
                         "NUMERO\nELECTORES"));
        QCOMPARE(cells.mid(8).join('|'), QString("01|001 |A|1|2|2|2|7|"
                                                 "01|003 |A|1|2|2|2|7|"
                                                 "02|001 |B|1|2|2|2|812"));
    }

    // The section typed on the page is stored as the census stores it; an incomplete key is
    // refused with its reason; a repeated station shows its error once; the count is of the
    // stations stored.
    void stationKeyTypedOnThePage()
    {
        Window x;
        x.voter("010");
        stations::RebuildStationsFromCensus(x.store->db());
        x.open();
        x.w->flow().showPage(3);
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 1"));
        x.click("btAnadir");
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 1"));
        x.type("cDT", "7");
        x.click("btGuardar");
        QCOMPARE(x.ui.texts(), QStringList{stations::text::DistrictIncomplete("7")});
        QCOMPARE(x.store->count("mesas"), 1);
        x.ui.clear();

        // The default key is the census' own station: refused once, as a repeated key.
        x.type("cDT", "01");
        x.click("btGuardar");
        QCOMPARE(x.kinds(), QStringList{"error:Sorteo de mesas electorales"});
        QCOMPARE(x.ui.texts(), QStringList{stations::StationKeyViolationText("01", "010 ", "A")});
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 1"));
        x.ui.clear();

        // Choosing another row of the grid tries to store it first: refused once, and the
        // grid stays on the row in edit.
        QTableView *grid = x.find<QTableView>("dgMesas");
        const int pending = x.w->pageStations()->model().current();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(0, 4)).center());
        QCOMPARE(x.ui.texts(), QStringList{stations::StationKeyViolationText("01", "010 ", "A")});
        QCOMPARE(x.w->pageStations()->model().current(), pending);
        QTRY_COMPARE(grid->selectionModel()->selectedRows().value(0).row(), pending);
        QCOMPARE(grid->currentIndex().row(), pending);
        x.ui.clear();

        x.type("cSEC", "12");
        x.click("btGuardar");
        QCOMPARE(x.ui.texts(), QStringList{stations::text::SectionIncomplete("12")});
        x.ui.clear();
        x.type("cSEC", "012");
        x.click("btGuardar");
        QVERIFY(x.ui.messages.isEmpty());
        QCOMPARE(x.store->scalar("SELECT SEC FROM mesas WHERE SEC LIKE '012%'").toString(),
                 QString("012 "));
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 2"));
    }

    // The CERE box shows what the draw will do: only "N" leaves the CERE voters out, so a
    // blank value shows ticked. A new folder starts with "N" and the legal ages.
    void cereBoxMeansWhatTheDrawDoes()
    {
        {
            Window x;
            const GeneralData g = GeneralData::Read(x.store->db());
            QCOMPARE(g.sortearCere, QString("N"));
            QCOMPARE(g.edad1, 18);
            QCOMPARE(g.edad2, 70);
            x.open();
            QVERIFY(!x.find<QCheckBox>("cSortearcere")->isChecked());
        }
        Window x;
        x.store->exec("UPDATE miembros SET SORTEARCERE=NULL");
        x.open();
        QVERIFY(x.find<QCheckBox>("cSortearcere")->isChecked());
        QVERIFY(GeneralData::Read(x.store->db()).drawsCere());
    }

    // Dates are typed dd/mm/yyyy and kept; Tab leaves the field; an impossible date is refused
    // with its reason and stays for correction; an empty date's calendar opens on today.
    void datesTyped()
    {
        Window x;
        x.open();
        x.w->flow().showPage(1);
        auto *election = x.find<DateField>("cFechaelectoral");
        auto *drawDate = x.find<DateField>("cFechasorteo");
        QVERIFY(election && drawDate);
        election->setFocus();
        QTRY_VERIFY(election->hasFocus());
        QTest::keyClicks(election, "07/06/2026");
        QTest::keyClick(election, Qt::Key_Tab);
        QVERIFY(!election->hasFocus());
        QCOMPARE(x.w->pageGeneralData()->record().value("FECHAELECTORAL").toDate(),
                 QDate(2026, 6, 7));
        QCOMPARE(election->text(), QString("domingo , 07 de junio de 2026"));
        QVERIFY(x.ui.messages.isEmpty());

        drawDate->setFocus();
        QTRY_VERIFY(drawDate->hasFocus());
        QTest::keyClicks(drawDate, "31/02/2025");
        QTest::keyClick(drawDate, Qt::Key_Tab);
        QCOMPARE(x.ui.texts(), QStringList{stations::text::DateRefused("31/02/2025")});
        QCOMPARE(drawDate->text(), QString("31/02/2025"));
        QTRY_VERIFY(drawDate->hasFocus()); // back for correction
        QVERIFY(x.w->pageGeneralData()->record().value("FECHASORTEO").isNull());
        // Saving is refused while the field holds it.
        x.ui.clear();
        x.click("btGuardarCambios");
        QVERIFY(stations::ReadGeneralData(x.store->db()).value("FECHASORTEO").isNull());
        QCOMPARE(x.ui.texts(), QStringList{stations::text::DateRefused("31/02/2025")});
        // Corrected, it is kept.
        drawDate->setFocus();
        drawDate->selectAll();
        QTest::keyClicks(drawDate, "28/02/2025");
        x.ui.clear();
        x.click("btGuardarCambios");
        QVERIFY(x.ui.messages.isEmpty());
        QCOMPARE(stations::ReadGeneralData(x.store->db()).value("FECHASORTEO").toDate(),
                 QDate(2025, 2, 28));

        drawDate->setDate(QDate());
        drawDate->showCalendar();
        QVERIFY(drawDate->calendarVisible());
        QCOMPARE(drawDate->calendar()->selectedDate(), QDate::currentDate());
        QCOMPARE(drawDate->calendar()->yearShown(), QDate::currentDate().year());
        drawDate->calendar()->setSelectedDate(QDate(2026, 6, 1));
        Q_EMIT drawDate->calendar()->activated(QDate(2026, 6, 1));
        QVERIFY(!drawDate->calendarVisible());
        QCOMPARE(x.w->pageGeneralData()->record().value("FECHASORTEO").toDate(),
                 QDate(2026, 6, 1));
    }

    // A time that is no time of day is refused: the field keeps it, the record does not.
    void timeOfDayOnly()
    {
        Window x;
        x.store->exec("UPDATE miembros SET HORASORTEO='10:00'");
        x.open();
        x.w->flow().showPage(1);
        x.type("cHorasorteo", "2599");
        x.find<QLineEdit>("cJuntade")->setFocus();
        QCOMPARE(x.ui.texts(), QStringList{stations::text::TimeRefused("25:99")});
        QCOMPARE(x.find<QLineEdit>("cHorasorteo")->text(), QString("25:99"));
        QTRY_VERIFY(x.find<QLineEdit>("cHorasorteo")->hasFocus());
        x.ui.clear();
        x.click("btGuardarCambios");
        QCOMPARE(stations::ReadGeneralData(x.store->db()).value("HORASORTEO").toString(),
                 QString("10:00"));
        x.type("cHorasorteo", "0930");
        x.click("btGuardarCambios");
        QCOMPARE(stations::ReadGeneralData(x.store->db()).value("HORASORTEO").toString(),
                 QString("09:30"));
    }

    // Saving refuses, with its reason, and stores nothing: a control character pasted into a
    // text, the ages the wrong way round or emptied (the command line's table of these cases
    // is in test_cli).
    void refusedOnSaving_data()
    {
        QTest::addColumn<QStringList>("typed"); // control, text, control, text...
        QTest::addColumn<QString>("reason");
        QTest::newRow("line break pasted")
            << QStringList{"cHorariojuntae", "de 9\r\na 14"}
            << stations::text::ControlCharRefused("Horario", "HORARIOJUNTAE");
        QTest::newRow("tab pasted")
            << QStringList{"cNombrealcalde", "Ana\tPérez"}
            << stations::text::ControlCharRefused("Nombre del Alcalde", "NOMBREALCALDE");
        QTest::newRow("ages the wrong way round")
            << QStringList{"cEdad1", "30", "cEdad2", "20"} << stations::text::AgesRefused(30, 20);
        QTest::newRow("age emptied") << QStringList{"cEdad2", ""}
                                     << stations::text::AgesMissing();
    }
    void refusedOnSaving()
    {
        QFETCH(QStringList, typed);
        QFETCH(QString, reason);
        Window x;
        x.open();
        x.w->flow().showPage(1);
        const QVariantMap before = stations::ReadGeneralData(x.store->db());
        for (int i = 0; i + 1 < typed.size(); i += 2) {
            auto *e = x.find<QLineEdit>(typed[i].toLatin1().constData());
            QVERIFY2(e, qPrintable(typed[i]));
            e->setFocus();
            e->selectAll();
            e->insert(typed[i + 1]); // as a paste puts it
        }
        x.ui.clear();
        x.click("btGuardarCambios");
        QCOMPARE(x.ui.texts(), QStringList{reason});
        QCOMPARE(stations::ReadGeneralData(x.store->db()), before);
    }

    // The verifiable draw option of the general data page is kept for the folder as it is
    // changed, and shown again by a new window.
    void verifiableDrawOption()
    {
        Window x;
        x.open();
        x.w->flow().showPage(1);
        auto *option = x.find<QCheckBox>("cbSorteoVerificable");
        auto *seed = x.find<QLineEdit>("eSemillaPublica");
        QVERIFY(option && seed);
        QVERIFY(!option->isChecked());
        QVERIFY(!seed->isEnabled());
        QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(8, option->height() / 2));
        QVERIFY(seed->isEnabled());
        QCOMPARE(draw::ReadDrawMode(x.store->db()), (DrawMode{true, QString()}));
        x.type("eSemillaPublica", "  07 19 33  ");
        QTest::keyClick(seed, Qt::Key_Return);
        QCOMPARE(draw::ReadDrawMode(x.store->db()), (DrawMode{true, "07 19 33"}));
        QVERIFY(x.ui.messages.isEmpty());
        x.w->setLoggedIn(false);
        x.w->close();
        x.open();
        x.w->flow().showPage(1);
        QVERIFY(x.find<QCheckBox>("cbSorteoVerificable")->isChecked());
        QCOMPARE(x.find<QLineEdit>("eSemillaPublica")->text(), QString("07 19 33"));
    }

    void helpAndModes()
    {
        Window x;
        x.open();
        // No manual in the folder nor with the program: the user is told where it should be.
        const QString manual = x.dir.filePath("Manual del usuario.pdf");
        x.w->setManualSource(QString());
        QTest::keyClick(x.w.get(), Qt::Key_F1);
        QVERIFY(x.opened.isEmpty());
        QCOMPARE(x.ui.messages.size(), 1);
        QVERIFY(x.ui.messages[0].text.contains("NO SE ENCUENTRA"));
        QVERIFY(x.ui.messages[0].text.contains(QDir::toNativeSeparators(manual)));
        // The program's copy is put into the folder and opened at the page's chapter, by F1
        // and by "Ayuda" > "Manual del usuario".
        QTemporaryDir program;
        const QString source = program.filePath("Manual del usuario.pdf");
        QFile pdf(source);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4");
        pdf.close();
        x.w->setManualSource(source);
        x.ui.clear();
        QTest::keyClick(x.w.get(), Qt::Key_F1);
        QUrl atWelcome = QUrl::fromLocalFile(manual);
        atWelcome.setFragment("nameddest=inicio");
        QCOMPARE(x.opened, QList<QUrl>{atWelcome});
        QVERIFY(x.ui.messages.isEmpty());
        QVERIFY(QFile::exists(manual));
        x.opened.clear();
        x.w->flow().showPage(1);
        x.find<QAction>("miManual")->trigger();
        QCOMPARE(x.opened.size(), 1);
        QCOMPARE(x.opened[0].fragment(), QString("nameddest=datos-generales"));
        x.w->flow().showPage(0);
        // No program to open it: told, with the file.
        x.w->setUrlOpener([](const QUrl &) { return false; });
        QTest::keyClick(x.w.get(), Qt::Key_F1);
        QCOMPARE(x.ui.messages.size(), 1);
        QVERIFY(x.ui.messages[0].text.contains("NINGÚN PROGRAMA"));
        QVERIFY(x.ui.messages[0].text.contains(QDir::toNativeSeparators(manual)));
        x.ui.clear();

        x.w->btListaElectoresClick();
        QCOMPARE(x.w->mode(), TVMain::Mode::List);
        QCOMPARE(x.w->counterText(), QString("Página 1/1"));
        QVERIFY(x.w->counterVisible());
        QVERIFY(!x.button("btSiguiente")->isVisible());
        QVERIFY(x.find<QAction>("miSorteo")->isEnabled());
        x.w->btSorteoClick();
        QCOMPARE(x.w->page(), 0);
        QVERIFY(x.button("btSiguiente")->isVisible());
        QVERIFY(!x.find<QAction>("miSorteo")->isEnabled());
    }

    // "Ver" > "Registro de operaciones": the entries and the verdict of the chain, also on a
    // log changed behind the program's back.
    void operationLogWindow()
    {
        Window x;
        store::AuditRecord(x.dir.path(), x.ui, "PRUEBA", {"uno: 1"}, "HECHO");
        store::AuditRecord(x.dir.path(), x.ui, "PRUEBA", {"dos: 2"}, "HECHO");
        x.open();
        QString verdict;
        int entries = -1;
        auto look = [&] {
            auto *log = qobject_cast<TVRegistro *>(QApplication::activeModalWidget());
            if (!log)
                return;
            verdict = log->verdict();
            entries = log->findChild<QTreeWidget *>("twRegistro")->topLevelItemCount();
            log->accept();
        };
        QTimer::singleShot(0, look);
        x.find<QAction>("miRegistro")->trigger();
        QCOMPARE(entries, 3); // the start of the log and the two entries
        QVERIFY2(verdict.startsWith("Cadena íntegra: 3 anotaciones"), qPrintable(verdict));

        Database log;
        log.openExisting(x.dir.filePath("REGISTRO.DB"));
        log.exec("UPDATE registro SET DATOS='uno: 2' WHERE NUMERO=2");
        log.close();
        QTimer::singleShot(0, look);
        x.find<QAction>("miRegistro")->trigger();
        QVERIFY2(verdict.contains("ANOTACIÓN 2:"), qPrintable(verdict));
        QVERIFY(x.ui.messages.isEmpty());
    }

    void exitWithAPendingStation()
    {
        Window x;
        x.open();
        x.w->flow().showPage(3);
        x.click("btAnadir");
        x.ui.answers = {true, true};
        x.w->close();
        QCOMPARE(x.kinds(), (QStringList{"ask:Cerrar aplicación", "ask:Guardar cambios"}));
        QVERIFY(!x.w->isVisible());
        QCOMPARE(x.store->count("mesas"), 1);
    }

    // "No" to the save question drops the added row and stores nothing, whatever the grid does
    // with its current row as the row goes; both ways off the page and twice in a row (the
    // second time "Añadir" pressed with Enter).
    void noToTheSaveQuestionStoresNoStation()
    {
        for (const char *way : {"btSiguiente", "btPrevio"}) {
            Window x;
            x.voter("001");
            stations::RebuildStationsFromCensus(x.store->db());
            x.open();
            for (int round = 0; round < 2; ++round) {
                x.w->flow().showPage(3);
                if (round == 0) {
                    x.click("btAnadir");
                } else {
                    // Enter on a focused button presses it.
                    x.button("btAnadir")->setFocus();
                    QTest::keyClick(x.button("btAnadir"), Qt::Key_Return);
                }
                QCOMPARE(x.w->pageStations()->model().state(), StationsModel::State::Insert);
                x.ui.clear();
                x.click(way);
                QCOMPARE(x.kinds(), QStringList{"ask:Guardar cambios"});
                QCOMPARE(x.store->count("mesas"), 1);
                QCOMPARE(x.w->pageStations()->model().rowCount(), 1);
                QCOMPARE(x.w->pageStations()->model().state(), StationsModel::State::Browse);
                QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 1"));
            }
        }
    }

    // While work runs the tool bar goes but the page stays where it was, on every page.
    void lockKeepsThePageInPlace()
    {
        Window x;
        x.open();
        for (int page : {1, 3, 7}) {
            x.w->flow().showPage(page);
            QApplication::processEvents();
            QWidget *shown = x.w->findChild<QWidget *>("pnTitulo");
            QVERIFY(shown);
            const QPoint before = shown->mapTo(x.w.get(), QPoint(0, 0));
            QWidget *stack = x.w->pageStations()->parentWidget();
            auto place = [&] { return QRect(stack->mapTo(x.w.get(), QPoint(0, 0)), stack->size()); };
            const QRect pages = place();
            x.w->lockForWork(true);
            QApplication::processEvents();
            QVERIFY(!x.find<QToolBar>("Herramientas")->isVisible());
            QCOMPARE(shown->mapTo(x.w.get(), QPoint(0, 0)), before);
            QCOMPARE(place(), pages);
            x.w->lockForWork(false);
            QApplication::processEvents();
            QVERIFY(x.find<QToolBar>("Herramientas")->isVisible());
            QCOMPARE(shown->mapTo(x.w.get(), QPoint(0, 0)), before);
        }
    }

    void notLoggedInClosesWithoutAsking()
    {
        Window x;
        x.open();
        x.w->setLoggedIn(false);
        x.w->close();
        QVERIFY(x.ui.messages.isEmpty());
        QVERIFY(!x.w->isVisible());
    }
};

QTEST_MAIN(TestUi)
#include "test_ui.moc"
