#pragma once
// The read-only grid of every big table: two-line titles, column widths in characters of the
// grid's own font (ui::CharsWidth; measured again when the font changes; never narrower than
// their titles, bold and with the sort image included), the frozen columns kept in place while scrolling sideways,
// alternating light grey rows, fixed row heights (so millions of rows cost nothing to lay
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

Q_SIGNALS:
    void titleClicked(int column);

protected:
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;

private:
    void applyWidths();
    int frozenWidth() const;
    void placeFrozen();
    QList<GridColumn> m_columns;
    int m_frozenColumns = 0;
    QTableView *m_frozen;
    class CellStyles *m_styles = nullptr;
};
