/*
 * Implements the two changes to a main-draw position: substitution takes a live reserve row of
 * `result`, and recovery takes a kept copy from `resultbck`. Both follow the same order. They read
 * the two rows and refuse early when the incoming voter already holds a draw-1 row, then ask the
 * question. After a Yes they take the folder lock and a transaction, read and check everything
 * again, keep first copies, overwrite the main row through CopiaRegistro, queue the audit entry,
 * commit and flush the log. CopiaRegistro is the one writer of whole rows; it builds an
 * INSERT…SELECT or an UPDATE…SELECT from the target table's field list.
 */
#include "draw/Substitution.h"
#include "draw/DrawAudit.h"
#include "store/AuditLog.h"

#include "draw/DrawSets.h"
#include "draw/DrawTexts.h"
#include "store/Database.h"
#include "store/ErrorText.h"
#include "store/FolderLock.h"
#include "store/Store.h"
#include "store/Schema.h"
#include "util/Interaction.h"

namespace {

const QString kResult = QStringLiteral("result");
const QString kBackup = QStringLiteral("resultbck");
// Sort order of both candidate lists: by draw number, then station, AB, PV, ORPV and ORTS.
// ReserveCandidates and KeptMembers share it, so the two lists line up the same way.
const QStringList kCandidateOrder = {"NUMSORTEO", "DISTRITO", "SECCION", "MESA",
                                     "AB",        "PV",       "ORPV",    "ORTS"};

// `draws` is pasted into the WHERE text as given, while the district, section, table and PV of the
// main member are bound. The result therefore shows only rows of the same station and role.
ViewStatement sameStationAndRole(const QString &table, const QString &draws,
                                 const MemberPosition &main)
{
    ViewStatement s{table};
    s.where(draws + QStringLiteral(" AND distrito=:distrito AND seccion=:seccion AND "
                                   "mesa=:mesa AND pv=:pv"),
            {{QStringLiteral("distrito"), main.dt},
             {QStringLiteral("seccion"), main.sec},
             {QStringLiteral("mesa"), main.mesa},
             {QStringLiteral("pv"), main.pv}});
    s.order = kCandidateOrder;
    return s;
}

// The voter key shared by a row of `result` and its copy in `resultbck`; a missing column gives 0.
qint64 ordencarga(const QVariantMap &row)
{
    return row.value(QStringLiteral("ORDENCARGA")).toLongLong();
}

// The position the main row keeps, and the draw it stays in.
QVariantMap keptPosition(const QVariantMap &main)
{
    QVariantMap m;
    // Only the slot fields are overridden. District, section, table and PV come from the incoming
    // row, which the candidate views restrict to the main member's station and PV.
    for (const char *f : {"AB", "TS", "ORPV", "ORTS"})
        m.insert(QLatin1String(f), main.value(QLatin1String(f)));
    // Draw 1 whatever draw the incoming row was read from, so it lands in the main draw.
    m.insert(QStringLiteral("NUMSORTEO"), 1);
    return m;
}

} // namespace

qint64 draw::CuentaEnPrincipal(Database &db, qint64 ordencarga)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM result WHERE ordencarga=:ordencarga AND "
                               "numsorteo=1"),
                {{QStringLiteral("ordencarga"), ordencarga}})
        .toLongLong();
}

qint64 draw::CuentaEnBck(Database &db, qint64 ordencarga)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM resultbck WHERE ordencarga=:ordencarga"),
                {{QStringLiteral("ordencarga"), ordencarga}})
        .toLongLong();
}

qint64 draw::CopiaRegistro(Database &db, const QString &fromTable, qint64 fromRowId,
                           const QString &toTable, qint64 toRowId, const QVariantMap &overrides)
{
    // Each target field is matched first against `overrides`, case-insensitively, and that value
    // is bound as :v0, :v1…. Otherwise the same-named source column is copied, and a target field
    // the source table lacks is left out. Example: overrides {NUMSORTEO: 1, FSUSTITUCION: today}
    // give the select list "…, :v0, …, :v1, …" with the other columns named as they are.
    const TableDef &from = store::Table(fromTable);
    const TableDef &to = store::Table(toTable);
    QStringList targets, sources;
    QVariantMap params{{QStringLiteral("src"), fromRowId}};
    int n = 0;
    for (const FieldDef &f : to.fields) {
        QString value;
        bool found = false;
        for (auto o = overrides.begin(); o != overrides.end(); ++o) {
            if (o.key().compare(f.name, Qt::CaseInsensitive) == 0) {
                const QString name = QStringLiteral("v%1").arg(n++);
                params.insert(name, o.value());
                value = QLatin1Char(':') + name;
                found = true;
                break;
            }
        }
        if (!found) {
            if (!from.field(f.name))
                continue; // nothing of that name to copy
            value = f.name;
        }
        targets << f.name;
        sources << value;
    }
    // One SELECT feeds both the insert and the update, so every value comes from the source row as
    // it stands when the statement runs.
    const QString select = QStringLiteral("SELECT %1 FROM %2 WHERE rowid=:src")
                               .arg(sources.join(QLatin1Char(',')), from.name);
    // A negative `toRowId` appends a row. When the source row is gone the SELECT yields nothing,
    // changes() is 0 and the error names the source table.
    if (toRowId < 0) {
        db.exec(QStringLiteral("INSERT INTO %1 (%2) %3")
                    .arg(to.name, targets.join(QLatin1Char(',')), select),
                params);
        if (db.changes() != 1)
            throw StoreError(QStringLiteral("NO EXISTE EL REGISTRO A COPIAR EN ") +
                             from.name.toUpper());
        return db.lastInsertRowId();
    }
    params.insert(QStringLiteral("dst"), toRowId);
    // Updates all the listed columns of the destination row in one statement; changes() of 1
    // confirms that the destination row exists.
    db.exec(QStringLiteral("UPDATE %1 SET (%2) = (%3) WHERE rowid=:dst")
                .arg(to.name, targets.join(QLatin1Char(',')), select),
            params);
    if (db.changes() != 1)
        throw StoreError(QStringLiteral("NO EXISTE EL REGISTRO A SUSTITUIR EN ") +
                         to.name.toUpper());
    return toRowId;
}

ViewStatement draw::ReserveCandidates(const MemberPosition &main)
{
    // Every reserve draw, that is any draw number above 1.
    return sameStationAndRole(kResult, QStringLiteral("numsorteo>1"), main);
}

ViewStatement draw::KeptMembers(const MemberPosition &main)
{
    // Only who is in no draw now: a member of the main draw is not recovered twice, and a
    // member back in her reserve draw is moved from there by a substitution.
    return sameStationAndRole(kBackup,
                              QStringLiteral("numsorteo>0 AND NOT EXISTS (SELECT 1 FROM result "
                                             "WHERE result.ordencarga=resultbck.ordencarga)"),
                              main);
}

// A pure comparison of two positions with no database read; a row of any draw other than 2 is
// never the proposed one.
bool draw::IsProposed(const MemberPosition &main, const MemberPosition &p, int numsorteo)
{
    return numsorteo == 2 && p.dt == main.dt && p.sec == main.sec && p.mesa == main.mesa &&
           p.pv == main.pv && p.ab == main.ab && p.ts == main.ts && p.orpv == main.orpv &&
           p.orts == main.orts;
}

qint64 draw::ProposedReserveRow(Database &db, const MemberPosition &main)
{
    // When several draw-2 rows share the slot, the lowest rowid is taken.
    const QVariant id = db.scalar(
        QStringLiteral("SELECT rowid FROM result WHERE numsorteo=2 AND distrito=:dt AND "
                       "seccion=:sec AND mesa=:mesa AND pv=:pv AND ab=:ab AND ts=:ts AND "
                       "orpv=:orpv AND orts=:orts ORDER BY rowid LIMIT 1"),
        {{QStringLiteral("dt"), main.dt},
         {QStringLiteral("sec"), main.sec},
         {QStringLiteral("mesa"), main.mesa},
         {QStringLiteral("pv"), main.pv},
         {QStringLiteral("ab"), main.ab},
         {QStringLiteral("ts"), main.ts},
         {QStringLiteral("orpv"), main.orpv},
         {QStringLiteral("orts"), main.orts}});
    // -1 when nothing matched and the scalar came back invalid or null.
    return id.isValid() && !id.isNull() ? id.toLongLong() : -1;
}

bool draw::CheckReserveDraws(Database &db, Interaction &ui)
{
    if (CuentaSorteos(db, true) >= 1)
        return true;
    ui.error(text::NoReserveTitle(), text::NoReserve());
    return false;
}

namespace {

// The rows asked about, read again inside the folder lock and the writing transaction: another
// program may have changed them while the question was on the screen. False, with the message
// shown, when either is gone or differs.
bool sameAsAsked(Database &db, Interaction &ui, const QString &title, const QVariantMap &main,
                 qint64 mainRowId, const QString &otherTable, const QVariantMap &other,
                 qint64 otherRowId)
{
    // Compared as whole maps, so any field changed by another program counts as a change. A row
    // deleted meanwhile counts too, since it reads back as an empty map.
    if (draw::ReadMemberRow(db, kResult, mainRowId) == main &&
        draw::ReadMemberRow(db, otherTable, otherRowId) == other)
        return true;
    ui.error(title, draw::text::ChangedMeanwhile());
    return false;
}

// Rows of `result` (any draw) for the voter.
qint64 countInResult(Database &db, qint64 ordencarga)
{
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM result WHERE ordencarga=:o"),
                {{QStringLiteral("o"), ordencarga}})
        .toLongLong();
}

// The reserve draw a kept voter is in now, 0 when she is in none.
int reserveDrawNow(Database &db, qint64 ordencarga)
{
    // min() picks the lowest reserve draw when she is in several; ifnull turns no match into 0,
    // which RecoverRefusal reads as "not in a reserve draw".
    return int(db.scalar(QStringLiteral("SELECT ifnull(min(numsorteo),0) FROM result WHERE "
                                        "ordencarga=:o AND numsorteo>1"),
                         {{QStringLiteral("o"), ordencarga}})
                   .toLongLong());
}

} // namespace

QString draw::RecoverRefusal(Database &db, qint64 ordencarga)
{
    // Membership in draw 1 is checked first and refuses whatever her reserve state is.
    if (draw::CuentaEnPrincipal(db, ordencarga) != 0)
        return draw::text::RecoverRefused();
    if (const int n = reserveDrawNow(db, ordencarga))
        return draw::text::RecoverInReserve(n);
    return {};
}

namespace {

// A voter displaced from the main draw who came from a reserve draw goes back to her place
// there (her kept copy, as drawn) when nobody holds it and she is nowhere else in `result`.
// Returns the draw she went back to, 0 when she stays only in `resultbck`.
int returnToReserve(Database &db, qint64 ordencarga)
{
    // Only a kept copy from a reserve draw qualifies; a voter kept from draw 1 stays only in
    // `resultbck`.
    const QVariant kept =
        db.scalar(QStringLiteral("SELECT rowid FROM resultbck WHERE ordencarga=:o AND "
                                 "numsorteo>1 ORDER BY rowid LIMIT 1"),
                  {{QStringLiteral("o"), ordencarga}});
    // Nothing is done without such a copy, or while she still has any row in `result`.
    if (!kept.isValid() || kept.isNull() || countInResult(db, ordencarga) != 0)
        return 0;
    const QVariantMap row = draw::ReadMemberRow(db, kBackup, kept.toLongLong());
    // Counts rows that occupy her original slot, meaning the same draw number and the full
    // position.
    const qint64 taken =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM result WHERE numsorteo=:n AND "
                                 "distrito=:dt AND seccion=:sec AND mesa=:mesa AND pv=:pv AND "
                                 "ab=:ab AND ts=:ts AND orpv=:orpv AND orts=:orts"),
                  {{QStringLiteral("n"), row.value(QStringLiteral("NUMSORTEO"))},
                   {QStringLiteral("dt"), row.value(QStringLiteral("DISTRITO"))},
                   {QStringLiteral("sec"), row.value(QStringLiteral("SECCION"))},
                   {QStringLiteral("mesa"), row.value(QStringLiteral("MESA"))},
                   {QStringLiteral("pv"), row.value(QStringLiteral("PV"))},
                   {QStringLiteral("ab"), row.value(QStringLiteral("AB"))},
                   {QStringLiteral("ts"), row.value(QStringLiteral("TS"))},
                   {QStringLiteral("orpv"), row.value(QStringLiteral("ORPV"))},
                   {QStringLiteral("orts"), row.value(QStringLiteral("ORTS"))}})
            .toLongLong();
    if (taken != 0)
        return 0;
    // Appends her kept copy as drawn, with FSUSTITUCION cleared; the copy itself stays in
    // `resultbck`.
    draw::CopiaRegistro(db, kBackup, kept.toLongLong(), kResult, -1,
                        {{QStringLiteral("FSUSTITUCION"), QVariant()}});
    return int(row.value(QStringLiteral("NUMSORTEO")).toLongLong());
}

} // namespace

ReplaceOutcome draw::SustituirElector(Store &store, Interaction &ui, qint64 mainRowId,
                                      qint64 reserveRowId, const QString &cargo,
                                      const QDate &today)
{
    // The first reads, the early refusal and the question happen without the lock or a
    // transaction, so nothing is held while the dialog is open. Every check is repeated after the
    // lock is taken.
    Database &db = store.db();
    try {
        const QVariantMap main = ReadMemberRow(db, kResult, mainRowId);
        const QVariantMap reserve = ReadMemberRow(db, kResult, reserveRowId);
        // ReadMemberRow gives an empty map for a missing row, and that is reported as a store
        // error rather than a refusal.
        if (main.isEmpty() || reserve.isEmpty())
            throw StoreError(text::NoMember());
        if (CuentaEnPrincipal(db, ordencarga(reserve)) != 0) {
            ui.error(text::MoveTitle(), text::MoveRefused());
            return ReplaceOutcome::Refused;
        }
        // The draw the reserve voter comes from, used in the question, the recheck and the delete.
        // For example, 3 when she was picked from reserve draw 3.
        const int reserveDraw = int(reserve.value(QStringLiteral("NUMSORTEO")).toLongLong());
        if (!ui.ask(text::MoveTitle(), text::ReplaceQuestion(MemberName(main), cargo,
                                                             MemberName(reserve), reserveDraw)))
            return ReplaceOutcome::Declined;
        // The lock comes before the transaction. Both are scoped to this block, so each early
        // return below leaves without reaching commit().
        const FolderLock lock(store.folder(), store::text::OpSubstitution());
        Transaction tx(db);
        if (!sameAsAsked(db, ui, text::MoveTitle(), main, mainRowId, kResult, reserve,
                         reserveRowId))
            return ReplaceOutcome::Refused;
        // Rechecked inside the transaction. A draw number below 2 also refuses a row of the main
        // draw picked as the reserve.
        if (reserveDraw < 2 || CuentaEnPrincipal(db, ordencarga(reserve)) != 0) {
            ui.error(text::MoveTitle(), text::MoveRefused());
            return ReplaceOutcome::Refused;
        }
        // First copies are kept before anything is overwritten: the reserve voter as drawn, then
        // the main voter. An existing copy is never replaced, so `resultbck` holds each voter's
        // earliest state.
        if (CuentaEnBck(db, ordencarga(reserve)) == 0)
            CopiaRegistro(db, kResult, reserveRowId, kBackup, -1);
        if (CuentaEnBck(db, ordencarga(main)) == 0)
            CopiaRegistro(db, kResult, mainRowId, kBackup, -1);
        QVariantMap set = keptPosition(main);
        set.insert(QStringLiteral("FSUSTITUCION"), today);
        // The main row takes the reserve row's fields, keeping the main slot's AB, TS, ORPV and
        // ORTS, draw 1 and today's date.
        CopiaRegistro(db, kResult, reserveRowId, kResult, mainRowId, set);
        // Then her row in the reserve draw is removed, leaving her once in `result` with her copy
        // in `resultbck`.
        db.exec(QStringLiteral("DELETE FROM result WHERE numsorteo=") +
                QString::number(reserveDraw) + QStringLiteral(" and ordencarga=") +
                QString::number(ordencarga(reserve)));
        // Queued inside the transaction so that the log entry commits together with the change,
        // and written out only after commit.
        store::AuditQueue(db, store::audit::Substitution(), AuditMemberLines(main, main, reserve),
                          store::audit::Done());
        tx.commit();
        store::AuditFlush(db, ui);
        return ReplaceOutcome::Done;
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
        return ReplaceOutcome::Failed;
    }
}

ReplaceOutcome draw::RecuperarElector(Store &store, Interaction &ui, qint64 mainRowId,
                                      qint64 keptRowId, const QString &cargo, const QDate &today)
{
    Database &db = store.db();
    try {
        const QVariantMap main = ReadMemberRow(db, kResult, mainRowId);
        const QVariantMap kept = ReadMemberRow(db, kBackup, keptRowId);
        if (main.isEmpty() || kept.isEmpty())
            throw StoreError(text::NoMember());
        // Refused when the kept voter already holds a draw-1 row or is back in a reserve draw.
        if (const QString why = RecoverRefusal(db, ordencarga(kept)); !why.isEmpty()) {
            ui.error(text::RecoverTitle(), why);
            return ReplaceOutcome::Refused;
        }
        const int keptDraw = int(kept.value(QStringLiteral("NUMSORTEO")).toLongLong());
        if (!ui.ask(text::RecoverTitle(),
                    text::ReplaceQuestion(MemberName(main), cargo, MemberName(kept), keptDraw)))
            return ReplaceOutcome::Declined;
        const FolderLock lock(store.folder(), store::text::OpSubstitution());
        Transaction tx(db);
        if (!sameAsAsked(db, ui, text::RecoverTitle(), main, mainRowId, kBackup, kept, keptRowId))
            return ReplaceOutcome::Refused;
        // The same check again under the lock, since another program may have moved her while the
        // question was open.
        if (const QString why = RecoverRefusal(db, ordencarga(kept)); !why.isEmpty()) {
            ui.error(text::RecoverTitle(), why);
            return ReplaceOutcome::Refused;
        }
        // Nobody is lost: the member who holds the position is kept first.
        if (CuentaEnBck(db, ordencarga(main)) == 0)
            CopiaRegistro(db, kResult, mainRowId, kBackup, -1);
        // A member of the main draw returns as drawn; one from a reserve draw comes in as a
        // substitute, with the day she does.
        QVariantMap set = keptPosition(main);
        set.insert(QStringLiteral("FSUSTITUCION"), keptDraw == 1 ? QVariant() : QVariant(today));
        // The source is the kept copy, so nothing is deleted from `result`, and the copy stays in
        // `resultbck` for a later recovery.
        CopiaRegistro(db, kBackup, keptRowId, kResult, mainRowId, set);
        QStringList lines = AuditMemberLines(main, main, kept);
        // Runs after the overwrite so that countInResult no longer sees the displaced voter in the
        // main row; when she goes back, the audit lines name her draw.
        if (const int back = returnToReserve(db, ordencarga(main)))
            lines << store::audit::Field(QStringLiteral("vuelve al sorteo nº"),
                                         QString::number(back));
        store::AuditQueue(db, store::audit::Recovery(), lines, store::audit::Done());
        tx.commit();
        store::AuditFlush(db, ui);
        return ReplaceOutcome::Done;
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
        return ReplaceOutcome::Failed;
    }
}
