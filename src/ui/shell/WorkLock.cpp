/*
 * Passes each Progress and Interaction call through to the wrapped objects. The first phase call
 * locks: it pushes the wait cursor and calls lock(true). unlock, also run by the destructor, hides
 * the progress, calls lock(false) and pops the cursor. m_locked makes locking and unlocking happen
 * once each, so the override cursor stack stays balanced.
 */
#include "ui/shell/WorkLock.h"

#include <QApplication>

WorkLock::WorkLock(Progress &progress, Interaction &ui, std::function<void(bool)> lock)
    : m_progress(progress), m_ui(ui), m_lock(std::move(lock))
{
}

WorkLock::~WorkLock()
{
    unlock();
}

void WorkLock::lockNow()
{
    if (m_locked)
        return;
    m_locked = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_lock)
        m_lock(true);
}

void WorkLock::unlock()
{
    if (!m_locked)
        return;
    m_locked = false;
    // The progress window is hidden before the controls are enabled again.
    m_progress.hide();
    if (m_lock)
        m_lock(false);
    QApplication::restoreOverrideCursor();
}

void WorkLock::phase(const QString &text)
{
    lockNow();
    m_progress.phase(text);
}

void WorkLock::count(const QString &text)
{
    m_progress.count(text);
}

void WorkLock::hide()
{
    m_progress.hide();
}

void WorkLock::keepAlive()
{
    m_progress.keepAlive();
}

bool WorkLock::cancelled() const
{
    return m_progress.cancelled();
}

template <typename F> auto WorkLock::withNormalCursor(F &&show)
{
    // When unlocked, no wait cursor is showing, so nothing is pushed.
    if (!m_locked)
        return show();
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    // Its destructor pops the arrow cursor after the message returns, and also when show throws.
    struct Restore
    {
        ~Restore() { QApplication::restoreOverrideCursor(); }
    } restore;
    return show();
}

void WorkLock::warn(const QString &title, const QString &text)
{
    withNormalCursor([&] { m_ui.warn(title, text); });
}

void WorkLock::error(const QString &title, const QString &text)
{
    withNormalCursor([&] { m_ui.error(title, text); });
}

void WorkLock::info(const QString &title, const QString &text)
{
    withNormalCursor([&] { m_ui.info(title, text); });
}

bool WorkLock::ask(const QString &title, const QString &text)
{
    return withNormalCursor([&] { return m_ui.ask(title, text); });
}
