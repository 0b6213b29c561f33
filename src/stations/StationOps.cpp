#include "stations/StationOps.h"
#include "stations/Stations.h"

#include "stations/StationsModel.h"
#include "stations/StationsTexts.h"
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

void stations::AddStation(StationsModel &model)
{
    model.append();
}

bool stations::SaveStation(StationsModel &model, Database &db, Interaction &ui)
{
    if (model.current() < 0)
        return true;
    const StationRow &row = model.row(model.current());
    const QString refused = StationKeyError(row.dt, row.sec, row.mesa);
    if (!refused.isEmpty()) {
        ui.error(util::text::AppTitle(), refused);
        return false;
    }
    try {
        model.post(db);
        return true;
    } catch (const StoreError &e) {
        const StationRow &r = model.row(model.current());
        ui.error(util::text::AppTitle(), e.isConstraint()
                                             ? StationKeyViolationText(r.dt, r.sec, r.mesa)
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
    if (ui.ask(text::SaveTitle(), text::SaveStation()))
        return SaveStation(model, db, ui);
    model.cancel();
    return true;
}
