#pragma once
// A report: its page (millimetres, margins, orientation) and its main listing.

#include "report/ReportListing.h"

#include <QPageLayout>
#include <QSizeF>

struct ReportDefinition
{
    QString name; // the print job's name
    // The document's title (the PDF's title, the name offered for a printed file); the name
    // when empty.
    QString title;
    // Which draw the report comes from when it is a reserve draw ("Sorteo de reservas nº 2"),
    // empty for the main draw: the preview's caption and the title carry it.
    QString drawNote;
    QSizeF pageMm{296, 210};
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    double topMm = 0;
    double bottomMm = 0;
    double leftMm = 0;
    ReportListing listing;

    double bodyHeightMm() const { return pageMm.height() - topMm - bottomMm; }
    // The title with the draw note: "Composición de las mesas - Sorteo de reservas nº 2".
    QString fullTitle() const
    {
        const QString t = title.isEmpty() ? name : title;
        return drawNote.isEmpty() ? t : t + QStringLiteral(" - ") + drawNote;
    }
};
