/*
 * Shows a small progress window that stays on top over the main window, and keeps the interface
 * painted while long work runs. phase sets the caption, centres and shows the window the first
 * time, and paints at once. count sets the counter and paints at most about once every 50 ms;
 * keepAlive paints on the same schedule but ignores user input. fitTexts widens the window when a
 * text no longer fits.
 */
#include "ui/shell/TVGC.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>

TVGC::TVGC(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_main(mainWindow)
{
    setObjectName(QStringLiteral("TVGC"));
    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PanelProcesando"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setAutoFillBackground(true);
    panel->setStyleSheet(QStringLiteral("#PanelProcesando { background: #ffff80; }"
                                        "QLabel { color: #c00000; font-family: 'Liberation Sans';"
                                        " font-size: 19px; font-weight: bold; }"));
    m_caption = new QLabel(panel);
    m_counter = new QLabel(panel);
    m_counter->setObjectName(QStringLiteral("lbCont"));
    m_counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(m_caption, 1);
    row->addWidget(m_counter);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel);
    // This is only the starting size; fitTexts only ever widens it.
    setFixedSize(520, 56);
}

QString TVGC::caption() const
{
    return m_caption->text();
}
QString TVGC::counter() const
{
    return m_counter->text();
}

void TVGC::centre()
{
    if (!m_main)
        return;
    const QRect r = m_main->frameGeometry();
    // The window is centred on the main window's frame, title bar included; with no main window it
    // stays where it is.
    move(r.center() - QPoint(width() / 2, height() / 2));
}

void TVGC::paintNow(bool force)
{
    // An invalid timer means nothing has been painted yet, so the first call always goes through.
    // For example, with counts every 10 ms, only about one call in five processes events.
    if (!force && m_lastPaint.isValid() && m_lastPaint.elapsed() < 50)
        return;
    m_lastPaint.restart();
    // All pending events run here, user input included, unlike in keepAlive.
    QCoreApplication::processEvents();
}

void TVGC::fitTexts()
{
    // The caption and the counter side by side, never one over the other: the window grows
    // (centred again) for a longer text.
    const int need = layout()->sizeHint().width();
    if (need > width()) {
        setFixedWidth(need);
        centre();
    }
}

void TVGC::phase(const QString &text)
{
    m_caption->setText(text);
    fitTexts();
    if (!isVisible()) {
        centre();
        show();
        raise();
    }
    repaint();
    paintNow(true);
}

void TVGC::count(const QString &text)
{
    m_counter->setText(text);
    fitTexts();
    paintNow(false);
}

void TVGC::hide()
{
    QWidget::hide();
}

void TVGC::keepAlive()
{
    // Inside a running statement: paint, but take no user input that could reach the store.
    if (m_lastPaint.isValid() && m_lastPaint.elapsed() < 50)
        return;
    m_lastPaint.restart();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
