#pragma once
// The character of the title strip of the main window.

#include <QChar>

// The character of the title strip: codes 169 up to 175 and back down, one step per tick.
// The codes are those of a symbol font's stars, from four points to twelve and a pinwheel:
// glyph() gives the star of the code as the same symbol in Unicode, so that a plain font draws
// what the code means (the bare code in a plain font is ©, ª, «, ...).
class TitleCharacter
{
public:
    int code() const { return m_code; }
    QChar character() const { return QChar(m_code); }
    // The star drawn for the code.
    QString glyph() const;
    // Advances one step and returns the new character.
    QChar tick();

private:
    int m_code = 169;
    bool m_up = true;
};
