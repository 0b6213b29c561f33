// Electoral list commands: load-list, list.
#include "cli/Commands.h"

#include "lists/ListLoader.h"
#include "lists/ListSearch.h"
#include "lists/ListView.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "util/DateUtils.h"
#include "views/BigTableModel.h"

namespace {

// The fields the list prints after the stored ones.
const QStringList kComputed = {"CALC_SEXO",      "CALC_TIPOIDENTIFICADOR", "CALC_ESTUDIOS",
                               "CALC_PROVINCIA", "LOOKUP_CODNUM",          "LOOKUP_NACION"};

// The word is compared in lower case. When the word is unknown, it returns false and leaves kind
// untouched, so the caller's current kind stays.
bool matchKind(const QString &word, MatchKind &kind)
{
    const QString w = word.toLower();
    if (w == QLatin1String("iniciales"))
        kind = MatchKind::Initials;
    else if (w == QLatin1String("contenido"))
        kind = MatchKind::Contains;
    else if (w == QLatin1String("exacto"))
        kind = MatchKind::Exact;
    else
        return false;
    return true;
}

} // namespace

// The only accepted argument is one positional file name. Any argument beginning with -- and any
// second positional argument are refused as unknown.
int cli::CmdLoadList(CliContext &ctx)
{
    QString file;
    for (const QString &a : ctx.args) {
        if (!a.startsWith(QLatin1String("--")) && file.isEmpty())
            file = a;
        else
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA load-list: ") + a);
    }
    if (file.isEmpty())
        return ctx.usage(QStringLiteral("FALTA EL FICHERO: load-list FICHERO [--yes]"));
    auto store = ctx.openStore();
    if (!store)
        return 1;
    CliProgress progress(ctx.err);
    ListLoader loader(*store, ctx.ui, progress);
    const ListLoadResult r = loader.run(file);
    // A run that never started, a bad record length and a failure all give exit 1 with no count
    // printed. Only a clean load prints the number of rows.
    if (!r.started)
        return 1;
    if (r.badLength || r.failed)
        return 1;
    ctx.out << "Electores cargados: " << r.rows << "\n";
    return 0;
}

int cli::CmdList(CliContext &ctx)
{
    bool csv = false;
    QString order;
    bool searched = false;
    ListSearchInput in;
    MatchKind kind = MatchKind::Exact;
    bool kindGiven = false;
    const QStringList &args = ctx.args;
    // This advances i and returns the next argument, or an empty string when none is left. A
    // trailing --order therefore fails the SortOrder check, and a trailing --match fails
    // matchKind.
    auto value = [&](int &i) { return i + 1 < args.size() ? args.at(++i) : QString(); };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QLatin1String("--csv")) {
            csv = true;
        } else if (a == QLatin1String("--order")) {
            order = value(i);
            // An empty result from SortOrder is treated as an unknown field, so a bad --order is
            // refused before the store is opened.
            if (lists::SortOrder(order).isEmpty())
                return ctx.usage(QStringLiteral("CAMPO DE ORDEN DESCONOCIDO: ") + order);
        } else if (a == QLatin1String("--match")) {
            if (!matchKind(value(i), kind))
                return ctx.usage(
                    QStringLiteral("--match ADMITE iniciales, contenido O exacto"));
            kindGiven = true;
        } else if (a == QLatin1String("--search") && i + 2 < args.size()) {
            searched = true;
            const QString what = args.at(++i).toLower();
            if (what == QLatin1String("nombres")) {
                in.tab = CensusSearchTab::Names;
                in.apellido1 = value(i);
                in.apellido2 = value(i);
                in.nombre = value(i);
            } else if (what == QLatin1String("documento")) {
                in.tab = CensusSearchTab::Document;
                in.document = value(i);
            } else if (what == QLatin1String("fecha")) {
                in.tab = CensusSearchTab::BirthDate;
                in.from = util::DateFromText(value(i));
                in.to = util::DateFromText(value(i));
                // Both dates must parse as dd/mm/aaaa. Their order is not checked here; a from
                // date after the to date only matters after the search runs.
                if (!in.from.isValid() || !in.to.isValid())
                    return ctx.usage(QStringLiteral("FECHAS NO VÁLIDAS (dd/mm/aaaa)"));
            } else if (what == QLatin1String("nie")) {
                in.tab = CensusSearchTab::Nie;
                in.nie = value(i);
            } else if (what == QLatin1String("nia")) {
                in.tab = CensusSearchTab::Nia;
                in.nia = value(i);
            } else {
                return ctx.usage(QStringLiteral("BÚSQUEDA DESCONOCIDA: ") + what +
                                 QStringLiteral(" (nombres, documento, fecha, nie, nia)"));
            }
        } else {
            return ctx.usage(QStringLiteral("ARGUMENTO DESCONOCIDO PARA list: ") + a);
        }
    }
    // CSV is the only output this command writes, so --csv is mandatory.
    if (!csv)
        return ctx.usage(QStringLiteral("list NECESITA --csv"));
    // The window preselects "Iniciales" for names and "Exacto" for the others.
    in.nameKind = kindGiven ? kind : MatchKind::Initials;
    // Without --match, the document, NIE and NIA searches keep the Exact default while names use
    // Initials. A given --match applies to all four.
    in.documentKind = in.nieKind = in.niaKind = kind;
    auto store = ctx.openStore();
    if (!store)
        return 1;
    auto model = lists::MakeListModel(store->db());
    // The model starts from the initial statement. The search and then the sort change it
    // afterwards, in that order.
    model->setStatement(lists::InitialStatement());
    // A failed search stops the command only when it is a birth-date search whose from date is
    // after its to date. Any other failed search still prints the model as it stands.
    if (searched && !lists::RunListSearch(*model, in, ctx.ui) && in.tab == CensusSearchTab::BirthDate &&
        in.from > in.to)
        return 1;
    if (!order.isEmpty()) {
        // The sort copies the current statement, which may already hold the search condition, adds
        // the order and sets the statement back.
        ViewStatement s = model->statement();
        lists::SortBy(s, order);
        model->setStatement(s);
    }
    // The header lists the stored columns of cinta1 followed by the computed fields. Each row is
    // printed in the same order, and every value goes through displayText and CsvCell.
    QStringList fields = store::Table(QStringLiteral("cinta1")).fieldNames();
    fields << kComputed;
    ctx.out << fields.join(QLatin1Char(',')) << "\n";
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (const QString &f : fields)
            cells << CsvCell(BigTableModel::displayText(model->fieldValue(r, f)));
        ctx.out << cells.join(QLatin1Char(',')) << "\n";
    }
    return 0;
}
