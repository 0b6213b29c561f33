/*
 * Paints one laid-out page. It walks the page's placed bands, shifts each item's millimetre box by
 * the margins and the band's offset, and scales it to device pixels. Then it draws the item's
 * frame and text. The font is rebuilt only when an item's font differs from the previous item's.
 */
#include "report/ReportPaint.h"

#include "report/ReportLayout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

void report::UseReportFonts()
{
    // A function-local static is initialised once, so the substitution is registered only on the
    // first call.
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
    // At the PDF's 600 dpi with 600/25.4 px/mm, pointScale is 1. On a 96 dpi screen at 2 px/mm it
    // is 2 × 25.4 / 96 ≈ 0.53, so 8 pt becomes about 4.2 device points.
    const double dpi = painter.device() ? painter.device()->logicalDpiY() : 96.0;
    // Points asked of QFont are device points: scale them so the text keeps its size on paper.
    const double pointScale = pxPerMm * 25.4 / dpi;

    painter.save();
    QPen pen(Qt::black);
    // The pen is 0.15 mm wide, about 3.5 px at 600 dpi, and never thinner than 1 px.
    pen.setWidthF(qMax(0.15 * pxPerMm, 1.0));
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setBrush(Qt::NoBrush);

    QFont font;
    // The empty family and size -1 match no real font, so the first text item always sets one.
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
            // The frame is drawn before this check, so an empty framed box, such as a signature
            // box, still shows.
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
            const QRectF box = px.adjusted(pad, 0, -pad, 0);
            const int flags = int(item.align) | Qt::TextSingleLine;
            // A text wider than its box (the glyphs' widths change with the size on screen)
            // is narrowed to fit rather than cut at the box's edge.
            const double width =
                QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(text);
            const double room = box.width() - 0.25 * pxPerMm; // a hair from the edge

            // When room is zero or less, the box is too narrow to scale into, so the text is drawn
            // unscaled.
            if (width <= room || room <= 0) {
                painter.drawText(box, flags, text);
                continue;
            }
            // With a width of 120 px and room for 100, sx is about 0.83. The text is drawn into a
            // box widened by 1/sx, which the scale brings back to the real box. Translating first
            // keeps the box's left edge in place.
            const double sx = room / width;
            painter.save();
            painter.translate(box.left(), 0);
            painter.scale(sx, 1);
            painter.drawText(QRectF(0, box.top(), box.width() / sx, box.height()), flags, text);
            painter.restore();
        }
    }
    painter.restore();
}
