#pragma once
// The letters of the documents page and of the individual print: select the persons, build
// the merge table, write Fusion.txt and merge the template through a MergeEngine. Every
// message goes through the Interaction; nothing is merged after a message.
//
// Templates live in "WTextos" under the program folder and are always named by their file
// name alone: a file chosen elsewhere is looked for in WTextos under the same name. Previews
// are written to "Documentos" under the program folder with a dated name, never over an
// existing file.

#include "documents/MemberSelection.h"
#include "documents/MergeEngine.h"
#include "documents/MergeRecord.h"

#include <QString>

class Store;
class Interaction;

struct ModelRequest
{
    int model = 1; // 1 appointment letters, 2 communication to the judge, 3 a chosen template
    MemberFilter filter;
    QString templateField; // model 3: the template as typed or chosen
    MergeOutput output = MergeOutput::Preview;
    QString documentPath; // empty: a dated file in Documentos (preview) or a temporary one
    QString printer;
    MergeSettings settings;
    bool fusionOnly = false; // stop after writing Fusion.txt (returns its path)
};

namespace documents {

inline QString TemplatesFolderName() { return QStringLiteral("WTextos"); }
inline QString DocumentsFolderName() { return QStringLiteral("Documentos"); }
// Template file names of the delivered letters.
inline QString AppointmentTemplate() { return QStringLiteral("N1a_N1b.docx"); }
inline QString JudgeTemplate() { return QStringLiteral("N1c_N1d.docx"); }
inline QString ClaimTemplate() { return QStringLiteral("Reclamación al censo electoral.docx"); }
inline QString BlankTemplate() { return QStringLiteral("Plantilla.docx"); }

// The template the individual print window starts with when opened for `sourceKind`: the
// claim to the census for a voter of the census or of the list, none for a member of a draw.
QString IndividualPrintPreset(const QString &sourceKind);

// The template in WTextos named by a field's text (double quotes removed, the file name
// only); empty when the text names no file.
QString TemplatePath(const QString &folder, const QString &field);
// A new file name in Documentos for a preview of `templateName` at `now`; the letters of a
// reserve draw (`draw` other than 1) say so in the name ("N1a_N1b - sorteo de reservas nº 2
// 2024-05-08 09.05.03.docx").
QString PreviewPath(const QString &folder, const QString &templateName, const QDateTime &now,
                    int draw = 1);
// What names the letters of a reserve draw (the document's title, its file name), empty for
// the main draw: "sorteo de reservas nº 2".
QString DrawNote(int draw);

// Models 1 to 3. Before the merge, the general data the template uses that are empty are
// named in one question (No: nothing is merged). Returns the document written (empty after a
// message); `result` (optional) gets its letters and pages.
QString PrintModel(Store &store, Interaction &ui, MergeEngine &engine,
                   const ModelRequest &request, MergeResult *result = nullptr);

// The one person on which a grid stands: `sourceKind` QRESULT (the member `ordencarga` of
// draw `numsorteo`), QCINTA (the voter) or QCINTA1 (the list entry), always as a preview.
// Returns the document written, empty when nothing was printed (a message was shown, or the
// row no longer exists, which shows nothing). Missing general data are asked about as above.
QString PrintIndividual(Store &store, Interaction &ui, MergeEngine &engine,
                        const QString &sourceKind, qint64 ordencarga, int numsorteo,
                        const QString &templateField, const QString &documentPath = {},
                        const MergeSettings &settings = {}, MergeResult *result = nullptr);

// The lines of the operation log's entry for the N.2 report (composition of the stations)
// printed or written: the selection, the members printed and where it went ("documento: FILE"
// or "impresora: NAME").
QStringList AuditReportLines(const MemberFilter &filter, qint64 members,
                             const QString &destination);

} // namespace documents
