#include "shell/Assistant.h"

#include "draw/DrawTables.h"
#include "shell/ShellTexts.h"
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
    s.counter = QStringLiteral("Página %1/7").arg(page);
    s.counterVisible = page != 0;
    s.previous = page >= 1;
    s.next = page < kLastDrawPage;
    s.finish = page == kLastDrawPage;
    return s;
}

namespace {

bool blankText(const QVariant &v)
{
    return util::IsBlank(v.toString());
}

bool blankDate(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.canConvert<QDate>() && !v.toDate().isValid());
}

bool pairSet(const QVariantMap &r, const char *a, const char *b)
{
    return r.value(QLatin1String(a)).toLongLong() != 0 ||
           r.value(QLatin1String(b)).toLongLong() != 0;
}

} // namespace

bool GeneralDataComplete(const QVariantMap &r)
{
    return !blankDate(r.value(QStringLiteral("FECHAELECTORAL"))) &&
           !blankDate(r.value(QStringLiteral("FECHASORTEO"))) &&
           r.value(QStringLiteral("HORASORTEO")).toString().left(2) != QLatin1String("00") &&
           !blankText(r.value(QStringLiteral("JUNTADE"))) &&
           !blankText(r.value(QStringLiteral("TIPOELECCIONES"))) &&
           pairSet(r, "P_TITULO_1", "P_TITULO_2") && pairSet(r, "V_TITULO_1", "V_TITULO_2");
}

bool CheckGeneralData(const QVariantMap &record, Interaction &ui)
{
    if (GeneralDataComplete(record))
        return true;
    ui.warn(shell::text::GeneralDataTitle(), shell::text::GeneralDataIncomplete());
    return false;
}

bool CheckCensusLoaded(Database &db, Interaction &ui)
{
    if (db.scalar(QStringLiteral("SELECT COUNT(*) FROM cinta")).toLongLong() > 0)
        return true;
    ui.warn(shell::text::CensusTitle(), shell::text::CensusEmpty());
    return false;
}

bool CheckDrawMade(bool newDrawChosen, int currentDraw, Interaction &ui)
{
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
