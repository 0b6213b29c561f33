/*
 * Maps the title code to its star and moves the code back and forth between 169 and 175, one step
 * per tick.
 */
#include "shell/TitleCharacter.h"

#include <QString>

#include <iterator>

QString TitleCharacter::glyph() const
{
    // 169 .. 175: ✧ ✦ ★ ✶ ✴ ✹ ✵
    static const char16_t stars[] = {u'\u2727', u'\u2726', u'\u2605', u'\u2736',
                                     u'\u2734', u'\u2739', u'\u2735'};
    const int at = qBound(0, m_code - 169, int(std::size(stars)) - 1);
    return QString(QChar(stars[at]));
}

QChar TitleCharacter::tick()
{
    // The direction turns at either end before stepping, so the codes run 170 … 175, 174 … 169,
    // 170.
    if (m_up && m_code >= 175)
        m_up = false;
    else if (!m_up && m_code <= 169)
        m_up = true;
    m_code += m_up ? 1 : -1;
    return character();
}
