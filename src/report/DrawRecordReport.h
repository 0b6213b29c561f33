#pragma once
// The record of a draw ("Acta del sorteo"), A4 upright: the heading block (town hall, election,
// draw number, date and time of the draw and of the record, mode, seed, census fingerprint,
// the commitment before the seed (time, fingerprints, the log's last entry then),
// settings, counts), one line per incident of the run ("Ninguna." when there was none), and the
// closing block (result fingerprint, program version, room for the signatures of the mayor,
// the secretary and the witnesses). Its rows are the incidents (field "INC").

#include "draw/DrawRecord.h"
#include "report/ReportDefinition.h"

#include <QDateTime>

class Database;
class Interaction;

namespace report {

// `now` is the date and time the record is issued.
ReportDefinition DrawRecordReport(const DrawRecord &record, const QDateTime &now);

// Writes the record of draw `draw` as the PDF `file` (through a temporary file: a failure
// leaves `file` as it was) and enters it in the operation log. Returns the pages written, 0
// after an error shown through `ui` (a draw without members, a file that cannot be written).
int WriteDrawRecordPdf(Database &db, Interaction &ui, int draw, const QString &file);

} // namespace report
