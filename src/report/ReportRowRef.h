#pragma once
// The row a band prints: its field values by name. A band printed before the first row (none
// in the rows) reads empty values.

#include "report/ReportRows.h"

class ReportRowRef
{
public:
    ReportRowRef(const ReportRows &rows, int row) : m_rows(rows), m_row(row) {}
    QString field(const QString &name) const { return m_rows.value(m_row, name); }
    int index() const { return m_row; }

private:
    const ReportRows &m_rows;
    int m_row;
};
