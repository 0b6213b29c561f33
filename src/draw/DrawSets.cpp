/*
 * Lists and deletes the draws already made. Draw numbers come from the stamps in `cinta`, while
 * member and substitution counts come from `result`. DeleteAllDraws clears the stamps and the
 * three draw tables and ends the current draw records, all under the folder lock and in one
 * transaction. BorrarSorteos wraps it with two confirmations, shows any store error and flushes
 * the audit entry only after a successful deletion.
 */
#include "draw/DrawSets.h"
#include "draw/DrawAudit.h"
#include "store/AuditLog.h"

#include "draw/DrawTables.h"
#include "draw/DrawTexts.h"
#include "store/Database.h"
#include "store/DrawRecordTable.h"
#include "store/ErrorText.h"
#include "store/FolderLock.h"
#include "store/Store.h"
#include "util/Interaction.h"

QList<int> draw::DrawsMade(Database &db)
{
    QList<int> draws;
    Statement st = db.prepare(QStringLiteral(
        "SELECT DISTINCT numsorteo FROM cinta WHERE numsorteo>0 ORDER BY numsorteo"));
    while (st.step())
        draws << int(st.integer(0));
    return draws;
}

QString draw::DrawEntryText(int numsorteo)
{
    return text::DrawEntry(numsorteo);
}

QList<DrawSummary> draw::DrawSummaries(Database &db)
{
    QList<DrawSummary> out;
    const QList<int> draws = DrawsMade(db);
    // Prepared once and rebound for each draw; reset is needed before the next bind. COUNT always
    // yields one row, so the step's result is not checked.
    Statement st = db.prepare(
        QStringLiteral("SELECT COUNT(*), COUNT(FSUSTITUCION) FROM result WHERE numsorteo=?1"));
    for (int n : draws) {
        st.bindInt(1, n);
        st.step();
        out.append({n, st.integer(0), st.integer(1)});
        st.reset();
    }
    return out;
}

int draw::CuentaSorteos(Database &db, bool reserveOnly)
{
    // The condition is built as "numsorteo>1" or "numsorteo>0". It counts from `result`, so a draw
    // stamped in `cinta` with no member rows is left out.
    return int(db.scalar(QStringLiteral("SELECT COUNT(DISTINCT NUMSORTEO) FROM result WHERE "
                                        "numsorteo>") +
                         (reserveOnly ? QStringLiteral("1") : QStringLiteral("0")))
                   .toLongLong());
}

void draw::DeleteAllDraws(Store &store)
{
    // The lock is taken before the transaction begins. AuditDeleteLines is read before the UPDATE,
    // so the audit lines describe the draws as they stood before deletion.
    const FolderLock lock(store.folder(), store::text::OpDeleteDraws());
    Database &db = store.db();
    Transaction tx(db);
    store::AuditQueue(db, store::audit::DeleteDraws(), AuditDeleteLines(db),
                      store::audit::Done());
    // The WHERE clause leaves untouched the rows that are already unstamped.
    db.exec(QStringLiteral("UPDATE cinta SET numsorteo=0, fechasorteo=null "
                           "WHERE numsorteo IS NOT 0 OR fechasorteo IS NOT NULL"));
    // 0 deletes every row of `result`, not one draw's rows.
    BorraResult(db, 0);
    BorraResultBck(db);
    BorraInc(db);
    // Every current draw record is marked deleted, so ReadDrawProof finds none afterwards.
    store::EndCurrentDraws(db, store::DrawDeleted());
    tx.commit();
}

bool draw::BorrarSorteos(Store &store, Interaction &ui)
{
    if (!ui.ask(text::DeleteTitle(), text::DeleteFirst()))
        return false;
    if (!ui.ask(text::DeleteTitle(), text::DeleteAgain()))
        return false;
    try {
        DeleteAllDraws(store);
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
        return false;
    }
    // The flush runs only after the transaction committed; on an error it returns before reaching
    // this.
    store::AuditFlush(store.db(), ui);
    return true;
}
