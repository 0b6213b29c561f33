#pragma once
// A band: a strip of the page as wide as the page and `heightMm` high, with the items printed
// on it. A band never splits across pages: when it does not fit it moves to the next page.

#include "report/ReportItem.h"

#include <vector>

struct ReportBand
{
    QString name;
    double heightMm = 0;
    std::vector<ReportItem> items;

    ReportItem &add(const QRectF &mm, const QString &text, const ReportFont &font,
                    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        items.push_back({mm, text, {}, font, align});
        return items.back();
    }
    ReportItem &add(const QRectF &mm, std::function<QString(const ReportRowRef &)> value,
                    const ReportFont &font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter)
    {
        items.push_back({mm, QString(), std::move(value), font, align});
        return items.back();
    }
};
