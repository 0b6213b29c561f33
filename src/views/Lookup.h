#pragma once
// Lookup fields of the big views: the name of the `municipi` row whose CODNUM equals a field
// of the row (birth municipality, nationality), looked up by exact code and kept in a small
// cache per view.

#include "views/BigTableModel.h"

namespace views {

// A computed field giving MNOMBRE (at most `width` characters) for the code in `codeField`;
// empty when no row has that code.
BigTableModel::Compute MunicipalityName(Database &db, const QString &codeField, int width);

} // namespace views
