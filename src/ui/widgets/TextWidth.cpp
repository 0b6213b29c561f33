#include "ui/widgets/TextWidth.h"

#include <QFontMetrics>
#include <QString>
#include <cmath>

// Averages the advance of the 27 capitals, Ñ included, and rounds the total up: 7.45 px per
// character × 10 gives 75.
int ui::CharsWidth(const QFontMetrics &metrics, int chars)
{
    static const QString capitals = QStringLiteral("ABCDEFGHIJKLMNÑOPQRSTUVWXYZ");
    const double perChar = metrics.horizontalAdvance(capitals) / double(capitals.size());
    return int(std::ceil(perChar * chars));
}
