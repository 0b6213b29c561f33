/*
 * Page 6 of the assistant shows a verdict label and a read-only list of incidents. showVerdict
 * sets only the label, from the incidents stored now. showIncidents sets a given verdict and
 * replaces the list with one line per incident, so the list keeps the last failed run's incidents
 * until showIncidents is called again.
 */
#include "ui/draw/PageIncidents.h"

#include "draw/DrawTables.h"
#include "store/Store.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

PageIncidents::PageIncidents(Store &store, Interaction &ui, QWidget *parent)
    : AssistantPage(6, store, ui, parent)
{
    m_verdict = new QLabel(body());
    m_verdict->setObjectName(QStringLiteral("lbInc1"));
    m_verdict->setAlignment(Qt::AlignCenter);
    m_verdict->setMinimumHeight(44);
    m_verdict->setStyleSheet(QStringLiteral("QLabel { background: #ffff00; color: #800000;"
                                            " font-size: 13px; font-weight: bold;"
                                            " border: 1px solid #808080; }"));
    m_memo = new QPlainTextEdit(body());
    m_memo->setObjectName(QStringLiteral("MemoInc"));
    m_memo->setReadOnly(true);
    // Lines are not wrapped. With both scroll bars always shown, long incident lines scroll
    // sideways.
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(12);
    m_memo->setFont(fixed);
    QPalette pal = m_memo->palette();
    pal.setColor(QPalette::Text, QColor(255, 0, 0));
    m_memo->setPalette(pal);
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_verdict);
    layout->addWidget(m_memo, 1);
}

void PageIncidents::showVerdict()
{
    // Only the label changes here, so the memo keeps what it last showed.
    m_verdict->setText(draw::MuestraAvisoInc(m_store.db()).verdict);
}

void PageIncidents::showIncidents(const QString &verdict, const QStringList &incidents)
{
    m_verdict->setText(verdict);
    m_memo->clear();
    QString text;
    for (const QString &incident : incidents)
        text += incident + QLatin1Char('\n');
    m_memo->setPlainText(text);
}
