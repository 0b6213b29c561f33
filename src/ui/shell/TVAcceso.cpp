/*
 * Asks for the access key in a small modal dialog and reports whether it was granted. Login opens
 * the folder's access table, runs TVClave instead when no key is stored yet, grants a known key
 * without asking, and otherwise runs this dialog and passes its failure count and result to
 * AccessKey::recordFailedLogins. Inside the dialog, typing goes to edClaveChange, which calls
 * btAccesoClick at six characters; btAccesoClick checks the key through AccessKey and counts tries
 * in m_try and m_failures.
 */
#include "ui/shell/TVAcceso.h"

#include "shell/AccessKey.h"
#include "shell/ShellTexts.h"
#include "store/Database.h"
#include "ui/shell/TVClave.h"
#include "ui/shell/TVAcercade.h"
#include "ui/widgets/FocusNext.h"
#include "ui/widgets/UpperCaseValidator.h"
#include "util/Interaction.h"
#include "util/TextUtils.h"
#include "util/UtilTexts.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The number of wrong keys allowed before the window closes; btAccesoClick shows how m_try reaches
// it.
constexpr int kTries = 3;

} // namespace

TVAcceso::TVAcceso(AccessKey &key, Interaction &ui, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_key(key),
      m_ui(ui)
{
    setObjectName(QStringLiteral("TVAcceso"));
    setWindowTitle(QStringLiteral(" Clave de acceso"));
    setModal(true);

    auto *titlePanel = new QFrame(this);
    titlePanel->setObjectName(QStringLiteral("pnTitulo"));
    titlePanel->setAutoFillBackground(true);
    titlePanel->setStyleSheet(QStringLiteral("#pnTitulo { background: #800000; }"));
    auto *title = new QLabel(util::text::AppTitle(), titlePanel);
    title->setStyleSheet(
        QStringLiteral("color: yellow; font-size: 17px; font-weight: bold;"));
    auto *version = new QLabel(TVAcercade::VersionText(), titlePanel);
    version->setObjectName(QStringLiteral("lbVersion"));
    version->setStyleSheet(QStringLiteral("color: white; font-size: 11px;"));
    auto *titleColumn = new QVBoxLayout(titlePanel);
    titleColumn->setContentsMargins(14, 10, 14, 10);
    titleColumn->addWidget(title);
    titleColumn->addWidget(version);

    auto *label = new QLabel(QStringLiteral("&Clave "), this);
    m_edClave = new QLineEdit(this);
    m_edClave->setObjectName(QStringLiteral("edClave"));
    m_edClave->setMaxLength(6);
    m_edClave->setEchoMode(QLineEdit::Password);
    m_edClave->setToolTip(QStringLiteral("Clave secreta de acceso"));
    m_edClave->setFixedWidth(110);
    label->setBuddy(m_edClave);
    m_btAcceso = new QPushButton(QStringLiteral("Entrar"), this);
    m_btAcceso->setObjectName(QStringLiteral("btAcceso"));
    m_btAcceso->setAutoDefault(false);
    m_btAcceso->setVisible(false);
    // The row keeps its place when "Entrar" is hidden.
    QSizePolicy keep = m_btAcceso->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_btAcceso->setSizePolicy(keep);

    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(label);
    row->addWidget(m_edClave);
    row->addSpacing(12);
    row->addWidget(m_btAcceso);
    row->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 14);
    layout->addWidget(titlePanel);
    layout->addSpacing(12);
    layout->addLayout(row);

    m_edClave->setValidator(new UpperCaseValidator(m_edClave));
    // Hidden typing shows "*" whatever the style.
    m_edClave->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    connect(m_edClave, &QLineEdit::textChanged, this, &TVAcceso::edClaveChange);
    connect(m_btAcceso, &QPushButton::clicked, this, &TVAcceso::btAccesoClick);

    // The window is at least 340 pixels wide and fixed at its hint height, then centred on the
    // primary screen's free area; rect() is read after the size is fixed, so the centring uses the
    // final size.
    setFixedSize(qMax(sizeHint().width(), 340), sizeHint().height());
    if (QScreen *s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    m_edClave->setFocus();
}

bool TVAcceso::Login(const QString &folder, Interaction &ui, const QString &knownKey)
{
    // db and key live only inside this function, and the dialogs below take key by reference, so
    // each dialog is run and closed before the function returns.
    Database db;
    shell::OpenAccessTable(db, folder);
    AccessKey key(db);
    if (!key.hasKey()) {
        TVClave first(key, ui, TVClave::Start::FirstKey);
        first.exec();
        return first.stored();
    }
    // A wrong knownKey is not reported: the dialog simply opens.
    if (!knownKey.isEmpty() && key.check(knownKey))
        return true;
    TVAcceso window(key, ui);
    window.exec();
    // This runs whether or not access was granted, with every wrong key typed in the dialog, also
    // when the window was closed from its title bar.
    key.recordFailedLogins(window.failures(), window.granted(), ui);
    return window.granted();
}

void TVAcceso::edClaveChange(const QString &text)
{
    // clear() in btAccesoClick sends textChanged again with an empty text; that hides the button
    // and, at length 0, checks nothing.
    m_btAcceso->setVisible(!util::IsBlank(text));
    if (text.size() == 6)
        btAccesoClick();
}

void TVAcceso::btAccesoClick()
{
    // Worked example, with m_try starting at 1 and kTries at 3: the first two wrong keys warn
    // NotAuthorised and raise m_try to 2 and then 3. The third warns TooManyTries and raises m_try
    // to 4, and since 4 > 3 the dialog rejects.
    m_granted = false;
    if (m_key.check(m_edClave->text()))
        m_granted = true;
    if (!m_granted) {
        m_ui.warn(shell::text::AccessDeniedTitle(), m_try < kTries
                                                        ? shell::text::NotAuthorised()
                                                        : shell::text::TooManyTries());
        m_edClave->clear();
        ++m_try;
        ++m_failures;
        m_edClave->setFocus();
    }
    if (m_granted)
        accept();
    else if (m_try > kTries)
        reject();
}

void TVAcceso::keyPressEvent(QKeyEvent *event)
{
    // Enter moves the focus on between the fields and presses a focused button ("Entrar").
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        if (QWidget *w = focusWidget())
            ui::EnterPressed(w);
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
