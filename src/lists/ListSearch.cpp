/*
 * Builds the list search by taking the census statement, pointing it at `cinta1` and choosing the
 * order of the selected tab, then runs it on the list view. The run first checks the birth-date
 * range, then sets the statement, and warns through `ui` whenever the view ends up empty, whether
 * or not the store threw.
 */
#include "lists/ListSearch.h"

#include "lists/ListView.h"
#include "census/CensusTexts.h"
#include "util/UtilTexts.h"
#include "util/Interaction.h"
#include "util/Messages.h"
#include "views/BigTableModel.h"

ViewStatement lists::ListSearchStatement(const ListSearchInput &input)
{
    ViewStatement s = census::CensusSearchStatement(input);
    s.table = QStringLiteral("cinta1");
    // The switch replaces only the order; the census conditions and their bound values stay as
    // they were built.
    switch (input.tab) {
    case CensusSearchTab::Names:
        s.order = NameOrder();
        break;
    case CensusSearchTab::Document:
        s.order = QStringList{"identificador"};
        break;
    case CensusSearchTab::BirthDate:
        s.order = QStringList{"fenaci"};
        break;
    case CensusSearchTab::Nie:
        s.order = QStringList{"nie"};
        break;
    case CensusSearchTab::Nia:
    case CensusSearchTab::Exclusions:
        s.order = QStringList{"nia"};
        break;
    }
    if (input.tab == CensusSearchTab::Exclusions) {
        // Not a search of the list: no rows.
        s.conditions.clear();
        s.params.clear();
        s.where(QStringLiteral("nia = '--xyz'"));
    }
    return s;
}

bool lists::RunListSearch(BigTableModel &list, const ListSearchInput &input, Interaction &ui)
{
    // A reversed birth-date range stops before the view is touched, so the rows shown before stay
    // in place.
    if (input.tab == CensusSearchTab::BirthDate && input.from > input.to) {
        util::ValidationMessage(ui, QString(), QStringLiteral("0100"));
        return false;
    }
    try {
        list.setStatement(ListSearchStatement(input));
    } catch (...) {
        if (list.rowCount() == 0)
            ui.warn(util::text::Attention(), census::text::NobodyFound());
        throw;
    }
    if (list.rowCount() == 0) {
        ui.warn(util::text::Attention(), census::text::NobodyFound());
        return false;
    }
    return true;
}
