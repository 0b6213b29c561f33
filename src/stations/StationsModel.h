#pragma once
// The stations view ("SELECT * FROM mesas ORDER BY dt,sec,mesa") as a live, editable table
// model: rows kept in memory, one current row that can be in edit or insert, posted one at a
// time. Posting throws StoreError (a repeated station is a key violation) and then leaves the
// row in edit. After every post and delete the rows are read again from the table, so the
// model shows the table as it is, never a copy edited beside it.

#include "stations/StationRow.h"
#include "views/GridColumn.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QVariant>

class Database;

class StationsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum class State
    {
        Browse,
        Edit,
        Insert
    };

    explicit StationsModel(QObject *parent = nullptr);
    // The grid's eight columns; the first three (the station key) are frozen.
    static const QList<GridColumn> &Columns();
    static int ColumnOf(const QString &field); // -1 when not a column

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void load(Database &db);
    const QList<StationRow> &rows() const { return m_rows; }
    const StationRow &row(int i) const { return m_rows.at(i); }
    // The row stored with this rowid, -1 when none.
    int indexOf(qint64 rowid) const;
    // The rows stored in the table: the rows less an inserted row not yet posted.
    int storedCount() const;
    QVariant fieldValue(int row, const QString &field) const;

    int current() const { return m_current; }
    // Moves the current row (clamped); the caller posts a pending row first.
    void setCurrent(int row);
    State state() const { return m_state; }
    // An inserted row, or a row in edit with a changed field.
    bool isModified() const;

    // Appends DT "01", SEC "010 ", MESA "A" with the default numbers and leaves it in insert.
    void append();
    // Puts the current row in edit (when browsing) and sets one field of it.
    void setField(const QString &field, const QVariant &value);
    void edit();
    // Stores the current row (its section as stations::SectionCode), then reads the table
    // again with the stored row current. Throws StoreError; the row then stays in edit or
    // insert.
    void post(Database &db);
    // Drops the pending changes (an inserted row disappears).
    void cancel();
    // Deletes the current row from the table (an inserted row is only dropped), then reads the
    // table again; the current row is the one that took its place.
    void removeCurrent(Database &db);

Q_SIGNALS:
    void currentRowChanged(int row);
    void stateChanged();

private:
    void setState(State s);
    // Reads the table again; the current row is the one with `rowid`, else row `fallback`.
    void reread(Database &db, qint64 rowid, int fallback);
    QList<StationRow> m_rows;
    StationRow m_original;
    int m_current = -1;
    State m_state = State::Browse;
    bool m_changed = false;
};
