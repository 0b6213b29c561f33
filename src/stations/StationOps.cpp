/*
 * Wraps the station model's row operations with the page's checks, questions and audit log. Saving
 * checks the typed key first, then posts inside store::AuditedChange, whose callback formats the
 * stored row before the post and the model row after it, so the log gets a "mesa" field on insert
 * or "antes" and "después" fields on a change. Deleting a row that was never stored bypasses the
 * log. A StoreError from either path becomes a message and a false result.
 */
#include "stations/StationOps.h"
#include "stations/Stations.h"

#include "stations/StationsModel.h"
#include "stations/StationsTexts.h"
#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/ErrorText.h"
#include "util/Interaction.h"
#include "util/UtilTexts.h"

QString stations::StationCountText(int count)
{
    return text::StationCount(count);
}

QString stations::StationKeyViolationText(const QString &dt, const QString &sec,
                                          const QString &mesa)
{
    return text::StationKeyViolation(dt, sec, mesa);
}

namespace {

QString numberText(const QVariant &v)
{
    // A null number prints as empty, not "0", so null and zero differ in the log text.
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

// The station as the log shows it: its key and numbers.
QString stationText(const StationRow &r)
{
    // The section is trimmed, so "010 " shows as "010".
    return QStringLiteral("%1-%2-%3 (presidentes %4, suplentes %5, vocales %6, suplentes %7, "
                          "electores %8)")
        .arg(r.dt, r.sec.trimmed(), r.mesa, numberText(r.presi), numberText(r.presiS),
             numberText(r.vocal), numberText(r.vocalS), numberText(r.numElectores));
}

// The stored row, read inside the transaction that changes it.
StationRow storedStation(Database &db, qint64 rowid)
{
    StationRow r;
    Statement st = db.prepare(QStringLiteral("SELECT DT, SEC, MESA, PRESI, PRESI_S, VOCAL, "
                                             "VOCAL_S, NUMELECTORES FROM mesas WHERE rowid=:r"));
    st.bind(QStringLiteral(":r"), rowid);
    // No row with that rowid leaves r as default: empty key texts and null numbers.
    if (st.step()) {
        r.rowid = rowid;
        r.dt = st.text(0);
        r.sec = st.text(1);
        r.mesa = st.text(2);
        r.presi = st.value(3);
        r.presiS = st.value(4);
        r.vocal = st.value(5);
        r.vocalS = st.value(6);
        r.numElectores = st.value(7);
    }
    return r;
}

} // namespace

void stations::AddStation(StationsModel &model)
{
    model.append();
}

bool stations::SaveStation(StationsModel &model, Database &db, Interaction &ui)
{
    // No current row: nothing to save, reported as success.
    if (model.current() < 0)
        return true;
    const StationRow &row = model.row(model.current());
    const QString refused = StationKeyError(row.dt, row.sec, row.mesa);
    if (!refused.isEmpty()) {
        ui.error(util::text::AppTitle(), refused);
        return false;
    }
    try {
        // The state is read before model.post is called.
        const bool insert = model.state() == StationsModel::State::Insert;
        store::AuditedChange(db, &ui,
                             insert ? store::audit::StationAdded() : store::audit::StationChanged(),
                             [&]() {
                                 // The before text comes from the table inside the same
                                 // transaction, ahead of the post that overwrites the row.
                                 const QString before =
                                     insert ? QString()
                                            : stationText(storedStation(db, row.rowid));
                                 model.post(db);
                                 const QString after = stationText(model.row(model.current()));
                                 // Compared as formatted texts: an edit that leaves the key and
                                 // all five numbers as they were yields an empty field list.
                                 if (!insert && before == after)
                                     return QStringList();
                                 if (insert)
                                     return QStringList{store::audit::Field(
                                         QStringLiteral("mesa"), after)};
                                 return QStringList{
                                     store::audit::Field(QStringLiteral("antes"), before),
                                     store::audit::Field(QStringLiteral("después"), after)};
                             });
        return true;
    } catch (const StoreError &e) {
        // A constraint failure is shown as the repeated-station message with the key as typed; any
        // other store error goes through store::ErrorText.
        const StationRow &r = model.row(model.current());
        ui.error(util::text::AppTitle(), e.isConstraint()
                                             ? StationKeyViolationText(r.dt, r.sec, r.mesa)
                                             : store::ErrorText(e));
        return false;
    }
}

bool stations::DeleteStation(StationsModel &model, Database &db, Interaction &ui)
{
    // No current row: nothing deleted, so false.
    if (model.current() < 0)
        return false;
    if (!ui.ask(text::StationTitle(), text::DeleteStationQuestion()))
        return false;
    try {
        // A row still in Insert has never reached the table, so it is removed without an audit
        // entry; state and rowid are taken before the removal.
        const bool stored = model.state() != StationsModel::State::Insert;
        const qint64 rowid = model.row(model.current()).rowid;
        if (!stored) {
            model.removeCurrent(db);
            return true;
        }
        store::AuditedChange(db, &ui, store::audit::StationDeleted(), [&]() {
            // Read before removeCurrent, while the row still exists.
            const QString before = stationText(storedStation(db, rowid));
            model.removeCurrent(db);
            return QStringList{store::audit::Field(QStringLiteral("mesa"), before)};
        });
        return true;
    } catch (const StoreError &e) {
        // Unlike SaveStation, every store error here goes through store::ShowError, constraint
        // errors included.
        store::ShowError(ui, e);
        return false;
    }
}

bool stations::SavePendingStation(StationsModel &model, Database &db, Interaction &ui)
{
    // Nothing modified: an edit or insert state is left through cancel without asking.
    if (!model.isModified()) {
        if (model.state() != StationsModel::State::Browse)
            model.cancel();
        return true;
    }
    // Yes returns SaveStation's result, so a failed save blocks leaving the page; No discards and
    // allows it.
    if (ui.ask(text::SaveTitle(), text::SaveStation()))
        return SaveStation(model, db, ui);
    model.cancel();
    return true;
}
