/*
 * A read-only line edit whose Base colour is copied from Window, copied again on style and palette
 * changes; a plain left click emits chooseRequested.
 */
#include "ui/widgets/PathField.h"

#include <QEvent>
#include <QMouseEvent>

PathField::PathField(QWidget *parent) : QLineEdit(parent)
{
    setReadOnly(true);
    setPlaceholderText(QStringLiteral("Pulse «...» para elegir el fichero"));
    paintAsReadOnly();
}

void PathField::paintAsReadOnly()
{
    QPalette p = palette();
    // All three colour groups are set, so the field also looks like the window when it is inactive
    // or disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(g, QPalette::Base, p.color(g, QPalette::Window));
    setPalette(p);
}

void PathField::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A selection drawn with the mouse is no request.
    if (event->button() == Qt::LeftButton && !hasSelectedText() && isEnabled())
        Q_EMIT chooseRequested();
}

void PathField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    // These can bring a new Window colour, so Base is copied again.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::ApplicationPaletteChange)
        paintAsReadOnly();
}
