/*
 * Builds the database statement for the selected tab of the census search window and applies it to
 * the census view. CensusSearchStatement starts from a `cinta` statement and adds conditions with
 * named bind values according to the tab. If the tab adds none, it falls back to kNoRows so that
 * the view comes back empty instead of showing everyone. RunCensusSearch rejects a reversed date
 * range before any query runs. It then hands the statement to the BigTableModel and warns through
 * Interaction when no row matches.
 */
#include "census/CensusSearch.h"

#include "census/CensusTexts.h"
#include "util/Interaction.h"
#include "util/Messages.h"
#include "util/TextUtils.h"
#include "util/UtilTexts.h"
#include "views/BigTableModel.h"

namespace {

// The condition of a tab that gives none: a view with no rows.
const QString kNoRows = QStringLiteral("nia = '--xyz'");

} // namespace

ViewStatement census::CensusSearchStatement(const CensusSearchInput &in)
{
    ViewStatement s{QStringLiteral("cinta")};
    switch (in.tab) {
    case CensusSearchTab::Names: {
        // Each non-blank field adds its own LIKE condition, bound under the column's own name, so
        // filled fields combine. The value is trimmed and upper-cased with util::UpperEs before
        // MatchPattern shapes it for nameKind; a blank field adds nothing.
        const QList<QPair<QString, QString>> inputs = {{QStringLiteral("apellido1"), in.apellido1},
                                                       {QStringLiteral("apellido2"), in.apellido2},
                                                       {QStringLiteral("nombre"), in.nombre}};
        for (const auto &[field, value] : inputs) {
            if (!util::IsBlank(value))
                s.where(field + QStringLiteral(" like :") + field,
                        {{field, views::MatchPattern(util::TrimBoth(util::UpperEs(value)),
                                                     in.nameKind)}});
        }
        break;
    }
    case CensusSearchTab::Document:
        // A blank number finds the voters without a document (stored empty or null).
        if (util::IsBlank(in.document)) {
            s.where(QStringLiteral("identificador is null or TRIM(identificador) = ''"));
        } else if (in.documentKind == MatchKind::Contains) {
            // UPPER changes nothing LIKE does not already take alike.
            views::AddContainsCondition(s, QStringLiteral("identificador"),
                                        util::TrimBoth(in.document));
        } else {
            // TRIM(UPPER(identificador)) = the number in capitals.
            s.where(
                QStringLiteral("trim_equal(identificador, :identificador, 1)"),
                {{QStringLiteral("identificador"), util::TrimBoth(util::UpperEs(in.document))}});
        }
        break;
    case CensusSearchTab::BirthDate:
        // Equal dates give one equality test. Different dates give an inclusive range, so from
        // 01/01/1980 to 31/12/1980 finds voters born on either end day too.
        if (in.from != in.to)
            s.where(QStringLiteral("fenaci>=:fenaci1 and fenaci<=:fenaci2"),
                    {{QStringLiteral("fenaci1"), in.from}, {QStringLiteral("fenaci2"), in.to}});
        else
            s.where(QStringLiteral("fenaci=:fenaci1"), {{QStringLiteral("fenaci1"), in.from}});
        break;
    case CensusSearchTab::Nie:
        views::AddTrimmedCondition(s, QStringLiteral("nie"), in.nie, in.nieKind);
        break;
    case CensusSearchTab::Nia:
        views::AddTrimmedCondition(s, QStringLiteral("nia"), in.nia, in.niaKind);
        break;
    case CensusSearchTab::Exclusions:
        s.where(QStringLiteral("excluirsorteo=:excluirsorteo"),
                {{QStringLiteral("excluirsorteo"), QStringLiteral("S")}});
        break;
    }
    // Reached, for example, from the Names tab with all three fields blank.
    if (s.conditions.isEmpty())
        s.where(kNoRows);
    return s;
}

bool census::RunCensusSearch(BigTableModel &census, const CensusSearchInput &input,
                             Interaction &ui)
{
    // A reversed range shows validation message 0100 and returns false before the view's statement
    // is touched.
    if (input.tab == CensusSearchTab::BirthDate && input.from > input.to) {
        util::ValidationMessage(ui, QString(), QStringLiteral("0100"));
        return false;
    }
    const ViewStatement s = CensusSearchStatement(input);
    try {
        census.setStatement(s);
    } catch (...) {
        if (census.rowCount() == 0)
            ui.warn(util::text::Attention(), census::text::NobodyFound());
        throw;
    }
    // False keeps the search window open for another try.
    if (census.rowCount() == 0) {
        ui.warn(util::text::Attention(), census::text::NobodyFound());
        return false;
    }
    return true;
}
