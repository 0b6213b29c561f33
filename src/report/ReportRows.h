#pragma once
// The rows a report prints: named text fields, appended as they are read. Rows are kept for the
// life of the report so that any page can be painted again and a sub-listing can run them from
// the first.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

class ReportRows
{
public:
    explicit ReportRows(const QStringList &fields = {});
    const QStringList &fields() const { return m_fields; }
    // Index of a field by name (case-insensitive), -1 when the rows have none.
    int fieldIndex(const QString &name) const;
    int size() const { return m_count; }
    // Appends a row; missing trailing values are empty, extra ones are dropped.
    void append(const QStringList &values);
    QString value(int row, int field) const;
    QString value(int row, const QString &field) const;

private:
    QStringList m_fields;
    QHash<QString, int> m_index;
    std::vector<QString> m_values; // row-major
    int m_count = 0;
};
