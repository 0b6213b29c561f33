#include "draw/DrawSettings.h"

#include "draw/DrawTables.h"
#include "stations/GeneralData.h"
#include "store/Database.h"
#include "util/DateUtils.h"
#include "util/TextUtils.h"

#include <QRegularExpression>
#include <QVariantMap>

namespace {

// The field as a whole number within [low, high] (null reads 0); a value outside marks the
// settings out of range and reads 0, so no sum or difference of them can overflow.
int wholeNumber(const QVariantMap &m, const char *field, int low, int high, bool &outOfRange)
{
    const QVariant v = m.value(QLatin1String(field));
    if (!v.isValid() || v.isNull())
        return 0;
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    if (!ok || n < low || n > high) {
        outOfRange = true;
        return 0;
    }
    return int(n);
}

// "hh:mm" with an hour below 24 and minutes below 60; empty is allowed.
bool timeInRange(const QString &time)
{
    if (time.isEmpty())
        return true;
    static const QRegularExpression kTime(QStringLiteral("^([0-9]{2}):([0-9]{2})$"));
    const QRegularExpressionMatch m = kTime.match(time);
    return m.hasMatch() && m.captured(1).toInt() < 24 && m.captured(2).toInt() < 60;
}

QString text(const QVariantMap &m, const char *field)
{
    return m.value(QLatin1String(field)).toString();
}

} // namespace

DrawSettings draw::ReadDrawSettings(Database &db)
{
    const QVariantMap m = stations::ReadGeneralData(db);
    DrawSettings s;
    s.electionDate = m.value(QStringLiteral("FECHAELECTORAL")).toDate();
    s.electionDateText = util::DateText(s.electionDate);
    s.drawDateText = util::DateText(m.value(QStringLiteral("FECHASORTEO")).toDate()).left(10);
    s.drawTime = text(m, "HORASORTEO");
    s.junta = text(m, "JUNTADE");
    s.electionType = text(m, "TIPOELECCIONES");
    // The ranges of the general-data page: education codes 1 to 4 (0 unset), ages of two
    // digits, 0 to 2 reserve draws.
    bool out = false;
    s.p1 = wholeNumber(m, "P_TITULO_1", 0, 4, out);
    s.p2 = wholeNumber(m, "P_TITULO_2", 0, 4, out);
    s.v1 = wholeNumber(m, "V_TITULO_1", 0, 4, out);
    s.v2 = wholeNumber(m, "V_TITULO_2", 0, 4, out);
    s.edad1 = wholeNumber(m, "EDAD1", 0, 99, out);
    s.edad2 = wholeNumber(m, "EDAD2", 0, 99, out);
    s.reserveDraws = wholeNumber(m, "NUMSORTEOSRESERVA", 0, 2, out);
    s.outOfRange = out || !timeInRange(s.drawTime);
    s.sortearCere = text(m, "SORTEARCERE");
    return s;
}

int DrawStation::places(char role) const
{
    return role == 'P' ? presi * (presiS + 1) : vocal * (vocalS + 1);
}

std::vector<DrawStation> draw::ReadDrawStations(Database &db)
{
    std::vector<DrawStation> out;
    Statement st = db.prepare(QStringLiteral(
        "SELECT DT,SEC,MESA,PRESI,PRESI_S,VOCAL,VOCAL_S FROM mesas ORDER BY dt,sec,mesa"));
    while (st.step()) {
        DrawStation s;
        s.dt = st.text(0);
        s.sec = st.text(1);
        s.mesa = st.text(2);
        s.nullKey = st.isNull(0) || st.isNull(1) || st.isNull(2);
        s.presi = int(st.integer(3));
        s.presiS = int(st.integer(4));
        s.vocal = int(st.integer(5));
        s.vocalS = int(st.integer(6));
        out.push_back(s);
    }
    return out;
}

bool draw::GeneralDataComplete(const DrawSettings &s, size_t stationCount)
{
    return !s.outOfRange && stationCount > 0 && !util::IsBlank(s.electionDateText) &&
           !util::IsBlank(s.junta) &&
           !util::IsBlank(s.electionType) && !(s.p1 == 0 && s.p2 == 0) &&
           !(s.v1 == 0 && s.v2 == 0);
}

QString draw::GeneralDataMissingText()
{
    return QStringLiteral("NO HA CUMPLIMENTADO ALGUNO/S DE LOS SIGUIENTES DATOS:\n\n"
                          "- Fecha de las elecciones\n"
                          "- Fecha y hora del sorteo\n"
                          "- Junta Electoral de ...\n"
                          "- Tipo de elecciones\n"
                          "- Titulación de presidentes y vocales\n"
                          "- Mesas Electorales");
}

bool draw::DrawRequirementsComplete(const DrawSettings &s, size_t stationCount)
{
    return !s.outOfRange && stationCount > 0 && s.p2 != 0 && s.v2 != 0 &&
           s.electionDate.isValid();
}

QDate draw::SameDayInYear(const QDate &d, int year)
{
    QDate out(year, d.month(), d.day());
    if (!out.isValid() && d.month() == 2 && d.day() == 29)
        out = QDate(year, 2, 28);
    return out;
}

BirthWindow draw::BirthDateWindow(const QDate &election, int edad1, int edad2)
{
    BirthWindow w;
    w.upper = SameDayInYear(election, election.year() - edad1);
    const QDate lower = SameDayInYear(election, election.year() - edad2);
    w.lower = lower.isValid() ? lower.addDays(1) : lower;
    return w;
}

QString draw::IncidentText(int numsorteo, const DrawStation &st, char role, bool none, int places)
{
    return QStringLiteral("SORTEO Nº ") + QString::number(numsorteo) + QStringLiteral(" - ") +
           DrawKindText(numsorteo, true) + QStringLiteral(" DISTRITO ") + st.dt +
           QStringLiteral(" SECCION ") + st.sec + QStringLiteral(" MESA ") + st.mesa +
           QStringLiteral(":\n") +
           (none ? QStringLiteral("No existen habitantes censados que cumplan los requisitos "
                                  "para las")
                 : QStringLiteral("No existen suficientes habitantes censados que cumplan "
                                  "los requisitos para las")) +
           QLatin1Char('\n') + QString::number(places) + QStringLiteral(" plazas de ") +
           (role == 'P' ? QStringLiteral("PRESIDENTE/A") : QStringLiteral("VOCAL"));
}
