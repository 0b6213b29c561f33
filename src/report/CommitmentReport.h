#pragma once
// The commitment before the seed ("Compromiso previo del sorteo", draw/DrawCommitment.h) as a
// page to read out or post before the seed is drawn, A4 upright: the town hall and the
// election, the date and time of the commitment, the census and settings fingerprints, the
// operation log's last entry, the counts, then one line per station with its eligible
// presidents and vocales, and room for the signatures.

#include "draw/DrawCommitment.h"
#include "report/ReportDefinition.h"

class Database;
class Interaction;

namespace report {

ReportDefinition CommitmentReport(Database &db, const DrawCommitment &commitment);

// Writes the commitment as the PDF `file` (through a temporary file: a failure leaves `file`
// as it was) and enters it in the operation log. Returns the pages written, 0 after an error
// shown through `ui`.
int WriteCommitmentPdf(Database &db, Interaction &ui, const DrawCommitment &commitment,
                       const QString &file);

} // namespace report
