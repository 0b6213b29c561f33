/*
 * Builds the assistant's page names, headings and counter, works out which navigation buttons a
 * draw-mode page enables, and runs the checks that can hold the assistant on pages 1, 2 and 4,
 * each warning through Interaction and returning false.
 */
#include "shell/Assistant.h"

#include "census/CensusTexts.h"
#include "draw/DrawTables.h"
#include "shell/ShellTexts.h"
#include "stations/GeneralData.h"
#include "stations/StationsTexts.h"
#include "store/Database.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"

#include <QDate>

namespace shell {

QString PageName(int index)
{
    return QStringLiteral("Pg") + QString::number(index);
}

QString PageHeading(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("Datos generales del sorteo");
    case 2:
        return QStringLiteral("Consulta de listas y carga ficheros sorteo");
    case 3:
        return QStringLiteral("Mesas electorales");
    case 4:
        return QStringLiteral("Sorteos");
    case 5:
        return QStringLiteral("Resultados del sorteo nº");
    case 6:
        return QStringLiteral("Incidencias detectadas en los sorteos");
    case 7:
        return QStringLiteral("Emisión de impresos del sorteo nº");
    default:
        // Pages 0 and 8, and any index outside 1 to 7, have no fixed heading.
        return QString();
    }
}

QString ResultsHeading(int drawNumber)
{
    return PageHeading(5) + QLatin1Char(' ') + QString::number(drawNumber) +
           QStringLiteral(" - ") + draw::DrawKindText(drawNumber);
}

QString DocumentsHeading(int drawNumber)
{
    return PageHeading(7) + QLatin1Char(' ') + QString::number(drawNumber) +
           QStringLiteral(" - ") + draw::DrawKindText(drawNumber);
}

QString MembersLabel(qint64 members)
{
    return QStringLiteral("Miembros: ") + QString::number(members);
}

NavigationState NavigationFor(int page)
{
    NavigationState s;
    // For page 3: counter "Página 3/7" shown, previous and next on, finish off; page 0 hides the
    // counter and disables previous, page 7 turns next off and finish on.
    s.counter = QStringLiteral("Página %1/7").arg(page);
    s.counterVisible = page != 0;
    s.previous = page >= 1;
    s.next = page < kLastDrawPage;
    s.finish = page == kLastDrawPage;
    return s;
}

bool CheckGeneralData(const QVariantMap &record, Interaction &ui)
{
    const GeneralData g = GeneralData::FromRecord(record);
    if (!g.completeForPage()) {
        ui.warn(stations::text::GeneralDataTitle(), stations::text::GeneralDataIncomplete());
        return false;
    }
    if (!g.agesValid()) {
        ui.warn(stations::text::GeneralDataTitle(), stations::text::AgesMissing());
        return false;
    }
    return true;
}

bool CheckCensusLoaded(Database &db, Interaction &ui)
{
    // Any row in cinta is enough to pass.
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM cinta")).toLongLong() > 0)
        return true;
    ui.warn(census::text::LoadTitle(), census::text::CensusEmpty());
    return false;
}

bool CheckDrawMade(bool newDrawChosen, int currentDraw, Interaction &ui)
{
    // Passes when an existing draw is chosen, or when a new one was already made (currentDraw
    // non-zero).
    if (!newDrawChosen || currentDraw != 0)
        return true;
    ui.warn(shell::text::DrawTitle(), shell::text::DrawNotMade());
    return false;
}

bool AskExit(Interaction &ui)
{
    return ui.ask(shell::text::ExitTitle(), shell::text::ExitQuestion());
}

} // namespace shell
