/*
 * Builds the definition of the record of a draw and writes it as a PDF. heading, incident and
 * closing each build one band. heading and closing grow a running offset `y` block by block and
 * end with the band's height set from it. DrawRecordReport puts the three bands into a single
 * listing: the heading as the only group's header, the incidents as the detail, and the closing as
 * the final band. WriteDrawRecordPdf reads the record, lays it out over a DrawRecordSource, writes
 * the file through WritePdf, and enters the document in the operation log only after a successful
 * write.
 */
#include "report/DrawRecordReport.h"

#include "report/DrawRecordSource.h"
#include "report/ReportLayout.h"
#include "report/ReportPdf.h"
#include "report/ReportTexts.h"
#include "store/AuditLog.h"
#include "store/ErrorText.h"
#include "util/Interaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace report::sheet;

// `y` is the offset in millimetres from the band's top. Each block adds its own height, so the
// band ends exactly as tall as its content. It ends with the "Incidencias del sorteo" title, so
// the first incident detail row prints right under it.
ReportBand heading(const DrawRecord &r, const QDateTime &now)
{
    ReportBand b;
    b.name = QStringLiteral("cabecera");
    b.add({0, 4, kPageWidthMm, 9}, report::text::DrawRecordTitle(), Font(17, true),
          Qt::AlignCenter);
    b.add({0, 13, kPageWidthMm, 6}, report::text::DrawRecordSubtitle(), Font(10.5),
          Qt::AlignCenter);
    // The title and subtitle fill 4 to 19 mm; the data lines start below them at 26 mm.
    double y = 26;
    // The draw number carries its kind, for example "1 (principal)" or "2 (de reserva)". Date and
    // time are joined with a blank and trimmed, so an empty date leaves no stray leading blank.
    y += Lines(b, y,
               {{QStringLiteral("Ayuntamiento"), OrNone(r.municipality)},
                {QStringLiteral("Elecciones"), OrNone(r.election)},
                {QStringLiteral("Fecha de las elecciones"), OrNone(r.electionDate)},
                {QStringLiteral("Junta Electoral de Zona de"), OrNone(r.junta)},
                {QStringLiteral("Sorteo número"),
                 QString::number(r.draw) + (r.draw == 1 ? QStringLiteral(" (principal)")
                                                        : QStringLiteral(" (de reserva)"))},
                {QStringLiteral("Fecha y hora del sorteo"),
                 OrNone((r.drawDate + QLatin1Char(' ') + r.drawTime).trimmed())},
                {QStringLiteral("Fecha y hora de esta acta"),
                 now.toString(QStringLiteral("dd/MM/yyyy H:mm:ss"))}});
    y += 3;
    b.add({kLeftMm, y, kWidthMm, 6}, QStringLiteral("Modo del sorteo"), Font(11, true));
    y += 7;
    // A verifiable draw shows its public seed. Otherwise the mode line is followed by an
    // unlabelled explanation line.
    if (r.verifiable) {
        y += Lines(b, y,
                   {{QStringLiteral("Modo"), report::text::DrawRecordVerifiable()},
                    {QStringLiteral("Semilla pública"), r.seed}});
    } else {
        y += Lines(b, y,
                   {{QStringLiteral("Modo"), report::text::DrawRecordNotVerifiable()},
                    {QString(), report::text::DrawRecordNotVerifiableWhy()}});
    }
    // Fingerprints are printed in a small monospaced font.
    y += Lines(b, y, {{QStringLiteral("Huella del censo"), OrNone(r.censusFingerprint)}},
               Mono(7.5));
    // The commitment is shown only in verifiable mode. Without a commitment time, the
    // no-commitment text takes its place and the indented fingerprint lines are left out.
    if (r.verifiable) {
        y += Lines(b, y,
                   {{QStringLiteral("Compromiso previo"),
                     r.commitmentAt.isEmpty() ? report::text::DrawRecordNoCommitment()
                                              : r.commitmentAt}});
        if (!r.commitmentAt.isEmpty())
            y += Lines(b, y,
                       {{QStringLiteral("  huella del censo"), r.commitmentCensus},
                        {QStringLiteral("  huella de los datos"), r.commitmentSettings},
                        {QStringLiteral("  registro de operaciones"),
                         OrNone(r.commitmentLogHead)}},
                       Mono(7.5));
    }
    y += 3;
    b.add({kLeftMm, y, kWidthMm, 6}, QStringLiteral("Requisitos y opciones"), Font(11, true));
    y += 7;
    // Each setting is split at its first ": " into label and value: "A: b: c" gives label "A" and
    // value "b: c". A setting with no ": " becomes the label, with an empty value.
    QList<QPair<QString, QString>> settings;
    for (const QString &s : r.settings)
        settings.append({s.section(QStringLiteral(": "), 0, 0),
                         s.section(QStringLiteral(": "), 1)});
    y += Lines(b, y, settings);
    y += 3;
    b.add({kLeftMm, y, kWidthMm, 6}, QStringLiteral("Resultado"), Font(11, true));
    y += 7;
    y += Lines(b, y,
               {{QStringLiteral("Mesas"), QString::number(r.stations)},
                {QStringLiteral("Plazas por sorteo"), QString::number(r.places)},
                {QStringLiteral("Miembros designados"), QString::number(r.members)},
                {QStringLiteral("Sustituciones hechas después"),
                 QString::number(r.substitutions)}});
    y += 3;
    b.add({kLeftMm, y, kWidthMm, 6}, QStringLiteral("Incidencias del sorteo"), Font(11, true));
    y += 7;
    // The band height is the last offset, which includes the incidents title and its 7 mm.
    b.heightMm = y;
    return b;
}

// The detail band, one 5 mm line per row, indented 4 mm. Its text is read from the row's INC field
// when the page is painted.
ReportBand incident()
{
    ReportBand b;
    b.name = QStringLiteral("incidencia");
    b.heightMm = 5;
    b.add({kLeftMm + 4, 0, kWidthMm - 4, 5},
          [](const ReportRowRef &row) { return row.field(QStringLiteral("INC")); }, Font(9));
    return b;
}

// The closing starts 5 mm below the last incident line.
ReportBand closing(const DrawRecord &r)
{
    ReportBand b;
    b.name = QStringLiteral("cierre");
    double y = 5;
    y += Lines(b, y, {{QStringLiteral("Huella del resultado"), OrNone(r.resultFingerprint)}},
               Mono(7.5));
    // A second fingerprint appears only when one was taken at draw time and it differs from the
    // current result fingerprint. The changed-since text follows it.
    if (!r.drawnResultFingerprint.isEmpty() && r.drawnResultFingerprint != r.resultFingerprint)
        y += Lines(b, y,
                   {{QStringLiteral("Huella al sortear"), r.drawnResultFingerprint},
                    {QString(), report::text::DrawRecordChangedSince()}},
                   Mono(7.5));
    // The version is the compile-time SORTEO_MESAS_VERSION macro.
    y += Lines(b, y,
               {{QStringLiteral("Programa"),
                 QStringLiteral("sorteo-mesas, versión ") +
                     QStringLiteral(SORTEO_MESAS_VERSION)}});
    y += 2;
    b.add({kLeftMm, y, kWidthMm, 4}, report::text::DrawRecordFingerprintNote(), Font(8));
    y += 4;
    // The 4 mm slot for the repeat note is always counted, so the signature block lands at the
    // same height whether or not the draw is verifiable.
    if (r.verifiable)
        b.add({kLeftMm, y, kWidthMm, 4}, report::text::DrawRecordRepeatNote(), Font(8));
    y += 12;
    struct Sign
    {
        QString role;
        QString name;
        double left;
    };
    // There are three 52 mm columns at 61 mm steps, leaving 9 mm between them. Each column holds a
    // role title, a 30 mm framed box starting 6 mm lower, and a name line at +37 mm. The band
    // height of y + 44 covers that line (37 + 5) plus 2 mm.
    const double w = 52;
    const Sign signs[] = {{QStringLiteral("EL/LA ALCALDE/SA"), r.mayor, kLeftMm},
                          {QStringLiteral("EL/LA SECRETARIO/A"), r.secretary, kLeftMm + 61},
                          {QStringLiteral("TESTIGOS"), QString(), kLeftMm + 122}};
    for (const Sign &s : signs) {
        b.add({s.left, y, w, 5}, s.role, Font(9, true), Qt::AlignCenter);
        // The box has no text: the painter draws its frame and skips the empty text.
        ReportItem &box = b.add({s.left, y + 6, w, 30}, QString(), Font(9));
        box.frame = true;
        // The witnesses have no name, so they get a bare "Fdo.:".
        b.add({s.left, y + 37, w, 5}, s.name.isEmpty() ? QStringLiteral("Fdo.:")
                                                      : QStringLiteral("Fdo.: ") + s.name,
              Font(8.5), Qt::AlignCenter);
    }
    b.heightMm = y + 44;
    return b;
}

} // namespace

// A4 upright with 12 mm top and bottom margins. leftMm keeps its default of 0, so horizontal
// placement comes from the items' own kLeftMm offsets.
ReportDefinition report::DrawRecordReport(const DrawRecord &record, const QDateTime &now)
{
    ReportDefinition d;
    d.name = text::DrawRecordJob();
    d.pageMm = {210, 297};
    d.orientation = QPageLayout::Portrait;
    d.topMm = 12;
    d.bottomMm = 12;
    ReportGroup whole;
    // The layout opens every group on row 0, and only at a later change of the field. So the
    // heading prints once, before the first incident.
    whole.field = QStringLiteral("ACTA"); // no such field: one group over every row
    whole.header = heading(record, now);
    d.listing.groups.push_back(whole);
    d.listing.detail = incident();
    // The closing is placed after the last row, with that row. With no incidents, DrawRecordSource
    // still supplies one row.
    d.listing.final = closing(record);
    return d;
}

// Returns 0 after any failure, and the failure is always shown through `ui`. Exceptions from
// reading the record or writing the log are caught and shown by store::ShowError.
int report::WriteDrawRecordPdf(Database &db, Interaction &ui, int draw, const QString &file)
{
    try {
        const DrawRecord record = draw::ReadDrawRecord(db, draw);
        // Without a record, nothing is laid out and `file` is not touched.
        if (!record.exists) {
            ui.error(text::DrawRecordJob(), text::DrawRecordNoDraw(draw));
            return 0;
        }
        // The source and layout live in this scope, and the layout reads the source during
        // WritePdf's advance calls, which all finish before it returns.
        DrawRecordSource source(record);
        // The issue time is taken once, when the definition is built, so every page carries the
        // same time.
        ReportLayout layout(DrawRecordReport(record, QDateTime::currentDateTime()), source);
        QString error;
        if (!WritePdf(layout, file, &error)) {
            ui.error(text::DrawRecordJob(), error);
            return 0;
        }
        // The log entry keeps the result fingerprint and the absolute native path, so the document
        // can be matched to its draw.
        store::AuditRecord(
            db, ui, store::audit::Document(),
            {store::audit::Field(QStringLiteral("modelo"), text::DrawRecordJob()),
             store::audit::Field(QStringLiteral("sorteo"), QString::number(draw)),
             store::audit::Field(QStringLiteral("huella del resultado"),
                                 record.resultFingerprint),
             store::audit::Field(QStringLiteral("documento"),
                                 QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))},
            store::audit::Done());
        // WritePdf has run the layout to its end, so this is the page count of the written file.
        return layout.pageCount();
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
        return 0;
    }
}
