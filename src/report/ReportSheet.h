#pragma once
// The pieces shared by the program's record sheets (the acta of a draw, the commitment before
// the seed): an A4 portrait page with a label column and a value column, their fonts, and a
// source of text lines for the sheet's list.

#include "report/ReportBand.h"
#include "report/ReportFont.h"
#include "report/ReportSource.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace report::sheet {

constexpr double kPageWidthMm = 210;
constexpr double kLeftMm = 18;
constexpr double kWidthMm = 174;
constexpr double kLabelMm = 62;
constexpr double kLineMm = 5.2;

inline ReportFont Font(double points, bool bold = false)
{
    return ReportFont{QStringLiteral("Arial"), points, bold};
}

// 64 hexadecimal digits at 7.5 points take about 102 mm: they fit the value column.
inline ReportFont Mono(double points)
{
    return ReportFont{QStringLiteral("Liberation Mono"), points, false};
}

// Label and value lines, one under the other, from `top`; returns the height used. A line
// without a label continues the value above it, in the plain font.
inline double Lines(ReportBand &b, double top, const QList<QPair<QString, QString>> &rows,
                    const ReportFont &valueFont = Font(9.5))
{
    double y = top;
    for (const auto &row : rows) {
        b.add({kLeftMm, y, kLabelMm, kLineMm}, row.first, Font(9.5, true));
        b.add({kLeftMm + kLabelMm, y, kWidthMm - kLabelMm, kLineMm}, row.second,
              row.first.isEmpty() ? Font(9.5) : valueFont);
        y += kLineMm;
    }
    return y - top;
}

inline QString OrNone(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("(no consta)") : text;
}

// Text lines, one per row in the field `field`.
class LinesSource : public ReportSource
{
public:
    LinesSource(QString field, QStringList lines)
        : m_field(std::move(field)), m_lines(std::move(lines))
    {
    }
    QStringList fields() const override { return {m_field}; }
    bool next(QStringList &values) override
    {
        if (m_next >= m_lines.size())
            return false;
        values = QStringList{m_lines.at(m_next++)};
        return true;
    }

private:
    QString m_field;
    QStringList m_lines;
    int m_next = 0;
};

} // namespace report::sheet
