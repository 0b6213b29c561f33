#pragma once
// The list view: the big-table model over `cinta1` with the grid's 28 columns (the first five
// fixed), the computed fields (sex, document kind, education, province) and the lookups of
// the birth municipality and the nationality; its initial statement, the order a column title
// gives, and the count label.

#include "views/BigTableModel.h"

#include <memory>

class Database;

namespace lists {

// Description of a list education code ("10" -> "NO SABE LEER NI ESCRIBIR"); a blank or
// non-numeric code reads as 0; unknown codes give an empty text.
QString EducationText(const QString &code);

// The order by surnames and name.
QStringList NameOrder();
// Every row of the list, in the order of the program's start.
ViewStatement InitialStatement();
// The list model with its columns and computed fields, showing no rows until a statement is
// set.
std::unique_ptr<BigTableModel> MakeListModel(Database &db, QObject *parent = nullptr);

// The ORDER BY terms a click on the title of `field` gives (any case; computed and lookup
// fields sort by the stored code behind them); empty for a field without an order.
QStringList SortOrder(const QString &field);
// Replaces the order of `statement` by that of `field`, keeping its conditions; false (nothing
// changed) for a field without an order.
bool SortBy(ViewStatement &statement, const QString &field);

// "Regs: " the rows of the view " / " the rows of `cinta1`.
QString CountText(qint64 shown, qint64 total);

} // namespace lists
