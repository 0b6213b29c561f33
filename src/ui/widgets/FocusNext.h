#pragma once
// Moves the keyboard focus from a widget to the next control of its window, as Tab does.

class QWidget;

namespace ui {

void FocusNext(QWidget *from);

} // namespace ui
