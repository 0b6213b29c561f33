// The main window driven offscreen: frame and start state, a whole road through the
// assistant's checks and questions, the stations page, keys, help and the exit question.
// Message boxes are answered through the scripted Interaction.

#include "shell/StartUp.h"
#include "stations/GeneralData.h"
#include "stations/Stations.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "ui/draw/PageDraw.h"
#include "ui/stations/PageGeneralData.h"
#include "ui/draw/PageResults.h"
#include "ui/stations/PageStations.h"
#include "ui/shell/TVMain.h"
#include "ui/shell/Translations.h"
#include "ui/census/PageCensus.h"
#include "ui/census/TVBusperso.h"
#include "ui/widgets/BigGrid.h"
#include "ui/widgets/FocusNext.h"
#include "views/BigTableModel.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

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
        x.find<QDateEdit>("cFechaelectoral")->setDate(QDate(2023, 5, 28));
        x.find<QDateEdit>("cFechasorteo")->setDate(QDate(2023, 4, 28));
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
        x.find<QDateEdit>("cFechaelectoral")->setDate(QDate(2023, 5, 28));
        x.find<QDateEdit>("cFechasorteo")->setDate(QDate(2023, 4, 28));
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

        // Stations: a new one edited and left by the save question.
        x.click("btAnadir");
        QCOMPARE(x.find<QLabel>("lbMesas")->text(), QString("Mesas: 2"));
        QCOMPARE(x.find<QLineEdit>("cSEC")->text(), QString("010"));
        x.type("cVocal", "3");
        x.ui.answers = {true};
        x.click("btSiguiente");
        QCOMPARE(x.kinds(), QStringList{"ask:Guardar cambios"});
        QCOMPARE(x.store->scalar("SELECT VOCAL FROM mesas WHERE SEC='010'").toInt(), 3);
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
        QVERIFY(ui::InstallQtTranslations(*qApp));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancelar"));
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
        const QString path = x.dir.filePath("MESAS.XLS");
        QVERIFY(QFile::exists(path));
        QCOMPARE(x.opened, QList<QUrl>{QUrl::fromLocalFile(path)});
        QVERIFY(x.button("btExportarExcel_mesas")->isEnabled());
    }

    void helpAndModes()
    {
        Window x;
        x.open();
        // No manual in the folder: the user is told where it should be.
        const QString manual = x.dir.filePath("Manual del usuario.pdf");
        QTest::keyClick(x.w.get(), Qt::Key_F1);
        QVERIFY(x.opened.isEmpty());
        QCOMPARE(x.ui.messages.size(), 1);
        QVERIFY(x.ui.messages[0].text.contains("NO SE ENCUENTRA"));
        QVERIFY(x.ui.messages[0].text.contains(QDir::toNativeSeparators(manual)));
        QFile pdf(manual);
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.close();
        x.ui.clear();
        QTest::keyClick(x.w.get(), Qt::Key_F1);
        QCOMPARE(x.opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
        QVERIFY(x.ui.messages.isEmpty());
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
