/*
 * Keeps the line edits made by add, each tagged with the model field it shows; show() refills all
 * of them from one row of a BigTableModel, and text() finds one by that tag.
 */
#include "ui/widgets/DetailFields.h"

#include "ui/widgets/TextWidth.h"
#include "views/BigTableModel.h"

#include <QFontMetrics>
#include <QLineEdit>

QLineEdit *DetailFields::add(const QString &field, int chars, const QFontMetrics &metrics)
{
    auto *e = new QLineEdit;
    e->setObjectName(QStringLiteral("d_") + field);
    e->setReadOnly(true);
    // The dynamic property, not the object name, is what show() and text() match on.
    e->setProperty("field", field);
    if (chars > 0)
        e->setMaximumWidth(ui::CharsWidth(metrics, chars) + 14);
    m_edits << e;
    return e;
}

void DetailFields::show(const BigTableModel &model, int row)
{
    for (QLineEdit *e : m_edits) {
        const QVariant v =
            row >= 0 ? model.fieldValue(row, e->property("field").toString()) : QVariant();
        const QString text = BigTableModel::displayText(v);
        e->setText(m_trimmed ? text.trimmed() : text);
        // The cursor goes back to the start so that a long value shows its beginning.
        e->setCursorPosition(0);
    }
}

QString DetailFields::text(const QString &field) const
{
    for (QLineEdit *e : m_edits) {
        if (e->property("field").toString() == field)
            return e->text();
    }
    return QString();
}
