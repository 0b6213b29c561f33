#pragma once
// Moves the keyboard focus from a widget to the next control of its window, as Tab does, and
// what Enter does in the windows: it moves between fields, and presses a focused button.

class QWidget;

namespace ui {

void FocusNext(QWidget *from);
// Enter on `focus`: an enabled push button or tool button is pressed; any other control
// (a check box and an option included) hands the focus on (FocusNext).
void EnterPressed(QWidget *focus);

} // namespace ui
