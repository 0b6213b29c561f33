/*
 * Saves changed general data in steps: refuse invalid values, find which draw-relevant fields
 * change when draws exist and ask to confirm, then under the folder lock and one transaction
 * re-read to detect concurrent changes, write, queue the log entry and commit, flushing the log
 * afterwards.
 */
#include "shell/GeneralDataSave.h"

#include "draw/DrawSets.h"
#include "shell/ShellTexts.h"
#include "stations/GeneralData.h"
#include "stations/StationsTexts.h"
#include "store/AuditLog.h"
#include "store/Database.h"
#include "store/ErrorText.h"
#include "store/FieldValue.h"
#include "store/FolderLock.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "util/Interaction.h"

#include <QStringList>

namespace {

QString shown(const QString &field, const QVariant &value)
{
    const FieldDef *f = store::Table(QStringLiteral("miembros")).field(field);
    // Fields unknown to the miembros table fall back to the value's own text.
    return f ? store::FieldText(*f, value) : value.toString();
}

// "FIELD: old -> new" for each field the draws depend on that takes another value.
QStringList drawFieldChanges(const QVariantMap &record, const QVariantMap &changes)
{
    QStringList out;
    for (const QString &field : GeneralData::DrawFields()) {
        if (!changes.contains(field))
            continue;
        const QString before = shown(field, record.value(field));
        const QString after = shown(field, changes.value(field));
        // Compared as displayed text, so values that print alike are not reported as changed.
        if (before != after)
            out << shell::text::DrawFieldChange(field, before, after);
    }
    return out;
}

QString drawList(const QList<int> &draws)
{
    QStringList n;
    for (int d : draws)
        n << QString::number(d);
    // Draws 1 and 3 give "1, 3".
    return n.join(QStringLiteral(", "));
}

} // namespace

GeneralSaveOutcome shell::SaveGeneralData(Store &store, Interaction &ui,
                                          const QVariantMap &changes)
{
    Database &db = store.db();
    try {
        const QVariantMap record = stations::ReadGeneralData(db);
        if (const QString why = GeneralData::ChangeRefusal(record, changes); !why.isEmpty()) {
            ui.warn(stations::text::ValueRefusedTitle(), why);
            return GeneralSaveOutcome::Invalid;
        }
        const QList<int> draws = draw::DrawsMade(db);
        // With no draws made nothing is frozen, so the question and the extra log entry are
        // skipped.
        const QStringList frozen = draws.isEmpty() ? QStringList()
                                                   : drawFieldChanges(record, changes);
        if (!frozen.isEmpty() &&
            !ui.ask(text::DrawDataTitle(), text::DrawDataQuestion(frozen, drawList(draws))))
            return GeneralSaveOutcome::Declined;
        const FolderLock lock(store.folder(), store::text::OpGeneralData());
        Transaction tx(db);
        // Judged on what was read: another program may have changed it meanwhile.
        if (stations::ReadGeneralData(db) != record || draw::DrawsMade(db) != draws) {
            ui.error(text::DrawDataTitle(), text::GeneralChangedMeanwhile());
            return GeneralSaveOutcome::Failed;
        }
        stations::WriteGeneralData(db, changes);
        // The entry lists each frozen change plus the draws made, queued inside the transaction so
        // it commits with the data.
        if (!frozen.isEmpty())
            store::AuditQueue(db, text::AuditDrawDataChanged(),
                              frozen + QStringList{store::audit::Field(
                                           QStringLiteral("sorteos hechos"), drawList(draws))},
                              store::audit::Done());
        tx.commit();
        // The entries queued with the change (each field changed, and the draws' data).
        store::AuditFlush(db, ui);
        // The lock and transaction objects end with this block, so the flush above still runs
        // under the folder lock.
        return GeneralSaveOutcome::Saved;
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
        return GeneralSaveOutcome::Failed;
    }
}
