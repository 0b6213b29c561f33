#pragma once
// Widths given in characters (of the grids' columns, of the fields) measured with a font: a
// character is as wide as the capitals on average, as most of what the tables hold is
// written in capitals, so a field of n characters shows n capitals whole.

class QFontMetrics;

namespace ui {

// The width in pixels of `chars` characters of `metrics`.
int CharsWidth(const QFontMetrics &metrics, int chars);

} // namespace ui
