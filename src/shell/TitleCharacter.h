#pragma once
// The character of the title strip of the main window.

#include <QChar>

// The character of the title strip: codes 169 up to 175 and back down, one step per tick.
class TitleCharacter
{
public:
    int code() const { return m_code; }
    QChar character() const { return QChar(m_code); }
    // Advances one step and returns the new character.
    QChar tick();

private:
    int m_code = 169;
    bool m_up = true;
};
