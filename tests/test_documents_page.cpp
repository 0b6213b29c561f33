// The documents page, the individual print window and the document assistant, offscreen.
#include "docx/DocxTemplates.h"
#include "documents/DocumentPrint.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "ui/documents/PageDocuments.h"
#include "ui/documents/TVAsisWord.h"
#include "ui/documents/TVImprInd.h"
#include "ui/documents/TemplateField.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

namespace {

struct Folder
{
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    FakeInteraction ui;
    Folder()
    {
        store::InstallProgramFolder(dir.path());
        docx::WriteDefaultTemplates(dir.filePath("WTextos"));
        store = std::make_unique<Store>(dir.path());
        store->open();
        store->exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO,"
                    "ORDENCARGA,NOMBRE) VALUES ('01','001U','A','P','A',1,1,'T',1,7,'ANA')");
        store->exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO,"
                    "ORDENCARGA,NOMBRE) VALUES ('01','001U','A','V','A',1,1,'T',1,8,'EVA')");
    }
    QString templates() const { return dir.filePath("WTextos"); }
};

void Choose(QWidget *box, int index)
{
    box->findChildren<QRadioButton *>().at(index)->click();
}

} // namespace

class TestDocumentsPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startValuesAndFilter();
    void printLetters();
    void compositionReportSelection();
    void individualPrint();
    void assistant();
};

void TestDocumentsPage::startValuesAndFilter()
{
    Folder f;
    PageDocuments page(*f.store, f.ui);
    page.setUp(1);
    page.show();
    QVERIFY(page.heading().endsWith("1 - principal"));
    QCOMPARE(page.model(), 0);
    QCOMPARE(page.output(), 0);
    QCOMPARE(page.findChild<QSpinBox *>("cDt1")->value(), 0);
    QCOMPARE(page.findChild<QSpinBox *>("cDt2")->value(), 99);
    QCOMPARE(page.findChild<QLineEdit *>("cSec1")->text(), "    ");
    QCOMPARE(page.findChild<QLineEdit *>("cSec2")->text(), "999Z");
    QVERIFY(!page.findChild<QDateEdit *>("cFechasustitucion1")->isEnabled());
    QCOMPARE(page.findChild<QDateEdit *>("cFechasustitucion1")->date(), QDate::currentDate());
    QCOMPARE(page.findChild<QDateEdit *>("cFechasustitucion2")->date(), QDate::currentDate());
    QWidget *pv = page.findChild<QWidget *>("rbPV");
    QWidget *templ = page.findChild<QWidget *>("edWordMergeDocument");
    QVERIFY(!pv->isVisible() && !templ->isVisible());
    QVERIFY(!page.filter().applyRole);

    Choose(page.findChild<QWidget *>("rbTipoInforme"), 3);
    QVERIFY(pv->isVisible() && templ->isVisible());
    Choose(pv, 2);
    // Back to model 1: the hidden role filter keeps its value and still applies.
    Choose(page.findChild<QWidget *>("rbTipoInforme"), 1);
    QVERIFY(!pv->isVisible());
    QCOMPARE(page.filter().pv, 2);
    QVERIFY(page.filter().applyRole);

    page.findChild<QCheckBox *>("ckSoloSustituciones")->click();
    QVERIFY(page.findChild<QDateEdit *>("cFechasustitucion1")->isEnabled());
    QVERIFY(page.filter().onlySubstitutions);
    page.findChild<QSpinBox *>("cDt1")->setValue(5);
    QCOMPARE(page.filter().dt1, 5);
}

// After the letters are merged the user is told where the document is, with its letters and
// pages, and it is opened; when nothing opens it, its folder is offered.
void TestDocumentsPage::printLetters()
{
    Folder f;
    PageDocuments page(*f.store, f.ui);
    QList<QUrl> opened;
    page.setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return QFileInfo(url.toLocalFile()).isDir(); // no program for the document
    });
    page.setUp(1);
    Choose(page.findChild<QWidget *>("rbTipoInforme"), 1);
    f.ui.answers = {true, true}; // go on without the general data; open the folder
    page.findChild<QPushButton *>("PrintButton")->click();
    QVERIFY(page.lastDocument().startsWith(f.dir.filePath("Documentos/")));
    QCOMPARE(f.ui.messages.size(), 3);
    QVERIFY(f.ui.messages[0].text.startsWith("Faltan estos datos generales, que la carta usa: "));
    QCOMPARE(f.ui.messages[1].kind, "info");
    QCOMPARE(f.ui.messages[1].text, "El documento está en:\n" + page.lastDocument() +
                                        "\n\nCartas: 2. Páginas: 4.");
    QCOMPARE(f.ui.messages[2].kind, "ask");
    QVERIFY(f.ui.messages[2].text.contains(page.lastDocument()));
    QCOMPARE(opened, QList<QUrl>({QUrl::fromLocalFile(page.lastDocument()),
                                  QUrl::fromLocalFile(f.dir.filePath("Documentos"))}));
    f.ui.clear();
    // The chosen-template model without a template names the missing document.
    Choose(page.findChild<QWidget *>("rbTipoInforme"), 3);
    page.findChild<QPushButton *>("PrintButton")->click();
    QCOMPARE(f.ui.texts(), QStringList{"El documento MS-Word indicado no existe"});
}

// The report of the composition (model 0) is asked for only when the selection holds
// members; a section typed as "001" is the stored "001 ".
void TestDocumentsPage::compositionReportSelection()
{
    Folder f;
    f.store->exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO,"
                  "ORDENCARGA,NOMBRE) VALUES ('01','002 ','A','P','A',1,1,'T',1,9,'RUT')");
    PageDocuments page(*f.store, f.ui);
    page.setUp(1);
    QSignalSpy asked(&page, &PageDocuments::reportRequested);
    auto *sec1 = page.findChild<QLineEdit *>("cSec1");
    auto *sec2 = page.findChild<QLineEdit *>("cSec2");
    const struct
    {
        const char *sec1, *sec2;
        bool asked;
    } cases[] = {{"002", "002", true}, {"003", "009", false}, {"001", "002", true}};
    for (const auto &c : cases) {
        f.ui.clear();
        asked.clear();
        sec1->setText(c.sec1);
        sec2->setText(c.sec2);
        page.findChild<QPushButton *>("PrintButton")->click();
        QCOMPARE(asked.size(), c.asked ? 1 : 0);
        QCOMPARE(f.ui.texts(), c.asked ? QStringList()
                                       : QStringList{"No existen personas que cumplan las "
                                                     "condiciones indicadas"});
    }
}

void TestDocumentsPage::individualPrint()
{
    // The template the opener presets: none for a draw's member, the claim for a voter.
    QCOMPARE(documents::IndividualPrintPreset(documents::SourceResult()), QString());
    QCOMPARE(documents::IndividualPrintPreset(documents::SourceCinta()),
             documents::ClaimTemplate());
    QCOMPARE(documents::IndividualPrintPreset(documents::SourceCinta1()),
             documents::ClaimTemplate());

    Folder f;
    TVImprInd window(*f.store, f.ui);
    window.setUrlOpener([](const QUrl &) { return true; });
    window.setSourceKind(documents::SourceResult());
    window.setPerson(8, 1);
    QCOMPARE(window.templateField()->text(), "");
    window.show();
    // Without a template: the warning, and the window stays open.
    window.findChild<QPushButton *>("btImprimir")->click();
    QCOMPARE(f.ui.texts(), QStringList{"El documento MS-Word indicado no existe"});
    QVERIFY(window.isVisible());
    f.ui.clear();
    window.setTemplate(documents::BlankTemplate());
    f.ui.answers = {true};
    window.findChild<QPushButton *>("btImprimir")->click();
    QCOMPARE(f.ui.messages.size(), 2); // the missing general data; where the document is
    QCOMPARE(f.ui.messages[1].kind, "info");
    QVERIFY(!window.isVisible());
    QVERIFY(!window.lastDocument().isEmpty());
}

void TestDocumentsPage::assistant()
{
    Folder f;
    TVAsisWord w(f.templates(), f.ui);
    w.setOpenDocuments(false);
    w.show();
    QCOMPARE(w.page(), 0);
    w.findChildren<QRadioButton *>().at(1)->click(); // create
    w.btSiguienteClick();
    QCOMPARE(w.page(), 1);
    // Blank name: warned, nothing created.
    w.btTerminarClick();
    QCOMPARE(f.ui.texts(), QStringList{"Debe indicar el nombre del documento Word."});
    QCOMPARE(f.ui.messages[0].title, "Documento Word");
    // An existing name answered No changes nothing.
    f.ui.clear();
    w.findChild<QLineEdit *>("cDocumento")->setText("  N1a_N1b ");
    const QByteArray before = [&] {
        QFile file(f.dir.filePath("WTextos/N1a_N1b.docx"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    w.btTerminarClick();
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].kind, "ask");
    QVERIFY(w.opened().isEmpty());
    // A new trimmed name is created from the blank template and opened.
    f.ui.clear();
    w.findChild<QLineEdit *>("cDocumento")->setText(" Carta nueva ");
    w.btTerminarClick();
    QVERIFY(f.ui.messages.isEmpty());
    QCOMPARE(w.opened(), f.dir.filePath("WTextos/Carta nueva.docx"));
    QVERIFY(QFile::exists(w.opened()));
    QFile unchanged(f.dir.filePath("WTextos/N1a_N1b.docx"));
    QVERIFY(unchanged.open(QIODevice::ReadOnly));
    QCOMPARE(unchanged.readAll(), before);

    // Opening an existing one: the list of WTextos; nothing chosen warns.
    TVAsisWord o(f.templates(), f.ui);
    o.setOpenDocuments(false);
    o.btSiguienteClick();
    QCOMPARE(o.page(), 2);
    QVERIFY(o.findChild<QListWidget *>()->count() >= 5);
    f.ui.clear();
    o.btTerminarClick();
    QCOMPARE(f.ui.texts(), QStringList{"Elija un documento"});
    o.btPrevioClick();
    QCOMPARE(o.page(), 0);
}

QTEST_MAIN(TestDocumentsPage)
#include "test_documents_page.moc"
