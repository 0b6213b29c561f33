#include "shell/TitleCharacter.h"

QChar TitleCharacter::tick()
{
    if (m_up && m_code >= 175)
        m_up = false;
    else if (!m_up && m_code <= 169)
        m_up = true;
    m_code += m_up ? 1 : -1;
    return character();
}
