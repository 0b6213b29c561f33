#pragma once
// Interaction through modal message boxes: warning, error, information, and Yes/No questions
// with No preselected. Button texts are Spanish. A box stands on the window on top when it
// opens (ui::TopWindow): a search window that stays on top never hides it.

#include "util/Interaction.h"

#include <QPointer>
#include <QWidget>

namespace ui {

// The window a message opens on: the modal window open now, else the active window, else the
// window of `fallback`.
QWidget *TopWindow(QWidget *fallback);

} // namespace ui

class GuiInteraction : public Interaction
{
public:
    explicit GuiInteraction(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParentWidget(QWidget *parent) { m_parent = parent; }

    void warn(const QString &title, const QString &text) override;
    void error(const QString &title, const QString &text) override;
    void info(const QString &title, const QString &text) override;
    bool ask(const QString &title, const QString &text) override;

private:
    QPointer<QWidget> m_parent;
};
