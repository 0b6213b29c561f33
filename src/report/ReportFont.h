#pragma once
// The font of a printed text: family, size in points, weight. "Arial" is printed with the
// metric-compatible Liberation Sans when the system has no Arial (report::UseReportFonts).

#include <QString>

struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double points = 8;
    bool bold = false;
};
