// The access key: its stored form, the access window (automatic check at the sixth
// character, "Entrar", Enter, three tries) and the change-key window, driven offscreen; and
// file maintenance started from the main window.

#include "shell/AccessKey.h"
#include "shell/StartUp.h"
#include "store/Database.h"
#include "store/ProgramFolder.h"
#include "store/Schema.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "ui/shell/TVAcceso.h"
#include "ui/shell/TVClave.h"
#include "ui/shell/TVMain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Exact texts the access window shows after a refused key and after the third; the tests compare
// them whole.
const QString kNotAuthorised = "Usuario no autorizado";
const QString kTooMany = "Numerosos intentos. ACCESO DENEGADO";

// Member order matters: the folder exists before the database opens a file in it and the database
// before the key that uses it; destruction runs in reverse, so the key goes first and the folder
// is removed last.
struct KeyFolder
{
    QTemporaryDir dir;
    Database db;
    std::unique_ptr<AccessKey> key;
    FakeInteraction ui;

    // With no stored key the table stays empty, a folder that has never had a key.
    explicit KeyFolder(const QString &stored = {})
    {
        // The access table alone, as the program opens it at start.
        db.open(dir.filePath("USUARIO.DB"));
        db.exec(store::CreateTableSql(store::Table("USUARIO"), "main"));
        key = std::make_unique<AccessKey>(db);
        if (!stored.isEmpty())
            key->setKey(stored);
    }
    QString storedValue()
    {
        // The first row is the one setKey writes, as setKeyUsesTheFirstRow shows.
        return db.scalar("SELECT clave FROM USUARIO ORDER BY rowid LIMIT 1").toString();
    }
};

void type(QWidget *window, const char *field, const QString &text)
{
    // A failed QVERIFY in this helper returns from the helper only; the calling test goes on.
    auto *e = window->findChild<QLineEdit *>(field);
    QVERIFY(e);
    // Focus first, so the keystrokes reach the field as a user's would.
    e->setFocus();
    QTest::keyClicks(e, text);
}

void click(QWidget *window, const char *name)
{
    auto *b = window->findChild<QPushButton *>(name);
    // The button must be visible as well, since the access window keeps Entrar hidden while the
    // field is empty.
    QVERIFY2(b && b->isVisible(), name);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

class TestAccess : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The cheapest hash cost keeps every hash in the tests fast; storedHash switches to the
    // program's cost for one hash and back.
    void initTestCase() { shell::SetKeyHashCost(KeyHashCost::Minimum); }

    void normalisedKey_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("lower case") << "abc" << "ABC";
        QTest::newRow("accents and eñe") << "ñandú" << "ÑANDÚ";
        QTest::newRow("blanks at the ends") << "  ab  " << "AB";
        // Blanks are dropped before the six characters are counted: "  abcdefg" gives "ABCDEF".
        QTest::newRow("leading blanks do not count") << "  abcdefg" << "ABCDEF";
        QTest::newRow("inner blank kept") << "a b" << "A B";
        QTest::newRow("only six count") << "abcdefgh" << "ABCDEF";
        // A key of blanks only normalises to the empty string.
        QTest::newRow("blank") << "      " << "";
    }
    void normalisedKey()
    {
        QFETCH(QString, typed);
        QTEST(shell::NormaliseKey(typed), "key");
    }

    // The stored form is a salted hash that never holds the key; it matches the same key
    // typed in any case, and nothing else.
    void storedHash()
    {
        // The program's own cost.
        shell::SetKeyHashCost(KeyHashCost::Interactive);
        const QString slow = shell::HashKey("clave1");
        // Back to the cheap cost before the many hashes below.
        shell::SetKeyHashCost(KeyHashCost::Minimum);
        QVERIFY2(slow.startsWith("$argon2id$v=19$m=65536,"), qPrintable(slow));
        QVERIFY(shell::KeyMatches(slow, "CLAVE1"));

        KeyFolder f("clave1");
        const QString stored = f.storedValue();
        QVERIFY2(stored.startsWith("$argon2id$"), qPrintable(stored));
        QVERIFY(!stored.contains("clave1", Qt::CaseInsensitive));
        // The same normalised key hashed twice gives different strings, so each hash carries its
        // own salt.
        QVERIFY(shell::HashKey("clave1") != shell::HashKey("CLAVE1")); // salted
        // " Clave1" matches after trimming and "clave1xyz" after the cut to six characters.
        for (const char *right : {"clave1", "CLAVE1", " Clave1", "clave1xyz"})
            QVERIFY2(f.key->check(right), right);
        // "" and blanks normalise to empty, which never matches.
        for (const char *wrong : {"clave", "clave2", "", "      "})
            QVERIFY2(!f.key->check(wrong), wrong);
        // An old scrambled value is no hash of ours: it never opens the program.
        f.db.exec("UPDATE USUARIO SET clave = 'CLAVE1'");
        QVERIFY(!f.key->check("CLAVE1"));
        // hasKey is true though check refuses, so it looks only at a stored value being there, not
        // at its form.
        QVERIFY(f.key->hasKey());
    }

    void setKeyUsesTheFirstRow()
    {
        KeyFolder f;
        QVERIFY(!f.key->hasKey());
        // A blank key is refused with an exception and nothing is written: the count below is 1
        // after the first real key.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, f.key->setKey("   "));
        f.key->setKey("abc");
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM USUARIO").toInt(), 1);
        // With a second row present, setKey changes the first row only: two rows remain and OTRO
        // keeps 'x'.
        f.db.exec("INSERT INTO USUARIO (nombre, clave) VALUES ('OTRO', 'x')");
        f.key->setKey("xyz");
        QCOMPARE(f.db.scalar("SELECT COUNT(*) FROM USUARIO").toInt(), 2);
        QVERIFY(f.key->check("XYZ"));
        QCOMPARE(f.db.scalar("SELECT clave FROM USUARIO WHERE nombre = 'OTRO'").toString(),
                 QString("x"));
    }

    // Actions: "t:TEXT" types, "enter" presses Enter in the field, "click" presses "Entrar".
    void accessWindow_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<bool>("granted");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("messages");
        // Typing the sixth character runs the check with no button pressed.
        QTest::newRow("sixth character grants") << "abcdef" << QStringList{"t:abcdef"} << true
                                                << true << QStringList{};
        // Enter in the field with fewer than six characters only moves the focus on; nothing is
        // checked.
        QTest::newRow("four characters wait for Entrar")
            << "abcd" << QStringList{"t:abcd", "enter"} << false << false << QStringList{};
        QTest::newRow("four characters and Entrar")
            << "abcd" << QStringList{"t:abcd", "enter", "click"} << true << true
            << QStringList{};
        QTest::newRow("Enter on Entrar presses it")
            << "abcd" << QStringList{"t:abcd", "enter", "enter on focus"} << true << true
            << QStringList{};
        QTest::newRow("Enter on Entrar counts a wrong key")
            << "abcd" << QStringList{"t:abc", "enter", "enter on focus"} << false << false
            << QStringList{kNotAuthorised};
        QTest::newRow("lower case typed matches")
            << "ABC" << QStringList{"t:abc", "click"} << true << true << QStringList{};
        QTest::newRow("wrong sixth character checks at once")
            << "abcdef" << QStringList{"t:abcdeg"} << false << false
            << QStringList{kNotAuthorised};
        // The third refusal comes from six typed characters checked at once; it closes the window
        // unopened.
        QTest::newRow("three wrong keys")
            << "abcdef" << QStringList{"t:x", "click", "t:y", "click", "t:zzzzzz"} << false
            << true << QStringList{kNotAuthorised, kNotAuthorised, kTooMany};
        // Two refusals before the right key do not close the window.
        QTest::newRow("right on the third try")
            << "abc" << QStringList{"t:x", "click", "t:y", "click", "t:abc", "click"} << true
            << true << QStringList{kNotAuthorised, kNotAuthorised};
    }
    void accessWindow()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, actions);
        KeyFolder f(stored);
        // The window keeps references to the key and the recorder, so f must outlive it.
        TVAcceso w(*f.key, f.ui);
        w.show();
        // The window must be active for focus and key events to reach its widgets.
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        auto *field = w.findChild<QLineEdit *>("edClave");
        auto *entrar = w.findChild<QPushButton *>("btAcceso");
        // At most six characters can be typed, shown masked.
        QCOMPARE(field->maxLength(), 6);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QVERIFY(!entrar->isVisible());
        for (const QString &a : actions) {
            if (a.startsWith("t:")) {
                type(&w, "edClave", a.mid(2));
                // Upper-casing happens as the user types: "t:abcd" has 6 - 2 = 4 characters, so
                // the field must show "ABCD". At six the check may already have cleared or closed
                // the field, so it is not compared.
                if (a.size() - 2 < 6)
                    QCOMPARE(field->text(), a.mid(2).toUpper());
            } else if (a == "enter") {
                QTest::keyClick(field, Qt::Key_Return);
                // Enter in the field passes the focus on, to Entrar as the "enter on focus" step
                // requires.
                QVERIFY(!field->hasFocus());
            } else if (a == "enter on focus") {
                QCOMPARE(QApplication::focusWidget(), entrar);
                QTest::keyClick(entrar, Qt::Key_Return);
            } else {
                // Any other action is "click".
                click(&w, "btAcceso");
            }
        }
        QTEST(w.granted(), "granted");
        QTEST(!w.isVisible(), "closed");
        QStringList texts;
        for (const RecordedMessage &m : f.ui.messages) {
            // Every message of the access window carries this title.
            QCOMPARE(m.title, QString("CONFIRMACION"));
            texts << m.text;
        }
        QTEST(texts, "messages");
        // After a refused try the field is emptied for the next one.
        if (!texts.isEmpty() && !w.granted())
            QVERIFY(field->text().isEmpty());
    }

    void entrarOnlyWithText()
    {
        KeyFolder f("abc");
        TVAcceso w(*f.key, f.ui);
        w.show();
        auto *entrar = w.findChild<QPushButton *>("btAcceso");
        type(&w, "edClave", "  ");
        // Blanks alone do not count as text, so Entrar stays hidden.
        QVERIFY(!entrar->isVisible());
        type(&w, "edClave", "a");
        QVERIFY(entrar->isVisible());
    }

    // Actions: "actual:TEXT", "ok1" and "cancel1" on panel 1; "new:A/B" and "ok", "cancel",
    // "escape" on panel 2; "enter:NAME" gives a button the focus and presses Enter on it.
    void changeWindow_data()
    {
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QString>("keyAfter");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QStringList>("messages");
        const QString changed = "La clave de acceso ha sido modificada.";
        QTest::newRow("changed") << QStringList{"actual:viejo", "ok1", "new:abc/ABC", "ok"}
                                 << "ABC" << true << QStringList{changed};
        QTest::newRow("changed with Enter on the buttons")
            << QStringList{"actual:viejo", "enter:btAceptar1", "new:abc/ABC", "enter:btAceptar"}
            << "ABC" << true << QStringList{changed};
        QTest::newRow("cancel on the first panel")
            << QStringList{"actual:viejo", "cancel1"} << "VIEJO" << true << QStringList{};
        QTest::newRow("Enter on Cancelar")
            << QStringList{"actual:viejo", "enter:btCancelar1"} << "VIEJO" << true
            << QStringList{};
        // A wrong current key closes the window and leaves the old key.
        QTest::newRow("wrong current key")
            << QStringList{"actual:otro", "ok1"} << "VIEJO" << true
            << QStringList{"Clave no válida"};
        // An empty confirmation and then a mismatch are refused without closing the window; the
        // third pair is stored.
        QTest::newRow("blank, then not confirmed, then right")
            << QStringList{"actual:viejo", "ok1", "new:abc/", "ok", "new:abc/abd", "ok",
                           "new:xy/xy", "ok"}
            << "XY" << true
            << QStringList{"Debe introducir la clave y confirmación",
                           "La clave y confirmación introducida no coincide", changed};
        QTest::newRow("cancel on the second panel")
            << QStringList{"actual:viejo", "ok1", "new:abc/abc", "cancel"} << "VIEJO" << true
            << QStringList{};
        QTest::newRow("escape on the second panel")
            << QStringList{"actual:viejo", "ok1", "new:abc/abc", "escape"} << "VIEJO" << true
            << QStringList{};
    }
    void changeWindow()
    {
        QFETCH(QStringList, actions);
        QFETCH(QString, keyAfter);
        // Starts with "viejo" stored; the unchanged cases expect "VIEJO", matched through check,
        // which ignores case.
        KeyFolder f("viejo");
        TVClave w(*f.key, f.ui);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // Panel 2 is hidden until panel 1 accepts.
        QVERIFY(!w.findChild<QLineEdit *>("cClave1")->isVisible());
        for (const QString &a : actions) {
            if (a.startsWith("actual:")) {
                type(&w, "cClaveActual", a.mid(7));
            } else if (a == "ok1") {
                click(&w, "btAceptar1");
            } else if (a == "cancel1") {
                click(&w, "btCancelar1");
            } else if (a.startsWith("enter:")) {
                // The text after "enter:" is the button's object name.
                auto *b = w.findChild<QPushButton *>(a.mid(6));
                QVERIFY(b && b->isVisible());
                b->setFocus();
                QTest::keyClick(b, Qt::Key_Return);
            } else if (a.startsWith("new:")) {
                QVERIFY(w.findChild<QLineEdit *>("cClave1")->isVisible());
                // The new-key field is emptied before each try, also after a refused one.
                QVERIFY(w.findChild<QLineEdit *>("cClave1")->text().isEmpty());
                type(&w, "cClave1", a.mid(4).section('/', 0, 0));
                // Enter moves on to the confirmation; it does not accept.
                QTest::keyClick(w.findChild<QLineEdit *>("cClave1"), Qt::Key_Return);
                QVERIFY(w.findChild<QLineEdit *>("cClave2")->hasFocus());
                type(&w, "cClave2", a.mid(4).section('/', 1, 1));
            } else if (a == "ok") {
                click(&w, "btAceptar");
            } else if (a == "cancel") {
                click(&w, "btCancelar");
            } else {
                // The only other action is "escape", sent to the window itself.
                QTest::keyClick(&w, Qt::Key_Escape);
            }
        }
        QTEST(!w.isVisible(), "closed");
        QVERIFY(f.key->check(keyAfter));
        QStringList texts;
        for (const RecordedMessage &m : f.ui.messages)
            texts << m.text;
        QTEST(texts, "messages");
    }

    // A folder without a key: the first start sets one on the second panel, and a key of three
    // characters is then accepted with "Entrar".
    void firstKeyThenAccess()
    {
        KeyFolder f;
        {
            // A first start skips panel 1: there is no current key to ask for.
            TVClave first(*f.key, f.ui, TVClave::Start::FirstKey);
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            QVERIFY(!first.findChild<QLineEdit *>("cClaveActual")->isVisible());
            type(&first, "cClave1", "abc");
            type(&first, "cClave2", "abc");
            click(&first, "btAceptar");
            // stored() reports that a key was saved.
            QVERIFY(first.stored());
            QCOMPARE(f.ui.texts(), QStringList{"Clave de acceso guardada."});
            // Cleared so that the access window's messages are checked alone; the scope closes the
            // change window before the access window opens.
            f.ui.clear();
        }
        TVAcceso w(*f.key, f.ui);
        w.show();
        type(&w, "edClave", "abc");
        // Three characters never start the automatic check; only Entrar does.
        QVERIFY(!w.granted());
        click(&w, "btAcceso");
        QVERIFY(w.granted());
        QVERIFY(f.ui.messages.isEmpty());
    }

    // Leaving the first start without a key asks: No stays on the window, Yes leaves it
    // without a key; Cancelar, Escape and the title bar alike.
    void leavingTheFirstKeyAsks()
    {
        for (const char *way : {"cancel", "escape", "close"}) {
            // A fresh folder and window for each way of leaving.
            KeyFolder f;
            TVClave first(*f.key, f.ui, TVClave::Start::FirstKey);
            first.show();
            QVERIFY(QTest::qWaitForWindowExposed(&first));
            auto leave = [&] {
                if (QByteArray(way) == "cancel")
                    click(&first, "btCancelar");
                else if (QByteArray(way) == "escape")
                    QTest::keyClick(&first, Qt::Key_Escape);
                else
                    first.close();
            };
            // Answering No keeps the window open; the second try answers Yes and it closes, one
            // question each time.
            f.ui.answers = {false};
            leave();
            QVERIFY2(first.isVisible(), way);
            f.ui.answers = {true};
            leave();
            QVERIFY2(!first.isVisible(), way);
            QCOMPARE(f.ui.messages.size(), 2);
            QCOMPARE(f.ui.messages[0].kind, QString("ask"));
            QVERIFY(f.ui.messages[0].text.contains("necesita una clave"));
            // Leaving this way stores no key.
            QVERIFY(!first.stored());
            QVERIFY(!f.key->hasKey());
        }
    }

    // Maintenance from the main window: the tables are compacted while the window is locked,
    // and its grids read the store again afterwards.
    void maintenanceFromTheWindow()
    {
        QTemporaryDir dir;
        store::InstallProgramFolder(dir.path());
        auto s = shell::OpenProgramStore(dir.path());
        // One row, so the count after maintenance shows the data kept.
        s->exec("INSERT INTO mesas (DT,SEC,MESA,PRESI) VALUES ('01','001A','U',1)");
        FakeInteraction ui;
        TVMain w(*s, ui);
        w.show();
        QAction *maint = w.findChild<QAction *>("btMantenimiento");
        QVERIFY(maint);
        // The action runs to its end before returning: no messages, the store open again, the
        // window unlocked and no MANT_ files left in the folder.
        maint->trigger();
        QVERIFY(ui.messages.isEmpty());
        QVERIFY(s->isOpen());
        QVERIFY(!w.working());
        QCOMPARE(s->count("mesas"), 1);
        QVERIFY(QDir(dir.path()).entryList({"MANT_*"}).isEmpty());
        // Held by another program: the error names the file, and the window keeps working.
        Store other(dir.path());
        // A second Store on the same folder holds its files, so maintenance fails; one message
        // naming RESULT.DB, with the store still open and its row kept.
        other.open();
        maint->trigger();
        QCOMPARE(ui.messages.size(), 1);
        QVERIFY(ui.messages.first().text.contains("RESULT.DB"));
        QVERIFY(s->isOpen());
        QCOMPARE(s->count("mesas"), 1);
        w.setLoggedIn(false);
        w.close();
    }
};

// QTEST_MAIN makes a full QApplication, which the windows need.
QTEST_MAIN(TestAccess)
#include "test_access.moc"
