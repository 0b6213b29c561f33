#pragma once
// Person search in the electoral list: the same five searches as the census (names, document,
// birth date, N.I.E., N.I.A.) over `cinta1`, each with its order; the run gives the list view
// the statement of the selected tab.

#include "census/CensusSearch.h"

class BigTableModel;
class Interaction;

using ListSearchInput = CensusSearchInput;

namespace lists {

// The statement of the selected tab (exclusions are not searched in the list): the census
// conditions over `cinta1`, ordered by names, document, birth date, N.I.E. or N.I.A.; a tab
// without a condition gives a view with no rows.
ViewStatement ListSearchStatement(const ListSearchInput &input);
// Checks the dates, gives the view the statement and warns when nothing was found. Returns
// true when rows were found (the window then closes). A store error goes on to the caller
// after the warning when the view is left empty.
bool RunListSearch(BigTableModel &list, const ListSearchInput &input, Interaction &ui);

} // namespace lists
