#pragma once
// The rows of the record of a draw (report/DrawRecordReport.h): its incidents, one per row in
// the field "INC"; one row "Ninguna." when the run had none.

#include "draw/DrawRecord.h"
#include "report/ReportSource.h"

class DrawRecordSource : public ReportSource
{
public:
    explicit DrawRecordSource(const DrawRecord &record)
        : m_lines(record.incidents.isEmpty() ? QStringList{QStringLiteral("Ninguna.")}
                                             : record.incidents)
    {
    }
    QStringList fields() const override { return {QStringLiteral("INC")}; }
    bool next(QStringList &values) override
    {
        if (m_next >= m_lines.size())
            return false;
        values = QStringList{m_lines.at(m_next++)};
        return true;
    }

private:
    QStringList m_lines;
    int m_next = 0;
};
