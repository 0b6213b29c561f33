#pragma once
// The moves of the assistant: "Siguiente" and "Previo" with the save-changes questions, the
// check and preparation of the page being left, and the page shown. The pages' own work is
// reached through AssistantHooks, which the main window implements (tests use a fake).

#include <QString>

class Database;
class Store;
class GeneralDataRecord;
class Interaction;
class StationsModel;

class AssistantHooks
{
public:
    virtual ~AssistantHooks() = default;
    // Shows a page and refreshes the three buttons and the counter.
    virtual void showPage(int index) = 0;
    // Page 1: moves the focus on so that the field being typed reaches the record. False when
    // a field holds a refused value (its message was shown): the page stays.
    virtual bool commitTyping() { return true; }
    // Census page: record-count label, and the search button enabled when `rows` > 0.
    virtual void refreshCensusCount(qint64 rows) { Q_UNUSED(rows); }
    // Census page: tab " Vista general ", view back to "SELECT * FROM cinta", count label.
    virtual void resetCensusView() {}
    // Stations page: count label and buttons.
    virtual void refreshStationCount() {}
    // Draw page: the list of the draws already made (ListaSorteos).
    virtual void refreshDrawList() {}
    // Draw page: true when " Elija una opción " has "Realizar nuevo sorteo" chosen.
    virtual bool newDrawChosen() const { return true; }
    // Results page: substitution buttons shown only for the main draw.
    virtual void showSubstitutionButtons(bool visible) { Q_UNUSED(visible); }
    // Results page set-up for a draw (member view, headings of pages 5 and 7, count, verdict).
    virtual void setUpResults(int drawNumber) { Q_UNUSED(drawNumber); }
    // Incidents page: the verdict of the draws (MuestraAvisoInc).
    virtual void showIncidentVerdict() {}
};

class AssistantFlow
{
public:
    AssistantFlow(Store &store, Interaction &ui, GeneralDataRecord &general,
                  StationsModel &stations, AssistantHooks &hooks);

    int page() const { return m_page; }
    // Shows a page without checks (start-up, mode changes).
    void showPage(int index);
    int currentDraw() const { return m_currentDraw; }
    void setCurrentDraw(int number) { m_currentDraw = number; }

    // The save-changes questions of the page shown; false when a save failed.
    bool savePendingEdits();
    // "Siguiente": true when the page changed.
    bool next();
    // "Previo": true when the page changed.
    bool previous();

private:
    bool leaveForward();

    Store &m_store;
    Database &m_db;
    Interaction &m_ui;
    GeneralDataRecord &m_general;
    StationsModel &m_stations;
    AssistantHooks &m_hooks;
    int m_page = 0;
    int m_currentDraw = 0;
};

namespace shell {

// The general-data save question: when the record has unsaved changes ask; Yes stores them
// (SaveGeneralData), No cancels. False when they were not stored (refused, declined or
// failed, with the message shown): the page stays, with the values typed.
bool SavePendingGeneralData(GeneralDataRecord &record, Store &store, Interaction &ui);

} // namespace shell
