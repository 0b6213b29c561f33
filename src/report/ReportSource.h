#pragma once
// Where a report's rows come from: the field names, then the rows one at a time. The report
// reads a row only when its layout reaches it, so the first pages are ready before the last
// row is read.

#include <QStringList>

class ReportSource
{
public:
    virtual ~ReportSource() = default;
    virtual QStringList fields() const = 0;
    // Fills the next row's values in the order of fields(); false at the end.
    virtual bool next(QStringList &values) = 0;
};
