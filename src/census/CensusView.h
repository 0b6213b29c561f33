#pragma once
// The census view: the big-table model over `cinta` with the grid's 34 columns, the computed
// fields (sex, birth province, birth province code) and the birth municipality look-up, the
// count label text, and the exclusion of a voter from the draw.

#include "views/BigTableModel.h"

#include <memory>

class Database;
class Interaction;

// The exclusion button for a row: "+" when the voter is excluded ("S"), "-" otherwise.
struct ExclusionButton
{
    QString caption;
    QString hint;
};

namespace census {

// Province name of a two-character code ("41" -> "SEVILLA"); empty for any other code.
QString ProvinceName(const QString &code);

// Every voter, in key order.
ViewStatement WholeCensus();
// The census model with its columns and computed fields, showing the whole census.
std::unique_ptr<BigTableModel> MakeCensusModel(Database &db, QObject *parent = nullptr);
// "Regs: " and the number of rows of the view.
QString CensusCountText(const BigTableModel &model);

ExclusionButton ExclusionButtonFor(const BigTableModel &model, int row);
// Asks and, on Yes, excludes the voter of the row (or admits him again when excluded).
// Returns true when the flag changed.
bool ToggleExclusion(BigTableModel &model, int row, Interaction &ui);

} // namespace census
