// The first page of the report of the composition of the stations in its preview window:
// time from opening the window on the members of draw 1 until the first page is laid out and
// painted, and until the whole report is laid out.
//   bench-report-preview PROGRAM_FOLDER [HOLD_MS]
// With HOLD_MS the window stays open that long afterwards on page 1 (for a screen picture).
#include "documents/MemberSelection.h"
#include "report/ReportLayout.h"
#include "shell/StartUp.h"
#include "store/Store.h"
#include "ui/documents/ReportPageView.h"
#include "ui/documents/TVRBPrev.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <cstdio>

namespace {

long peakKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "uso: bench-report-preview CARPETA_DEL_PROGRAMA\n");
        return 2;
    }
    auto store = shell::OpenProgramStore(QString::fromLocal8Bit(argv[1]));
    MemberFilter filter;
    filter.numsorteo = 1;
    filter.applyRole = false;

    QElapsedTimer clock;
    clock.start();
    TVRBPrev *w = ui::ShowCompositionReport(nullptr, *store, filter);
    while (w->layout().finishedPages() < 1 && w->isGenerating())
        app.processEvents();
    w->view()->viewport()->repaint();
    const qint64 first = clock.elapsed();
    while (w->isGenerating())
        app.processEvents();
    const qint64 all = clock.elapsed();
    std::printf("preview: first page shown %lld ms; all %d pages laid out %.2f s; peak memory "
                "%ld MB\n",
                first, w->layout().pageCount(), all / 1000.0, peakKb() / 1024);
    if (argc > 2) {
        w->goToPage(0);
        QElapsedTimer hold;
        hold.start();
        while (hold.elapsed() < QString::fromLocal8Bit(argv[2]).toInt())
            app.processEvents(QEventLoop::AllEvents, 50);
    }
    delete w;
    return 0;
}
