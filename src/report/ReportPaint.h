#pragma once
// Painting a laid-out page on any QPainter (a window, a printer, a PDF writer).

#include <QPointF>

class QPainter;
class ReportLayout;

namespace report {

// Makes "Arial" print with Liberation Sans when the system has no Arial. Called by PaintPage;
// harmless to call again.
void UseReportFonts();

// Paints page `page` with the page's top left corner at `originPx` (device pixels) and
// `pxPerMm` device pixels to the millimetre. Font sizes follow the device's resolution, so a
// 12 pt text is 12/72 of an inch tall on paper at 25.4 * pxPerMm pixels to the inch. Paints
// only the texts and frames; the caller paints the paper. A text never runs past its box (less
// its padding): one wider than the box is narrowed to fit, whole.
void PaintPage(QPainter &painter, const ReportLayout &layout, int page, QPointF originPx,
               double pxPerMm);

} // namespace report
