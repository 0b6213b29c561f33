/*
 * Builds the program's main window and drives it between two modes: the draw assistant, which
 * walks a stack of nine pages with "Previo", "Siguiente" and "Terminar", and the list view, which
 * shows only the last page. The constructor must build the frame first, then create the
 * AssistantFlow over the general-data record and the stations model, then run FormCreate. The flow
 * needs those pages, and FormCreate needs the flow. Navigation goes through AssistantFlow, which
 * calls back into the window through its AssistantHooks overrides. Long work started by the pages
 * or by maintenance passes through lockForWork, whose m_working flag makes the key change,
 * maintenance and closing refuse to act.
 */
#include "ui/shell/TVMain.h"

#include "draw/MemberDraw.h"
#include "shell/AccessKey.h"
#include "store/Maintenance.h"
#include "store/StoreTexts.h"
#include "ui/shell/TVClave.h"
#include "draw/RandomSource.h"
#include "shell/Manual.h"
#include "shell/ShellTexts.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "ui/census/PageCensus.h"
#include "documents/DocumentPrint.h"
#include "documents/MergeRecord.h"
#include "store/Database.h"
#include "ui/documents/PageDocuments.h"
#include "ui/documents/TVAsisWord.h"
#include "ui/documents/TVImprInd.h"
#include "ui/documents/TVRBPrev.h"
#include "ui/draw/PageDraw.h"
#include "ui/draw/PageIncidents.h"
#include "ui/draw/PageResults.h"
#include "ui/lists/PageList.h"
#include "ui/shell/DesktopOpen.h"
#include "ui/shell/PageWelcome.h"
#include "ui/shell/TVAcercade.h"
#include "ui/shell/TVRegistro.h"
#include "ui/shell/TVGC.h"
#include "ui/shell/WorkLock.h"
#include "ui/stations/PageGeneralData.h"
#include "ui/stations/PageStations.h"
#include "ui/widgets/FocusNext.h"
#include "ui/widgets/TabOrder.h"
#include "util/Interaction.h"
#include "util/UtilTexts.h"
#include "views/BigTableModel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Start size of the client area only; buildFrame adds the menu bar's height, so the window itself
// starts taller by that much.
constexpr int kClientWidth = 729;
constexpr int kClientHeight = 504;
// Same colour as the fill of AssistantStrip (128, 0, 0), so the side strip and the title strip
// join as one band.
const char *kMaroon = "#800000";

// The tall maroon strip with "Asistente" written upwards in large yellow letters.
class AssistantStrip : public QWidget
{
public:
    // Fixed at 40 pixels wide; paintEvent places the text for about this width.
    explicit AssistantStrip(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("pnAsistente"));
        setFixedWidth(40);
    }

protected:
    // After rotate(-90) the text's baseline runs upward, and its glyphs extend to the left of the
    // origin. With the width at 40 the baseline sits at x = 31, so the 30-pixel bold letters fall
    // roughly inside the strip, starting 14 pixels above its bottom edge.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 0, 0));
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(30);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(255, 255, 0));
        p.translate(width() / 2 + 11, height() - 14);
        p.rotate(-90);
        p.drawText(0, 0, QStringLiteral("Asistente"));
    }
};

// Builds one navigation button with the same hint as tool tip and status tip. The minimum width of
// 92 keeps short captions from shrinking the button below that size.
QPushButton *navButton(QWidget *parent, const QString &text, const QString &name,
                       const QString &hint)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    b->setAutoDefault(false);
    b->setMinimumWidth(92);
    return b;
}

} // namespace

// Order matters: buildFrame creates the pages, the flow takes m_pg1's record and m_pg3's model,
// and FormCreate then uses the flow.
TVMain::TVMain(Store &store, Interaction &ui, QWidget *parent)
    : QMainWindow(parent), m_store(store), m_ui(ui)
{
    setObjectName(QStringLiteral("TVMain"));
    setWindowTitle(util::text::AppTitle());
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(11);
    setFont(f);
    buildFrame();
    // The cast reaches the private AssistantHooks base, so the flow can call the page hooks
    // without them being public.
    m_flow = std::make_unique<AssistantFlow>(m_store, m_ui, m_pg1->record(), m_pg3->model(),
                                             static_cast<AssistantHooks &>(*this));
    FormCreate();
    // Installed on the whole application so that key presses on any child widget reach eventFilter
    // before the widget sees them.
    qApp->installEventFilter(this);
}

TVMain::~TVMain()
{
    // qApp may already be gone when the window is destroyed after the application object, so the
    // filter is removed only while it exists.
    if (qApp)
        qApp->removeEventFilter(this);
}

// Actions come first because the tool bar and menus must exist before the central widget is laid
// out. The pages are then added to the stack in index order 0 to 8, which is the index showPage
// and the flow use.
void TVMain::buildFrame()
{
    buildActions();
    auto *central = new QWidget(this);
    auto *outer = new QHBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AssistantStrip(central));
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTitleStrip());
    m_pages = new QStackedWidget(central);
    m_pg0 = new PageWelcome(m_store, m_ui, m_pages);
    m_pg1 = new PageGeneralData(m_store, m_ui, m_pages);
    m_pg2 = new PageCensus(m_store, m_ui, m_pages);
    m_pg3 = new PageStations(m_store, m_ui, m_pages);
    m_pg4 = new PageDraw(m_store, m_ui, m_pages);
    // The census page's work locks the window like a draw run; when it reports its end, the
    // stations page reads its table again and recounts.
    m_pg2->setWindowHooks([this](bool locked) { lockForWork(locked); },
                          [this] {
                              m_pg3->reload();
                              m_pg3->refreshCount();
                          });
    // The draw run locks the window; the grids over the stations, the members and the
    // incidents wait for its end.
    m_pg4->setWindowLock([this](bool locked) {
        lockForWork(locked);
        // m_pg5 and m_pg6 are created a few lines below; the lambda reads them through this when
        // it runs, not when it is set.
        for (QWidget *p : {static_cast<QWidget *>(m_pg3), static_cast<QWidget *>(m_pg5),
                           static_cast<QWidget *>(m_pg6)})
            p->setUpdatesEnabled(!locked);
    });
    // The draw page's choice becomes the flow's current draw, which later decides what
    // setUpResults and maintenance rebuild.
    connect(m_pg4, &PageDraw::currentDrawChosen, this,
            [this](int number) { m_flow->setCurrentDraw(number); });
    connect(m_pg4, &PageDraw::drawRunEnded, this, &TVMain::drawRunEnded);
    m_pg5 = new PageResults(m_store, m_ui, m_pages);
    m_pg6 = new PageIncidents(m_store, m_ui, m_pages);
    m_pg7 = new PageDocuments(m_store, m_ui, m_pages);
    connect(m_pg5, &PageResults::printMember, this, &TVMain::printResultMember);
    connect(m_pg7, &PageDocuments::reportRequested, this,
            [this](const MemberFilter &filter, int output) {
                if (output == 0)
                    ui::ShowCompositionReport(this, m_store, filter);
                else
                    ui::PrintCompositionReport(this, m_store, filter);
            });
    m_pg8 = new PageList(m_store, m_ui, m_pages);
    // A claim from the list page opens the individual print for the Cinta1 source with draw number
    // 0, since the list is not tied to a draw.
    m_pg8->setClaimHandler([this](qint64 ordencarga) {
        TVImprInd::Open(m_store, m_ui, this, documents::SourceCinta1(), ordencarga, 0,
                        documents::IndividualPrintPreset(documents::SourceCinta1()));
    });
    m_pg8->setWindowLock([this](bool locked) { lockForWork(locked); });
    // Insertion order fixes each page's index: welcome 0, general data 1, census 2, stations 3,
    // draw 4, results 5, incidents 6, documents 7, list 8.
    for (QWidget *p : {static_cast<QWidget *>(m_pg0), static_cast<QWidget *>(m_pg1),
                       static_cast<QWidget *>(m_pg2), static_cast<QWidget *>(m_pg3),
                       static_cast<QWidget *>(m_pg4), static_cast<QWidget *>(m_pg5),
                       static_cast<QWidget *>(m_pg6), static_cast<QWidget *>(m_pg7),
                       static_cast<QWidget *>(m_pg8)})
        m_pages->addWidget(p);
    // Stretch 1 gives the pages all extra height, so the title strip and button bar keep their
    // size when the window grows.
    column->addWidget(m_pages, 1);
    column->addWidget(buildButtonBar());
    outer->addLayout(column, 1);
    setCentralWidget(central);
    // Tab walks each page as it is laid out, then the navigation buttons.
    ui::SetTabOrderByLayout(central);
    // "Siguiente" is enabled exactly when an earlier draw is chosen.
    connect(m_pg4, &PageDraw::optionChanged, this, [this](int option) {
        // Only on page 4 in draw mode and outside long work; elsewhere the button state comes from
        // showPage and lockForWork.
        if (m_mode == Mode::Draw && !m_working && m_flow && m_flow->page() == 4)
            m_btSiguiente->setEnabled(option == 1);
    });

    // At start the client area below the menu bar is 729 x 504; the window can be resized and
    // maximised, and the pages and their grids grow with it.
    const int menuHeight = menuBar()->sizeHint().height();
    // Centring uses rect() after the resize, so the window's new size is the one centred on the
    // primary screen's free area.
    resize(kClientWidth, kClientHeight + menuHeight);
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Builds the tool bar, the three menus and the F1 shortcut. Several entries share a slot with a
// tool bar action, so both routes run the same code.
void TVMain::buildActions()
{
    auto action = [this](const QString &text, const QString &name, const QString &hint,
                         QStyle::StandardPixmap icon) {
        auto *a = new QAction(style()->standardIcon(icon), text, this);
        a->setObjectName(name);
        // With no hint the tool tip stays unset, and Qt then shows the action's text as its tip.
        if (!hint.isEmpty()) {
            a->setToolTip(hint);
            a->setStatusTip(hint);
        }
        return a;
    };
    QAction *about = action(QStringLiteral("Acerca de ..."), QStringLiteral("btAcercade"),
                            QStringLiteral("Acerca de ..."), QStyle::SP_MessageBoxInformation);
    QAction *close = action(QStringLiteral("Cerrar"), QStringLiteral("btCerrar"),
                            QStringLiteral("Cerrar la aplicación"), QStyle::SP_DialogCloseButton);
    QAction *help = action(QStringLiteral("Ayuda <F1>"), QStringLiteral("btAyuda"), QString(),
                           QStyle::SP_DialogHelpButton);
    QAction *keys =
        action(QStringLiteral("Clave"), QStringLiteral("btClaves"),
               QStringLiteral("Modificar clave de acceso"), QStyle::SP_DialogApplyButton);
    const QString wordHint = QStringLiteral(
        "Asistente para el diseño de notificaciones y\ncartas personalizadas en MS-Word' "
        "97/2000/XP");
    QAction *word = action(QStringLiteral("Word"), QStringLiteral("btWord"), wordHint,
                           QStyle::SP_FileDialogDetailedView);
    QAction *maint = action(QStringLiteral("Mantenimiento"), QStringLiteral("btMantenimiento"),
                            QStringLiteral("Mantenimiento de ficheros"), QStyle::SP_DriveHDIcon);
    m_btSorteo = action(QStringLiteral("Sorteo"), QStringLiteral("btSorteo"), QString(),
                        QStyle::SP_ArrowRight);
    m_btListaElectores =
        action(QStringLiteral("Exposición listas"), QStringLiteral("btListaElectores"), QString(),
               QStyle::SP_FileDialogListView);
    connect(about, &QAction::triggered, this, &TVMain::AboutClick);
    connect(close, &QAction::triggered, this, &QWidget::close);
    connect(help, &QAction::triggered, this, &TVMain::HelpClick);
    connect(keys, &QAction::triggered, this, &TVMain::btClavesClick);
    connect(word, &QAction::triggered, this, &TVMain::btWordClick);
    connect(maint, &QAction::triggered, this, &TVMain::btMantenimientoClick);
    connect(m_btSorteo, &QAction::triggered, this, &TVMain::btSorteoClick);
    connect(m_btListaElectores, &QAction::triggered, this, &TVMain::btListaElectoresClick);

    m_toolBar = addToolBar(QStringLiteral("Herramientas"));
    m_toolBar->setObjectName(QStringLiteral("Herramientas"));
    m_toolBar->setMovable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->addAction(about);
    m_toolBar->addAction(close);
    m_toolBar->addAction(help);
    // Only "Ayuda" and the two mode switches show text beside their icon; every other tool button
    // shows its icon alone.
    if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(help)))
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_toolBar->addSeparator();
    m_toolBar->addAction(keys);
    m_toolBar->addAction(word);
    m_toolBar->addAction(maint);
    m_toolBar->addSeparator();
    m_toolBar->addAction(m_btSorteo);
    m_toolBar->addAction(m_btListaElectores);
    for (QAction *a : {m_btSorteo, m_btListaElectores}) {
        if (auto *b = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(a)))
            b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        // They stay hidden until setModeSwitchVisible(true); the draw/list enabling done by the
        // mode slots still runs while hidden.
        a->setVisible(false); // delivered hidden
    }

    m_miMesas = menuBar()->addMenu(QStringLiteral("&Sorteo"));
    m_miMesas->setObjectName(QStringLiteral("miMesas"));
    QAction *miClave = m_miMesas->addAction(QStringLiteral("Modificar &clave de acceso ..."));
    miClave->setObjectName(QStringLiteral("miClave"));
    QAction *miWord = m_miMesas->addAction(
        QStringLiteral("&Asistente para el diseño de notificaciones y cartas personalizadas en "
                       "MS-Word' 97/2000/XP ..."));
    miWord->setObjectName(QStringLiteral("miWord"));
    m_miMesas->addSeparator();
    QAction *miMant = m_miMesas->addAction(QStringLiteral("&Mantenimiento de ficheros"));
    miMant->setObjectName(QStringLiteral("miMantenimiento"));
    m_miMesas->addSeparator();
    QAction *miSalir = m_miMesas->addAction(QStringLiteral("&Salir"));
    miSalir->setObjectName(QStringLiteral("miSalir"));
    connect(miClave, &QAction::triggered, this, &TVMain::btClavesClick);
    connect(miWord, &QAction::triggered, this, &TVMain::btWordClick);
    connect(miMant, &QAction::triggered, this, &TVMain::btMantenimientoClick);
    connect(miSalir, &QAction::triggered, this, &QWidget::close);

    m_miVer = menuBar()->addMenu(QStringLiteral("&Ver"));
    m_miVer->setObjectName(QStringLiteral("miVer"));
    m_miSorteo = m_miVer->addAction(QStringLiteral("&Sorteo ..."));
    m_miSorteo->setObjectName(QStringLiteral("miSorteo"));
    m_miListas = m_miVer->addAction(QStringLiteral("&Exposición listas ..."));
    m_miListas->setObjectName(QStringLiteral("miListas"));
    m_miListas->setVisible(false); // delivered hidden
    connect(m_miSorteo, &QAction::triggered, this, &TVMain::btSorteoClick);
    connect(m_miListas, &QAction::triggered, this, &TVMain::btListaElectoresClick);
    QAction *miRegistro = m_miVer->addAction(QStringLiteral("&Registro de operaciones ..."));
    miRegistro->setObjectName(QStringLiteral("miRegistro"));
    connect(miRegistro, &QAction::triggered, this, &TVMain::RegistroClick);

    m_miAyuda = menuBar()->addMenu(QStringLiteral("&Ayuda"));
    m_miAyuda->setObjectName(QStringLiteral("miAyuda"));
    QAction *miManual = m_miAyuda->addAction(QStringLiteral("&Manual del usuario"));
    miManual->setObjectName(QStringLiteral("miManual"));
    miManual->setShortcut(QKeySequence(Qt::Key_F1));
    miManual->setShortcutVisibleInContextMenu(true);
    // F1 itself is the window's shortcut below: the action only shows it.
    miManual->setShortcutContext(Qt::WidgetShortcut);
    connect(miManual, &QAction::triggered, this, &TVMain::HelpClick);
    QAction *miAcerca = m_miAyuda->addAction(QStringLiteral("Acerca de ..."));
    miAcerca->setObjectName(QStringLiteral("miAcercade"));
    connect(miAcerca, &QAction::triggered, this, &TVMain::AboutClick);

    // A single window-wide F1 shortcut; if the menu action also owned F1 at window level, the key
    // would be ambiguous and Qt would trigger neither.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, &TVMain::HelpClick);
}

// Builds the title strip. autoFillBackground is needed for the palette's Window colour to be
// painted. The mode label takes the spare width, the page counter sits on the bottom edge, and the
// animated character has a fixed 24-pixel centred cell.
QWidget *TVMain::buildTitleStrip()
{
    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("pnTitulo"));
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, QColor(kMaroon));
    strip->setPalette(pal);
    strip->setFixedHeight(36);
    m_lbModo = new QLabel(strip);
    m_lbModo->setObjectName(QStringLiteral("lbModo"));
    m_lbModo->setStyleSheet(QStringLiteral("color: yellow; font-size: 19px; font-weight: bold;"));
    m_lbPagina = new QLabel(strip);
    m_lbPagina->setObjectName(QStringLiteral("lbPagina"));
    m_lbPagina->setStyleSheet(QStringLiteral("color: white; font-size: 11px;"));
    m_lbCaracter = new QLabel(strip);
    m_lbCaracter->setObjectName(QStringLiteral("lbCaracter"));
    m_lbCaracter->setStyleSheet(
        QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
    m_lbCaracter->setFixedWidth(24);
    m_lbCaracter->setAlignment(Qt::AlignCenter);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(10, 0, 8, 0);
    row->addWidget(m_lbModo, 1);
    row->addWidget(m_lbPagina, 0, Qt::AlignBottom);
    row->addSpacing(8);
    row->addWidget(m_lbCaracter);
    return strip;
}

// Builds the button bar. The leading stretch pushes the buttons to the right, and the 40-pixel gap
// keeps "Terminar" apart from the two step buttons.
QWidget *TVMain::buildButtonBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("pnBotones"));
    bar->setFrameShape(QFrame::StyledPanel);
    m_btPrevio = navButton(bar, QStringLiteral("&Previo"), QStringLiteral("btPrevio"),
                           QStringLiteral("Paso previo"));
    m_btSiguiente = navButton(bar, QStringLiteral("&Siguiente"), QStringLiteral("btSiguiente"),
                              QStringLiteral("Paso siguiente"));
    m_btTerminar = navButton(bar, QStringLiteral("&Terminar"), QStringLiteral("btTerminar"),
                             QStringLiteral("Terminar el proceso"));
    m_btPrevio->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
    m_btSiguiente->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    m_btTerminar->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    connect(m_btPrevio, &QPushButton::clicked, this, &TVMain::btPrevioClick);
    connect(m_btSiguiente, &QPushButton::clicked, this, &TVMain::btSiguienteClick);
    connect(m_btTerminar, &QPushButton::clicked, this, &TVMain::btTerminarClick);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 2, 8, 2);
    row->addStretch(1);
    row->addWidget(m_btPrevio);
    row->addWidget(m_btSiguiente);
    row->addSpacing(40);
    row->addWidget(m_btTerminar);
    return bar;
}

// Runs once from the constructor, after the flow exists. It leaves the window in draw mode on page
// 0.
void TVMain::FormCreate()
{
    m_wait = false;
    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    // Twenty seconds; once it times out, waitFlag() reports true and this file never sets it back
    // to false.
    m_timer1->setInterval(20000);
    connect(m_timer1, &QTimer::timeout, this, [this] { m_wait = true; });
    // Draw 0 means no current draw, until refreshDrawList below finds draws already in the folder.
    m_flow->setCurrentDraw(0);
    m_titleTimer = new QTimer(this);
    // 100 ms: the title character advances ten times a second, and its first glyph is shown before
    // the first tick.
    m_titleTimer->setInterval(100);
    m_lbCaracter->setText(m_titleChar.glyph());
    connect(m_titleTimer, &QTimer::timeout, this,
            [this] {
                m_titleChar.tick();
                m_lbCaracter->setText(m_titleChar.glyph());
            });
    m_titleTimer->start();
    // The census view is set first, then the general data and the stations; the draw list comes
    // last because it may make a draw current.
    m_pg2->showGeneralView();
    m_pg1->load();
    m_pg3->reload();
    // A folder that already holds draws starts with them listed and draw 1 current.
    try {
        m_pg4->refreshDrawList();
    } catch (const std::exception &e) {
        // A failure reading the draw list is shown but does not stop the start; the window still
        // opens in draw mode.
        store::ShowError(m_ui, e);
    }
    // Ends the start through the draw-mode slot, so the switches, title and buttons are set as for
    // a user's choice.
    btSorteoClick();
}

void TVMain::setUrlOpener(std::function<bool(const QUrl &)> opener)
{
    // Kept for the manual opened by HelpClick and handed on to the stations page for its own
    // files.
    m_openUrl = opener;
    m_pg3->setUrlOpener(opener);
}

void TVMain::setModeSwitchVisible(bool visible)
{
    // m_miSorteo is not in the list: the "&Sorteo ..." entry of "&Ver" stays visible either way.
    for (QAction *a : {m_btSorteo, m_btListaElectores, m_miListas})
        a->setVisible(visible);
}

QString TVMain::listSortColumn() const
{
    return m_pg8->sortColumn();
}

QString TVMain::titleText() const
{
    return m_lbModo->text();
}
QString TVMain::counterText() const
{
    return m_lbPagina->text();
}
bool TVMain::counterVisible() const
{
    return !m_lbPagina->isHidden();
}

void TVMain::showPage(int index)
{
    m_pages->setCurrentIndex(index);
    // After a save question the controls show the record as it now stands.
    if (index == 1 && !m_pg1->record().isEditing())
        m_pg1->refresh();
    // List mode has no assistant navigation: only the page changes, the counter and buttons keep
    // the list's state.
    if (m_mode != Mode::Draw)
        return;
    // Counter text, its visibility and the enabling of all three buttons come together from
    // shell::NavigationFor for the page index.
    const NavigationState s = shell::NavigationFor(index);
    m_lbPagina->setText(s.counter);
    m_lbPagina->setVisible(s.counterVisible);
    m_btPrevio->setEnabled(s.previous);
    m_btSiguiente->setEnabled(s.next);
    m_btTerminar->setEnabled(s.finish);
}

void TVMain::btSiguienteClick()
{
    m_flow->next();
}

void TVMain::btPrevioClick()
{
    m_flow->previous();
}

void TVMain::btTerminarClick()
{
    close();
}

// Switches to draw mode. The list view is closed first, the draw switches are disabled and the
// list switches enabled, so only the other mode can be chosen.
void TVMain::btSorteoClick()
{
    m_pg8->closeView();
    m_mode = Mode::Draw;
    m_btSorteo->setEnabled(false);
    m_miSorteo->setEnabled(false);
    m_btListaElectores->setEnabled(true);
    m_miListas->setEnabled(true);
    m_lbModo->setText(shell::text::DrawJob());
    for (QPushButton *b : {m_btPrevio, m_btSiguiente, m_btTerminar})
        b->setVisible(true);
    // The counter text and its hiding come after the flow's page change, so they are the final
    // values on the welcome page.
    m_flow->showPage(0);
    m_lbPagina->setText(QStringLiteral("Página 1/7"));
    m_lbPagina->setVisible(false);
}

// Switches to list mode. Page 8 is shown straight through the stack, not through the flow, so the
// flow's page is left as it was; the navigation buttons are hidden because the list has no steps.
void TVMain::btListaElectoresClick()
{
    m_pg8->openView();
    m_mode = Mode::List;
    m_btListaElectores->setEnabled(false);
    m_miListas->setEnabled(false);
    m_btSorteo->setEnabled(true);
    m_miSorteo->setEnabled(true);
    m_pages->setCurrentWidget(m_pg8);
    m_lbModo->setText(shell::text::ListJob());
    m_lbPagina->setText(QStringLiteral("Página 1/1"));
    m_lbPagina->setVisible(true);
    for (QPushButton *b : {m_btPrevio, m_btSiguiente, m_btTerminar})
        b->setVisible(false);
}

void TVMain::HelpClick()
{
    // A folder prepared before the manual existed, or holding an older one, gets the
    // program's copy first.
    shell::InstallManual(m_store.folder(), m_manualSource);
    // The chapter depends on the flow's page and on list mode, so F1 opens the manual at the part
    // for what is on screen.
    ui::OpenPdfAt(m_store.folder() + QLatin1Char('/') + shell::text::ManualFile(),
                  shell::ManualChapter(page(), mode() == Mode::List), m_ui, m_openUrl);
}

void TVMain::AboutClick()
{
    TVAcercade about(this);
    about.exec();
}

void TVMain::RegistroClick()
{
    TVRegistro log(m_store.folder(), this);
    log.exec();
}

// Finds the load order and draw number of a result row by its rowid. An unknown rowid prints
// nothing and shows no message; database errors are shown through m_ui.
void TVMain::printResultMember(qint64 rowId)
{
    try {
        Statement st = m_store.db().prepare(
            QStringLiteral("SELECT ORDENCARGA, NUMSORTEO FROM result WHERE rowid=:r"));
        st.bind(QStringLiteral(":r"), rowId);
        if (!st.step())
            return;
        const qint64 ordencarga = st.integer(0);
        const int numsorteo = int(st.integer(1));
        TVImprInd::Open(m_store, m_ui, this, documents::SourceResult(), ordencarga, numsorteo,
                        documents::IndividualPrintPreset(documents::SourceResult()));
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
}

void TVMain::btClavesClick()
{
    // No key change during long work, since the window's controls are locked and the tables may be
    // being rewritten.
    if (m_working)
        return;
    AccessKey key(m_store.db());
    TVClave window(key, m_ui, TVClave::Start::CurrentKey, this);
    window.exec();
}

void TVMain::btWordClick()
{
    TVAsisWord assistant(QDir(m_store.folder()).filePath(documents::TemplatesFolderName()), m_ui,
                         this);
    assistant.exec();
}

// Runs file maintenance with the store closed. The first failure is kept and shown only after the
// store is reopened and the views restored, so the message appears over a usable window.
void TVMain::btMantenimientoClick()
{
    if (m_working)
        return;
    TVGC progress(this);
    std::exception_ptr failure;
    {
        // The inner braces end the WorkLock before reopenViews, so the pages are read again with
        // the window already unlocked.
        WorkLock lock(progress, m_ui, [this](bool locked) { lockForMaintenance(locked); });
        lock.phase(store::text::MaintenanceCaption());
        // Every view is closed with the store: the tables are taken one by one for the
        // maintenance alone.
        m_store.close();
        try {
            store::RunMaintenance(m_store.folder(), lock, lock);
        } catch (...) {
            failure = std::current_exception();
        }
        // The views come back also after a failure: the tables not reached are as they were
        // and the one that failed was left whole.
        try {
            m_store.open();
        } catch (...) {
            // A reopen failure is kept only when maintenance itself succeeded; otherwise the
            // maintenance error is the one shown.
            if (!failure)
                failure = std::current_exception();
        }
    }
    reopenViews();
    // If the store did not reopen, reopenViews already returned and no page is set up over a
    // closed store.
    if (m_store.isOpen()) {
        if (m_flow->currentDraw() > 0)
            setUpResults(m_flow->currentDraw());
        if (m_mode == Mode::List)
            m_pg8->openView();
    }
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &e) {
            store::ShowError(m_ui, e);
        }
    }
}

void TVMain::lockForMaintenance(bool locked)
{
    lockForWork(locked);
    // The grids read their rows from the store, closed meanwhile.
    m_pages->setUpdatesEnabled(!locked);
}

void TVMain::lockForWork(bool locked)
{
    // m_working is what key change, maintenance and closeEvent check before acting.
    m_working = locked;
    // Every control of every page that could write to a table waits for the end of the work
    // (the views may hold rows the work is replacing).
    m_pages->setEnabled(!locked);
    // All three buttons are re-enabled on unlock regardless of page; the showPage call at the end
    // then restores the page's own state in draw mode.
    for (QPushButton *b : {m_btPrevio, m_btSiguiente, m_btTerminar})
        b->setEnabled(!locked);
    for (QMenu *m : {m_miMesas, m_miVer, m_miAyuda})
        m->menuAction()->setEnabled(!locked);
    // The tool bar goes while the work runs, but not its room: the page stays where it is (its
    // grids do not repaint meanwhile, and a page moved up would leave stale strips).
    if (locked != m_toolBar->isHidden()) {
        const int room = locked ? m_toolBar->height() : 0;
        m_toolBar->setVisible(!locked);
        centralWidget()->setContentsMargins(0, room, 0, 0);
    }
    // Reapplies the navigation state of the current page, undoing the blanket enabling above. In
    // list mode the buttons are hidden and nothing more is needed.
    if (!locked && m_mode == Mode::Draw)
        showPage(m_flow->page());
}

// AssistantHooks: the pages' own work.
bool TVMain::commitTyping()
{
    return m_pg1->commitTyping();
}
void TVMain::refreshCensusCount(qint64 rows)
{
    m_pg2->refreshCount(rows);
}
void TVMain::resetCensusView()
{
    m_pg2->resetView();
}
void TVMain::refreshStationCount()
{
    m_pg3->refreshCount();
}
void TVMain::refreshDrawList()
{
    m_pg4->refreshDrawList();
}
bool TVMain::newDrawChosen() const
{
    return m_pg4->newDrawChosen();
}
void TVMain::showSubstitutionButtons(bool visible)
{
    m_pg5->showSubstitutionButtons(visible);
}
void TVMain::showIncidentVerdict()
{
    m_pg6->showVerdict();
}

// Results and documents pages are set for the draw number, then the incidents page shows its
// verdict for that state.
void TVMain::setUpResults(int drawNumber)
{
    m_pg5->setUp(drawNumber);
    m_pg7->setUp(drawNumber);
    m_pg6->showVerdict();
}

void TVMain::setRandomSource(std::unique_ptr<RandomSource> random)
{
    // The draw page takes ownership of the generator and uses it for later draw runs.
    m_pg4->setRandomSource(std::move(random));
}

// The store was closed for the backup copy and the tables changed: every page that shows them
// reads them again.
void TVMain::reopenViews()
{
    // Nothing is read from a closed store; this covers a failed reopen after maintenance.
    if (!m_store.isOpen())
        return;
    try {
        m_pg1->load();
        m_pg2->census().reload();
        // The census count is taken from the reloaded model, so it matches the rows now shown.
        m_pg2->refreshCount(m_pg2->census().rowCount());
        m_pg3->reload();
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
}

void TVMain::drawRunEnded(const DrawRunResult &r)
{
    // A stopped run rereads no views: it changed nothing that the other pages show.
    if (r.outcome == DrawOutcome::Stopped) {
        // A run stopped at the limit of draws made the first draw current: "Siguiente" shows
        // its results. Stopped before any draw existed, it stays as the option left it.
        if (m_mode == Mode::Draw && m_flow->page() == 4 &&
            m_pg4->listedDraws().contains(r.currentDraw))
            m_btSiguiente->setEnabled(true);
        return;
    }
    // Kept, discarded and failed runs may have written tables, so the pages read them again first.
    reopenViews();
    switch (r.outcome) {
    case DrawOutcome::Kept:
        m_pg5->setMembersLabel(r.membersLabel);
        // "Siguiente": the results page of the current draw.
        m_flow->next();
        break;
    // A discarded draw goes to the incidents page with only "Terminar" enabled, since neither step
    // applies there.
    case DrawOutcome::Discarded:
        m_pg5->setMembersLabel(r.membersLabel);
        m_pg6->showIncidents(r.incidentNotice, r.incidents);
        m_flow->showPage(6);
        m_btPrevio->setEnabled(false);
        m_btSiguiente->setEnabled(false);
        m_btTerminar->setEnabled(true);
        break;
    case DrawOutcome::Stopped:
    case DrawOutcome::Failed:
        break;
    }
}

// Closing refuses during long work. When logged in, it asks to exit and then gives pending edits
// their save question, and either answer can cancel. m_closing lets a second close, such as the
// one queued by changeEvent, pass without asking again.
void TVMain::closeEvent(QCloseEvent *event)
{
    // Not in the middle of a long operation: its tables would be left half written.
    if (m_working) {
        event->ignore();
        return;
    }
    if (m_loggedIn && !m_closing) {
        if (!shell::AskExit(m_ui)) {
            event->ignore();
            return;
        }
        // A row still in edit is not lost silently: its save question comes first.
        if (!m_flow->savePendingEdits()) {
            event->ignore();
            return;
        }
    }
    m_closing = true;
    // The title animation stops once the close is accepted, so no tick updates the label of a
    // closing window.
    m_titleTimer->stop();
    event->accept();
}

void TVMain::changeEvent(QEvent *event)
{
    // Without a granted access the window closes at its first activation, without asking.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_loggedIn &&
        !m_closing) {
        // Set before the queued close so closeEvent skips the questions and later activations do
        // not queue another close.
        m_closing = true;
        // A zero-delay timer closes after the activation event has been fully handled, not from
        // inside it.
        QTimer::singleShot(0, this, &QWidget::close);
    }
    QMainWindow::changeEvent(event);
}

// Sees every key press in the application through the filter installed by the constructor. It acts
// only on plain Return or Enter in widgets of this window; item views and combo box popups are
// left alone, so they keep using Enter for editing and choosing.
bool TVMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier && w && w->window() == this &&
            !w->inherits("QAbstractItemView") && !w->inherits("QComboBoxPrivateContainer")) {
            // Enter moves the focus on, as Tab does, or presses a focused button; the key
            // itself is discarded.
            ui::EnterPressed(w);
            return true;
        }
    }
    // Every other event, and Enter with a modifier such as Shift, goes on to its widget unchanged.
    return QMainWindow::eventFilter(watched, event);
}
