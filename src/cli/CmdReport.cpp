// The report of the composition of the stations written as PDF.
#include "cli/Commands.h"

#include "documents/DocumentPrint.h"
#include "documents/DocumentsTexts.h"
#include "documents/MemberSelection.h"
#include "report/CompositionReport.h"
#include "report/ReportLayout.h"
#include "report/ReportPdf.h"
#include "report/StatementSource.h"
#include "stations/GeneralData.h"
#include "store/AuditLog.h"
#include "store/Store.h"

#include <QDir>
#include <QFileInfo>

int cli::CmdReport(CliContext &ctx)
{
    MemberFilter filter; // the main draw unless --draw says otherwise
    filter.applyRole = false;
    QString pdf;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args.at(i);
        const bool hasValue = i + 1 < ctx.args.size();
        // This consumes the next argument and stores its integer value even when that value is out
        // of range. It returns whether the text parsed and lies within low to high; for example,
        // "--dt1 120" sets dt1 to 120 but is refused.
        auto number = [&](int &into, int low, int high) {
            bool ok = false;
            into = ctx.args.at(++i).toInt(&ok);
            return ok && into >= low && into <= high;
        };
        if (a == QLatin1String("--draw") && hasValue) {
            if (!number(filter.numsorteo, 1, 999999))
                return ctx.usage(QStringLiteral("NÚMERO DE SORTEO NO VÁLIDO: ") + ctx.args.at(i));
        } else if ((a == QLatin1String("--dt1") || a == QLatin1String("--dt2")) && hasValue) {
            if (!number(a == QLatin1String("--dt1") ? filter.dt1 : filter.dt2, 0, 99))
                return ctx.usage(QStringLiteral("DISTRITO NO VÁLIDO: ") + ctx.args.at(i));
        } else if ((a == QLatin1String("--sec1") || a == QLatin1String("--sec2")) && hasValue) {
            // Sections are upper-cased and may have at most four characters. An empty value is
            // accepted and stored.
            const QString s = ctx.args.at(++i).toUpper();
            if (s.size() > 4)
                return ctx.usage(QStringLiteral("SECCIÓN NO VÁLIDA: ") + ctx.args.at(i));
            (a == QLatin1String("--sec1") ? filter.sec1 : filter.sec2) = s;
        } else if (a == QLatin1String("--pdf") && hasValue) {
            pdf = ctx.args.at(++i);
        } else {
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA report: ") + a);
        }
    }
    if (pdf.isEmpty())
        return ctx.usage(QStringLiteral("report NECESITA --pdf FICHERO"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    Database &db = store->db();
    // Members are selected in report order and fed to the layout through a StatementSource,
    // together with the composition report built from the general data for the chosen draw.
    StatementSource source(documents::SelectMembers(db, filter, MemberOrder::Report));
    ReportLayout layout(report::CompositionReport(stations::ReadGeneralData(db), filter.numsorteo),
                        source);
    // The row check is made after advance(1). When that leaves no rows, a warning is shown and no
    // PDF is written.
    layout.advance(1);
    if (layout.rows().size() == 0) {
        ctx.ui.warn(documents::text::EmptySelectionTitle(), documents::text::EmptySelection());
        return 1;
    }
    QString error;
    // When the writer fails, it fills error, which is shown under the title "Informe" with exit 1
    // and no audit record.
    if (!report::WritePdf(layout, pdf, &error)) {
        ctx.ui.error(QStringLiteral("Informe"), error);
        return 1;
    }
    // The audit entry is written only once the PDF exists. It records the filter, the number of
    // rows and the absolute native path of the file.
    store::AuditRecord(db, ctx.ui, store::audit::ReportPrinted(),
                       documents::AuditReportLines(
                           filter, layout.rows().size(),
                           store::audit::Field(
                               QStringLiteral("documento"),
                               QDir::toNativeSeparators(QFileInfo(pdf).absoluteFilePath()))),
                       store::audit::Done());
    ctx.out << "Páginas: " << layout.pageCount() << "\n"
            << "Fichero: " << QDir::toNativeSeparators(pdf) << "\n";
    return 0;
}
