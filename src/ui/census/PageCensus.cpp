#include "ui/census/PageCensus.h"

#include "census/CensusLoader.h"
#include "census/CensusView.h"
#include "store/Store.h"
#include "documents/DocumentPrint.h"
#include "ui/documents/TVImprInd.h"
#include "ui/widgets/TabOrder.h"
#include "ui/widgets/BigGrid.h"
#include "ui/widgets/PathField.h"
#include "ui/widgets/RecordNavigator.h"
#include "ui/census/TVBusperso.h"
#include "ui/shell/TVGC.h"
#include "views/BigTableModel.h"
#include "store/ErrorText.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFont>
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

// A numbered step badge, drawn white on dark red so the load order 1, 2, 3 stands out in the grid
// layout.
QLabel *stepLabel(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: #800000; color: white; "
                                    "font-weight: bold; border-radius: 3px; padding: 1px 3px; }"));
    return l;
}

} // namespace

PageCensus::PageCensus(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(2, store, ui, parent)
{
    // The model is made first: the grid, the navigator and every connection below refer to it.
    m_model = census::MakeCensusModel(m_store.db());

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(buildLoadStrip());

    m_tabs = new QTabWidget(body());
    m_tabs->setObjectName(QStringLiteral("TabCer"));
    m_grid = new BigGrid(m_tabs);
    m_grid->setObjectName(QStringLiteral("dgCargaCenso"));
    m_grid->setGridModel(m_model.get(), m_model->columns());
    m_tabs->addTab(m_grid, QStringLiteral(" Vista general "));
    m_tabs->addTab(buildPersonalTab(), QStringLiteral(" Datos personales "));
    m_tabs->addTab(buildStationTab(), QStringLiteral(" Datos de la mesa "));
    layout->addWidget(buildToolStrip());
    layout->addWidget(m_tabs, 1);

    connect(m_grid, &QAbstractItemView::doubleClicked, this,
            [this] { m_tabs->setCurrentIndex(1); });
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &PageCensus::currentRowChanged);
    // After a reset the grid's selection is gone; the first row is selected again so that the
    // details and buttons show a voter rather than nothing.
    connect(m_model.get(), &QAbstractItemModel::modelReset, this, [this] {
        if (m_model->rowCount() > 0)
            m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
        currentRowChanged();
    });
    connect(m_model.get(), &QAbstractItemModel::dataChanged, this, &PageCensus::currentRowChanged);
    // The same first-row selection as after a reset, for the rows present when the page opens.
    refreshCount(m_model->rowCount());
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_grid->model()->index(0, 0));
    currentRowChanged();
}

PageCensus::~PageCensus() = default;

void PageCensus::setWindowHooks(std::function<void(bool)> lock, std::function<void()> afterLoad)
{
    m_lock = std::move(lock);
    m_afterLoad = std::move(afterLoad);
}

QWidget *PageCensus::buildLoadStrip()
{
    auto *box = new QGroupBox(body());
    auto *g = new QGridLayout(box);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(3);
    // Makes a path field and its "..." button; the button comes back through `browse`, the field
    // as the result. Both the field's own request and the button open the same file dialog.
    auto fileField = [this, box](const char *name, QToolButton *&browse) {
        auto *e = new PathField(box); // chosen through the open dialog only
        e->setObjectName(QString::fromLatin1(name));
        browse = new QToolButton(box);
        browse->setText(QStringLiteral("..."));
        browse->setToolTip(QStringLiteral("Elegir el fichero"));
        connect(e, &PathField::chooseRequested, this, [this, e] { chooseFile(e); });
        return e;
    };
    m_ckCer = new QCheckBox(QStringLiteral("Cargar CER o"), box);
    m_ckCer->setObjectName(QStringLiteral("ckCargar_CER"));
    // CER is always loaded, so its box stays checked and cannot be changed; only CERE is optional.
    m_ckCer->setChecked(true);
    m_ckCer->setEnabled(false);
    m_cer = fileField("cFi_CER", m_browseCer);
    auto *together = new QLabel(QStringLiteral("CER+CERE juntos"), box);
    together->setEnabled(false);
    m_ckCere = new QCheckBox(QStringLiteral("Cargar CERE"), box);
    m_ckCere->setObjectName(QStringLiteral("ckCargar_CERE"));
    m_cere = fileField("cFi_CERE", m_browseCere);
    m_start = new QPushButton(QStringLiteral("Iniciar carga"), box);
    m_start->setObjectName(QStringLiteral("btIniciarCarga"));
    m_start->setToolTip(QStringLiteral("Iniciar la carga del fichero del Censo Electoral"));
    // Start is disabled until the CER field holds a non-blank path.
    m_start->setEnabled(false);

    g->addWidget(stepLabel(QStringLiteral(" 1 "), box), 0, 0);
    g->addWidget(m_ckCer, 0, 1);
    g->addWidget(m_cer, 0, 2);
    g->addWidget(m_browseCer, 0, 3);
    g->addWidget(together, 0, 4, 1, 2);
    g->addWidget(stepLabel(QStringLiteral(" 2 "), box), 1, 0);
    g->addWidget(m_ckCere, 1, 1);
    g->addWidget(m_cere, 1, 2);
    g->addWidget(m_browseCere, 1, 3);
    g->addWidget(stepLabel(QStringLiteral(" 3 "), box), 1, 4);
    g->addWidget(m_start, 1, 5);
    g->setColumnStretch(2, 1);
    // Tab order follows the rows of the grid layout.
    ui::WalkByRows(g); // steps 1, 2 and 3

    connect(m_browseCer, &QToolButton::clicked, this, [this] { chooseFile(m_cer); });
    connect(m_browseCere, &QToolButton::clicked, this, [this] { chooseFile(m_cere); });
    connect(m_cer, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_start->setEnabled(!t.trimmed().isEmpty()); });
    connect(m_start, &QPushButton::clicked, this, &PageCensus::btIniciarCargaClick);
    return box;
}

QWidget *PageCensus::buildToolStrip()
{
    auto *strip = new QWidget(body());
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    m_nav = new RecordNavigator(m_grid, strip);
    m_nav->setObjectName(QStringLiteral("dbNavCarga"));
    m_search = new QPushButton(QStringLiteral("Buscar electores"), strip);
    m_search->setObjectName(QStringLiteral("btBuscar"));
    m_search->setToolTip(QStringLiteral("Bucar personas en fichero del Sorteo"));
    m_all = new QPushButton(QStringLiteral("Ver todos"), strip);
    m_all->setObjectName(QStringLiteral("btVerTodos"));
    m_all->setToolTip(QStringLiteral("Volver a mostrar todos los electores del fichero"));
    m_all->setEnabled(false);
    // Over the grid, at the right of its tabs.
    m_tabs->setCornerWidget(m_all, Qt::TopRightCorner);
    connect(m_all, &QPushButton::clicked, this, &PageCensus::resetView);
    m_print = new QPushButton(QStringLiteral("Imprimir modelo"), strip);
    m_print->setObjectName(QStringLiteral("btImprimir"));
    // Print and exclusion only make sense with a current row; currentRowChanged turns them on.
    m_print->setEnabled(false);
    connect(m_print, &QPushButton::clicked, this, &PageCensus::btImprimirClick);
    m_exclude = new QToolButton(strip);
    m_exclude->setObjectName(QStringLiteral("btIncExclElector"));
    m_exclude->setFixedSize(28, 24);
    // A thin "-" reads as disabled in the default style: draw it large and dark.
    m_exclude->setStyleSheet(QStringLiteral(
        "QToolButton#btIncExclElector { font-weight: bold; font-size: 18px; color: #000080; }"
        "QToolButton#btIncExclElector:disabled { color: #a0a0a0; }"));
    auto *panel = new QGroupBox(QStringLiteral("Consulta de listas electorales"), strip);
    auto *pl = new QHBoxLayout(panel);
    pl->setContentsMargins(6, 0, 6, 0);
    m_count = new QLabel(panel);
    m_count->setObjectName(QStringLiteral("lbRegsCenso"));
    m_count->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_count->setMinimumWidth(110);
    pl->addWidget(m_count);
    row->addWidget(m_nav);
    row->addWidget(m_search);
    row->addWidget(m_print);
    row->addWidget(m_exclude);
    row->addStretch();
    row->addWidget(panel);
    connect(m_search, &QPushButton::clicked, this, &PageCensus::btBuscarClick);
    connect(m_exclude, &QToolButton::clicked, this, &PageCensus::btIncExclElectorClick);
    return strip;
}

QLineEdit *PageCensus::detail(const QString &field, int chars)
{
    return m_details.add(field, chars, fontMetrics());
}

QWidget *PageCensus::buildPersonalTab()
{
    // Made without a parent; addTab gives it to the tab widget.
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    g->setContentsMargins(6, 2, 6, 2);
    g->setVerticalSpacing(1);
    auto label = [w](const QString &t) { return new QLabel(t, w); };
    // Two detail fields side by side, a code and its text; only the second stretches.
    auto pair = [this](const QString &a, int ca, const QString &b, int cb) {
        auto *h = new QHBoxLayout;
        h->addWidget(detail(a, ca));
        h->addWidget(detail(b, cb), 1);
        return h;
    };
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
    g->addWidget(label(QStringLiteral("Nº documento identidad")), r, 2);
    g->addWidget(detail(QStringLiteral("IDENTIFICADOR"), 0), r++, 3);
    g->addWidget(label(QStringLiteral("Municipio nacimiento")), r, 0);
    // Each row holds a label and field on the left, then a label and field on the right, in
    // columns 0 to 3; `r` only advances after the right-hand pair.
    g->addLayout(pair(QStringLiteral("MUNACI"), 6, QStringLiteral("LOOKUP_CODNUM"), 0), r, 1);
    g->addWidget(label(QStringLiteral("Sexo")), r, 2);
    g->addWidget(detail(QStringLiteral("CALC_SEXO"), 6), r++, 3);
    g->addWidget(label(QStringLiteral("Provincia")), r, 0);
    g->addLayout(pair(QStringLiteral("CALC_CODPROVMUNACI"), 2,
                      QStringLiteral("CALC_PROVINCIANACIMIENTO"), 0),
                 r, 1);
    g->addWidget(label(QStringLiteral("F. nacimiento")), r, 2);
    g->addWidget(detail(QStringLiteral("FENACI"), 10), r++, 3);
    g->addWidget(label(QStringLiteral("Grado escolaridad")), r, 0);
    g->addLayout(
        pair(QStringLiteral("GRADOESCOLARIDAD"), 2, QStringLiteral("DESCGRADOESCOLARIDAD"), 0), r,
        1, 1, 3);
    ++r;
    g->addWidget(label(QStringLiteral("Domicilio")), r, 0);
    // The first address line spans columns 1 to 3; the next two share the following row.
    g->addWidget(detail(QStringLiteral("DOMICILIOELECTOR1"), 0), r++, 1, 1, 3);
    g->addWidget(detail(QStringLiteral("DOMICILIOELECTOR2"), 0), r, 1);
    g->addWidget(detail(QStringLiteral("DOMICILIOELECTOR3"), 0), r, 2, 1, 2);
    ++r;
    g->addWidget(label(QStringLiteral("Cód. postal")), r, 0);
    g->addWidget(detail(QStringLiteral("CODPOSTALELECTOR"), 6), r, 1);
    g->addWidget(label(QStringLiteral("Tipo fichero")), r, 2);
    g->addWidget(detail(QStringLiteral("TIPOFICHERO"), 6), r++, 3);
    g->addWidget(label(QStringLiteral("* Nacionalidad")), r, 0);
    g->addWidget(detail(QStringLiteral("NACIONALIDAD"), 0), r, 1);
    g->addWidget(label(QStringLiteral("* Intención voto")), r, 2);
    {
        // The note of the starred fields closes their row.
        auto *vote = new QHBoxLayout;
        vote->addWidget(detail(QStringLiteral("INTENCIONVOTO"), 2));
        vote->addStretch(1);
        vote->addWidget(label(QStringLiteral("(*) Sólo en fichero CERE")));
        g->addLayout(vote, r++, 3);
    }
    g->setColumnStretch(1, 3);
    g->setColumnStretch(3, 2);
    // The stretch below the last row keeps the fields packed at the top.
    g->setRowStretch(r + 1, 1);
    return w;
}

QWidget *PageCensus::buildStationTab()
{
    auto *w = new QWidget;
    auto *g = new QGridLayout(w);
    g->setContentsMargins(6, 4, 6, 4);
    g->setVerticalSpacing(2);
    auto label = [w](const QString &t) { return new QLabel(t, w); };
    // The station's numbers sit on one line above the grid rows and span all three columns.
    auto *station = new QHBoxLayout;
    station->addWidget(label(QStringLiteral("Dist.")));
    station->addWidget(detail(QStringLiteral("DISTRITO"), 3));
    station->addWidget(label(QStringLiteral("Sec.")));
    station->addWidget(detail(QStringLiteral("SECCION"), 5));
    station->addWidget(label(QStringLiteral("Mesa")));
    station->addWidget(detail(QStringLiteral("MESA"), 2));
    station->addWidget(label(QStringLiteral("Orden listas")));
    station->addWidget(detail(QStringLiteral("ORDENENLISTAS"), 5));
    station->addStretch();
    int r = 0;
    g->addLayout(station, r++, 0, 1, 3);
    g->addWidget(label(QStringLiteral("Entidad")), r, 0);
    g->addWidget(detail(QStringLiteral("ENTIDAD1"), 0), r, 1);
    g->addWidget(detail(QStringLiteral("ENTIDAD2"), 0), r++, 2);
    // ENTIDAD3 sits alone in column 1 under the first two entity lines.
    g->addWidget(detail(QStringLiteral("ENTIDAD3"), 0), r++, 1);
    g->addWidget(label(QStringLiteral("Local electoral / Local electoral-idioma")), r++, 0, 1, 3);
    g->addWidget(detail(QStringLiteral("LOCALELECTORAL1"), 0), r, 1);
    g->addWidget(detail(QStringLiteral("LOCALELECTORAL2"), 0), r++, 2);
    g->addWidget(label(QStringLiteral("Dirección de la mesa")), r, 0);
    g->addWidget(detail(QStringLiteral("DIRMESA1"), 0), r, 1);
    g->addWidget(detail(QStringLiteral("DIRMESA2"), 0), r++, 2);
    g->addWidget(detail(QStringLiteral("DIRMESA3"), 0), r, 1);
    g->addWidget(detail(QStringLiteral("DIRMESA4"), 0), r++, 2);
    g->addWidget(label(QStringLiteral("Cód. postal")), r, 0);
    g->addWidget(detail(QStringLiteral("CODPOSTALMESA"), 6), r++, 1);
    g->addWidget(label(QStringLiteral("Información adicional de la mesa")), r, 0);
    g->addWidget(detail(QStringLiteral("INFOADICMESA"), 0), r++, 1, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(2, 1);
    // The spare height goes below the last row, keeping the fields at the top.
    g->setRowStretch(r, 1);
    ui::WalkByRows(g); // the numbered fields in their order
    return w;
}

QString PageCensus::detailText(const QString &field) const
{
    return m_details.text(field);
}

void PageCensus::currentRowChanged()
{
    // The row is -1 when the grid has no current index, which disables both buttons below.
    const int row = m_grid->currentIndex().row();
    m_details.show(*m_model, row);
    // The exclusion button's caption and hint come from the current row, so they change as the row
    // moves.
    const ExclusionButton b = census::ExclusionButtonFor(*m_model, row);
    m_exclude->setText(b.caption);
    m_exclude->setToolTip(b.hint);
    m_exclude->setEnabled(row >= 0);
    m_print->setEnabled(row >= 0);
}

void PageCensus::btImprimirClick()
{
    // The button is disabled without a row; this check also covers a direct call.
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    // The voter is identified by its ORDENCARGA value from the model's row.
    TVImprInd::Open(m_store, m_ui, this, documents::SourceCinta(),
                    m_model->fieldValue(row, QStringLiteral("ORDENCARGA")).toLongLong(), 0,
                    documents::IndividualPrintPreset(documents::SourceCinta()));
}

void PageCensus::refreshCount(qint64)
{
    // The label counts the rows of the view (a search may show fewer than the table holds).
    m_count->setText(census::CensusCountText(*m_model));
    // Search depends on the whole table, not on the rows of the current view.
    m_search->setEnabled(m_store.count(QStringLiteral("cinta")) > 0);
    // A statement with conditions is a search; the whole-census statement has none.
    m_all->setEnabled(!m_model->statement().conditions.isEmpty());
}

void PageCensus::resetView()
{
    showGeneralView();
    m_model->setStatement(census::WholeCensus());
    refreshCount(m_model->rowCount());
}

void PageCensus::showGeneralView()
{
    m_tabs->setCurrentIndex(0);
}

void PageCensus::chooseFile(QLineEdit *edit)
{
    // The dialog title names the field being filled; it starts in the store's folder and only
    // accepts an existing file.
    QFileDialog dialog(this,
                       edit == m_cer ? QStringLiteral("Elegir el fichero CER del censo")
                                     : QStringLiteral("Elegir el fichero CERE del censo"),
                       m_store.folder());
    dialog.setNameFilters({QStringLiteral("Todos los archivos *.* (*)"),
                           QStringLiteral("Archivos de texto *.txt (*.txt)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    // The field changes only when the dialog is accepted with a file, so a cancel keeps the
    // earlier path.
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        edit->setText(dialog.selectedFiles().first());
}

void PageCensus::setLoading(bool loading)
{
    // The whole page, the exclusion and print buttons included: the view holds the rows of
    // the census being replaced.
    body()->setEnabled(!loading);
    // Grid repaints stop during the load so it does not keep reading rows that are being replaced.
    m_grid->setUpdatesEnabled(!loading);
    if (m_lock)
        m_lock(loading);
    // Override cursors stack, so each true call needs exactly one false call; btIniciarCargaClick
    // ensures this with its `restored` flag.
    if (loading)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void PageCensus::btIniciarCargaClick()
{
    const CensusLoadRequest request{m_cer->text(), m_cere->text(), m_ckCere->isChecked()};
    TVGC progress(window());
    CensusLoader loader(m_store, m_ui, progress);
    // Nothing is locked when the user declines the confirmation.
    if (!loader.confirm(request))
        return;
    setLoading(true);
    bool restored = false;
    // Restore may be reached up to three times: from the loader, from the error path and at the
    // end. The flag makes only the first call act, so the cursor is popped and the hooks run once.
    auto restore = [this, &restored, &progress] {
        if (restored)
            return;
        restored = true;
        progress.hide();
        // The view shows the new census; the counts and the station page follow.
        try {
            m_model->setStatement(census::WholeCensus());
        } catch (const std::exception &) {
        }
        setLoading(false);
        refreshCount(m_model->rowCount());
        if (m_afterLoad)
            m_afterLoad();
    };
    try {
        loader.load(request, restore);
    } catch (const std::exception &e) {
        // Restored before the message, so the progress window is hidden and the page usable while
        // the error is shown.
        restore();
        m_ui.error(QStringLiteral("Error carga ficheros sorteo"), store::ErrorText(e));
    }
    restore();
}

void PageCensus::btIncExclElectorClick()
{
    const int row = m_grid->currentIndex().row();
    try {
        // Any error is shown to the user; the row display is refreshed either way so the button's
        // caption matches the stored state.
        census::ToggleExclusion(*m_model, row, m_ui);
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    currentRowChanged();
}

void PageCensus::openSearch(const std::function<void(TVBusperso &)> &run)
{
    // The search window lives only for this call; its connection to refreshCount ends with it.
    TVBusperso search(*m_model, m_ui, window());
    connect(&search, &TVBusperso::searched, this, [this] { refreshCount(m_model->rowCount()); });
    // Given `run`, the caller drives the window instead of the modal exec.
    if (run)
        run(search);
    else
        search.exec();
}
