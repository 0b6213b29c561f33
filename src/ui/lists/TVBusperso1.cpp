/*
 * Specialises the census search window for the exhibition list with its own title and object name,
 * and hands each search to the list search over the given view.
 */
#include "ui/lists/TVBusperso1.h"

#include "lists/ListSearch.h"

TVBusperso1::TVBusperso1(BigTableModel &list, Interaction &ui, QWidget *parent)
    : TVBusperso(list, ui, parent,
                 QStringLiteral("Búsqueda de Electores en el fichero de exposicón de listas"),
                 false)
{
    setObjectName(QStringLiteral("TVBusperso1"));
}

bool TVBusperso1::runSearch(BigTableModel &view, const CensusSearchInput &input, Interaction &ui)
{
    return lists::RunListSearch(view, input, ui);
}
