#pragma once
// Page "Pg1": the general data of the election and the draw requirements, every control bound
// to the `miembros` record; "Guardar cambios" posts it.

#include "stations/GeneralDataRecord.h"
#include "ui/shell/AssistantPage.h"

#include <QHash>
#include <QList>

class DrawModeBox;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class DateField;
class QLineEdit;
class Store;
class Interaction;

class PageGeneralData : public AssistantPage
{
    Q_OBJECT
public:
    PageGeneralData(Store &store, Interaction &ui, QWidget *parent = nullptr);

    GeneralDataRecord &record() { return m_record; }
    // Reads the stored record into the controls.
    void load();
    // Shows the record's values in the controls.
    void refresh() { showRecord(); }
    // Stores what the control with the focus holds (the time and date rules included) and
    // moves on. False when a field holds a refused value (the message was shown): nothing
    // may be saved and the page stays.
    bool commitTyping();
    // The control bound to a field (QLineEdit, DateField, QComboBox, QCheckBox or the group).
    QWidget *control(const QString &field) const { return m_controls.value(field); }

public Q_SLOTS:
    void btGuardarCambiosClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeControl(const QString &field);
    QLineEdit *makeText(const QString &field, int width);
    DateField *makeDate(const QString &field);
    // The record takes a typed text as GeneralData::ValueFromText stores it.
    void setTyped(const QString &field, const QString &text);
    // Shows why the typed text of a field is refused (GeneralData::ValueFromText).
    void refuse(const QString &field, const QString &text);
    QComboBox *makeEducation(const QString &field);
    void showRecord();
    bool timeFieldLeft();

    GeneralDataRecord m_record;
    QHash<QString, QWidget *> m_controls;
    QLineEdit *m_time = nullptr;
    bool m_timeRefused = false;
    QList<DateField *> m_dates;
    QButtonGroup *m_reserve = nullptr;
    QCheckBox *m_cere = nullptr;
    DrawModeBox *m_drawMode = nullptr; // the verifiable draw option and its seed
    bool m_showing = false;
    bool m_committing = false; // the focus moves on to store the field typed: no drop-down
};
