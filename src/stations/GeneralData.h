#pragma once
// The single `miembros` record: general data of the election and the draw requirements, as a
// map of fields (what the page edits and the command line prints) and as a typed record (what
// the checks and the draw read).

#include <QDate>
#include <QString>
#include <QStringList>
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
    bool agesGiven = false; // EDAD1 and EDAD2 both stored (not null)
    int reserveDraws = 0;
    QString sortearCere;
    // A value no page allows (an age beyond two digits, more than 2 reserve draws, an
    // education code beyond 4, a time that is not "hh:mm"): the draw refuses to run. The
    // number fields then read 0, so no sum or difference of them can overflow.
    bool outOfRange = false;

    // The rule of one field of the record, the same on the page and on the command line:
    // the value to store for the typed `text` (dates dd/mm/yyyy, a real date; HORASORTEO
    // normalised to "hh:mm" with each part right-aligned with zeros, "9:5" -> "09:05", a time
    // of day; ages 0 to 99; education levels 1 to 4; 0 to 2 reserve draws; SORTEARCERE "S" or
    // "N" in capitals; texts cut at their width). An empty text is null, but HORASORTEO becomes
    // "00:00" and the levels, reserve draws and SORTEARCERE are refused. A refused text gives
    // an invalid QVariant and the Spanish reason in `error`. A text with a control character
    // (a line break, a tab...) is refused for every field.
    static QVariant ValueFromText(const QString &field, const QString &text, QString *error);
    // The rules across fields, for the stored `record` changed by `changes` (field -> value as
    // ValueFromText gives it; fields not changed are not judged): no value changed holds a
    // control character; when EDAD1 or EDAD2 changes, both are given and "desde" is below
    // "hasta"; when FECHASORTEO or FECHAELECTORAL changes, the draw is not after the
    // election. The Spanish reason, empty when the change may be stored.
    static QString ChangeRefusal(const QVariantMap &record, const QVariantMap &changes);
    // True when the text holds a control character (Unicode Cc, or a line or paragraph
    // separator): none may reach the table, whose values go into one line of `Fusion.txt`.
    static bool HasControlCharacter(const QString &text);
    // The fields a draw is made from and its documents state: the draw's date and time, the
    // ages, the requirements and SORTEARCERE.
    static const QStringList &DrawFields();
    // The legal values a new record starts with: ages 18 to 70, SORTEARCERE "N".
    static QVariantMap InitialValues();

    static GeneralData FromRecord(const QVariantMap &record); // a map of ReadGeneralData
    static GeneralData Read(Database &db);

    // Leaving the general-data page: both dates, the hour of the draw not "00", the board, the
    // election type and one value of each requirement pair.
    bool completeForPage() const;
    // The ages of the draw: both given and "desde" below "hasta" (the page's check after
    // completeForPage).
    bool agesValid() const { return agesGiven && edad1 < edad2; }
    // Whether the draw takes the voters of the CERE file: it leaves them out only when
    // SORTEARCERE is "N" (a blank value draws them). The page's box shows this.
    bool drawsCere() const { return sortearCere != QLatin1String("N"); }
    // Starting a draw: stations exist, the election date, board and election type are not
    // blank, each requirement pair has a value and nothing is out of the page's ranges.
    bool completeForDraw(std::size_t stationCount) const;
    // Both dates given and the draw's after the election's: no draw runs.
    bool drawAfterElection() const
    {
        return drawDate.isValid() && electionDate.isValid() && drawDate > electionDate;
    }
};

namespace stations {

// Field name -> value (QDate, qint64 or QString; invalid QVariant for null). Empty when the
// table has no row.
QVariantMap ReadGeneralData(Database &db);
// Writes the given fields into the record, creating it when the table is empty.
void WriteGeneralData(Database &db, const QVariantMap &values);
// At every start: a requirement pair that is 0 and 0 becomes 4-4 (presidents) or 3-4
// (vocales), each pair written on its own; an empty table gets its row, with those pairs and
// GeneralData::InitialValues().
void ApplyRequirementDefaults(Database &db);

} // namespace stations
