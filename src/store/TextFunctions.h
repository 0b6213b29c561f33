#pragma once
// SQL functions of the program's own, registered on every connection it opens (Database). They
// give the searches' code comparisons without the two text copies per row that TRIM(UPPER(x))
// costs on a scan of millions of rows; each gives exactly what the SQL it stands for gives.
//
//   trim_equal(x, v, fold)  x without its leading and trailing blanks (and, when fold is 1,
//                           with a..z in capitals) equals v byte for byte:
//                           TRIM(x) = v, or TRIM(UPPER(x)) = v
//   trim_holds(x, v)        x without its leading and trailing blanks holds v, a..z and A..Z
//                           alike: TRIM(x) LIKE '%v%' when v holds no '%' nor '_'
//
// Both are 0 when x is NULL (where the SQL they stand for gives NULL: no row either way).

#include <QString>

struct sqlite3;

namespace store {

// Registers the functions on `db`; true when SQLite took them.
bool RegisterTextFunctions(sqlite3 *db);

// True when trim_holds(x, v) gives what TRIM(x) LIKE '%v%' gives: v holds no wildcard.
bool HoldsWithoutWildcards(const QString &v);

} // namespace store
