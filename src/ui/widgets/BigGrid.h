#pragma once
// The read-only grid of every big table: two-line titles, column widths in characters of the
// grid's own font (ui::CharsWidth; measured again when the font changes; never narrower than
// their titles, bold and with the sort image included), the frozen columns kept in place
// while scrolling sideways, alternating light grey rows, fixed row heights (so millions of rows cost nothing to lay
// out), and each cell painted in the style its model gives in views::StyleRole (colours,
// bold, struck through). Titles can be buttons (titleClicked) and one title can carry the
// sort mark: bold, with the sort image.

#include "views/GridColumn.h"

#include <QTableView>

class BigGrid : public QTableView
{
    Q_OBJECT
public:
    explicit BigGrid(QWidget *parent = nullptr);
    // Shows `model`, whose columns are `columns` in order. The grid's own model() is a proxy
    // with the same rows and columns that turns the cell styles into colours and fonts.
    void setGridModel(QAbstractItemModel *model, const QList<GridColumn> &columns);
    // The view over the frozen columns, laid over the grid's left part.
    QTableView *frozenPart() const { return m_frozen; }
    // Makes the titles buttons that emit titleClicked.
    void setTitlesClickable(bool clickable);
    // Draws the title of `column` bold with the sort image (-1: no title marked).
    void setMarkedTitle(int column);
    int markedTitle() const;
    // While the columns are wider together than the grid, narrows the columns that are not
    // frozen, each in proportion to what it has beyond its title, so that the last column is
    // in view without scrolling sideways where the titles allow it.
    void setFitToWidth(bool fit);

Q_SIGNALS:
    void titleClicked(int column);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    void applyWidths();
    int frozenWidth() const;
    void placeFrozen();
    void fitColumns();
    QList<GridColumn> m_columns;
    QList<int> m_titleWidths; // the least width of each column: its title
    int m_frozenColumns = 0;
    bool m_fit = false;
    QList<int> m_natural; // the widths set by setGridModel, before fitting
    QTableView *m_frozen;
    class CellStyles *m_styles = nullptr;
};
