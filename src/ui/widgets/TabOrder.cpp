/*
 * Collects the tab-focusable controls under a widget in layout order by walking its layouts and
 * container widgets depth first, then chains them with QWidget::setTabOrder. Grids are sorted by
 * column, then row, unless WalkByRows has set a property on them. Widgets reached only as
 * children, and not through a layout, are not collected.
 */
#include "ui/widgets/TabOrder.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <algorithm>

namespace {

// Dynamic property name, written by WalkByRows and read in walkLayout.
const char *const kByRows = "tabByRows";

void walkWidget(QWidget *w, QList<QWidget *> &order);

void walkLayout(QLayout *layout, QList<QWidget *> &order)
{
    QList<QLayoutItem *> items;
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        struct Placed
        {
            int row, column, index;
        };
        QList<Placed> placed;
        for (int i = 0; i < grid->count(); ++i) {
            int row, column, rowSpan, columnSpan;
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            placed.append({row, column, i});
        }
        // Items are ordered by their top-left cell, with spans ignored; stable_sort keeps
        // insertion order for items sharing a cell. Cells (0,0), (0,1), (1,0), (1,1) go (0,0),
        // (1,0), (0,1), (1,1) by columns and stay as they are by rows.
        const bool byColumns = !grid->property(kByRows).toBool();
        std::stable_sort(placed.begin(), placed.end(), [byColumns](const Placed &a,
                                                                  const Placed &b) {
            return byColumns ? std::pair(a.column, a.row) < std::pair(b.column, b.row)
                             : std::pair(a.row, a.column) < std::pair(b.row, b.column);
        });
        for (const Placed &p : placed)
            items.append(grid->itemAt(p.index));
    } else {
        for (int i = 0; i < layout->count(); ++i)
            items.append(layout->itemAt(i));
    }
    for (QLayoutItem *item : items) {
        // Widgets are walked and nested layouts recursed into; spacers add nothing.
        if (QWidget *w = item->widget())
            walkWidget(w, order);
        else if (QLayout *inner = item->layout())
            walkLayout(inner, order);
    }
}

// A control that takes the focus as a whole (its inner parts are its own).
bool isControl(QWidget *w)
{
    return qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w) ||
           qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
           qobject_cast<QAbstractItemView *>(w) || qobject_cast<QTextEdit *>(w);
}

void walkWidget(QWidget *w, QList<QWidget *> &order)
{
    // Child windows are not part of this chain.
    if (w->isWindow())
        return;
    if (isControl(w)) {
        if (w->focusPolicy() & Qt::TabFocus)
            order.append(w);
        return;
    }
    if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
        // The tab widget itself comes before the controls of all its pages, hidden pages included.
        order.append(tabs);
        for (int i = 0; i < tabs->count(); ++i)
            walkWidget(tabs->widget(i), order);
        return;
    }
    if (auto *stack = qobject_cast<QStackedWidget *>(w)) {
        for (int i = 0; i < stack->count(); ++i)
            walkWidget(stack->widget(i), order);
        return;
    }
    if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
        if (scroll->widget())
            walkWidget(scroll->widget(), order);
        return;
    }
    // A checkable box takes the focus for its check before its own controls.
    if (auto *box = qobject_cast<QGroupBox *>(w); box && box->isCheckable())
        order.append(box);
    if (w->layout())
        walkLayout(w->layout(), order);
    else if (w->focusPolicy() & Qt::TabFocus)
        order.append(w);
}

} // namespace

void ui::WalkByRows(QGridLayout *grid)
{
    grid->setProperty(kByRows, true);
}

void ui::SetTabOrderByLayout(QWidget *root)
{
    QList<QWidget *> order;
    if (root->layout())
        walkLayout(root->layout(), order);
    // Each control is placed after the previous one; fewer than two controls set nothing.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}
