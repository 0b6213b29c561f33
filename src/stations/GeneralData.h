#pragma once
// The single `miembros` record: general data of the election and the draw requirements, as a
// map of fields (what the page edits and the command line prints) and as a typed record (what
// the checks and the draw read).

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <cstddef>

class Database;

// The record typed; a null field reads as an empty text, an invalid date or 0.
struct GeneralData
{
    QString electionDateText; // dd/mm/yyyy, empty when null
    QDate electionDate;
    QDate drawDate;
    QString drawDateText; // dd/mm/yyyy, cut to 10 characters; empty when null
    QString drawTime;     // HORASORTEO as stored
    QString junta;
    QString electionType;
    int p1 = 0, p2 = 0, v1 = 0, v2 = 0;
    int edad1 = 0, edad2 = 0;
    int reserveDraws = 0;
    QString sortearCere;
    // A value no page allows (an age beyond two digits, more than 2 reserve draws, an
    // education code beyond 4, a time that is not "hh:mm"): the draw refuses to run. The
    // number fields then read 0, so no sum or difference of them can overflow.
    bool outOfRange = false;

    static GeneralData FromRecord(const QVariantMap &record); // a map of ReadGeneralData
    static GeneralData Read(Database &db);

    // Leaving the general-data page: both dates, the hour of the draw not "00", the board, the
    // election type and one value of each requirement pair.
    bool completeForPage() const;
    // Starting a draw: stations exist, the election date, board and election type are not
    // blank, each requirement pair has a value and nothing is out of the page's ranges.
    bool completeForDraw(std::size_t stationCount) const;
};

namespace stations {

// Field name -> value (QDate, qint64 or QString; invalid QVariant for null). Empty when the
// table has no row.
QVariantMap ReadGeneralData(Database &db);
// Writes the given fields into the record, creating it when the table is empty.
void WriteGeneralData(Database &db, const QVariantMap &values);
// At every start: a requirement pair that is 0 and 0 becomes 4-4 (presidents) or 3-4
// (vocales), each pair written on its own; an empty table gets its row.
void ApplyRequirementDefaults(Database &db);

} // namespace stations
