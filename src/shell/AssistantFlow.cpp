/*
 * Drives Siguiente and Previo: each first saves the shown page's pending edits, then (forward
 * only) checks and prepares the page being left, moves m_page, and always re-shows the current
 * page through the hooks so the buttons stay in step. An exception from any step is shown and
 * leaves the page unchanged.
 */
#include "shell/AssistantFlow.h"

#include "shell/Assistant.h"
#include "shell/GeneralDataSave.h"
#include "shell/ShellTexts.h"
#include "stations/GeneralData.h"
#include "stations/GeneralDataRecord.h"
#include "stations/StationOps.h"
#include "stations/StationsModel.h"
#include "stations/StationsTexts.h"
#include "store/Database.h"
#include "store/ErrorText.h"
#include "store/Store.h"
#include "util/Interaction.h"
#include "util/UtilTexts.h"

#include <exception>

bool shell::SavePendingGeneralData(GeneralDataRecord &record, Store &store, Interaction &ui)
{
    if (!record.isModified()) {
        record.cancel();
        return true;
    }
    // Answering No discards the edits and lets the page change; only a save that does not end as
    // Saved (refused value, declined draw-data question, failure) keeps the page.
    if (!ui.ask(stations::text::SaveTitle(), shell::text::SaveGeneralData())) {
        record.cancel();
        return true;
    }
    if (shell::SaveGeneralData(store, ui, record.changes()) != GeneralSaveOutcome::Saved)
        return false;
    record.markSaved();
    return true;
}

AssistantFlow::AssistantFlow(Store &store, Interaction &ui, GeneralDataRecord &general,
                             StationsModel &stations, AssistantHooks &hooks)
    : m_store(store), m_db(store.db()), m_ui(ui), m_general(general), m_stations(stations), m_hooks(hooks)
{
}

void AssistantFlow::showPage(int index)
{
    m_page = index;
    m_hooks.showPage(index);
}

bool AssistantFlow::savePendingEdits()
{
    if (m_page == 1) {
        // Committed before the save question so the value still being typed counts as a change.
        if (!m_hooks.commitTyping())
            return false;
        return shell::SavePendingGeneralData(m_general, m_store, m_ui);
    }
    if (m_page == 3)
        return stations::SavePendingStation(m_stations, m_db, m_ui);
    return true;
}

bool AssistantFlow::leaveForward()
{
    switch (m_page) {
    case 1: {
        const bool ok = shell::CheckGeneralData(stations::ReadGeneralData(m_db), m_ui);
        // Refreshed whether or not the check passed.
        m_hooks.refreshCensusCount(
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM cinta")).toLongLong());
        return ok;
    }
    case 2: {
        m_hooks.resetCensusView();
        const bool ok = shell::CheckCensusLoaded(m_db, m_ui);
        m_hooks.refreshStationCount();
        return ok;
    }
    case 3:
        m_hooks.refreshDrawList();
        return true;
    case 4:
        // Set before the draw check, so the buttons match the current draw even when the page
        // stays.
        m_hooks.showSubstitutionButtons(m_currentDraw == 1);
        if (!shell::CheckDrawMade(m_hooks.newDrawChosen(), m_currentDraw, m_ui))
            return false;
        m_hooks.setUpResults(m_currentDraw);
        return true;
    case 5:
        m_hooks.showIncidentVerdict();
        return true;
    default:
        return true;
    }
}

bool AssistantFlow::next()
{
    const int from = m_page;
    try {
        // Short-circuit order matters: nothing is checked if saving failed, and page 7 is the last
        // step, so Siguiente there moves nowhere.
        if (savePendingEdits() && leaveForward() && m_page < shell::kLastDrawPage)
            m_page = m_page + 1;
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    m_hooks.showPage(m_page);
    return m_page != from;
}

bool AssistantFlow::previous()
{
    const int from = m_page;
    try {
        // Moving back runs no checks of the page being left; page 0 has nowhere to go.
        if (savePendingEdits() && m_page >= 1) {
            if (m_page == 2)
                m_hooks.resetCensusView();
            else if (m_page == 5)
                m_hooks.refreshDrawList();
            m_page = m_page - 1;
        }
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
    }
    m_hooks.showPage(m_page);
    return m_page != from;
}
