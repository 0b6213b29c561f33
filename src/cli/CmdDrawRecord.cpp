// The record of a draw ("Acta del sorteo") written as PDF.
#include "cli/Commands.h"

#include "report/DrawRecordReport.h"
#include "store/Store.h"

#include <QDir>

// Reads --draw N (a whole number of at least 1) and --pdf FILE in any order, then opens the store
// and hands both to the draw-record writer. A result of zero pages counts as failure and gives
// exit 1. Otherwise it prints the page count and the native path and exits 0.
int cli::CmdDrawRecord(CliContext &ctx)
{
    int number = 0;
    QString pdf;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args.at(i);
        // A flag given as the last argument has no value, so it falls through to the
        // unknown-argument branch instead of reading past the end.
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == QLatin1String("--draw") && hasValue) {
            bool ok = false;
            number = ctx.args.at(++i).toInt(&ok);
            if (!ok || number < 1)
                return ctx.usage(QStringLiteral("NÚMERO DE SORTEO NO VÁLIDO: ") + ctx.args.at(i));
        } else if (a == QLatin1String("--pdf") && hasValue) {
            pdf = ctx.args.at(++i);
        } else {
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA draw-record: ") + a);
        }
    }
    // Zero can only remain when --draw was never given, because a given value below 1 is refused
    // above.
    if (number == 0 || pdf.isEmpty())
        return ctx.usage(QStringLiteral("draw-record NECESITA --draw N --pdf FICHERO"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    const int pages = report::WriteDrawRecordPdf(store->db(), ctx.ui, number, pdf);
    if (pages == 0)
        return 1;
    ctx.out << "Páginas: " << pages << "\n"
            << "Fichero: " << QDir::toNativeSeparators(pdf) << "\n";
    return 0;
}
