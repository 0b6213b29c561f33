/*
 * A read-on-demand table model over one table of the store: setStatement turns a "select * from"
 * query into a list of rowids (reload), and rows are read only when the view asks for them, a page
 * at a time, with a bounded number of pages kept. Each row holds the table's stored fields, with
 * date fields turned into QDate, then the computed fields, all found by upper-case name through
 * m_fieldIndex. setFieldValue writes one field and drops that row's page so it is read again.
 */
#include "store/BigTableModel.h"

#include "store/Database.h"
#include "store/Schema.h"
#include "util/DateUtils.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// Rows per page: row 600 is on page 2 (600 / 256) at position 88 (600 % 256).
constexpr int kPageRows = 256;
constexpr int kMaxPages = 64;

} // namespace

// A row with no model, or whose values were never filled, gives an invalid QVariant for every
// field.
QVariant BigTableModel::Row::value(const QString &field) const
{
    if (!m_model)
        return {};
    const auto it = m_model->m_fieldIndex.constFind(field.toUpper());
    if (it == m_model->m_fieldIndex.constEnd() || size_t(*it) >= m_values.size())
        return {};
    return m_values[size_t(*it)];
}

// loadPage stores column c of "SELECT *" under the c-th field listed here, so the table's field
// order is the order the values are read in.
BigTableModel::BigTableModel(Database &db, const QString &table, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_table(store::Table(table).name)
{
    const TableDef &t = store::Table(table);
    for (const FieldDef &f : t.fields) {
        m_fieldIndex.insert(f.name.toUpper(), int(m_storedFields.size()));
        m_storedFields << f.name;
        if (f.type == FieldType::Date)
            m_dateFields << f.name;
    }
}

BigTableModel::~BigTableModel() = default;

void BigTableModel::setColumns(const QList<Column> &columns)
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
    // Computed fields are numbered after all stored fields: with 10 stored fields and one computed
    // field already added, the new one is at position 11. Cached pages lack the new value, hence
    // the clear.
    m_fieldIndex.insert(name.toUpper(), int(m_storedFields.size() + m_computed.size()));
    m_computed.append({name, compute});
    clearCache();
}

void BigTableModel::setStatement(const QString &sql, const QVariantMap &params)
{
    m_sql = sql;
    m_params = params;
    reload();
}

void BigTableModel::reload()
{
    std::vector<qint64> ids;
    QString error;
    int code = 0;
    // An empty statement leaves the model with no rows.
    if (!m_sql.isEmpty()) {
        // "select * from t ..." becomes "SELECT rowid FROM t ..."; without an order clause
        // the rows come in key order.
        static const QRegularExpression head(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+"),
                                             QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression order(QStringLiteral("\\border\\s+by\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        QString sql = m_sql.simplified();
        // The text is changed only when it starts with "select * from"; any other query is run as
        // written and must return rowids.
        sql.replace(head, QStringLiteral("SELECT rowid FROM "));
        const TableDef &t = store::Table(m_table);
        static const QRegularExpression where(QStringLiteral("\\bwhere\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
        try {
            // A query with its own ORDER BY, or a table with no key, keeps the order the query
            // gives.
            if (order.match(sql).hasMatch() || t.primaryKey.isEmpty()) {
                ids = rowIds(sql);
            } else if (!where.match(sql).hasMatch()) {
                ids = rowIds(sql + QStringLiteral(" ORDER BY ") +
                             t.primaryKey.join(QLatin1Char(',')));
            } else {
                // Key order for the rows found. A few are put in order by reading them; many
                // by walking the key index, which reads far less of a big table.
                ids = rowIds(sql);
                const QString key = t.primaryKey.join(QLatin1Char(','));
                // Up to 2000 ids are written into the text itself, so no parameters are bound
                // (false).
                if (ids.size() <= 2000) {
                    QStringList list;
                    for (qint64 id : ids)
                        list << QString::number(id);
                    ids = rowIds(
                        QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (%2) ORDER BY %3")
                            .arg(t.name, list.join(QLatin1Char(',')), key),
                        false);
                } else {
                    // The whole rowid query is nested as a subquery, so its parameters are still
                    // bound; the index named "<table>_pk" in lower case must exist, or the prepare
                    // throws.
                    ids =
                        rowIds(QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2_pk WHERE rowid "
                                              "IN (%3) ORDER BY %4")
                                   .arg(t.name, t.name.toLower(), sql, key));
                }
            }
        } catch (const StoreError &e) {
            // The view is left empty and the error goes on to the caller.
            ids.clear();
            error = e.message();
            code = e.code();
        }
    }
    // The reset runs even after an error, so rows from the old statement never remain; the error
    // is thrown only once the model is empty.
    beginResetModel();
    clearCache();
    m_rowIds = std::move(ids);
    endResetModel();
    if (!error.isEmpty())
        throw StoreError(error, code);
}

std::vector<qint64> BigTableModel::rowIds(const QString &sql, bool withParams) const
{
    std::vector<qint64> ids;
    Statement st = m_db.prepare(sql);
    if (withParams)
        st.bindAll(m_params);
    while (st.step())
        ids.push_back(st.integer(0));
    return ids;
}

void BigTableModel::clearCache() const
{
    m_pages.clear();
    m_pageOrder.clear();
}

void BigTableModel::loadPage(int page) const
{
    auto rows = std::make_shared<std::vector<Row>>();
    const size_t first = size_t(page) * kPageRows;
    const size_t last = qMin(m_rowIds.size(), first + kPageRows);
    rows->resize(last - first);
    // One prepared statement serves the whole page and is reset after each row.
    Statement st = m_db.prepare(QStringLiteral("SELECT * FROM %1 WHERE rowid=?").arg(m_table));
    for (size_t i = first; i < last; ++i) {
        Row &r = (*rows)[i - first];
        r.m_model = this;
        st.bindInt(1, m_rowIds[i]);
        // A rowid that no longer finds its row leaves m_values empty, and that row then shows
        // invalid values.
        if (st.step()) {
            r.m_values.resize(size_t(m_storedFields.size() + m_computed.size()));
            for (int c = 0; c < st.columnCount() && c < m_storedFields.size(); ++c) {
                QVariant v = st.value(c);
                if (v.isValid() && m_dateFields.contains(m_storedFields[c]))
                    v = QDate::fromString(v.toString(), Qt::ISODate);
                r.m_values[size_t(c)] = v;
            }
            for (int k = 0; k < m_computed.size(); ++k)
                r.m_values[size_t(m_storedFields.size() + k)] = m_computed[k].second(r);
        }
        st.reset();
    }
    // Pages are dropped in the order they were loaded, not by last use: with 64 pages kept,
    // loading another drops the one loaded earliest, even if it was read just before.
    if (m_pageOrder.size() >= kMaxPages)
        m_pages.remove(m_pageOrder.takeFirst());
    m_pages.insert(page, rows);
    m_pageOrder.append(page);
}

const BigTableModel::Row &BigTableModel::row(int row) const
{
    // No bounds check here; fieldValue checks the row first.
    const int page = row / kPageRows;
    if (!m_pages.contains(page))
        loadPage(page);
    return (*m_pages.value(page))[size_t(row % kPageRows)];
}

QVariant BigTableModel::fieldValue(int r, const QString &field) const
{
    if (r < 0 || size_t(r) >= m_rowIds.size())
        return {};
    return row(r).value(field);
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
    Statement st =
        m_db.prepare(QStringLiteral("UPDATE %1 SET %2=? WHERE rowid=?").arg(m_table, f->name));
    // The rowid from the list, not the view's row number, picks the database row.
    st.bind(1, value).bindInt(2, m_rowIds[size_t(r)]);
    st.run();
    // Read the row again, computed fields included.
    const int page = r / kPageRows;
    m_pages.remove(page);
    m_pageOrder.removeAll(page);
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
    const Column &col = m_columns[index.column()];
    if (col.checkBox) {
        // A check-box column gives only a check state: "S" is checked, and any other value, empty
        // included, is unchecked.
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
        // A '~' in a column title becomes a line break in the header.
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
    // Cells are not editable through the view; values change only through setFieldValue.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
