#include "util/UtilTexts.h"
#include "stations/StationOps.h"

#include "shell/ShellTexts.h"
#include "stations/StationsModel.h"
#include "store/Database.h"
#include "util/Interaction.h"
#include "stations/StationsTexts.h"
#include "store/ErrorText.h"

QString stations::StationCountText(int count)
{
    return text::StationCount(count);
}

QString stations::StationKeyViolationText(const QString &dt, const QString &sec,
                                          const QString &mesa)
{
    return text::StationKeyViolation(dt, sec, mesa);
}

void stations::AddStation(StationsModel &model)
{
    model.append();
}

bool stations::SaveStation(StationsModel &model, Database &db, Interaction &ui)
{
    if (model.current() < 0)
        return true;
    try {
        model.post(db);
        return true;
    } catch (const StoreError &e) {
        const StationRow &r = model.row(model.current());
        ui.error(util::text::AppTitle(),
                 e.isConstraint() ? StationKeyViolationText(r.dt, r.sec, r.mesa)
                                  : store::ErrorText(e));
        return false;
    }
}

bool stations::DeleteStation(StationsModel &model, Database &db, Interaction &ui)
{
    if (model.current() < 0)
        return false;
    if (!ui.ask(text::StationTitle(), text::DeleteStationQuestion()))
        return false;
    try {
        model.removeCurrent(db);
        return true;
    } catch (const StoreError &e) {
        store::ShowError(ui, e);
        return false;
    }
}

bool stations::SavePendingStation(StationsModel &model, Database &db, Interaction &ui)
{
    if (!model.isModified()) {
        if (model.state() != StationsModel::State::Browse)
            model.cancel();
        return true;
    }
    if (ui.ask(shell::text::SaveTitle(), shell::text::SaveStation()))
        return SaveStation(model, db, ui);
    model.cancel();
    return true;
}
