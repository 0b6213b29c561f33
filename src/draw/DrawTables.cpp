/*
 * Small shared operations on the draw tables. The next draw number comes from the stamps in
 * `cinta`, member counts and deletions work on `result`, and `resultbck` and `inc` are emptied
 * whole. The incidents notice turns `inc` into a verdict and its texts. The helpers also give the
 * draw-kind word and split an incident into lines.
 */
#include "draw/DrawTables.h"

#include "draw/DrawTexts.h"
#include "store/Database.h"

#include <QRegularExpression>

int draw::SiguienteNumSorteo(Database &db)
{
    const QVariant max = db.scalar(QStringLiteral("SELECT MAX(numsorteo) FROM cinta"));
    // An empty or wholly unstamped table gives 1.
    return int(max.isValid() ? max.toLongLong() : 0) + 1;
}

qint64 draw::CuentaMiembrosSorteo(Database &db, int numsorteo)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM result WHERE numsorteo=:numsorteo"),
                {{QStringLiteral("numsorteo"), numsorteo}})
        .toLongLong();
}

void draw::BorraInc(Database &db)
{
    db.exec(QStringLiteral("DELETE FROM inc"));
}

void draw::BorraResult(Database &db, int numsorteo)
{
    QString sql = QStringLiteral("DELETE FROM result");
    // 0 or any negative number deletes every row of `result`.
    if (numsorteo > 0)
        sql += QStringLiteral(" WHERE numsorteo=") + QString::number(numsorteo);
    db.exec(sql);
}

void draw::BorraResultBck(Database &db)
{
    db.exec(QStringLiteral("DELETE FROM resultbck"));
}

IncidentNotice draw::MuestraAvisoInc(Database &db)
{
    IncidentNotice notice;
    Statement st = db.prepare(QStringLiteral("SELECT INC FROM inc ORDER BY rowid"));
    while (st.step())
        notice.incidents << st.text(0);
    // Any row in `inc` makes the whole run invalid; only an empty table gives the no-incidents
    // verdict.
    notice.verdict = notice.incidents.isEmpty() ? text::NoIncidents() : text::Invalid();
    return notice;
}

QString draw::DrawKindText(int numsorteo, bool upper)
{
    const QString kind = numsorteo == 1 ? text::Principal() : text::Reservas();
    return upper ? kind.toUpper() : kind;
}

QStringList draw::IncidentLines(const QString &incident)
{
    // Compiled once. CR LF is tried first so it counts as one break, not a CR and an LF with an
    // empty line between them.
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
    return incident.split(kBreak);
}
