#pragma once
// One thing a band prints: a text in a box given in millimetres from the band's top left
// corner, optionally framed by a thin black rectangle. The text is fixed, or computed from the
// band's row when it is painted.

#include "report/ReportFont.h"
#include "report/ReportRowRef.h"

#include <QRectF>
#include <functional>

struct ReportItem
{
    QRectF mm;
    QString text;
    std::function<QString(const ReportRowRef &)> value; // when set, replaces `text`
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    bool frame = false;
    double paddingMm = 0; // left and right inset of the text inside the box

    QString textFor(const ReportRowRef &row) const { return value ? value(row) : text; }
};
