/*
 * Shows one page of a report in a scroll area by sizing an inner paper widget and painting it
 * through an event filter. pxPerMm is the single scale: relayout sizes the paper from it,
 * paintPaper draws with it, and zoomPercent reports it against the screen's pixels per millimetre.
 * Fitted modes are recomputed on every resize, percent mode only when the percentage or the report
 * changes.
 */
#include "ui/documents/ReportPageView.h"

#include "report/ReportLayout.h"
#include "report/ReportPaint.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
constexpr int kMargin = 12; // grey around the paper, in pixels
}

ReportPageView::ReportPageView(QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ppViewer"));
    m_paper = new QWidget(this);
    m_paper->installEventFilter(this);
    setWidget(m_paper);
    setAlignment(Qt::AlignCenter);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    relayout();
}

void ReportPageView::setReport(const ReportLayout *layout)
{
    m_layout = layout;
    m_page = 0;
    relayout();
}

void ReportPageView::setPage(int page)
{
    const int count = m_layout ? m_layout->pageCount() : 0;
    m_page = qBound(0, page, qMax(0, count - 1));
    m_paper->update();
}

void ReportPageView::setZoomMode(ZoomMode mode)
{
    m_mode = mode;
    relayout();
}

void ReportPageView::setZoomPercent(int percent)
{
    m_percent = qBound(10, percent, 200);
    m_mode = ZoomMode::Percent;
    relayout();
}

int ReportPageView::zoomPercent() const
{
    // Pixels per millimetre at 100 %: 96 dpi gives about 3.78, so a fitted scale of 2.61 reads as
    // 69 %.
    const double full = logicalDpiX() / 25.4;
    return qRound(pxPerMm() / full * 100);
}

double ReportPageView::pxPerMm() const
{
    const double full = logicalDpiX() / 25.4;
    const QSizeF mm = m_layout ? m_layout->definition().pageMm : QSizeF(296, 210);
    // The same 2*kMargin+4 pixels that relayout adds around the paper, so a fitted page plus its
    // margins just fills the viewport.
    const QSize area = viewport()->size() - QSize(2 * kMargin + 4, 2 * kMargin + 4);
    const double width = area.width() / mm.width();
    switch (m_mode) {
    case ZoomMode::Percent:
        break;
    case ZoomMode::PageWidth:
        // Fitted scales are held between 10 % and 200 % of full size, the range setZoomPercent
        // allows.
        return qBound(0.1 * full, width, 2.0 * full);
    case ZoomMode::WholePage:
        return qBound(0.1 * full, qMin(width, area.height() / mm.height()), 2.0 * full);
    }
    return full * m_percent / 100.0;
}

void ReportPageView::relayout()
{
    const double s = pxPerMm();
    const QSizeF mm = m_layout ? m_layout->definition().pageMm : QSizeF(296, 210);
    m_paper->resize(int(mm.width() * s) + 2 * kMargin + 4, int(mm.height() * s) + 2 * kMargin + 4);
    m_paper->update();
}

void ReportPageView::refresh()
{
    m_paper->update();
}

void ReportPageView::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_mode != ZoomMode::Percent)
        relayout();
}

void ReportPageView::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QScrollArea::wheelEvent(event);
        return;
    }
    event->accept();
    m_wheel += event->angleDelta().y();
    // One step per 120 units of angle delta. Partial turns stay in m_wheel, negative ones too,
    // since integer division truncates toward zero.
    const int steps = m_wheel / 120;
    if (steps == 0)
        return;
    m_wheel -= steps * 120;
    // From the percentage in effect, to the next multiple of ten in the wheel's direction.
    const int now = zoomPercent();
    // At 69 %, one step up gives 70 and one step down gives 60. At 70 %, up gives 80 and down
    // gives 60. setZoomPercent then clamps to 10..200 and leaves any fitted mode.
    const int next = steps > 0 ? (now / 10 + steps) * 10 : ((now + 9) / 10 + steps) * 10;
    setZoomPercent(next);
    Q_EMIT zoomedByWheel();
}

bool ReportPageView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_paper && event->type() == QEvent::Paint) {
        paintPaper();
        // Returning true replaces the paper widget's own painting with paintPaper.
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void ReportPageView::paintPaper()
{
    QPainter p(m_paper);
    p.fillRect(m_paper->rect(), viewport()->palette().color(QPalette::Dark));
    if (!m_layout || m_layout->pageCount() == 0)
        return;
    const double s = pxPerMm();
    const QSizeF mm = m_layout->definition().pageMm;
    const QRectF paper(kMargin, kMargin, mm.width() * s, mm.height() * s);
    // A dark copy offset by 3 pixels is drawn first, and the white page then covers all but its
    // right and bottom edges.
    p.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
    p.fillRect(paper, Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    report::PaintPage(p, *m_layout, m_page, paper.topLeft(), s);
}
