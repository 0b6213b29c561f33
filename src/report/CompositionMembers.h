#pragma once
// The rows of the report of the composition of the stations: the members of one draw within a
// range of districts and sections, in the order the report prints them.

#include "store/Database.h"

namespace report {

// `result` rows of draw `draw` with dt1 <= DISTRITO <= dt2 and sec1 <= SECCION <= sec2
// (compared as text: districts as two digits "00" to "99", sections as typed), ordered by
// DISTRITO, SECCION, MESA, AB, PV, ORPV, ORTS.
Statement CompositionMembers(Database &db, int draw, const QString &dt1, const QString &dt2,
                             const QString &sec1, const QString &sec2);

} // namespace report
