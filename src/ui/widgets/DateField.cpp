/*
 * Edits a date in a QLineEdit. m_date holds the date, shown in m_format without the focus and
 * through util::DateText with it. commit reads the typed text when the field is left. A refused
 * text sets m_refused, which keeps showText from replacing the typed text and brings the focus
 * back, until the user edits or setDate is called. The calendar is a Qt::Popup frame opened by the
 * trailing action, F4 or Alt+Down, and a chosen day goes through setDate like any other change.
 */
#include "ui/widgets/DateField.h"

#include "util/DateUtils.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The calendar button: a small sheet with its top band and a grid of days.
QIcon calendarImage(const QColor &ink)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(ink);
    p.drawRect(1, 2, 13, 12);
    p.fillRect(1, 2, 14, 4, ink);
    for (int y = 8; y <= 12; y += 3) {
        for (int x = 3; x <= 12; x += 3)
            p.fillRect(x, y, 2, 2, ink);
    }
    return QIcon(pm);
}

} // namespace

DateField::DateField(QWidget *parent)
    : QLineEdit(parent), m_format(QStringLiteral("dd/MM/yyyy")),
      m_popup(new QFrame(this, Qt::Popup)), m_calendar(new QCalendarWidget(m_popup))
{
    setLocale(QLocale(QLocale::Spanish, QLocale::Spain));
    // Digits and the separator while typing; the date is read when the field is left.
    setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("^[0-9/]{0,10}$")), this));
    QAction *open =
        addAction(calendarImage(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Calendario"));
    connect(open, &QAction::triggered, this, &DateField::showCalendar);

    m_popup->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    m_calendar->setLocale(locale());
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateField::calendarChose);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateField::calendarChose);
    // Any typing lifts the refusal, so showText can replace the text again.
    connect(this, &QLineEdit::textEdited, this, [this] { m_refused = false; });
}

void DateField::setDisplayFormat(const QString &format)
{
    m_format = format;
    showText();
}

void DateField::setDate(const QDate &date)
{
    // Invalid dates become the null date. dateChanged is emitted only when the stored date
    // changes.
    const QDate d = date.isValid() ? date : QDate();
    m_refused = false;
    const bool changed = d != m_date;
    m_date = d;
    showText();
    if (changed)
        Q_EMIT dateChanged(m_date);
}

void DateField::showText()
{
    if (m_refused)
        return;
    if (!m_date.isValid())
        setText(QString());
    else if (hasFocus())
        setText(util::DateText(m_date));
    else
        setText(locale().toString(m_date, m_format));
}

bool DateField::commit()
{
    const QString typed = text().trimmed();
    // The text shown without the focus is the date itself.
    if (!m_refused && m_date.isValid() && typed == locale().toString(m_date, m_format).trimmed())
        return true;
    if (typed.isEmpty()) {
        setDate(QDate());
        return true;
    }
    const QDate d = util::DateFromText(typed);
    if (!d.isValid()) {
        // The date is left unchanged. The raw text goes out with refused so that the reason can be
        // shown.
        m_refused = true;
        Q_EMIT refused(text());
        return false;
    }
    setDate(d);
    return true;
}

void DateField::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    showText(); // with the focus: dd/mm/yyyy (a refused text stays as typed)
    // Focus coming back from the calendar or another window does not select the text.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // Selecting is deferred until the event that gave the focus has been handled.
    QTimer::singleShot(0, this, [this] {
        if (hasFocus())
            selectAll();
    });
}

void DateField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // A popup (the calendar) or another window taking the focus is no leaving of the field.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (commit())
        showText();
    else
        QTimer::singleShot(0, this, [this] {
            if (m_refused && isEnabled() && isVisible())
                setFocus(Qt::OtherFocusReason);
        });
}

void DateField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DateField::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        m_calendar->setLocale(locale());
        showText();
    }
}

void DateField::showCalendar()
{
    const QDate shown = m_date.isValid() ? m_date : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());
    m_popup->adjustSize();
    // The popup opens below the field. When it would pass the screen's bottom it opens above, and
    // its left edge is kept on screen.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *s = screen()) {
        const QRect room = s->availableGeometry();
        if (at.y() + m_popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_popup->height());
        at.setX(qBound(room.left(), at.x(), room.right() - m_popup->width()));
    }
    m_popup->move(at);
    m_popup->show();
    // The popup focus reason keeps the field's focusOutEvent from committing.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

bool DateField::calendarVisible() const
{
    return m_popup->isVisible();
}

void DateField::calendarChose(const QDate &date)
{
    // setDate lifts any refusal before the focus returns, so focusInEvent shows the chosen date.
    m_popup->hide();
    setDate(date);
    setFocus(Qt::OtherFocusReason);
}
