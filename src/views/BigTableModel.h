#pragma once
// One grid model for the big tables (census, lists, results). It shows a view statement: it
// keeps the row ids of the statement's rows in order and reads the rows themselves by row id
// in pages (PageCache), adding the computed and lookup fields per row when read; it never
// uses LIMIT/OFFSET. Its columns (GridColumn) give the titles, check boxes and cell styles.
// One field of a row can be written at once.

#include "views/GridColumn.h"
#include "views/PageCache.h"
#include "views/ViewRow.h"
#include "views/ViewStatement.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class Database;

class BigTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Compute = std::function<QVariant(const ViewRow &)>;

    // A view of `table` (one of the store's tables) showing no rows until a statement is set.
    BigTableModel(Database &db, const QString &table, QObject *parent = nullptr);
    ~BigTableModel() override;

    QString table() const { return m_table; }
    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &columns() const { return m_columns; }
    int columnOf(const QString &field) const; // -1 when not shown
    // A field computed from the row each time the row is read.
    void addComputedField(const QString &name, const Compute &compute);

    // Replaces the statement (of this view's table) and reads the row ids again. Throws
    // StoreError when the store refuses the statement; the view is then empty.
    void setStatement(const ViewStatement &statement);
    const ViewStatement &statement() const { return m_statement; }
    // Reads the row ids of the current statement again (rows may have changed).
    void reload();

    // Value of a field (stored or computed) of a row; invalid for a row out of range.
    QVariant fieldValue(int row, const QString &field) const;
    // The connection the model reads and writes through.
    Database &database() const { return m_db; }
    qint64 rowId(int row) const;
    // Writes one stored field of a row at once. Throws StoreError when the store refuses.
    void setFieldValue(int row, const QString &field, const QVariant &value);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    // Display and tool tip texts, the check state of check-box columns, and the cell style
    // in views::StyleRole.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Text shown for a value: dates as dd/mm/yyyy.
    static QString displayText(const QVariant &value);

private:
    void loadRows(qsizetype first, std::vector<ViewRow> &rows) const;
    std::vector<qint64> rowIds(const QString &sql, const QVariantMap &params) const;
    std::vector<qint64> statementRowIds() const;

    Database &m_db;
    QString m_table;
    QStringList m_storedFields;       // the table's fields, in its order
    std::vector<bool> m_isDate;       // per stored field
    QHash<QString, int> m_fieldIndex; // stored and computed, upper case
    QList<QPair<QString, Compute>> m_computed;
    QList<GridColumn> m_columns;
    ViewStatement m_statement;
    std::vector<qint64> m_rowIds;
    mutable PageCache<ViewRow> m_cache;
};
