/*
 * Lays out the commitment page as a report definition and writes it to PDF. The counts of the
 * commitment are split by prefix. Lines that begin with "mesa " become the detail rows, one per
 * station, and are fed to the layout as a one-column MESA source. The other lines become
 * label/value pairs in the heading. The page is a single group over every row: a heading, one line
 * per station, and a closing band with a note and signature boxes. A successful write is then
 * entered in the operation log.
 */
#include "report/CommitmentReport.h"

#include "draw/DrawRecord.h"
#include "report/ReportLayout.h"
#include "report/ReportPdf.h"
#include "report/ReportSheet.h"
#include "report/ReportTexts.h"
#include "store/AuditLog.h"
#include "store/ErrorText.h"
#include "util/Interaction.h"

#include <QDir>
#include <QFileInfo>

namespace {

using namespace report::sheet;

// The counts split: the totals, and the lines of the stations.
void splitCounts(const QStringList &counts, QStringList &totals, QStringList &stations)
{
    // Each list keeps the original order; a line counts as a station line only if it begins with
    // exactly "mesa " in lower case.
    for (const QString &c : counts)
        (c.startsWith(QLatin1String("mesa ")) ? stations : totals) << c;
}

} // namespace

ReportDefinition report::CommitmentReport(Database &db, const DrawCommitment &c)
{
    // Draw record 0 supplies the town hall, the election and the election date, each passed
    // through OrNone.
    const DrawRecord general = draw::ReadDrawRecord(db, 0);
    QStringList totals, stations;
    splitCounts(c.counts, totals, stations);
    ReportBand head;
    head.name = QStringLiteral("cabecera");
    head.add({0, 4, kPageWidthMm, 9}, text::CommitmentTitle(), Font(17, true), Qt::AlignCenter);
    head.add({kLeftMm, 14, kWidthMm, 10}, text::CommitmentSubtitle(), Font(9.5),
             Qt::AlignCenter);
    double y = 28;
    // Lines returns the height it used, so y stacks the blocks downward and ends as the height of
    // the heading.
    y += Lines(head, y,
               {{QStringLiteral("Ayuntamiento"), OrNone(general.municipality)},
                {QStringLiteral("Elecciones"), OrNone(general.election)},
                {QStringLiteral("Fecha de las elecciones"), OrNone(general.electionDate)},
                {QStringLiteral("Fecha y hora del compromiso"),
                 c.at.toString(QStringLiteral("dd/MM/yyyy H:mm:ss"))}});
    y += 2;
    y += Lines(head, y,
               {{QStringLiteral("Huella del censo"),
                 QString::fromLatin1(c.censusFingerprint.toHex())},
                {QStringLiteral("Huella de los datos del sorteo"),
                 QString::fromLatin1(c.settingsFingerprint().toHex())},
                {QStringLiteral("Registro de operaciones"),
                 c.logHead.isEmpty() ? QStringLiteral("(sin asientos)") : c.logHead}},
               Mono(7.5));
    y += 2;
    QList<QPair<QString, QString>> rows;
    for (const QString &t : totals)
        rows.append({t.section(QStringLiteral(": "), 0, 0), t.section(QStringLiteral(": "), 1)});
    y += Lines(head, y, rows);
    y += 3;
    head.add({kLeftMm, y, kWidthMm, 6}, QStringLiteral("Candidatos por mesa"), Font(11, true));
    y += 7;
    head.heightMm = y;

    ReportBand line;
    line.name = QStringLiteral("mesa");
    line.heightMm = 4.4;
    line.add({kLeftMm + 4, 0, kWidthMm - 4, 4.4},
             [](const ReportRowRef &row) { return row.field(QStringLiteral("MESA")); },
             Font(8.5));

    ReportBand end;
    end.name = QStringLiteral("cierre");
    double e = 4;
    end.add({kLeftMm, e, kWidthMm, 12}, text::CommitmentNote(), Font(8.5));
    e += 16;
    const double w = 52;
    const QString roles[] = {QStringLiteral("EL/LA ALCALDE/SA"),
                             QStringLiteral("EL/LA SECRETARIO/A"), QStringLiteral("TESTIGOS")};
    // Three columns sit 61 mm apart, each a 52 mm title over a framed 22 mm box. With e at 20, the
    // boxes run from 26 to 48 mm and the band is 50 mm high.
    for (int i = 0; i < 3; ++i) {
        const double left = kLeftMm + 61 * i;
        end.add({left, e, w, 5}, roles[i], Font(9, true), Qt::AlignCenter);
        ReportItem &box = end.add({left, e + 6, w, 22}, QString(), Font(9));
        box.frame = true;
    }
    end.heightMm = e + 30;

    ReportDefinition d;
    d.name = text::CommitmentTitle();
    d.pageMm = {210, 297};
    d.orientation = QPageLayout::Portrait;
    d.topMm = 12;
    d.bottomMm = 12;
    ReportGroup whole;
    whole.field = QStringLiteral("COMPROMISO"); // no such field: one group over every row
    whole.header = head;
    d.listing.groups.push_back(whole);
    d.listing.detail = line;
    d.listing.final = end;
    return d;
}

int report::WriteCommitmentPdf(Database &db, Interaction &ui, const DrawCommitment &c,
                               const QString &file)
{
    try {
        QStringList totals, stations;
        splitCounts(c.counts, totals, stations);
        LinesSource source(QStringLiteral("MESA"), stations);
        ReportLayout layout(CommitmentReport(db, c), source);
        QString error;
        // When the write fails, the error is shown and nothing is entered in the operation log.
        if (!WritePdf(layout, file, &error)) {
            ui.error(text::CommitmentTitle(), error);
            return 0;
        }
        store::AuditRecord(
            db, ui, store::audit::Document(),
            {store::audit::Field(QStringLiteral("modelo"), text::CommitmentTitle()),
             store::audit::Field(QStringLiteral("huella del censo"),
                                 QString::fromLatin1(c.censusFingerprint.toHex())),
             store::audit::Field(QStringLiteral("documento"),
                                 QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath()))},
            store::audit::Done());
        return layout.pageCount();
    } catch (const std::exception &e) {
        store::ShowError(ui, e);
        return 0;
    }
}
