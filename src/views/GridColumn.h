#pragma once
// A column of a big grid: the field it shows, its title ("~" between its two lines), its width
// in characters, whether it stays in place while the grid scrolls sideways (the frozen columns
// come first), whether it shows "S" as a ticked box, and the colours of its cells: the first
// rule that holds for the row gives the cell's style. The model gives a cell's style in the
// role views::StyleRole; the grid paints it.

#include "views/ViewRow.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <functional>

// Colours as 0xRRGGBB; -1 leaves the grid's own colour.
struct CellStyle
{
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool strikeOut = false;
};
Q_DECLARE_METATYPE(CellStyle)

struct ColourRule
{
    std::function<bool(const ViewRow &)> when;
    CellStyle style;
};

struct GridColumn
{
    QString field;
    QString title;
    int width = 10;
    bool frozen = false;
    bool checkBox = false;
    QList<ColourRule> colours = {};
};

namespace views {

// The model role that holds a cell's CellStyle (invalid when no rule holds).
constexpr int StyleRole = Qt::UserRole + 1;

} // namespace views
