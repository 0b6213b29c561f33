#pragma once
// The read-only fields of a detail tab: each line edit shows one field of the current row of a
// big view (the value as the grid shows it), and is refilled when the current row changes.

#include <QList>
#include <QString>

class BigTableModel;
class QFontMetrics;
class QLineEdit;

class DetailFields
{
public:
    // `trimmed`: values are shown without their surrounding blanks.
    explicit DetailFields(bool trimmed = false) : m_trimmed(trimmed) {}

    // A new field named "d_<field>"; `chars` > 0 limits its width to that many
    // characters of `metrics` (ui::CharsWidth). The caller places it in its layout.
    QLineEdit *add(const QString &field, int chars, const QFontMetrics &metrics);
    // Every field from `row` of `model`; all empty when `row` < 0.
    void show(const BigTableModel &model, int row);
    // The text a field shows now; empty for a field that is not there.
    QString text(const QString &field) const;

private:
    QList<QLineEdit *> m_edits;
    bool m_trimmed;
};
