#include "ui/widgets/FocusNext.h"

#include <QPushButton>
#include <QToolButton>
#include <QWidget>

void ui::FocusNext(QWidget *from)
{
    if (!from)
        return;
    // A compound control (date picker, combo) takes the focus through its proxy.
    QWidget *start = from;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w->window() != from->window() || w->focusProxy())
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() &&
            !from->isAncestorOf(w) && w != from->focusProxy()) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void ui::EnterPressed(QWidget *focus)
{
    // Push buttons and tool buttons ("..."); a check box or an option keeps Enter for moving.
    QAbstractButton *button = qobject_cast<QPushButton *>(focus);
    if (!button)
        button = qobject_cast<QToolButton *>(focus);
    if (button) {
        if (button->isEnabled())
            button->click();
        return;
    }
    FocusNext(focus);
}
