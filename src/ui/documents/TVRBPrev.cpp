/*
 * Shows a report in a preview window while it is still being laid out. A zero-interval timer calls
 * `step`, which lays out rows for a short time slice and then returns to the event loop. `setBusy`
 * switches the controls between the generating state and the finished state. `pageChanged` keeps
 * the page box, the zoom field and the status line in step with the page view. Printing first
 * finishes the layout in one go, then goes through the print dialog and `ui::PrintReport`. The
 * composition-report helpers build their source from the selected members and record each print in
 * the operation log.
 */
#include "ui/documents/TVRBPrev.h"

#include "documents/DocumentPrint.h"
#include "documents/MemberSelection.h"
#include "report/CompositionReport.h"
#include "report/ReportLayout.h"
#include "report/ReportPaint.h"
#include "report/ReportSource.h"
#include "report/StatementSource.h"
#include "stations/GeneralData.h"
#include "store/AuditLog.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "ui/documents/ReportPageView.h"
#include "ui/shell/GuiInteraction.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A bigger slice generates faster but makes the window respond more slowly between turns.
constexpr int kSliceMs = 40;     // layout time per turn of the event loop
// The clock is read only between calls. With 16 rows a call, a slice can run past 40 ms by the
// time one call takes.
constexpr int kRowsPerStep = 16; // rows laid out between two looks at the clock

// A tool button named `name`. With no icon given it shows its text; with an icon it shows only the
// icon.
QToolButton *toolButton(QToolBar *bar, const char *name, const QString &text, const QString &hint,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QLatin1String(name));
    b->setText(text);
    b->setToolTip(hint);
    b->setAutoRaise(true);
    if (icon != QStyle::SP_CustomBase) {
        b->setIcon(bar->style()->standardIcon(icon));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    bar->addWidget(b);
    return b;
}

// Re-places the mouse pointer where it is so that its new shape shows at once.
void refreshPointer()
{
    QCursor::setPos(QCursor::pos());
}

} // namespace

TVRBPrev::TVRBPrev(ReportDefinition definition, std::unique_ptr<ReportSource> source,
                   QWidget *parent)
    : QMainWindow(parent, Qt::Window), m_source(std::move(source)),
      m_layout(std::make_unique<ReportLayout>(std::move(definition), *m_source)),
      m_ui(std::make_unique<GuiInteraction>(this))
{
    setObjectName(QStringLiteral("TVRBPrev"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString note = m_layout->definition().drawNote;
    setWindowTitle(note.isEmpty() ? QStringLiteral("Vista Previa")
                                  : QStringLiteral("Vista Previa - ") + note);

    auto *bar = new QToolBar(QStringLiteral("Documento"), this);
    bar->setObjectName(QStringLiteral("Documento"));
    bar->setMovable(false);
    addToolBar(Qt::TopToolBarArea, bar);

    m_cancel = toolButton(bar, "spbPreviewCancel", QStringLiteral("Interrumpir"),
                          QStringLiteral("Interrumpir el listado en curso"));
    m_print =
        toolButton(bar, "spbPreviewPrint", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    bar->addSeparator();
    m_zoom100 = toolButton(bar, "spbPreview100Percent", QStringLiteral("100 %"),
                           QStringLiteral("Tamaño 100 %"));
    m_zoomWidth = toolButton(bar, "spbPreviewWidth", QStringLiteral("Ancho"),
                             QStringLiteral("Ajustar al ancho de página"));
    m_zoomWhole = toolButton(bar, "spbPreviewWhole", QStringLiteral("Página"),
                             QStringLiteral("Ajustar a la página"));
    // The three zoom presets act as one exclusive group. `zoomButtonClick` sets their checked
    // states by hand, since clicking a checkable button would otherwise only toggle it.
    for (QToolButton *b : {m_zoom100, m_zoomWidth, m_zoomWhole}) {
        b->setCheckable(true);
        connect(b, &QToolButton::clicked, this, [this, b] { zoomButtonClick(b); });
    }
    m_zoom100->setChecked(true);

    m_sizer = new QSpinBox(bar);
    m_sizer->setObjectName(QStringLiteral("Sizer"));
    m_sizer->setRange(10, 200);
    m_sizer->setSuffix(QStringLiteral(" %"));
    m_sizer->setValue(100);
    m_sizer->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_sizer->setToolTip(QStringLiteral("Tamaño de visualización"));
    // Without keyboard tracking, `sizerChange` fires only on Enter or focus loss, not on every
    // digit typed.
    m_sizer->setKeyboardTracking(false);
    m_sizer->setAlignment(Qt::AlignRight);
    m_sizer->setFixedWidth(64);
    bar->addWidget(m_sizer);
    // The spinner beside the field: one step a click, repeating while held.
    auto *spinner = new QWidget(bar);
    spinner->setObjectName(QStringLiteral("SizerSpinner"));
    spinner->setToolTip(QStringLiteral("Ampliar / reducir el tamaño de visualización"));
    auto *spin = new QVBoxLayout(spinner);
    spin->setContentsMargins(0, 0, 0, 0);
    spin->setSpacing(0);
    m_sizerUp = new QToolButton(spinner);
    m_sizerDown = new QToolButton(spinner);
    m_sizerUp->setArrowType(Qt::UpArrow);
    m_sizerDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_sizerUp, m_sizerDown}) {
        b->setAutoRepeat(true);
        b->setFixedSize(16, 12);
        b->setToolTip(spinner->toolTip());
        spin->addWidget(b);
    }
    connect(m_sizerUp, &QToolButton::clicked, m_sizer, [this] { m_sizer->stepUp(); });
    connect(m_sizerDown, &QToolButton::clicked, m_sizer, [this] { m_sizer->stepDown(); });
    bar->addWidget(spinner);
    connect(m_sizer, &QSpinBox::valueChanged, this, &TVRBPrev::sizerChange);
    bar->addSeparator();

    auto *first = toolButton(bar, "spbPreviewFirst", QString(), QStringLiteral("Primera página"),
                             QStyle::SP_MediaSkipBackward);
    auto *prior = toolButton(bar, "spbPreviewPrior", QString(), QStringLiteral("Página anterior"),
                             QStyle::SP_MediaSeekBackward);
    m_pageBox = new QLineEdit(bar);
    m_pageBox->setObjectName(QStringLiteral("mskPreviewPage"));
    m_pageBox->setToolTip(QStringLiteral("Ir a la página ..."));
    m_pageBox->setMaxLength(5);
    m_pageBox->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,5}")), m_pageBox));
    m_pageBox->setAlignment(Qt::AlignRight);
    m_pageBox->setFixedWidth(56);
    bar->addWidget(m_pageBox);
    auto *next = toolButton(bar, "spbPreviewNext", QString(), QStringLiteral("página siguiente"),
                            QStyle::SP_MediaSeekForward);
    auto *last = toolButton(bar, "spbPreviewLast", QString(), QStringLiteral("Ultima página"),
                            QStyle::SP_MediaSkipForward);
    bar->addSeparator();
    auto *close =
        toolButton(bar, "SpeedButton2", QStringLiteral("Cerrar"), QStringLiteral("Cerrar"));

    connect(m_cancel, &QToolButton::clicked, this, &TVRBPrev::spbPreviewCancelClick);
    connect(m_print, &QToolButton::clicked, this, &TVRBPrev::spbPreviewPrintClick);
    connect(first, &QToolButton::clicked, this, [this] { goToPage(0); });
    // Stepping before the first page or past the last one passes an index outside the range to
    // `goToPage` as it is.
    connect(prior, &QToolButton::clicked, this, [this] { goToPage(m_view->page() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { goToPage(m_view->page() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { goToPage(m_layout->pageCount() - 1); });
    connect(m_pageBox, &QLineEdit::returnPressed, this, &TVRBPrev::mskPreviewPageEnter);
    connect(close, &QToolButton::clicked, this, &QWidget::close);

    m_view = new ReportPageView(this);
    m_view->setReport(m_layout.get());
    // Zooming with the wheel gives a free percentage, so none of the presets matches it any
    // longer.
    connect(m_view, &ReportPageView::zoomedByWheel, this, [this] {
        for (QToolButton *b : {m_zoom100, m_zoomWidth, m_zoomWhole})
            b->setChecked(false);
        pageChanged();
    });
    setCentralWidget(m_view);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lbEstado"));
    statusBar()->addWidget(m_status, 1);

    m_timer = new QTimer(this);
    // An interval of 0 runs `step` each time the event loop is idle. Pages keep appearing and
    // input is still handled between slices.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &TVRBPrev::step);
    setBusy(true);
    m_timer->start();
    pageChanged();
}

TVRBPrev::~TVRBPrev() = default;

TVRBPrev *TVRBPrev::Open(ReportDefinition definition, std::unique_ptr<ReportSource> source,
                         QWidget *parent)
{
    auto *window = new TVRBPrev(std::move(definition), std::move(source), parent);
    window->setWindowModality(Qt::NonModal);
    // The whole work area also where no window manager maximises it.
    if (QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
        window->setGeometry(screen->availableGeometry());
    window->showMaximized();
    return window;
}

bool TVRBPrev::isGenerating() const
{
    return m_layout->state() == ReportLayout::State::Running;
}

QString TVRBPrev::statusText() const
{
    return m_status->text();
}

void TVRBPrev::step()
{
    // The page count from before the slice is used below to decide whether the view needs
    // redrawing.
    const int before = m_layout->pageCount();
    QElapsedTimer clock;
    clock.start();
    try {
        // `advance` is called repeatedly while it returns true and the slice has time left. The
        // whole step therefore lays out at least one batch of 16 rows.
        while (clock.elapsed() < kSliceMs && m_layout->advance(kRowsPerStep)) {
        }
    } catch (const std::exception &e) {
        // A failure in the source or the layout ends generation as an interruption. The pages laid
        // out so far stay viewable.
        m_layout->interrupt();
        m_timer->stop();
        setBusy(false);
        store::ShowError(*m_ui, e);
    }
    if (!isGenerating()) {
        m_timer->stop();
        setBusy(false);
    }
    // Once the first page exists the view is moved onto it, since before that there was no page to
    // show.
    if (before == 0 && m_layout->pageCount() > 0)
        m_view->setPage(0);
    // The last page known before this step may have gained rows. The view is redrawn only when it
    // shows that page or a later one. For example, with 3 pages before, a view on index 2 is
    // refreshed but a view on index 0 is not. With 0 pages before, the limit is -1, so the view is
    // always refreshed.
    if (m_view->page() >= before - 1)
        m_view->refresh(); // the page shown may have grown
    showStatus();
}

void TVRBPrev::setBusy(bool busy)
{
    m_busy = busy;
    // Zoom and page-box input are locked while generating; "Interrumpir" is the one button enabled
    // only then.
    m_sizer->setEnabled(!busy);
    m_sizerUp->setEnabled(!busy);
    m_sizerDown->setEnabled(!busy);
    m_pageBox->setEnabled(!busy);
    m_cancel->setEnabled(busy);
    if (busy) {
        m_view->setCursor(Qt::WaitCursor);
        statusBar()->setCursor(Qt::WaitCursor);
        // The cancel button keeps the arrow pointer under the wait cursor, so it still looks
        // clickable.
        m_cancel->setCursor(Qt::ArrowCursor);
    } else {
        m_view->unsetCursor();
        statusBar()->unsetCursor();
        m_cancel->unsetCursor();
    }
    // Without this the new pointer shape would show only after the mouse moves.
    refreshPointer();
    pageChanged();
}

void TVRBPrev::showStatus()
{
    const int pages = m_layout->pageCount();
    QString text;
    switch (m_layout->state()) {
    case ReportLayout::State::Running:
        // While running, the number shown is how many pages exist so far, not the page being
        // viewed.
        text = QStringLiteral("Generando página %1 ...").arg(pages);
        break;
    case ReportLayout::State::Interrupted:
        // With no pages the current page shows as 0, giving "Página 0 de 0" instead of "Página 1
        // de 0".
        text = QStringLiteral("Listado interrumpido - Página %1 de %2")
                   .arg(pages ? m_view->page() + 1 : 0)
                   .arg(pages);
        break;
    case ReportLayout::State::Done:
        text = QStringLiteral("Página %1 de %2").arg(pages ? m_view->page() + 1 : 0).arg(pages);
        break;
    }
    m_status->setText(text);
}

void TVRBPrev::pageChanged()
{
    m_pageBox->setText(QString::number(m_view->page() + 1));
    // Blocking the signal matters here. Otherwise setting the field to the view's zoom would fire
    // `sizerChange`, which unchecks the presets and replaces a page-width or whole-page mode with
    // a fixed percentage.
    const QSignalBlocker block(m_sizer);
    m_sizer->setValue(m_view->zoomPercent());
    showStatus();
}

void TVRBPrev::goToPage(int page)
{
    m_view->setPage(page);
    pageChanged();
}

void TVRBPrev::mskPreviewPageEnter()
{
    bool ok = false;
    // An empty box fails the conversion, since the validator allows zero to five digits. A typed
    // "0" becomes index -1.
    const int n = m_pageBox->text().toInt(&ok);
    if (ok)
        goToPage(n - 1);
    else
        pageChanged(); // no number: the box shows the current page again
}

void TVRBPrev::spbPreviewCancelClick()
{
    // Once generation has ended or was interrupted, the button does nothing.
    if (!isGenerating())
        return;
    m_layout->interrupt();
    m_timer->stop();
    setBusy(false);
}

void TVRBPrev::zoomButtonClick(QToolButton *button)
{
    for (QToolButton *b : {m_zoom100, m_zoomWidth, m_zoomWhole})
        b->setChecked(b == button);
    // "100 %" sets a fixed percentage. The other two presets set a mode that the view keeps
    // fitting to the page.
    if (button == m_zoom100)
        m_view->setZoomPercent(100);
    else
        m_view->setZoomMode(button == m_zoomWidth ? ReportPageView::ZoomMode::PageWidth
                                                  : ReportPageView::ZoomMode::WholePage);
    pageChanged();
}

void TVRBPrev::sizerChange(int percent)
{
    // A percentage typed or stepped by hand replaces whichever preset was active.
    for (QToolButton *b : {m_zoom100, m_zoomWidth, m_zoomWhole})
        b->setChecked(false);
    m_view->setZoomPercent(percent);
    pageChanged();
}

bool TVRBPrev::finishLayout()
{
    // Returns true when there is nothing left to lay out, including after an interruption.
    // Printing then uses the pages that exist.
    if (!isGenerating())
        return true;
    // The timer is stopped so no slice runs after the layout has been finished here in one call.
    m_timer->stop();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Called without a row count, as in `PrintCompositionReport`, to lay out the rest of the
        // report in one call.
        m_layout->advance();
    } catch (const std::exception &e) {
        QApplication::restoreOverrideCursor();
        m_layout->interrupt();
        setBusy(false);
        store::ShowError(*m_ui, e);
        // On failure the layout is left interrupted, and false stops printing.
        return false;
    }
    QApplication::restoreOverrideCursor();
    setBusy(false);
    return true;
}

void TVRBPrev::spbPreviewPrintClick()
{
    // Printing happens only once the layout is complete, and never with zero pages. The printed
    // handler runs only when the print went through.
    if (!finishLayout() || m_layout->pageCount() == 0)
        return;
    QString destination;
    if (ui::PrintReport(this, *m_layout, &destination) && m_printed)
        m_printed(destination);
}

QString ui::PrintFileDefault(const ReportDefinition &definition)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Where no documents folder is known or it is not a directory, the home folder is used.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QString name = definition.fullTitle();
    // A slash in the title would read as a folder separator, so "Mesas 1/2" becomes "Mesas
    // 1-2.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(folder).filePath(name + QStringLiteral(".pdf"));
}

bool ui::PrintReport(QWidget *parent, const ReportLayout &layout, QString *destination)
{
    const ReportDefinition &def = layout.definition();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(def.name);
    // Full page with zero margins puts the painter's origin at the paper's corner. The report's
    // layout places its own margins.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), def.orientation,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setFromTo(1, layout.pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, layout.pageCount());
    // Printing to a file: the dialog offers the job name in the working folder; offer the
    // report's title in the user's documents folder instead.
    if (auto *file = dialog.findChild<QLineEdit *>(QStringLiteral("filename")))
        file->setText(QDir::toNativeSeparators(PrintFileDefault(def)));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = printer.fromPage();
    int to = printer.toPage();
    // A range of 0 to 0 means the user chose all pages, so it is widened to 1 through the page
    // count.
    if (from == 0 && to == 0) {
        from = 1;
        to = layout.pageCount();
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Converts the report's millimetres to printer pixels. At 1200 dpi that is 1200 / 25.4 ≈ 47.24
    // pixels per millimetre.
    const double pxPerMm = printer.resolution() / 25.4;
    // A new sheet is started before every page but the first of the range. The page count also
    // caps a range larger than the report.
    for (int p = from - 1; p < to && p < layout.pageCount(); ++p) {
        if (p > from - 1)
            printer.newPage();
        report::PaintPage(painter, layout, p, QPointF(0, 0), pxPerMm);
    }
    if (!painter.end())
        return false;
    // An empty output file name means the job went to a printer, so the log names the printer
    // rather than a file.
    if (destination)
        *destination = printer.outputFileName().isEmpty()
                           ? store::audit::Field(QStringLiteral("impresora"),
                                                 printer.printerName())
                           : store::audit::Field(QStringLiteral("documento"),
                                                 QDir::toNativeSeparators(
                                                     QFileInfo(printer.outputFileName())
                                                         .absoluteFilePath()));
    return true;
}

TVRBPrev *ui::ShowCompositionReport(QWidget *parent, Store &store, const MemberFilter &filter)
{
    // Members are selected in report order. The source and the layout are then owned by the
    // window.
    auto source = std::make_unique<StatementSource>(
        documents::SelectMembers(store.db(), filter, MemberOrder::Report));
    TVRBPrev *window = TVRBPrev::Open(
        report::CompositionReport(stations::ReadGeneralData(store.db()), filter.numsorteo),
        std::move(source),
        parent);
    Store *st = &store;
    // The store is captured by pointer and the filter by value. The window deletes itself on
    // close, and the handler lives inside it, so the captured window pointer is valid whenever the
    // handler runs.
    window->setPrintedHandler([st, filter, window](const QString &destination) {
        GuiInteraction ui;
        ui.setParentWidget(window);
        // The logged row count is the number of rows laid out, which is the whole report here
        // because printing finishes the layout first.
        store::AuditRecord(st->db(), ui, store::audit::ReportPrinted(),
                           documents::AuditReportLines(filter, window->layout().rows().size(),
                                                       destination),
                           store::audit::Done());
    });
    return window;
}

bool ui::PrintCompositionReport(QWidget *parent, Store &store, const MemberFilter &filter)
{
    // The source is declared before the layout, which refers to it, so the source outlives the
    // layout.
    StatementSource source(documents::SelectMembers(store.db(), filter, MemberOrder::Report));
    ReportLayout layout(
        report::CompositionReport(stations::ReadGeneralData(store.db()), filter.numsorteo), source);
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard restores the cursor even when `advance` throws. That exception is not caught
        // here and reaches the caller.
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        layout.advance();
    }
    QString destination;
    // An empty report returns false without ever showing the print dialog.
    if (layout.pageCount() == 0 || !PrintReport(parent, layout, &destination))
        return false;
    GuiInteraction ui;
    ui.setParentWidget(parent);
    store::AuditRecord(store.db(), ui, store::audit::ReportPrinted(),
                       documents::AuditReportLines(filter, layout.rows().size(), destination),
                       store::audit::Done());
    return true;
}
