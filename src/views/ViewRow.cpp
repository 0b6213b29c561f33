/*
 * Finds a value by its upper-cased field name; a missing table, name or value gives an invalid
 * QVariant.
 */
#include "views/ViewRow.h"

QVariant ViewRow::value(const QString &field) const
{
    if (!m_fields)
        return {};
    const auto it = m_fields->constFind(field.toUpper());
    if (it == m_fields->constEnd() || size_t(*it) >= m_values.size())
        return {};
    return m_values[size_t(*it)];
}
