#pragma once
// The field that shows a chosen file: read-only and drawn as such (the window's colour, no
// caret), with the "..." button beside it as the way to choose. A click on the field opens the
// chooser too (chooseRequested).

#include <QLineEdit>

class PathField : public QLineEdit
{
    Q_OBJECT
public:
    explicit PathField(QWidget *parent = nullptr);

Q_SIGNALS:
    void chooseRequested();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void paintAsReadOnly();
};
