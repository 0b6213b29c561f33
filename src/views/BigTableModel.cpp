/*
 * Implements the grid model. The constructor records the table's stored fields, their upper-case
 * positions and which of them are dates. setStatement and reload fetch the statement's row ids in
 * order, and the PageCache calls loadRows to read rows by id only when they are needed. Computed
 * fields take positions after the stored ones and are evaluated as each row is loaded. data and
 * headerData turn cached rows into texts, check states and styles. setFieldValue writes one field
 * and drops that row from the cache.
 */
#include "views/BigTableModel.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "views/SortedRowIds.h"
#include "util/DateUtils.h"

#include <QDate>
#include <stdexcept>

namespace {

// Up to this many rows found by a search are put in key order by reading them; more by
// walking the key index.
constexpr size_t kReadToOrder = 2000;

} // namespace

BigTableModel::BigTableModel(Database &db, const QString &table, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_table(store::Table(table).name),
      m_cache([this](qsizetype first, std::vector<ViewRow> &rows) { loadRows(first, rows); })
{
    for (const FieldDef &f : store::Table(table).fields) {
        // loadRows puts result column c into slot c, so each stored field's index is its position
        // in the table.
        m_fieldIndex.insert(f.name.toUpper(), int(m_storedFields.size()));
        m_storedFields << f.name;
        m_isDate.push_back(f.type == FieldType::Date);
    }
}

BigTableModel::~BigTableModel() = default;

void BigTableModel::setColumns(const QList<GridColumn> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

int BigTableModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void BigTableModel::addComputedField(const QString &name, const Compute &compute)
{
    // With 12 stored fields, the first computed field gets index 12 and the second 13. The cache
    // is reset with the same row count, so rows already read are read again with the new field.
    m_fieldIndex.insert(name.toUpper(), int(m_storedFields.size() + m_computed.size()));
    m_computed.append({name, compute});
    m_cache.reset(m_cache.rowCount());
}

void BigTableModel::setStatement(const ViewStatement &statement)
{
    if (store::Table(statement.table).name != m_table)
        throw std::logic_error("a view statement of another table");
    m_statement = statement;
    reload();
}

void BigTableModel::reload()
{
    std::vector<qint64> ids;
    QString error;
    int code = 0;
    try {
        ids = statementRowIds();
    } catch (const StoreError &e) {
        // The view is left empty and the error goes on to the caller.
        ids.clear();
        error = e.message();
        code = e.code();
    }
    beginResetModel();
    // The ids are replaced between beginResetModel and endResetModel, so views never see a row
    // count that disagrees with the ids.
    m_rowIds = std::move(ids);
    m_cache.reset(qsizetype(m_rowIds.size()));
    endResetModel();
    // The error is rethrown only after endResetModel, so the reset brackets stay balanced and
    // views show the empty result.
    if (!error.isEmpty())
        throw StoreError(error, code);
}

std::vector<qint64> BigTableModel::statementRowIds() const
{
    if (m_statement.table.isEmpty())
        return {};
    // SortedRowIds may already give the ids in order; otherwise the statement's own SQL is used.
    if (auto sorted = views::SortedRowIds(m_db, m_statement))
        return std::move(*sorted);
    std::vector<qint64> ids = rowIds(m_statement.rowIdSql(), m_statement.params);
    if (!m_statement.needsKeyOrder())
        return ids;
    // Key order for the rows found: a few are put in order by reading them, many by walking
    // the key index, which reads far less of a big table.
    if (ids.size() <= kReadToOrder)
        return rowIds(m_statement.keyOrderSql(ids), {});
    // With 2000 ids found, keyOrderSql orders exactly those ids. With 2001, the statement's
    // parameters are run again through the index walk.
    return rowIds(m_statement.keyOrderByIndexSql(), m_statement.params);
}

std::vector<qint64> BigTableModel::rowIds(const QString &sql, const QVariantMap &params) const
{
    std::vector<qint64> ids;
    Statement st = m_db.prepare(sql);
    st.bindAll(params);
    while (st.step())
        ids.push_back(st.integer(0));
    return ids;
}

void BigTableModel::loadRows(qsizetype first, std::vector<ViewRow> &rows) const
{
    // One prepared statement serves the whole page: for each id it is bound, stepped once and
    // reset.
    Statement st = m_db.prepare(m_statement.rowSql());
    const size_t stored = size_t(m_storedFields.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        std::vector<QVariant> values;
        // For a page starting at row 1024, row i of the page reads id m_rowIds[1024 + i].
        st.bindInt(1, m_rowIds[size_t(first) + i]);
        // An id whose row is no longer found leaves values empty, and such a row then gets no
        // computed fields either.
        if (st.step()) {
            values.resize(stored + size_t(m_computed.size()));
            // Only the first `stored` result columns are taken; any further columns of rowSql are
            // ignored.
            for (size_t c = 0; c < size_t(st.columnCount()) && c < stored; ++c) {
                QVariant v = st.value(int(c));
                // Dates arrive as ISO text and become QDate values, which displayText shows as
                // dd/mm/yyyy.
                if (v.isValid() && m_isDate[c])
                    v = QDate::fromString(v.toString(), Qt::ISODate);
                values[c] = v;
            }
        }
        rows[i] = ViewRow(&m_fieldIndex, std::move(values));
        if (!rows[i].values().empty()) {
            // Computed fields run in the order they were added, after the stored values are in
            // place. A compute can therefore read stored fields and earlier computed ones.
            for (int k = 0; k < m_computed.size(); ++k)
                rows[i].values()[stored + size_t(k)] = m_computed[k].second(rows[i]);
        }
        // Reset so the statement can be bound and stepped again for the next id.
        st.reset();
    }
}

QVariant BigTableModel::fieldValue(int r, const QString &field) const
{
    if (r < 0 || size_t(r) >= m_rowIds.size())
        return {};
    return m_cache.at(r).value(field);
}

qint64 BigTableModel::rowId(int r) const
{
    return (r < 0 || size_t(r) >= m_rowIds.size()) ? -1 : m_rowIds[size_t(r)];
}

void BigTableModel::setFieldValue(int r, const QString &field, const QVariant &value)
{
    const FieldDef *f = store::Table(m_table).field(field);
    if (!f || r < 0 || size_t(r) >= m_rowIds.size())
        return;
    // The table and column names come from the store's definition; the value and the rowid are
    // bound as parameters.
    Statement st =
        m_db.prepare(QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(m_table, f->name));
    st.bind(1, value).bindInt(2, m_rowIds[size_t(r)]);
    st.run();
    // Read the row again, computed fields included.
    m_cache.drop(r);
    // Every column of the row is signalled, because computed fields and colour rules may depend on
    // the field written.
    Q_EMIT dataChanged(index(r, 0), index(r, columnCount() - 1));
}

int BigTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rowIds.size());
}

int BigTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QString BigTableModel::displayText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return util::DateText(value.toDate());
    return value.toString();
}

QVariant BigTableModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const GridColumn &col = m_columns[index.column()];
    // The style role is handled before the check-box case, so check-box columns can be coloured
    // too. The rules are tried in order and the first that holds wins.
    if (role == views::StyleRole) {
        if (col.colours.isEmpty())
            return {};
        const ViewRow &row = m_cache.at(index.row());
        for (const ColourRule &rule : col.colours) {
            if (rule.when(row))
                return QVariant::fromValue(rule.style);
        }
        return {};
    }
    if (col.checkBox) {
        // Only the exact text "S" is ticked; anything else, including empty or invalid, is
        // unticked.
        if (role == Qt::CheckStateRole)
            return fieldValue(index.row(), col.field).toString() == QLatin1String("S")
                       ? Qt::Checked
                       : Qt::Unchecked;
        return {};
    }
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return displayText(fieldValue(index.row(), col.field));
    return {};
}

QVariant BigTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && section >= 0 && section < m_columns.size() &&
        role == Qt::DisplayRole) {
        // Works on a copy, since replace changes the string. A title such as "Fecha~nacimiento" is
        // shown on two lines.
        QString t = m_columns[section].title;
        return t.replace(QLatin1Char('~'), QLatin1Char('\n'));
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section + 1;
    return {};
}

Qt::ItemFlags BigTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // No ItemIsEditable flag is set: values change only through setFieldValue.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
