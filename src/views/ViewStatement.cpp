/*
 * Builds a view statement's SQL from its table, conditions and order; the conditions are joined
 * into one WHERE clause, and the table's primary key fields give the key order.
 */
#include "views/ViewStatement.h"

#include "store/Schema.h"

namespace {

QString whereClause(const QStringList &conditions)
{
    if (conditions.isEmpty())
        return QString();
    if (conditions.size() == 1)
        return QStringLiteral(" WHERE ") + conditions.first();
    // Each of two or more conditions is parenthesised, so an OR inside one cannot bind across the
    // AND: {"a=1", "b=2 OR c=3"} gives " WHERE (a=1) AND (b=2 OR c=3)".
    return QStringLiteral(" WHERE (") + conditions.join(QStringLiteral(") AND (")) +
           QLatin1Char(')');
}

QString keyOrder(const QString &table)
{
    return store::Table(table).primaryKey.join(QLatin1Char(','));
}

} // namespace

ViewStatement &ViewStatement::where(const QString &condition, const QVariantMap &parameters)
{
    conditions << condition;
    params.insert(parameters);
    return *this;
}

QString ViewStatement::rowIdSql() const
{
    const TableDef &t = store::Table(table);
    QString sql = QStringLiteral("SELECT rowid FROM ") + t.name + whereClause(conditions);
    // An explicit order wins, and key order is added only when there are no conditions; with
    // conditions, needsKeyOrder() reports that key order is still owed.
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
    else if (conditions.isEmpty() && !t.primaryKey.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + keyOrder(table);
    return sql;
}

bool ViewStatement::needsKeyOrder() const
{
    return order.isEmpty() && !conditions.isEmpty() && !store::Table(table).primaryKey.isEmpty();
}

QString ViewStatement::keyOrderSql(const std::vector<qint64> &ids) const
{
    QStringList list;
    for (qint64 id : ids)
        list << QString::number(id);
    return QStringLiteral("SELECT rowid FROM %1 WHERE rowid IN (%2) ORDER BY %3")
        .arg(store::Table(table).name, list.join(QLatin1Char(',')), keyOrder(table));
}

QString ViewStatement::keyOrderByIndexSql() const
{
    const QString name = store::Table(table).name;
    // The inner rowIdSql() keeps its conditions' :name parameters, so the caller binds params; the
    // index name is the table name lower-cased with _pk appended.
    return QStringLiteral("SELECT rowid FROM %1 INDEXED BY %2_pk WHERE rowid IN (%3) ORDER BY %4")
        .arg(name, name.toLower(), rowIdSql(), keyOrder(table));
}

QString ViewStatement::fieldsSql(const QStringList &fields) const
{
    return QStringLiteral("SELECT rowid,") + fields.join(QLatin1Char(',')) +
           QStringLiteral(" FROM ") + store::Table(table).name + whereClause(conditions);
}

QString ViewStatement::rowSql() const
{
    return QStringLiteral("SELECT * FROM %1 WHERE rowid=?1").arg(store::Table(table).name);
}
