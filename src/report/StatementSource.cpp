/*
 * Adapts a stepped statement to ReportSource, naming fields after the statement's columns and
 * reading each row as text.
 */
#include "report/StatementSource.h"

StatementSource::StatementSource(Statement statement) : m_statement(std::move(statement))
{
    for (int i = 0; i < m_statement.columnCount(); ++i)
        m_fields << m_statement.columnName(i);
}

bool StatementSource::next(QStringList &values)
{
    if (m_done || !m_statement.step()) {
        // Latched so later calls return false without stepping a finished statement again.
        m_done = true;
        return false;
    }
    values.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        values << (m_statement.isNull(i) ? QString() : m_statement.value(i).toString());
    return true;
}
