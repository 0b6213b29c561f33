/*
 * Implements BigGrid as two QTableViews over one model: the grid itself and m_frozen, a child view
 * laid over its left edge that shows only the leading frozen columns. The two views share the
 * grid's selection model and vertical scroll value. Both show a CellStyles proxy that turns
 * views::StyleRole into colours and fonts and draws the one marked title bold with a sort
 * triangle. applyWidths measures each column from its characters and its title lines, fitColumns
 * narrows the unfrozen columns to the viewport, and placeFrozen sizes the overlay. Font, style,
 * resize and geometry changes run these steps again.
 */
#include "ui/widgets/BigGrid.h"

#include "ui/widgets/TextWidth.h"

#include <QEvent>
#include <QFont>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

// The cell styles of the model (views::StyleRole) as the colours and fonts a view paints, and
// the sort mark of one title.
class CellStyles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Section of the marked title, or -1 when no title is marked. The same proxy serves both
    // views, so both headers show the mark.
    int marked = -1;
    QIcon sortImage;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && section == marked) {
            if (role == Qt::FontRole) {
                QFont f;
                f.setBold(true);
                return f;
            }
            if (role == Qt::DecorationRole)
                return sortImage;
        }
        return QIdentityProxyModel::headerData(section, orientation, role);
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Style lookup happens only for the three roles a style can set. A negative colour means
        // the style leaves that role to the source model.
        if (role == Qt::ForegroundRole || role == Qt::BackgroundRole || role == Qt::FontRole) {
            const QVariant v = QIdentityProxyModel::data(index, views::StyleRole);
            if (v.isValid()) {
                const CellStyle style = v.value<CellStyle>();
                if (role == Qt::ForegroundRole && style.foreground >= 0)
                    return QColor(QRgb(style.foreground));
                if (role == Qt::BackgroundRole && style.background >= 0)
                    return QColor(QRgb(style.background));
                // A font is returned only when the style is bold or struck through. Otherwise the
                // source model's font is used.
                if (role == Qt::FontRole && (style.bold || style.strikeOut)) {
                    QFont f;
                    f.setBold(style.bold);
                    f.setStrikeOut(style.strikeOut);
                    return f;
                }
            }
        }
        return QIdentityProxyModel::data(index, role);
    }
};

namespace {

// The sort image: a small dark triangle pointing down (ascending order).
QIcon makeSortImage()
{
    // The 9-pixel size matches the 9 that applyWidths adds to each title's width for this image.
    QPixmap pm(9, 9);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x80, 0, 0));
    const QPointF points[3] = {{0.5, 2}, {8.5, 2}, {4.5, 7.5}};
    p.drawPolygon(points, 3);
    return QIcon(pm);
}

// Both views get the same settings, so their rows have the same fixed heights and line up.
void setUpView(QTableView *v)
{
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setAlternatingRowColors(true);
    QPalette p = v->palette();
    p.setColor(QPalette::AlternateBase, QColor(240, 240, 240));
    v->setPalette(p);
    v->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    v->horizontalHeader()->setHighlightSections(false);
    v->setWordWrap(false);
}

} // namespace

BigGrid::BigGrid(QWidget *parent) : QTableView(parent), m_frozen(new QTableView(this))
{
    setUpView(this);
    setUpView(m_frozen);
    // The overlay never takes the focus, so keyboard navigation stays in the main grid.
    m_frozen->setFocusPolicy(Qt::NoFocus);
    m_frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->setStyleSheet(QStringLiteral("QTableView { border: none; }"));
    m_frozen->hide();
    // The grid's viewport is stacked under the overlay, so the frozen columns are painted on top
    // of it.
    viewport()->stackUnder(m_frozen);
    // The scroll values are synced both ways. QAbstractSlider emits valueChanged only when the
    // value changes, so the pair settles after one round.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_frozen->verticalScrollBar(),
            &QAbstractSlider::setValue);
    // The frozen part lays out its rows after the grid: a value it could not take yet (rows
    // just added, the grid already scrolled down to them) is taken when its range grows.
    connect(m_frozen->verticalScrollBar(), &QAbstractSlider::rangeChanged, this,
            [this] { m_frozen->verticalScrollBar()->setValue(verticalScrollBar()->value()); });
    // Resizing a frozen column in the grid's header copies the width to the overlay and resizes
    // the overlay to match.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int section, int, int size) {
                if (section < m_frozenColumns) {
                    m_frozen->setColumnWidth(section, size);
                    placeFrozen();
                }
            });
}

void BigGrid::setGridModel(QAbstractItemModel *model, const QList<GridColumn> &columns)
{
    // Each call makes a new proxy, and the marked title of the previous proxy is carried over.
    auto *styles = new CellStyles(this);
    styles->sortImage = makeSortImage();
    if (m_styles)
        styles->marked = m_styles->marked;
    m_styles = styles;
    styles->setSourceModel(model);
    setModel(styles);
    m_frozen->setModel(styles);
    // This must follow setModel, which gives the grid a new selection model. Sharing it makes a
    // row selected in either view selected in both.
    m_frozen->setSelectionModel(selectionModel());
    m_columns = columns;
    m_frozenColumns = 0;
    // Only the leading run of frozen columns is frozen. Flags frozen, frozen, not, frozen give 2.
    while (m_frozenColumns < columns.size() && columns[m_frozenColumns].frozen)
        ++m_frozenColumns;
    for (int c = 0; c < columns.size(); ++c)
        m_frozen->setColumnHidden(c, c >= m_frozenColumns);
    applyWidths();
    m_frozen->setVisible(m_frozenColumns > 0);
}

void BigGrid::applyWidths()
{
    const QFontMetrics cells(font());
    QFont bold = horizontalHeader()->font();
    bold.setBold(true);
    const QFontMetrics header(bold);
    const int headerMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const int cellMargin =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 6;
    const int checkWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
    const int rowHeight = cells.height() + 4;
    verticalHeader()->setDefaultSectionSize(rowHeight);
    m_frozen->verticalHeader()->setDefaultSectionSize(rowHeight);
    // The header height holds two lines of bold title text.
    horizontalHeader()->setMinimumHeight(2 * header.height() + 2 * headerMargin + 2);
    m_frozen->horizontalHeader()->setMinimumHeight(horizontalHeader()->minimumHeight());
    m_titleWidths.clear();
    for (int c = 0; c < m_columns.size(); ++c) {
        // Wide enough for the column's characters and for each line of its title, drawn bold
        // with the sort image when it is the marked one.
        int titleWidth = 0;
        for (const QString &line : m_columns[c].title.split(QLatin1Char('~')))
            titleWidth = qMax(titleWidth, header.horizontalAdvance(line));
        // Title width is the widest line, plus two header margins, plus 9 for the sort image, plus
        // one more margin and 4. A 60-pixel line with a margin of 4 gives 85.
        titleWidth += 2 * headerMargin + 9 + headerMargin + 4;
        m_titleWidths << titleWidth;
        int cellWidth = ui::CharsWidth(cells, m_columns[c].width) + cellMargin;
        if (m_columns[c].checkBox)
            cellWidth = qMax(cellWidth, checkWidth + cellMargin);
        // A column is never narrower than its title or its characters. A check-box column also
        // fits the indicator.
        const int w = qMax(cellWidth, titleWidth);
        setColumnWidth(c, w);
        m_frozen->setColumnWidth(c, w);
    }
    // Clearing m_natural makes fitColumns take these new widths as the natural ones.
    m_natural.clear();
    fitColumns();
    placeFrozen();
}

void BigGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        applyWidths();
}

void BigGrid::setFitToWidth(bool fit)
{
    m_fit = fit;
    fitColumns();
}

void BigGrid::fitColumns()
{
    if (!m_fit || !model())
        return;
    const int count = qMin(int(model()->columnCount()), int(m_titleWidths.size()));
    // Natural widths are read from the columns as applyWidths set them, before any narrowing.
    if (m_natural.size() != count) {
        m_natural.clear();
        for (int c = 0; c < count; ++c)
            m_natural << columnWidth(c);
    }
    int total = 0, slack = 0;
    QList<int> least;
    for (int c = 0; c < count; ++c) {
        // The least width is the title width, capped by the natural width. Only unfrozen columns
        // add to the slack that can be taken away.
        least << qMin(m_titleWidths[c], m_natural[c]);
        total += m_natural[c];
        if (c >= m_frozenColumns)
            slack += m_natural[c] - least[c];
    }
    const int excess = qMax(0, total - viewport()->width());
    for (int c = m_frozenColumns; c < count; ++c) {
        const int give = m_natural[c] - least[c];
        // Each unfrozen column gives up its share of the excess, rounded up and capped at what it
        // has beyond its title. With an excess of 30 and columns with 40 and 20 to give, they lose
        // 20 and 10. qint64 keeps the product from overflowing.
        const int narrowed = slack > 0 ? int((qint64(excess) * give + slack - 1) / slack) : 0;
        setColumnWidth(c, m_natural[c] - qMin(give, narrowed));
    }
}

void BigGrid::setTitlesClickable(bool clickable)
{
    for (QTableView *v : {static_cast<QTableView *>(this), m_frozen}) {
        v->horizontalHeader()->setSectionsClickable(clickable);
        // Disconnecting first keeps repeated calls from connecting twice. Both headers emit, so a
        // frozen title works as a button too.
        disconnect(v->horizontalHeader(), &QHeaderView::sectionClicked, this, nullptr);
        if (clickable)
            connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this,
                    &BigGrid::titleClicked);
    }
}

void BigGrid::setMarkedTitle(int column)
{
    if (!m_styles || m_styles->marked == column)
        return;
    const int old = m_styles->marked;
    m_styles->marked = column;
    // Both the old and the new title are repainted. -1 is skipped.
    for (int c : {old, column}) {
        if (c >= 0)
            Q_EMIT m_styles->headerDataChanged(Qt::Horizontal, c, c);
    }
}

int BigGrid::markedTitle() const
{
    return m_styles ? m_styles->marked : -1;
}

int BigGrid::frozenWidth() const
{
    int w = 0;
    for (int c = 0; c < m_frozenColumns; ++c)
        w += columnWidth(c);
    return w;
}

void BigGrid::placeFrozen()
{
    // Titles of one height, so both parts have the same room for rows.
    m_frozen->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    // The overlay starts inside the frame. It is as wide as the frozen columns in the grid and as
    // tall as the title plus the viewport.
    m_frozen->setGeometry(frameWidth(), frameWidth(), frozenWidth(),
                          viewport()->height() + horizontalHeader()->height());
}

void BigGrid::updateGeometries()
{
    // The titles' height follows their texts (a title marked bold, for one): the frozen part
    // follows it.
    QTableView::updateGeometries();
    placeFrozen();
}

void BigGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
    placeFrozen();
}

QModelIndex BigGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(action, modifiers);
    const int fixedWidth = frozenWidth();
    // Moving left into an unfrozen column that sits under the overlay scrolls left by the overlap.
    // A column at x 120 under a 200-pixel overlay moves the scroll bar back by 80.
    if (action == MoveLeft && current.column() >= m_frozenColumns &&
        visualRect(current).topLeft().x() < fixedWidth) {
        const int x = visualRect(current).topLeft().x() - fixedWidth;
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
    }
    return current;
}

void BigGrid::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (index.column() >= m_frozenColumns)
        QTableView::scrollTo(index, hint);
    else if (index.isValid()) {
        // Only scroll up or down: keep the columns the user scrolled to.
        const int column = columnAt(viewport()->width() / 2);
        QTableView::scrollTo(model()->index(index.row(), column >= 0 ? column : index.column()),
                             hint);
    }
}
