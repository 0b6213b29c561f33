/*
 * Lays out a page as an optional heading line over a body widget that subclasses fill. Only pages
 * 1 to kLastDrawPage get the heading line, with a CircleNumber and a styled label. On other pages
 * m_heading and m_top stay null, so setHeading and addHeadingWidget do nothing and heading returns
 * an empty string.
 */
#include "ui/shell/AssistantPage.h"

#include "shell/Assistant.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

AssistantPage::AssistantPage(int index, Store &store, Interaction &ui, QWidget *parent)
    : QWidget(parent), m_store(store), m_ui(ui), m_index(index)
{
    setObjectName(shell::PageName(index));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(2);
    if (index >= 1 && index <= shell::kLastDrawPage) {
        auto *top = m_top = new QHBoxLayout;
        top->setSpacing(8);
        top->addWidget(new CircleNumber(index, this));
        m_heading = new QLabel(shell::PageHeading(index), this);
        m_heading->setObjectName(QStringLiteral("lbTitulo") + QString::number(index));
        m_heading->setStyleSheet(
            QStringLiteral("font-size: 15px; font-weight: bold; color: #800000;"));
        top->addWidget(m_heading, 1);
        layout->addLayout(top);
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
    }
    m_body = new QWidget(this);
    // The body takes all the stretch, so the heading line keeps its natural height.
    layout->addWidget(m_body, 1);
}

void AssistantPage::setHeading(const QString &text)
{
    if (m_heading)
        m_heading->setText(text);
}

void AssistantPage::addHeadingWidget(QWidget *w)
{
    if (m_top)
        m_top->addWidget(w);
}

QString AssistantPage::heading() const
{
    return m_heading ? m_heading->text() : QString();
}

CircleNumber::CircleNumber(int number, QWidget *parent) : QWidget(parent), m_number(number)
{
    // Fixed at 26 by 26 pixels, the same as sizeHint.
    setFixedSize(26, 26);
}

void CircleNumber::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(128, 0, 0));
    // Inset by one pixel on each side so the antialiased edge stays inside the widget.
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(14);
    p.setFont(f);
    p.setPen(QColor(255, 255, 0));
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}
