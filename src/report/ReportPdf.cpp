/*
 * Writes a layout to PDF while it is laid out. Each step lays out 64 more rows and paints every
 * page the layout now reports finished. The painter starts on the first page, and each later page
 * first calls newPage. The QSaveFile is committed only when the whole run succeeded.
 */
#include "report/ReportPdf.h"

#include "report/ReportLayout.h"
#include "report/ReportPaint.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// 600 dpi gives 600 / 25.4 ≈ 23.6 px per mm, and a font scale of 1 in PaintPage.
constexpr int kResolution = 600; // dots per inch of the PDF's coordinates
constexpr int kRowsPerStep = 64;

// The PDF writer compresses every page with a fresh compressor whose buffers (a few hundred
// KB) the C library would hand back to the system and fault in again page after page: keep
// freed memory in the process instead. Halves the time of a long report.
void KeepFreedMemory()
{
#ifdef __GLIBC__
    static const bool done = [] {
        // Blocks under 32 MB come from the heap instead of fresh mappings. Free memory at the
        // heap's top is returned only past 256 MB, and the heap grows by 16 MB at a time.
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_TOP_PAD, 16 * 1024 * 1024);
        return true;
    }();
    Q_UNUSED(done);
#endif
}

} // namespace

bool report::WritePdf(ReportLayout &layout, const QString &file, QString *error,
                      const std::function<bool(int pages)> &proceed)
{
    const QString shown = QDir::toNativeSeparators(file);
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    KeepFreedMemory();
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("No se puede escribir el fichero %1: %2")
                        .arg(shown, out.errorString()));
    const ReportDefinition &def = layout.definition();
    QPdfWriter writer(&out);
    writer.setResolution(kResolution);
    writer.setTitle(def.fullTitle());
    writer.setCreator(QStringLiteral("sorteo-mesas"));
    // The margins are zero because PaintPage applies the definition's margins itself.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), def.orientation,
                                     QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    const double pxPerMm = kResolution / 25.4;

    QPainter painter;
    int painted = 0;
    bool stopped = false;
    auto paintFinished = [&] {
        // The painter can begin only on a page that exists, so a failure to begin ends the run
        // with `ok` false.
        while (painted < layout.finishedPages()) {
            if (painted == 0) {
                if (!painter.begin(&writer))
                    return false;
            } else {
                writer.newPage();
            }
            report::PaintPage(painter, layout, painted, QPointF(0, 0), pxPerMm);
            ++painted;
            if (proceed && !proceed(painted)) {
                stopped = true;
                return false;
            }
        }
        return true;
    };
    bool ok = true;
    while (ok) {
        // Once advance returns false the layout has stopped, finishedPages equals pageCount, and
        // this pass paints the remaining pages.
        const bool more = layout.advance(kRowsPerStep);
        ok = paintFinished();
        if (!more)
            break;
    }
    if (painter.isActive())
        painter.end();
    // cancelWriting discards the temporary file, so an existing `file` stays as it was.
    if (stopped || layout.state() == ReportLayout::State::Interrupted) {
        out.cancelWriting();
        return fail(
            QStringLiteral("Listado interrumpido: no se ha escrito el fichero %1").arg(shown));
    }
    // painted == 0 means no page could be painted, for example when the painter could not begin.
    if (!ok || painted == 0) {
        out.cancelWriting();
        return fail(QStringLiteral("No se puede escribir el fichero %1").arg(shown));
    }
    if (!out.commit())
        return fail(QStringLiteral("No se puede escribir el fichero %1: %2")
                        .arg(shown, out.errorString()));
    return true;
}
