#include "report/ReportPaint.h"

#include "report/ReportLayout.h"

#include <QFont>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

void report::UseReportFonts()
{
    static const bool done = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        return true;
    }();
    Q_UNUSED(done);
}

void report::PaintPage(QPainter &painter, const ReportLayout &layout, int page, QPointF originPx,
                       double pxPerMm)
{
    UseReportFonts();
    if (page < 0 || page >= layout.pageCount())
        return;
    const ReportDefinition &def = layout.definition();
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // Points asked of QFont are device points: scale them so the text keeps its size on paper.
    const double pointScale = pxPerMm * 25.4 / dpi;

    painter.save();
    QPen pen(Qt::black);
    pen.setWidthF(qMax(0.15 * pxPerMm, 1.0));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setBrush(Qt::NoBrush);

    QFont font;
    ReportFont current{QString(), -1, false};
    for (const ReportPlacedBand &placed : layout.page(page).bands) {
        const ReportRowRef row(layout.rows(), placed.row);
        const QPointF bandMm(def.leftMm, def.topMm + placed.yMm);
        for (const ReportItem &item : placed.band->items) {
            const QRectF mm = item.mm.translated(bandMm);
            const QRectF px(originPx.x() + mm.left() * pxPerMm, originPx.y() + mm.top() * pxPerMm,
                            mm.width() * pxPerMm, mm.height() * pxPerMm);
            if (item.frame) {
                painter.setPen(pen);
                painter.drawRect(px);
            }
            const QString text = item.textFor(row);
            if (text.isEmpty())
                continue;
            if (item.font.family != current.family || item.font.points != current.points ||
                item.font.bold != current.bold) {
                current = item.font;
                font = QFont(current.family);
                font.setPointSizeF(current.points * pointScale);
                font.setBold(current.bold);
                font.setStyleStrategy(QFont::PreferOutline);
                painter.setFont(font);
            }
            painter.setPen(Qt::black);
            const double pad = item.paddingMm * pxPerMm;
            painter.drawText(px.adjusted(pad, 0, -pad, 0), int(item.align) | Qt::TextSingleLine,
                             text);
        }
    }
    painter.restore();
}
