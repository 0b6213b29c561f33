#pragma once
// The look-up field LOOKUP_CODNUM of the census and member views: the MNOMBRE of the
// `municipi` row whose CODNUM equals the row's MUNACI, cut to 60 characters (empty when there
// is none). Names are kept once read.

#include "views/BigTableModel.h"

class Database;

namespace views {

BigTableModel::Compute MunicipalityName(Database &db);

} // namespace views
