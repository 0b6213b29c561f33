// The letters of a draw: Fusion.txt and the merged document (or its PDF).
#include "cli/Commands.h"
#include "docx/DocxMergeEngine.h"
#include "documents/DocumentPrint.h"
#include "store/Store.h"
#include "util/DateUtils.h"

#include <QDir>
#include <QFileInfo>

// The options are parsed into a ModelRequest and their combinations are checked. The store is then
// opened and documents::PrintModel does the work; it returns the written path, or empty on
// failure, and fills merged.
int cli::CmdDocuments(CliContext &ctx)
{
    ModelRequest request;
    // Model 0 stands for "no --model given" and is rejected further down, since --model accepts
    // only 1 to 3.
    request.model = 0;
    bool hasTemplate = false;
    for (int i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args.at(i);
        // value takes the next argument and advances i past it, so the loop does not read that
        // value as an option. It returns false when there is no next argument.
        const auto value = [&](QString &out) {
            if (i + 1 >= ctx.args.size())
                return false;
            out = ctx.args.at(++i);
            return true;
        };
        // number needs a value that converts and lies in range. For example, "--model 4" converts
        // to 4 with ok true, but 4 > 3 makes it false.
        const auto number = [&](int &out, int low, int high) {
            QString v;
            bool ok = false;
            if (value(v))
                out = v.toInt(&ok);
            return ok && out >= low && out <= high;
        };
        // Any substitution date sets onlySubstitutions, even one that fails to parse. The date's
        // validity alone decides whether ok stays true.
        const auto date = [&](QDate &out) {
            QString v;
            if (!value(v))
                return false;
            out = util::DateFromText(v);
            request.filter.onlySubstitutions = true;
            return out.isValid();
        };
        QString text;
        bool ok = true;
        // --sec1, --sec2, --template and --out set ok from value() inside the condition. When
        // their value is missing, the condition fails and the chain falls through to the last
        // branch.
        if (a == QLatin1String("--model"))
            ok = number(request.model, 1, 3);
        else if (a == QLatin1String("--draw"))
            ok = number(request.filter.numsorteo, 1, 999);
        else if (a == QLatin1String("--dt1"))
            ok = number(request.filter.dt1, 0, 99);
        else if (a == QLatin1String("--dt2"))
            ok = number(request.filter.dt2, 0, 99);
        else if (a == QLatin1String("--pv"))
            ok = number(request.filter.pv, 0, 2);
        else if (a == QLatin1String("--sec1") && (ok = value(text)))
            request.filter.sec1 = text.toUpper();
        else if (a == QLatin1String("--sec2") && (ok = value(text)))
            request.filter.sec2 = text.toUpper();
        else if (a == QLatin1String("--subst-from"))
            ok = date(request.filter.substFrom);
        else if (a == QLatin1String("--subst-to"))
            ok = date(request.filter.substTo);
        else if (a == QLatin1String("--template") && (ok = value(text))) {
            request.templateField = text;
            hasTemplate = true;
        } else if (a == QLatin1String("--out") && (ok = value(text)))
            request.documentPath = QFileInfo(text).absoluteFilePath();
        else if (a == QLatin1String("--fusion-only"))
            request.fusionOnly = true;
        else if (!a.startsWith(QLatin1String("--sec")) && !a.startsWith(QLatin1String("--template")) &&
                 !a.startsWith(QLatin1String("--out")))
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA documents: ") + a);
        // The last branch skips the --sec, --template and --out prefixes, so a missing value for
        // those options reaches this check. It then reports "VALOR NO VÁLIDO" rather than
        // "ARGUMENTO DESCONOCIDO".
        if (!ok)
            return ctx.usage(QStringLiteral("VALOR NO VÁLIDO PARA ") + a);
    }
    if (request.model == 0)
        return ctx.usage(QStringLiteral("documents NECESITA --model 1, 2 o 3"));
    // --template and model 3 must come together. With "--model 3" and no template, false != true
    // gives the usage error, and so does a template with model 1.
    if (hasTemplate != (request.model == 3))
        return ctx.usage(QStringLiteral("--template SOLO Y SIEMPRE CON --model 3"));
    // --out is optional, and its extension is compared without case, so "CARTAS.PDF" is accepted.
    if (!request.documentPath.isEmpty() &&
        !request.documentPath.endsWith(QLatin1String(".docx"), Qt::CaseInsensitive) &&
        !request.documentPath.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return ctx.usage(QStringLiteral("--out DEBE TERMINAR EN .docx O .pdf"));
    // When only a start date, or no valid end date, was given for substitutions, the range ends
    // today.
    if (request.filter.onlySubstitutions && !request.filter.substTo.isValid())
        request.filter.substTo = QDate::currentDate();

    auto store = ctx.openStore();
    if (!store)
        return 1;
    DocxMergeEngine engine;
    MergeResult merged;
    // merged receives the letter and page counts, which are printed only when a full document was
    // made.
    const QString written = documents::PrintModel(*store, ctx.ui, engine, request, &merged);
    if (written.isEmpty())
        return 1;
    // With --fusion-only, the path PrintModel returned is the merge file, and no counts are
    // printed.
    if (request.fusionOnly) {
        ctx.out << "Fichero de fusión: " << QDir::toNativeSeparators(written) << "\n";
    } else {
        ctx.out << "Documento: " << QDir::toNativeSeparators(written) << "\n"
                << "Cartas: " << merged.letters << "\n"
                << "Páginas: " << merged.pages << "\n";
    }
    return 0;
}
