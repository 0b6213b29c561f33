/*
 * Prepares the member query of one draw over a range of districts and sections, binding all five
 * values by name.
 */
#include "report/CompositionMembers.h"

Statement report::CompositionMembers(Database &db, int draw, const QString &dt1,
                                     const QString &dt2, const QString &sec1, const QString &sec2)
{
    // The ORDER BY keeps the rows of each station together, as the report's district, section and
    // station groups need.
    Statement st = db.prepare(QStringLiteral(
        "SELECT * FROM result WHERE numsorteo=:numsorteo and distrito>=:dt1 and distrito<=:dt2 "
        "and seccion>=:sec1 and seccion<=:sec2 ORDER BY DISTRITO,SECCION,MESA,AB,PV,ORPV,ORTS"));
    st.bind(QStringLiteral(":numsorteo"), draw);
    st.bind(QStringLiteral(":dt1"), dt1);
    st.bind(QStringLiteral(":dt2"), dt2);
    st.bind(QStringLiteral(":sec1"), sec1);
    st.bind(QStringLiteral(":sec2"), sec2);
    return st;
}
