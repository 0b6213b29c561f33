#pragma once
// A view's order sorted in memory. SQLite sorts a big table's rows through its external
// sorter when no index gives the order, which takes seconds on millions of rows; reading the
// row ids with the order's fields in one narrow scan and sorting them here takes a fraction.
// The result is SQLite's own order: NULL before numbers before text, text by its bytes (the
// BINARY collation), and rows with equal fields in row-id order.

#include "views/ViewStatement.h"

#include <optional>
#include <vector>

class Database;

namespace views {

// The row ids of `statement` in its order, sorted here; nullopt when the statement has no
// order, when an index already gives it (walking the index is faster), or when a term is
// more than a plain field name (a collation, DESC, an expression) or a value is neither
// NULL, an integer nor text: the caller then runs the statement's own SQL. Throws StoreError.
std::optional<std::vector<qint64>> SortedRowIds(Database &db, const ViewStatement &statement);

} // namespace views
