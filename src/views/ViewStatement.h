#pragma once
// What a big view shows, described instead of written as SQL: the rows of one table that meet
// every condition, in an order. It yields the queries the view runs: the row ids in order,
// those ids put in the table's key order, and one row by its id. Conditions name their
// parameters ":name" and take them from `params`.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

struct ViewStatement
{
    QString table = {};          // one of the store's tables: "cinta"
    QStringList conditions = {}; // all must hold; empty: every row
    QVariantMap params = {};     // the conditions' parameters by name
    QStringList order = {};      // ORDER BY terms; empty: the table's key order

    // Adds a condition with its parameters.
    ViewStatement &where(const QString &condition, const QVariantMap &parameters = {});

    // "SELECT rowid FROM table [WHERE ...] [ORDER BY ...]", ordered by the table's key when
    // there is neither an order nor a condition.
    QString rowIdSql() const;
    // True when the ids of rowIdSql() must still be put in key order: the table has a key,
    // and there are conditions but no order.
    bool needsKeyOrder() const;
    // The given row ids in key order (reads the rows; for a few ids).
    QString keyOrderSql(const std::vector<qint64> &ids) const;
    // The ids of rowIdSql() in key order by walking the key index (for many ids: reads far
    // less of a big table than reading each row found). Takes `params`.
    QString keyOrderByIndexSql() const;
    // "SELECT rowid, fields FROM table [WHERE ...]" in no set order (a scan that reads the
    // given fields of the rows found). Takes `params`.
    QString fieldsSql(const QStringList &fields) const;
    // One whole row by its id, bound as parameter 1.
    QString rowSql() const;
};
