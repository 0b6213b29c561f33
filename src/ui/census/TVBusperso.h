#pragma once
// The census search window: six tabs (names, document, birth date, N.I.E., N.I.A.,
// exclusions). The birth dates ("desde", "a") are the date fields of the general data page,
// both on today; "a" goes with "desde" until it is given a date of its own. "&Procesar" gives the census view the statement of the selected tab and closes
// the window when voters were found; "&Cerrar" and Escape close it. The list's search window
// (TVBusperso1) is this window without the exclusions tab, searching the list.

#include "census/CensusSearch.h"

#include <QDialog>

class BigTableModel;
class Interaction;
class QButtonGroup;
class DateField;
class QLineEdit;
class QTabWidget;

class TVBusperso : public QDialog
{
    Q_OBJECT
public:
    TVBusperso(BigTableModel &census, Interaction &ui, QWidget *parent = nullptr);

    // What the inputs say now (for tests and for the search itself).
    CensusSearchInput input() const;
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *cNombre() const { return m_nombre; }
    QLineEdit *cApellido1() const { return m_ap1; }
    QLineEdit *cApellido2() const { return m_ap2; }
    QLineEdit *cDocumento() const { return m_doc; }
    QLineEdit *cNie() const { return m_nie; }
    QLineEdit *cNia() const { return m_nia; }
    DateField *cFecha1() const { return m_date1; }
    DateField *cFecha2() const { return m_date2; }
    void setKind(int tab, MatchKind kind);

public Q_SLOTS:
    void btProcesarClick();

Q_SIGNALS:
    // Emitted after every search, whatever it found (the page refreshes its count label).
    void searched();

protected:
    // A window with the given caption, searching `view`; the exclusions tab only when asked.
    TVBusperso(BigTableModel &view, Interaction &ui, QWidget *parent, const QString &caption,
               bool withExclusions);
    void keyPressEvent(QKeyEvent *event) override;
    // Gives the view the statement of the input; true when rows were found.
    virtual bool runSearch(BigTableModel &view, const CensusSearchInput &input, Interaction &ui);

private:
    QWidget *namesTab();
    QWidget *oneInputTab(const QString &label, QLineEdit *edit, bool withInitials);
    QWidget *datesTab();
    QWidget *exclusionsTab();
    QButtonGroup *kindGroup(QWidget *parent, bool withInitials, class QBoxLayout *into);
    MatchKind kindOf(int tab) const;

    BigTableModel &m_census;
    Interaction &m_ui;
    QTabWidget *m_tabs;
    QLineEdit *m_nombre, *m_ap1, *m_ap2, *m_doc, *m_nie, *m_nia;
    DateField *m_date1, *m_date2;
    bool m_date2Follows = true;
    QList<QButtonGroup *> m_kinds; // per tab; null where the tab has no choice
};
