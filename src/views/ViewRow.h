#pragma once
// The values of one row of a big view: its stored fields and the computed ones, found by field
// name (any case). The field names come from the view that read the row and outlive it.

#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

class ViewRow
{
public:
    ViewRow() = default;
    // `fields`: upper-case field name -> index into `values`.
    ViewRow(const QHash<QString, int> *fields, std::vector<QVariant> values)
        : m_fields(fields), m_values(std::move(values))
    {
    }
    // Invalid for a field the view does not have.
    QVariant value(const QString &field) const;
    QString text(const QString &field) const { return value(field).toString(); }
    std::vector<QVariant> &values() { return m_values; }

private:
    const QHash<QString, int> *m_fields = nullptr;
    std::vector<QVariant> m_values;
};
