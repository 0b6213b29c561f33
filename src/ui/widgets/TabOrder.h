#pragma once
// The Tab order of a page or window as its layouts place the controls: a layout's items in
// order, every control of a box or container before the next item, so that each column of
// boxes is walked top to bottom. A grid is walked by columns, each top to bottom, or by rows
// when it is marked with ui::WalkByRows (steps side by side, a field that goes on in the
// same row).

class QGridLayout;
class QWidget;

namespace ui {

// Marks `grid` to be walked row by row, each from left to right.
void WalkByRows(QGridLayout *grid);
// Sets the Tab order of the controls under `root` (tab pages and stacked pages included).
void SetTabOrderByLayout(QWidget *root);

} // namespace ui
