/*
 * Keeps the rows of the mesas table in memory and shows them as an eight-column grid, with at most
 * one current row in edit or insert at a time. Changes go through edit and setField, which save
 * the row in m_original before the first change. post then writes the row with one INSERT or
 * UPDATE, and reread replaces every row from the table; cancel instead restores the saved row or
 * drops the inserted one. The current index, the state and the changed flag are shared by all
 * these methods, and their changes go out through stateChanged and currentRowChanged.
 */
#include "stations/StationsModel.h"

#include "stations/Stations.h"
#include "store/Database.h"

namespace {

// Maps the numeric fields to the row's members, so that reading and writing share one list. The
// three key fields are strings that the callers handle, so they give nullptr here, like an unknown
// name.
QVariant *fieldRef(StationRow &r, const QString &field)
{
    if (field == QLatin1String("PRESI"))
        return &r.presi;
    if (field == QLatin1String("PRESI_S"))
        return &r.presiS;
    if (field == QLatin1String("VOCAL"))
        return &r.vocal;
    if (field == QLatin1String("VOCAL_S"))
        return &r.vocalS;
    if (field == QLatin1String("NUMELECTORES"))
        return &r.numElectores;
    return nullptr;
}

// Stores a numeric field. An invalid, null or blank value (" " included) becomes a null QVariant,
// shown as an empty cell; any other value is converted with toLongLong.
QVariant numberOrNull(const QVariant &v)
{
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return QVariant();
    return v.toLongLong();
}

} // namespace

StationsModel::StationsModel(QObject *parent) : QAbstractTableModel(parent) {}

const QList<GridColumn> &StationsModel::Columns()
{
    // The order matters: data and both exports index the columns by position, with 0 to 2 the key
    // and 3 to 7 the numbers. The "~" in a title marks the break of a two-line header, and the
    // number is the column width.
    static const QList<GridColumn> columns = {
        {QStringLiteral("DT"), QStringLiteral("DIS~TRITO"), 7, true},
        {QStringLiteral("SEC"), QStringLiteral("SECC~SUBS"), 8, true},
        {QStringLiteral("MESA"), QStringLiteral("ME~SA"), 4, true},
        {QStringLiteral("PRESI"), QStringLiteral("NUMERO~PRESIDENTES"), 16},
        {QStringLiteral("PRESI_S"), QStringLiteral("Nº PRESIDENTES~SUPLENTES"), 16},
        {QStringLiteral("VOCAL"), QStringLiteral("NUMERO~VOCALES"), 16},
        {QStringLiteral("VOCAL_S"), QStringLiteral("Nº  VOCALES~SUPLENTES"), 16},
        {QStringLiteral("NUMELECTORES"), QStringLiteral("NUMERO~ELECTORES"), 15},
    };
    return columns;
}

int StationsModel::ColumnOf(const QString &field)
{
    // The comparison is case-insensitive, so "presi" finds column 3, while fieldValue and setField
    // compare exactly.
    for (int i = 0; i < Columns().size(); ++i) {
        if (Columns().at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int StationsModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: only the invisible root has children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int StationsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Columns().size());
}

QVariant StationsModel::fieldValue(int row, const QString &field) const
{
    const StationRow &r = m_rows.at(row);
    if (field == QLatin1String("DT"))
        return r.dt;
    if (field == QLatin1String("SEC"))
        return r.sec;
    if (field == QLatin1String("MESA"))
        return r.mesa;
    // Reads the numeric fields through the same mapping that setField writes with.
    QVariant *v = fieldRef(const_cast<StationRow &>(r), field);
    return v ? *v : QVariant();
}

QVariant StationsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QString &field = Columns().at(index.column()).field;
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        const QVariant v = fieldValue(index.row(), field);
        // A null value shows as an empty string, so an editor gets "" for a blank number.
        return v.isNull() ? QVariant(QString()) : QVariant(v.toString());
    }
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant StationsModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section >= Columns().size())
        return {};
    // "NUMERO~PRESIDENTES" shows as a header of two lines.
    return QString(Columns().at(section).title).replace(QLatin1Char('~'), QLatin1Char('\n'));
}

void StationsModel::load(Database &db)
{
    // A rowid of 0 with fallback 0 makes the first row current, or -1 when the table is empty.
    reread(db, 0, 0);
}

void StationsModel::reread(Database &db, qint64 rowid, int fallback)
{
    // The table is read before the reset begins, so a read that throws leaves the model and its
    // views untouched.
    QList<StationRow> rows = stations::ReadStations(db);
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    m_state = State::Browse;
    m_changed = false;
    // A rowid of 0 or less is never looked up. With 5 rows, a rowid not found and fallback 7, the
    // current row becomes 4; with no rows it is -1.
    const int found = rowid > 0 ? indexOf(rowid) : -1;
    m_current = m_rows.isEmpty() ? -1
                : found >= 0     ? found
                                 : qBound(0, fallback, int(m_rows.size()) - 1);
    Q_EMIT stateChanged();
    Q_EMIT currentRowChanged(m_current);
}

int StationsModel::indexOf(qint64 rowid) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).rowid == rowid)
            return i;
    }
    return -1;
}

int StationsModel::storedCount() const
{
    // While inserting, the last row is the unposted one, so 6 rows in Insert give 5 stored.
    return int(m_rows.size()) - (m_state == State::Insert ? 1 : 0);
}

void StationsModel::setCurrent(int row)
{
    // Row 9 in a 4-row model is clamped to 3. No signal goes out when the row does not move.
    const int r = m_rows.isEmpty() ? -1 : qBound(0, row, int(m_rows.size()) - 1);
    if (r == m_current)
        return;
    m_current = r;
    Q_EMIT currentRowChanged(m_current);
}

bool StationsModel::isModified() const
{
    return m_state == State::Insert || (m_state == State::Edit && m_changed);
}

void StationsModel::setState(State s)
{
    m_state = s;
    Q_EMIT stateChanged();
}

void StationsModel::append()
{
    StationRow r;
    r.dt = QStringLiteral("01");
    r.sec = QStringLiteral("010 ");
    r.mesa = QStringLiteral("A");
    r.presi = qint64(stations::kDefaultPresi);
    r.presiS = qint64(stations::kDefaultPresiS);
    r.vocal = qint64(stations::kDefaultVocal);
    r.vocalS = qint64(stations::kDefaultVocalS);
    const int at = int(m_rows.size());
    beginInsertRows({}, at, at);
    m_rows.append(r);
    endInsertRows();
    // The new row is its own saved copy; cancel removes it rather than restoring it.
    m_original = r;
    m_changed = true;
    m_current = at;
    // stateChanged goes out before currentRowChanged, so views already see Insert when they move
    // to the new row.
    setState(State::Insert);
    Q_EMIT currentRowChanged(m_current);
}

void StationsModel::edit()
{
    // Does nothing while already in Edit or Insert, so m_original keeps the row as it was before
    // the first change.
    if (m_current < 0 || m_state != State::Browse)
        return;
    m_original = m_rows.at(m_current);
    m_changed = false;
    setState(State::Edit);
}

void StationsModel::setField(const QString &field, const QVariant &value)
{
    if (m_current < 0)
        return;
    // An unknown field returns below without setting m_changed, but the row has still entered
    // Edit, and isModified stays false.
    edit();
    StationRow &r = m_rows[m_current];
    if (field == QLatin1String("DT"))
        r.dt = value.toString();
    else if (field == QLatin1String("SEC"))
        r.sec = value.toString();
    else if (field == QLatin1String("MESA"))
        r.mesa = value.toString();
    else if (QVariant *v = fieldRef(r, field))
        *v = numberOrNull(value);
    else
        return;
    // Only the one changed cell is announced; ColumnOf gives its column.
    m_changed = true;
    const int col = ColumnOf(field);
    Q_EMIT dataChanged(index(m_current, col), index(m_current, col));
}

void StationsModel::post(Database &db)
{
    if (m_current < 0)
        return;
    // A browsing row is put in Edit so that the UPDATE branch is taken.
    if (m_state == State::Browse)
        edit();
    StationRow &r = m_rows[m_current];
    // The normalised section stays in the row even when the statement below throws.
    r.sec = stations::SectionCode(r.sec);
    const bool insert = m_state == State::Insert;
    Statement st = db.prepare(
        insert ? QStringLiteral("INSERT INTO mesas (DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S,"
                                "NUMELECTORES) VALUES (:dt,:sec,:mesa,:p,:ps,:v,:vs,:n)")
               : QStringLiteral("UPDATE mesas SET DT=:dt,SEC=:sec,MESA=:mesa,PRESI=:p,"
                                "PRESI_S=:ps,VOCAL=:v,VOCAL_S=:vs,NUMELECTORES=:n "
                                "WHERE rowid=:rowid"));
    st.bind(QStringLiteral(":dt"), r.dt).bind(QStringLiteral(":sec"), r.sec);
    st.bind(QStringLiteral(":mesa"), r.mesa).bind(QStringLiteral(":p"), r.presi);
    st.bind(QStringLiteral(":ps"), r.presiS).bind(QStringLiteral(":v"), r.vocal);
    st.bind(QStringLiteral(":vs"), r.vocalS).bind(QStringLiteral(":n"), r.numElectores);
    if (!insert)
        st.bind(QStringLiteral(":rowid"), r.rowid);
    st.run(); // throws: the row stays in edit or insert
    // An insert's new rowid comes from the connection. reread then makes that row current wherever
    // it sorts, and keeps the old index if the row is not found.
    const qint64 rowid = insert ? db.lastInsertRowId() : r.rowid;
    reread(db, rowid, m_current);
}

void StationsModel::cancel()
{
    // The state is Browse before the views hear of the change: a view that moves its current
    // row off the dropped one must not find a row in edit and post it.
    const State was = m_state;
    m_state = State::Browse;
    m_changed = false;
    if (was == State::Insert && m_current >= 0) {
        beginRemoveRows({}, m_current, m_current);
        m_rows.removeAt(m_current);
        endRemoveRows();
        // Dropping the inserted row at index 4 of 5 leaves 4 rows with current row 3.
        m_current = m_rows.isEmpty() ? -1 : qMin(m_current, int(m_rows.size()) - 1);
        Q_EMIT currentRowChanged(m_current);
    } else if (was == State::Edit && m_current >= 0) {
        m_rows[m_current] = m_original;
        // Any column of the row may have been restored, so the whole row is announced.
        Q_EMIT dataChanged(index(m_current, 0), index(m_current, columnCount() - 1));
        Q_EMIT currentRowChanged(m_current);
    }
    Q_EMIT stateChanged();
}

void StationsModel::removeCurrent(Database &db)
{
    if (m_current < 0)
        return;
    if (m_state == State::Insert) {
        // An unposted row has no rowid in the table, so it is only dropped.
        cancel();
        return;
    }
    // Restores the row first so that it leaves Edit; the rowid deleted is the restored row's.
    if (m_state == State::Edit)
        cancel();
    db.exec(QStringLiteral("DELETE FROM mesas WHERE rowid=:rowid"),
            {{QStringLiteral("rowid"), m_rows.at(m_current).rowid}});
    // A rowid of 0 skips the lookup. The row that moved into the deleted row's index becomes
    // current, or the new last row when the last one was deleted.
    reread(db, 0, m_current);
}
