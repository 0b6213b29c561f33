/*
 * Shows every message as a modal QMessageBox built on the stack and run with exec(), so each call
 * returns only after the box closes. Before it opens, PlaceOnTop gives the box the window
 * TopWindow picks as its parent and copies that window's on-top flag; ask adds Sí and No buttons
 * and reads which one closed the box.
 */
#include "ui/shell/GuiInteraction.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Gives `box` the window it must stand on and keeps it above a window that stays on top.
void PlaceOnTop(QMessageBox &box, QWidget *fallback)
{
    QWidget *top = ui::TopWindow(fallback);
    if (!top)
        return;
    // Passing the box's own flags keeps it a separate dialog window; setParent without them would
    // make it a child widget drawn inside `top`.
    box.setParent(top, box.windowFlags());
    if (top->windowFlags() & Qt::WindowStaysOnTopHint)
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
}

void show(QWidget *parent, QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::NoButton);
    PlaceOnTop(box, parent);
    box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
    box.exec();
}

} // namespace

QWidget *ui::TopWindow(QWidget *fallback)
{
    // A modal dialog that is already open comes first, so the message stands over it.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // The progress window never holds a message: it goes when the work ends.
    QWidget *active = QApplication::activeWindow();
    if (active && !(active->windowFlags() & Qt::FramelessWindowHint))
        return active;
    return fallback ? fallback->window() : nullptr;
}

void GuiInteraction::warn(const QString &title, const QString &text)
{
    show(m_parent, QMessageBox::Warning, title, text);
}

void GuiInteraction::error(const QString &title, const QString &text)
{
    show(m_parent, QMessageBox::Critical, title, text);
}

void GuiInteraction::info(const QString &title, const QString &text)
{
    show(m_parent, QMessageBox::Information, title, text);
}

bool GuiInteraction::ask(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton);
    PlaceOnTop(box, m_parent);
    QPushButton *yes = box.addButton(QStringLiteral("&Sí"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    // Enter and Escape both answer No; only a click on Sí makes ask return true.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
