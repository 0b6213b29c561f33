#pragma once
// The search window of the electoral list: the five tabs of the census search (names,
// document, birth date, N.I.E., N.I.A.); "&Procesar" gives the list view the statement of the
// selected tab and closes the window when persons were found.

#include "ui/census/TVBusperso.h"

class TVBusperso1 : public TVBusperso
{
    Q_OBJECT
public:
    TVBusperso1(BigTableModel &list, Interaction &ui, QWidget *parent = nullptr);

protected:
    bool runSearch(BigTableModel &view, const CensusSearchInput &input, Interaction &ui) override;
};
