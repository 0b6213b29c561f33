#pragma once
// The group " Modo del sorteo " of the general data page: the option "Sorteo verificable"
// and the text field "Semilla pública" (enabled with the option). What it shows is kept for
// the folder at once (draw/DrawMode.h): the option when it is switched, the seed when the
// field is left. A store error is shown and the controls show what is kept.

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class Store;
class Interaction;

class DrawModeBox : public QGroupBox
{
    Q_OBJECT
public:
    DrawModeBox(Store &store, Interaction &ui, QWidget *parent = nullptr);

    // Reads the kept mode into the controls.
    void load();
    QCheckBox *option() const { return m_option; }
    QLineEdit *seed() const { return m_seed; }

private:
    void save();

    Store &m_store;
    Interaction &m_ui;
    QCheckBox *m_option = nullptr;
    QLineEdit *m_seed = nullptr;
    bool m_loading = false;
};
