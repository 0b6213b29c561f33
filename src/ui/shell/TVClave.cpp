/*
 * Sets or changes the access key in one dialog with two panels, only one of them shown at a time.
 * In CurrentKey mode, panel 1 checks the old key through AccessKey::check and then calls
 * showNewKeyPanel; in FirstKey mode, panel 2 shows at once. btAceptarClick normalises and compares
 * both entries, stores the key with AccessKey::setKey and sets m_stored, which both stored() and
 * the reject override read.
 */
#include "ui/shell/TVClave.h"

#include "shell/AccessKey.h"
#include "shell/ShellTexts.h"
#include "store/ErrorText.h"
#include "ui/widgets/FocusNext.h"
#include "ui/widgets/UpperCaseValidator.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"
#include "util/UtilTexts.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The buttons are not auto-default, so Enter never presses one by itself; keyPressEvent decides
// what Enter does.
QPushButton *button(QWidget *parent, const QString &text, const QString &name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(90);
    return b;
}

} // namespace

TVClave::TVClave(AccessKey &key, Interaction &ui, Start start, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_key(key),
      m_ui(ui), m_start(start)
{
    setObjectName(QStringLiteral("TVClave"));
    setWindowTitle(QStringLiteral("Modificar clave de acceso"));
    setModal(true);

    m_panel1 = new QWidget(this);
    m_panel1->setObjectName(QStringLiteral("pnClaveActual"));
    // keyField parents the field to the dialog; once the panel's layout is installed, adding the
    // field to the form moves it into the panel.
    m_cClaveActual = keyField("cClaveActual");
    auto *form1 = new QFormLayout;
    form1->addRow(QStringLiteral("Intorduza la clave actual"), m_cClaveActual);
    QPushButton *ok1 = button(m_panel1, QStringLiteral("&Aceptar"), QStringLiteral("btAceptar1"));
    QPushButton *cancel1 =
        button(m_panel1, QStringLiteral("&Cancelar"), QStringLiteral("btCancelar1"));
    auto *buttons1 = new QHBoxLayout;
    buttons1->addStretch(1);
    buttons1->addWidget(ok1);
    buttons1->addWidget(cancel1);
    auto *p1 = new QVBoxLayout(m_panel1);
    p1->addLayout(form1);
    p1->addLayout(buttons1);

    m_panel2 = new QWidget(this);
    m_panel2->setObjectName(QStringLiteral("pnClaveNueva"));
    auto *firstKey = new QLabel(shell::text::FirstKey(), m_panel2);
    firstKey->setObjectName(QStringLiteral("lbPrimeraClave"));
    firstKey->setVisible(start == Start::FirstKey);
    m_cClave1 = keyField("cClave1");
    m_cClave2 = keyField("cClave2");
    auto *form2 = new QFormLayout;
    form2->addRow(QStringLiteral("Clave acceso"), m_cClave1);
    form2->addRow(QStringLiteral("Confirme la clave"), m_cClave2);
    QPushButton *ok2 = button(m_panel2, QStringLiteral("&Aceptar"), QStringLiteral("btAceptar"));
    QPushButton *cancel =
        button(m_panel2, QStringLiteral("&Cancelar"), QStringLiteral("btCancelar"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok2);
    buttons->addWidget(cancel);
    auto *p2 = new QVBoxLayout(m_panel2);
    p2->addWidget(firstKey);
    p2->addLayout(form2);
    p2->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_panel1);
    layout->addWidget(m_panel2);

    connect(ok1, &QPushButton::clicked, this, &TVClave::btAceptarActualClick);
    connect(ok2, &QPushButton::clicked, this, &TVClave::btAceptarClick);
    connect(cancel, &QPushButton::clicked, this, &TVClave::btCancelarClick);
    // Both Cancelar buttons go through reject, so the FirstKey question applies to them just as it
    // does to Escape and the title bar.
    connect(cancel1, &QPushButton::clicked, this, &TVClave::btCancelarClick);

    if (start == Start::FirstKey) {
        m_panel1->hide();
        m_cClave1->setFocus();
    } else {
        m_panel2->hide();
        m_cClaveActual->setFocus();
    }
    // FirstKey mode opens 420 pixels wide, otherwise 340; adjustSize then sets the height for the
    // panel that is shown, and the centring uses that final size.
    setFixedWidth(start == Start::FirstKey ? 420 : 340);
    adjustSize();
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

QLineEdit *TVClave::keyField(const char *name)
{
    auto *e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(6);
    e->setEchoMode(QLineEdit::Password);
    e->setFixedWidth(110);
    e->setValidator(new UpperCaseValidator(e));
    // Hidden typing shows "*" whatever the style.
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return e;
}

void TVClave::showNewKeyPanel()
{
    m_panel1->hide();
    m_panel2->show();
    // adjustSize fits the dialog to panel 2 now that panel 1 is hidden; the width stays as fixed
    // in the constructor.
    adjustSize();
    m_cClave1->setFocus();
}

void TVClave::btAceptarActualClick()
{
    // A wrong current key closes the whole window at once instead of allowing another try; in
    // CurrentKey mode, reject asks nothing.
    if (!m_key.check(m_cClaveActual->text())) {
        m_ui.info(util::text::AppTitle(), shell::text::KeyNotValid());
        reject();
        return;
    }
    showNewKeyPanel();
}

void TVClave::btAceptarClick()
{
    // Both entries are compared after shell::NormaliseKey, and the normalised first entry is what
    // gets stored.
    const QString first = shell::NormaliseKey(m_cClave1->text());
    const QString second = shell::NormaliseKey(m_cClave2->text());
    QString problem;
    // An empty key in either field is reported before the two are compared, so two empty fields
    // never count as matching.
    if (first.isEmpty() || second.isEmpty())
        problem = shell::text::KeyAndConfirmationNeeded();
    else if (first != second)
        problem = shell::text::KeyAndConfirmationDiffer();
    if (!problem.isEmpty()) {
        m_ui.info(util::text::AppTitle(), problem);
        m_cClave1->clear();
        m_cClave2->clear();
        m_cClave1->setFocus();
        return;
    }
    // When setKey throws, the error is shown and the window stays open with m_stored still false.
    try {
        m_key.setKey(first);
    } catch (const std::exception &e) {
        store::ShowError(m_ui, e);
        return;
    }
    // m_stored is set before accept, so stored() reports success to the caller, as TVAcceso::Login
    // reads it.
    m_stored = true;
    m_ui.info(util::text::AppTitle(), m_start == Start::FirstKey ? shell::text::KeyStored()
                                                                : shell::text::KeyChangedInWindow());
    accept();
}

void TVClave::btCancelarClick()
{
    reject();
}

void TVClave::reject()
{
    // Leaving the first start without a key ends the program: asked first.
    if (m_start == Start::FirstKey && !m_stored &&
        !m_ui.ask(util::text::AppTitle(), shell::text::LeaveWithoutKey()))
        return;
    // Answering No above leaves the window open; in CurrentKey mode, or once the key is stored,
    // this line is reached without asking.
    QDialog::reject();
}

void TVClave::keyPressEvent(QKeyEvent *event)
{
    // Enter moves the focus on or presses the focused button; Escape cancels (QDialog).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        if (QWidget *w = focusWidget())
            ui::EnterPressed(w);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
