#pragma once
// The change-key window "Modificar clave de acceso": panel 1 asks for the current key
// (`cClaveActual`, "&Aceptar", "&Cancelar"); a wrong one shows "Clave no válida" and closes the
// window. Panel 2 takes the new key twice (`cClave1`, `cClave2`) and stores it on "&Aceptar",
// then says so; a blank or unconfirmed key shows its message, clears both fields and stays.
// "&Cancelar" and Escape close the window leaving the key as it was. Fields: six characters at most, upper case,
// typing hidden, blanks at either end not part of the key; Enter moves the focus, and on a
// button presses it.
//
// On a folder without a key (its first start) the window opens on panel 2 with a line that
// says so: the key is set there. Leaving it without a key ("&Cancelar", Escape, the title
// bar) asks first whether to end the program.

#include <QDialog>

class AccessKey;
class Interaction;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TVClave : public QDialog
{
    Q_OBJECT
public:
    enum class Start
    {
        CurrentKey, // panel 1 first
        FirstKey    // no key stored yet: panel 2 at once
    };

    TVClave(AccessKey &key, Interaction &ui, Start start = Start::CurrentKey,
            QWidget *parent = nullptr);

    // True once the new key has been stored.
    bool stored() const { return m_stored; }

public Q_SLOTS:
    void btAceptarActualClick();
    void btAceptarClick();
    void btCancelarClick();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLineEdit *keyField(const char *name);
    void showNewKeyPanel();

    AccessKey &m_key;
    Interaction &m_ui;
    Start m_start;
    bool m_stored = false;
    QWidget *m_panel1 = nullptr;
    QWidget *m_panel2 = nullptr;
    QLineEdit *m_cClaveActual = nullptr;
    QLineEdit *m_cClave1 = nullptr;
    QLineEdit *m_cClave2 = nullptr;
};
