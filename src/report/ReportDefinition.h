#pragma once
// A report: its page (millimetres, margins, orientation) and its main listing.

#include "report/ReportListing.h"

#include <QPageLayout>
#include <QSizeF>

struct ReportDefinition
{
    QString name; // the print job's name
    QSizeF pageMm{296, 210};
    QPageLayout::Orientation orientation = QPageLayout::Landscape;
    double topMm = 0;
    double bottomMm = 0;
    double leftMm = 0;
    ReportListing listing;

    double bodyHeightMm() const { return pageMm.height() - topMm - bottomMm; }
};
