#pragma once
// The report of the composition of the stations (ppECG75): for every station one page with the
// heading block, a line per member and the closing block, printed twice: first addressed to the
// president of the zone electoral board, then, from a new page, to the judge. Its rows are
// `result` rows ordered by DISTRITO, SECCION, MESA, AB, PV, ORPV, ORTS; the general data come
// from the `miembros` record.

#include "report/ReportDefinition.h"

#include <QVariantMap>

namespace report {

// Heights of the report's bands, in millimetres.
constexpr double kCompositionHeadingMm = 69;
constexpr double kCompositionDetailMm = 9.26;
constexpr double kCompositionClosingMm = 40;

// The post of a member as the CARGO column prints it, blanks exactly as composed:
// "TITULAR DE PRESIDENTE/A: D/Dª", " 1º SUPLENTE DE PRESIDENTE/A: D/Dª",
// "TITULAR DE  2º VOCAL: D/Dª", " 2º SUPLENTE DE  1º VOCAL: D/Dª".
QString PostText(const QString &ts, qint64 orts, const QString &pv, qint64 orpv);

// The report over `generalData` (field name -> value, as stations::ReadGeneralData gives it;
// the values are read when the report is built) for the members of draw `draw`. A reserve draw
// (any but 1) is named in the title line of the heading ("... DE LAS MESAS - SORTEO DE
// RESERVAS Nº 2") and in the definition's draw note.
ReportDefinition CompositionReport(const QVariantMap &generalData, int draw = 1);

} // namespace report
