#pragma once
// Report rows read from a prepared statement of the store: the columns by name, values as text
// (whole numbers without decimals, null as empty).

#include "report/ReportSource.h"
#include "store/Database.h"

class StatementSource : public ReportSource
{
public:
    explicit StatementSource(Statement statement);
    QStringList fields() const override { return m_fields; }
    bool next(QStringList &values) override;

private:
    Statement m_statement;
    QStringList m_fields;
    bool m_done = false;
};
