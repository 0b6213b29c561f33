#pragma once
// A date field: typed as dd/mm/yyyy or chosen on its drop-down calendar (week numbers shown,
// Spanish names). Without the focus it shows the date in its display format (a long Spanish
// format); with the focus it shows dd/mm/yyyy for typing. Tab leaves it like any text field.
//
// The typed text is read when the field is left (or by commit()): a real date, or nothing,
// becomes the field's date; any other text is refused: refused() is emitted, the text stays
// in the field for correction and the field takes the focus back. The calendar (the button at
// the right, Alt+Down or F4) opens on the field's date, or on today when it is empty.

#include <QDate>
#include <QLineEdit>

class QCalendarWidget;
class QFrame;

class DateField : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateField(QWidget *parent = nullptr);

    // The date; null when the field is empty.
    QDate date() const { return m_date; }
    // Shows `date` (null: empty); emits dateChanged when it differs from the field's date.
    void setDate(const QDate &date);
    // The Qt format of the text shown without the focus, read with the field's locale.
    void setDisplayFormat(const QString &format);

    // Reads the typed text. True when it is a date or empty (the date is taken); false when
    // it is refused (refused() emitted, the text kept).
    bool commit();
    // True while the field holds a refused text not yet corrected.
    bool holdsRefusedText() const { return m_refused; }

    void showCalendar();
    QCalendarWidget *calendar() const { return m_calendar; }
    bool calendarVisible() const;

Q_SIGNALS:
    void dateChanged(const QDate &date);
    void refused(const QString &text);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showText();
    void calendarChose(const QDate &date);

    QDate m_date;
    QString m_format;
    bool m_refused = false;
    QFrame *m_popup;
    QCalendarWidget *m_calendar;
};
