#include "ui/lists/PageList.h"

#include "lists/ListLoader.h"
#include "lists/ListView.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "ui/lists/TVBusperso1.h"
#include "ui/shell/TVGC.h"
#include "ui/shell/WorkLock.h"
#include "ui/widgets/BigGrid.h"
#include "ui/widgets/PathField.h"
#include "ui/widgets/RecordNavigator.h"
#include "util/UtilTexts.h"
#include "views/BigTableModel.h"

#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The statement of a closed view: no rows, nothing read.
ViewStatement closedStatement()
{
    // Used at construction, by closeView and at the start of a load, so the model reads nothing
    // from cinta1 while the page is out of list mode or the table is being replaced.
    ViewStatement s{QStringLiteral("cinta1")};
    s.where(QStringLiteral("0"));
    return s;
}

} // namespace

PageList::PageList(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(8, store, ui, parent),
      m_model(lists::MakeListModel(store.db())), m_statement(lists::InitialStatement()),
      m_sortColumn(QStringLiteral("DISTRITO"))
{
    setObjectName(QStringLiteral("Pg8"));
    // The model starts closed even though m_statement already holds the initial statement; the
    // statement reaches the model later, through showStatement.
    m_model->setStatement(closedStatement());
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(buildLoadStrip());

    m_tabs = new QTabWidget(body());
    m_tabs->setObjectName(QStringLiteral("TabListaE"));
    m_grid = new BigGrid(m_tabs);
    m_grid->setObjectName(QStringLiteral("dgListaE"));
    m_grid->setGridModel(m_model.get(), m_model->columns());
    m_grid->setTitlesClickable(true);
    m_tabs->addTab(m_grid, QStringLiteral("  Vista general  "));
    m_tabs->addTab(buildDetailTab(), QStringLiteral("  Detalle  "));
    layout->addWidget(buildToolStrip());
    layout->addWidget(m_tabs, 1);
    markSortTitle();

    connect(m_grid, &BigGrid::titleClicked, this, &PageList::dgListaETitleButtonClick);
    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { m_tabs->setCurrentIndex(1); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PageList::currentRowChanged);
    // After every reset, whether from a new statement or a closed view, the grid returns to the
    // first row when there is one. The detail fields and the claim button then follow, and without
    // rows the current row is -1, which disables the claim button.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
        currentRowChanged();
    });
    // Initial sync with the still-empty model, so the claim button starts disabled.
    currentRowChanged();
}

PageList::~PageList() = default;

void PageList::setWindowLock(std::function<void(bool)> lock)
{
    m_lock = std::move(lock);
}

void PageList::setClaimHandler(std::function<void(qint64)> claim)
{
    m_claimHandler = std::move(claim);
}

QWidget *PageList::buildLoadStrip()
{
    auto *box = new QGroupBox(QStringLiteral("Fichero de exposición de listas"), body());
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(6, 2, 6, 4);
    auto *file = new PathField(box); // chosen through the open dialog only
    m_file = file;
    m_file->setObjectName(QStringLiteral("cFi_LISTAS"));
    connect(file, &PathField::chooseRequested, this, &PageList::chooseFile);
    m_browse = new QToolButton(box);
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("Elegir el fichero"));
    m_load = new QPushButton(QStringLiteral("Cargar"), box);
    m_load->setObjectName(QStringLiteral("btCargaListaE"));
    // Enabled by fileChosen once the field holds a non-blank name.
    m_load->setEnabled(false);
    row->addWidget(m_file, 1);
    row->addWidget(m_browse);
    row->addWidget(m_load);
    connect(m_browse, &QToolButton::clicked, this, &PageList::chooseFile);
    // Every text change, including one made by chooseFile, goes to fileChosen, which starts a
    // load.
    connect(m_file, &QLineEdit::textChanged, this, &PageList::fileChosen);
    connect(m_load, &QPushButton::clicked, this, &PageList::btCargaListaEClick);
    return box;
}

QWidget *PageList::buildToolStrip()
{
    auto *strip = new QWidget(body());
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_nav = new RecordNavigator(m_grid, strip);
    m_nav->setObjectName(QStringLiteral("dbNavListaE"));
    m_search = new QPushButton(QStringLiteral("Buscar de electores"), strip);
    m_search->setObjectName(QStringLiteral("btBuscarListaE"));
    m_search->setEnabled(false);
    m_all = new QPushButton(QStringLiteral("Ver todos"), strip);
    m_all->setObjectName(QStringLiteral("btVerTodosListaE"));
    m_all->setToolTip(QStringLiteral("Volver a mostrar todos los electores de la lista"));
    m_all->setEnabled(false);
    // Over the grid, at the right of its tabs.
    m_tabs->setCornerWidget(m_all, Qt::TopRightCorner);
    m_claim = new QPushButton(QStringLiteral("Imprimir reclamación al censo u otros modelos"),
                              strip);
    m_claim->setObjectName(QStringLiteral("SpeedButton2"));
    m_count = new QLabel(strip);
    m_count->setObjectName(QStringLiteral("lbRegsListaE"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->setMinimumWidth(120);
    row->addWidget(m_nav);
    row->addWidget(m_search);
    row->addWidget(m_claim);
    row->addStretch();
    row->addWidget(m_count);
    connect(m_search, &QPushButton::clicked, this, &PageList::btBuscarListaEClick);
    connect(m_all, &QPushButton::clicked, this, &PageList::btVerTodosClick);
    connect(m_claim, &QPushButton::clicked, this, &PageList::SpeedButton2Click);
    return strip;
}

QLineEdit *PageList::detail(const QString &field, int chars)
{
    // Registers the field with m_details, sized from `chars` in this page's font metrics;
    // currentRowChanged fills the registered fields.
    return m_details.add(field, chars, fontMetrics());
}

QWidget *PageList::buildDetailTab()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(2);
    auto label = [w](const QString &t) { return new QLabel(t, w); };
    // Two fields side by side, with the second taking the remaining width.
    auto pair = [this](const QString &a, int ca, const QString &b, int cb) {
        auto *h = new QHBoxLayout;
        h->addWidget(detail(a, ca));
        h->addWidget(detail(b, cb), 1);
        return h;
    };
    // Each r++ sits on the last widget placed in a grid row, so the next label and field pairs
    // move one row down.
    int r = 0;
    g->addWidget(label(QStringLiteral("Apellido primero")), r, 0);
    g->addWidget(detail(QStringLiteral("APELLIDO1"), 0), r, 1);
    g->addWidget(label(QStringLiteral("N.I.A.")), r, 2);
    g->addWidget(detail(QStringLiteral("NIA"), 0), r++, 3);
    g->addWidget(label(QStringLiteral("Apellido segundo")), r, 0);
    g->addWidget(detail(QStringLiteral("APELLIDO2"), 0), r, 1);
    g->addWidget(label(QStringLiteral("N.I.E.")), r, 2);
    g->addWidget(detail(QStringLiteral("NIE"), 0), r++, 3);
    g->addWidget(label(QStringLiteral("Nombre")), r, 0);
    g->addWidget(detail(QStringLiteral("NOMBRE"), 0), r, 1);
    g->addWidget(label(QStringLiteral("Tipo documento")), r, 2);
    g->addWidget(detail(QStringLiteral("CALC_TIPOIDENTIFICADOR"), 0), r++, 3);
    auto *station = new QHBoxLayout;
    // The five station fields share one horizontal row spanning the first two grid columns, each
    // label placed before its field.
    for (const auto &[text, field, chars] :
         {std::tuple{"Dist.", "DISTRITO", 3}, std::tuple{"Sec.", "SECCION", 5},
          std::tuple{"Ss.", "SUBSECCION", 3}, std::tuple{"Mesa", "MESA", 2},
          std::tuple{"Orden listas", "ORDENENLISTAS", 5}}) {
        station->addWidget(label(QString::fromUtf8(text)));
        station->addWidget(detail(QString::fromLatin1(field), chars));
    }
    station->addStretch();
    g->addLayout(station, r, 0, 1, 2);
    g->addWidget(label(QStringLiteral("Nº documento identidad")), r, 2);
    g->addWidget(detail(QStringLiteral("IDENTIFICADOR"), 0), r++, 3);
    g->addWidget(label(QStringLiteral("Entidad")), r, 0);
    g->addLayout(pair(QStringLiteral("ENT"), 4, QStringLiteral("NENT"), 0), r, 1);
    g->addWidget(label(QStringLiteral("Sexo")), r, 2);
    g->addWidget(detail(QStringLiteral("CALC_SEXO"), 6), r++, 3);
    g->addWidget(label(QStringLiteral("Nucleo")), r, 0);
    g->addLayout(pair(QStringLiteral("NUCL"), 3, QStringLiteral("NNUCL"), 0), r, 1);
    g->addWidget(label(QStringLiteral("F. nacimiento")), r, 2);
    g->addWidget(detail(QStringLiteral("FENACI"), 10), r++, 3);
    g->addWidget(label(QStringLiteral("Municipio nacto.")), r, 0);
    g->addLayout(pair(QStringLiteral("MUNACI"), 6, QStringLiteral("LOOKUP_CODNUM"), 0), r, 1);
    g->addWidget(label(QStringLiteral("Nacionalidad")), r, 2);
    g->addLayout(pair(QStringLiteral("CODNAC"), 6, QStringLiteral("LOOKUP_NACION"), 0), r++, 3);
    g->addWidget(label(QStringLiteral("Provincia")), r, 0);
    g->addLayout(pair(QStringLiteral("PROVINCIA"), 2, QStringLiteral("CALC_PROVINCIA"), 0), r++,
                 1);
    g->addWidget(label(QStringLiteral("Grado escolaridad")), r, 0);
    // Spans three columns because this row has no right-hand pair.
    g->addLayout(
        pair(QStringLiteral("GRADOESCOLARIDAD"), 2, QStringLiteral("CALC_ESTUDIOS"), 0), r++, 1,
        1, 3);
    g->addWidget(label(QStringLiteral("Domicilio / Pseudovía")), r, 0);
    g->addWidget(detail(QStringLiteral("DOMICILIO1"), 0), r, 1);
    g->addWidget(detail(QStringLiteral("PSVIA"), 0), r++, 2, 1, 2);
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    // The empty row below the last one takes the extra height, which keeps the fields at the top.
    g->setRowStretch(r, 1);
    return w;
}

QString PageList::detailText(const QString &field) const
{
    return m_details.text(field);
}

void PageList::currentRowChanged()
{
    // The row is -1 when the grid has no current row, and in that case the claim button is
    // disabled.
    const int row = m_grid->currentIndex().row();
    m_details.show(*m_model, row);
    m_claim->setEnabled(row >= 0);
}

void PageList::markSortTitle()
{
    // An empty sort column marks no title (-1); otherwise the title at that column's position in
    // the model is marked.
    m_grid->setMarkedTitle(m_sortColumn.isEmpty() ? -1 : m_model->columnOf(m_sortColumn));
}

void PageList::startStatement()
{
    // Returns to the initial statement and its DISTRITO order, dropping any search condition or
    // title sort.
    m_statement = lists::InitialStatement();
    m_sortColumn = QStringLiteral("DISTRITO");
    markSortTitle();
}

void PageList::btVerTodosClick()
{
    startStatement();
    // While the view is closed only the kept statement changes; openView shows it later.
    if (m_open)
        showStatement();
    refreshCount();
    m_tabs->setCurrentIndex(0);
}

void PageList::showStatement()
{
    // The grid repaints once, after the view holds its new rows.
    m_grid->setUpdatesEnabled(false);
    // Model errors are caught so that the cursor and grid updates are restored before the message
    // is shown.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString failure;
    try {
        m_model->setStatement(m_statement);
    } catch (const std::exception &e) {
        failure = store::ErrorText(e);
    }
    QApplication::restoreOverrideCursor();
    m_grid->setUpdatesEnabled(true);
    if (!failure.isEmpty())
        m_ui.error(util::text::AppTitle(), failure);
}

void PageList::refreshCount()
{
    // If counting fails, the error is shown and the label reports 0 as the total.
    qint64 total = 0;
    try {
        total = m_store.count(QStringLiteral("cinta1"));
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    m_count->setText(lists::CountText(m_model->rowCount(), total));
    m_all->setEnabled(m_open && !m_statement.conditions.isEmpty());
}

void PageList::openView()
{
    m_open = true;
    // The search button depends on the rows that showStatement has just read, so it is set after
    // that call.
    showStatement();
    m_search->setEnabled(m_model->rowCount() > 0);
    refreshCount();
    m_tabs->setCurrentIndex(0);
}

void PageList::closeView()
{
    m_open = false;
    // m_statement is kept, so the next openView shows the same search and order again.
    m_model->setStatement(closedStatement());
}

void PageList::dgListaETitleButtonClick(int column)
{
    // Ignored on an empty or closed view and for column indexes out of range.
    if (m_model->rowCount() == 0 || column < 0 || column >= m_model->columns().size())
        return;
    const QString field = m_model->columns().at(column).field.toUpper();
    // SortBy rewrites the order of m_statement. When it refuses the field, the mark and the rows
    // stay as they were; for example, a click on a column whose field is "Distrito" tries
    // "DISTRITO".
    if (!lists::SortBy(m_statement, field))
        return;
    m_sortColumn = field;
    markSortTitle();
    showStatement();
}

void PageList::chooseFile()
{
    QFileDialog dialog(this, QStringLiteral("Elegir el fichero de exposición de listas"),
                       m_store.folder());
    dialog.setNameFilters({QStringLiteral("Todos los archivos *.* (*)"),
                           QStringLiteral("Archivos de texto *.txt (*.txt)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    // A cancelled dialog leaves the field unchanged, so no load starts.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_file->setText(dialog.selectedFiles().first());
}

void PageList::fileChosen(const QString &name)
{
    m_load->setEnabled(!name.trimmed().isEmpty());
    // Choosing a file starts the load at once.
    btCargaListaEClick();
}

void PageList::setLoading(bool loading)
{
    // The controls that start a load, move the grid or act on its rows are disabled for the whole
    // load and enabled again afterwards.
    for (QWidget *w : std::initializer_list<QWidget *>{m_load, m_nav, m_search, m_file, m_browse,
                                                       m_grid, m_claim})
        w->setEnabled(!loading);
    if (loading) {
        // The table's files are replaced: the view reads nothing meanwhile.
        m_model->setStatement(closedStatement());
        m_grid->setUpdatesEnabled(false);
    } else {
        m_grid->setUpdatesEnabled(true);
    }
    if (m_lock)
        m_lock(loading);
}

void PageList::btCargaListaEClick()
{
    TVGC progress(window());
    WorkLock lock(progress, m_ui, [this](bool locked) {
        // setLoading runs first, so the view is closed or the controls are enabled before the rest
        // of the unlock work.
        setLoading(locked);
        if (!locked) {
            // Back to idle: the view shows the whole list as loaded (a search or an order of
            // the list before does not stay over the new one), the count, the search button.
            startStatement();
            showStatement();
            refreshCount();
            // setLoading(false) enabled the search and load buttons without conditions; these two
            // lines set them again from the rows read and the file name.
            m_search->setEnabled(m_model->rowCount() > 0);
            m_load->setEnabled(!m_file->text().trimmed().isEmpty());
            currentRowChanged();
        }
    });
    ListLoader loader(m_store, lock, lock);
    try {
        loader.run(m_file->text());
    } catch (const std::exception &e) {
        // Unlocking before the message returns the page to idle, with its view rebuilt, before the
        // error is shown.
        lock.unlock();
        store::ShowError(m_ui, e);
    }
}

void PageList::SpeedButton2Click()
{
    // Nothing happens without a current row; the button is also disabled in that case.
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    // The handler gets the row's ORDENCARGA value, or 0 when that value does not convert to a
    // number.
    const qint64 order = m_model->fieldValue(row, QStringLiteral("ORDENCARGA")).toLongLong();
    if (m_claimHandler)
        m_claimHandler(order);
    else
        m_ui.info(util::text::AppTitle(),
                  QStringLiteral("Imprimir reclamación al censo: esta opción todavía no está "
                                 "disponible en esta versión."));
}

void PageList::openSearch(const std::function<void(TVBusperso1 &)> &run)
{
    // The search window works on the same model as the grid, so a successful search changes the
    // rows the grid shows.
    TVBusperso1 search(*m_model, m_ui, window());
    connect(&search, &TVBusperso1::searched, this, [this] {
        // The search replaced the statement of the view: it stays until the next one. The
        // marked title is the one whose order the search gave, or none.
        m_statement = m_model->statement();
        m_sortColumn.clear();
        // The sort column becomes the first column whose SortOrder equals the order the search
        // left; when no column matches, markSortTitle marks no title.
        for (const GridColumn &c : m_model->columns())
            if (lists::SortOrder(c.field) == m_statement.order) {
                m_sortColumn = c.field.toUpper();
                break;
            }
        markSortTitle();
        refreshCount();
    });
    // Without `run` the window is shown modally; in either case the searched handler updates the
    // page while `search` exists.
    if (run)
        run(search);
    else
        search.exec();
}
