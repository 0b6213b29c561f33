/*
 * Puts together one SQL text from three parts: the column list of the `result` table's schema, a
 * WHERE clause built from the filter, and an ORDER BY. The values bound to it come from the same
 * filter. SelectMembers and CountMembers share WhereClause and MemberSelectionParams, so the
 * letters and the count select the same rows. The optional conditions in WhereClause and the
 * parameters in MemberSelectionParams are added under the same tests, and the two must change
 * together or a named parameter will be left without a value.
 */
#include "documents/MemberSelection.h"

#include "stations/Stations.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace {

QString Columns()
{
    return store::Table(QStringLiteral("result")).fieldNames().join(QLatin1Char(','));
}

QString WhereClause(const MemberFilter &f)
{
    QString sql = QStringLiteral(" WHERE numsorteo=:numsorteo and distrito>=:dt1 and "
                                 "distrito<=:dt2 and seccion>=:sec1 and seccion<=:sec2");
    // pv 1 adds 'P' and pv 2 adds 'V'. Any other pv value, or applyRole false, adds no role
    // condition.
    if (f.applyRole && f.pv == 1)
        sql += QStringLiteral(" and pv='P'");
    else if (f.applyRole && f.pv == 2)
        sql += QStringLiteral(" and pv='V'");
    if (f.onlySubstitutions) {
        // With onlySubstitutions the IS NOT NULL test is always added. Each date bound is added
        // only when its date is valid.
        sql += QStringLiteral(" and fsustitucion IS NOT NULL");
        if (f.substFrom.isValid())
            sql += QStringLiteral(" and fsustitucion>=:fsustitucion1");
        if (f.substTo.isValid())
            sql += QStringLiteral(" and fsustitucion<=:fsustitucion2");
    }
    return sql;
}

QString OrderClause(MemberOrder order)
{
    // Report puts AB before PV, while Key follows the primary key of `result` as the schema
    // declares it.
    if (order == MemberOrder::Report)
        return QStringLiteral(" ORDER BY DISTRITO,SECCION,MESA,AB,PV,ORPV,ORTS,TS,NUMSORTEO");
    return QStringLiteral(" ORDER BY ") +
           store::Table(QStringLiteral("result")).primaryKey.join(QLatin1Char(','));
}

QString TwoDigits(int n)
{
    // Pads to at least two digits: 5 gives "05", 99 gives "99", and 123 stays "123".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QString documents::MemberSelectionSql(const MemberFilter &filter, MemberOrder order)
{
    return QStringLiteral("SELECT ") + Columns() + QStringLiteral(" FROM result") +
           WhereClause(filter) + OrderClause(order);
}

QVariantMap documents::MemberSelectionParams(const MemberFilter &f)
{
    // The district bounds go in as two-digit texts and the section bounds go through
    // stations::SectionCode, so both are compared as text against the stored values.
    QVariantMap p{{QStringLiteral("numsorteo"), f.numsorteo},
                  {QStringLiteral("dt1"), TwoDigits(f.dt1)},
                  {QStringLiteral("dt2"), TwoDigits(f.dt2)},
                  {QStringLiteral("sec1"), stations::SectionCode(f.sec1)},
                  {QStringLiteral("sec2"), stations::SectionCode(f.sec2)}};
    if (f.onlySubstitutions) {
        if (f.substFrom.isValid())
            p.insert(QStringLiteral("fsustitucion1"), f.substFrom);
        if (f.substTo.isValid())
            p.insert(QStringLiteral("fsustitucion2"), f.substTo);
    }
    return p;
}

Statement documents::SelectMembers(Database &db, const MemberFilter &filter, MemberOrder order)
{
    Statement st = db.prepare(MemberSelectionSql(filter, order));
    st.bindAll(MemberSelectionParams(filter));
    return st;
}

qint64 documents::CountMembers(Database &db, const MemberFilter &filter)
{
    // The count reuses the WHERE clause and its parameters but has no ORDER BY, because the order
    // does not change the count.
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM result") + WhereClause(filter),
                MemberSelectionParams(filter))
        .toLongLong();
}

Statement documents::SelectMember(Database &db, qint64 ordencarga, int numsorteo)
{
    // This query ignores MemberFilter and matches only on the ordencarga and numsorteo pair. Its
    // columns are the same as in SelectMembers, so BuildMergeTable reads it in the same way.
    Statement st = db.prepare(QStringLiteral("SELECT ") + Columns() +
                              QStringLiteral(" FROM result WHERE ordencarga=:ordencarga "
                                             "AND numsorteo=:numsorteo"));
    st.bind(QStringLiteral("ordencarga"), ordencarga);
    st.bind(QStringLiteral("numsorteo"), numsorteo);
    return st;
}
