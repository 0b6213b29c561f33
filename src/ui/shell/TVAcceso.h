#pragma once
// The access window: a tool window centred on the screen, caption " Clave de acceso", a title
// panel with the application's name and version, the key field `edClave` (six characters at
// most, turned to upper case, shown as "*") and the button `btAcceso` "Entrar", shown only
// while the field holds something besides blanks. The key is checked on "Entrar" and at once
// when the sixth character is typed; Enter moves the focus, and on "Entrar" presses it. Three
// wrong keys close the window without access; closing it from its title bar leaves access not
// granted.

#include <QDialog>

class AccessKey;
class Interaction;
class QLineEdit;
class QPushButton;

class TVAcceso : public QDialog
{
    Q_OBJECT
public:
    TVAcceso(AccessKey &key, Interaction &ui, QWidget *parent = nullptr);

    // The start of the program: opens `USUARIO` of the folder alone and asks for the key
    // (TVAcceso); on a folder without a key yet, asks for a new one (TVClave, panel 2). True
    // when access is granted. `knownKey`, when not empty and right, grants access without
    // asking. Throws StoreError when the access table cannot be opened.
    static bool Login(const QString &folder, Interaction &ui, const QString &knownKey = {});

    bool granted() const { return m_granted; }
    int tryNumber() const { return m_try; }
    int failures() const { return m_failures; }

public Q_SLOTS:
    void btAccesoClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edClaveChange(const QString &text);

    AccessKey &m_key;
    Interaction &m_ui;
    int m_try = 1;
    int m_failures = 0;
    bool m_granted = false;
    QLineEdit *m_edClave = nullptr;
    QPushButton *m_btAcceso = nullptr;
};
