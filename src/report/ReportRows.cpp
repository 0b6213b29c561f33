/*
 * Keeps every row in one flat row-major vector, each exactly as wide as the field list, with a
 * case-insensitive name index built once.
 */
#include "report/ReportRows.h"

ReportRows::ReportRows(const QStringList &fields) : m_fields(fields)
{
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fields.at(i).toUpper(), i);
}

int ReportRows::fieldIndex(const QString &name) const
{
    return m_index.value(name.toUpper(), -1);
}

void ReportRows::append(const QStringList &values)
{
    const int n = int(m_fields.size());
    for (int i = 0; i < n; ++i)
        m_values.push_back(i < values.size() ? values.at(i) : QString());
    ++m_count;
}

QString ReportRows::value(int row, int field) const
{
    if (row < 0 || row >= m_count || field < 0 || field >= m_fields.size())
        return {};
    // Row r, field f sits at r × width + f: with three fields, row 2 field 1 is slot 7.
    return m_values[size_t(row) * size_t(m_fields.size()) + size_t(field)];
}

QString ReportRows::value(int row, const QString &field) const
{
    return value(row, fieldIndex(field));
}
