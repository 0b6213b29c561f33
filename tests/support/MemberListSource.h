/*
 * Hands the member report to code that reads a ReportSource: fields() names the columns and each
 * call to next() copies out the row at index `read` and moves on, until the list runs out. Tests
 * fill `rows` directly or through station(), which makes up names, identifiers and addresses from
 * each row's 1-based position in the whole list, so rows stay distinct across stations. `read` is
 * never reset, so reading the same rows again needs it set back to zero.
 */
#pragma once
// Members of polling stations given in memory as report rows, in the order of the report of
// the composition of the stations; counts the rows read.

#include "report/ReportSource.h"

#include <QList>
#include <QStringList>

// Column order of every row; station() builds its rows positionally in this same order.
inline const QStringList kMemberFields = {"DISTRITO",
                                          "SECCION",
                                          "MESA",
                                          "PV",
                                          "AB",
                                          "ORPV",
                                          "ORTS",
                                          "TS",
                                          "APELLIDO1",
                                          "APELLIDO2",
                                          "NOMBRE",
                                          "IDENTIFICADOR",
                                          "ORDENENLISTAS",
                                          "DOMICILIOELECTOR1",
                                          "DOMICILIOELECTOR2"};

class MemberListSource : public ReportSource
{
public:
    QList<QStringList> rows;
    // Both the count of rows handed out and the index of the next one.
    int read = 0;
    QStringList fields() const override { return kMemberFields; }
    bool next(QStringList &values) override
    {
        // An empty `rows` gives false on the first call; once false, it stays false until rows are
        // added or `read` is lowered.
        if (read >= rows.size())
            return false;
        values = rows.at(read++);
        return true;
    }

    // Members of one station in the report's order: the titular president and `ps`
    // substitutes, then `vocales` titular vocales each with `vs` substitutes.
    void station(const QString &dt, const QString &sec, const QString &mesa, int ps = 2,
                 int vocales = 2, int vs = 2)
    {
        // n is the row's 1-based position in the whole list, not within the station. For the first
        // row of an empty source n = 1: "APE1", "SEG1", "NOM1", identifier "00000001X", order
        // "0001", "CALLE 1" and, n being odd, "PISO 1"; even rows get an empty second address.
        auto add = [&](const char *pv, const char *ab, int orpv, int orts, const char *ts) {
            const int n = int(rows.size()) + 1;
            rows << QStringList{dt,
                                sec,
                                mesa,
                                pv,
                                ab,
                                QString::number(orpv),
                                QString::number(orts),
                                ts,
                                QStringLiteral("APE%1").arg(n),
                                QStringLiteral("SEG%1").arg(n),
                                QStringLiteral("NOM%1").arg(n),
                                QStringLiteral("%1X").arg(n, 8, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')),
                                QStringLiteral("CALLE %1").arg(n),
                                n % 2 ? QStringLiteral("PISO %1").arg(n) : QString()};
        };
        // Titulars (AB "A", TS "T") come first and substitutes (AB "B", TS "S") after; ORPV holds
        // the vocal's number (1 for the president) and ORTS the substitute's. With the defaults:
        // president, vocal 1, vocal 2, president's 2 substitutes, then 2 substitutes each for
        // vocals 1 and 2, 9 rows in all.
        add("P", "A", 1, 1, "T");
        for (int v = 1; v <= vocales; ++v)
            add("V", "A", v, 1, "T");
        for (int s = 1; s <= ps; ++s)
            add("P", "B", 1, s, "S");
        for (int v = 1; v <= vocales; ++v)
            for (int s = 1; s <= vs; ++s)
                add("V", "B", v, s, "S");
    }
};
