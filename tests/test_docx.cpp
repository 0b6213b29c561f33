// The .docx merge: fields, switches, sections, headers and footers, ids and settings, read
// back from the merged document's XML; the letters of the documents page through the engine;
// LibreOffice's PDF of a merged document read with pdftotext.
#include "docx/DocxMerge.h"
#include "docx/DocxMergeEngine.h"
#include "docx/DocxPackage.h"
#include "docx/DocxTemplates.h"
#include "docx/LibreOffice.h"
#include "documents/DocumentPrint.h"
#include "documents/DocumentsError.h"
#include "documents/FusionFile.h"
#include "store/ProgramFolder.h"
#include "store/Store.h"
#include "support/FakeInteraction.h"
#include "util/WorkFolder.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

namespace {

const char kMailMerge[] =
    "<w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/><w:dataType w:val=\"textFile\"/>"
    "<w:query w:val=\"SELECT * FROM Fusion.txt\"/></w:mailMerge>";

// A complex field with its instruction split over three runs and a bold shown result.
QString ComplexField(const QString &a, const QString &b, const QString &c)
{
    const QString r = QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">%1</w:instrText></w:r>");
    return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>") + r.arg(a) +
           r.arg(b) + r.arg(c) +
           QStringLiteral("<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                          "<w:r><w:rPr><w:b/></w:rPr><w:t>«X»</w:t></w:r>"
                          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
}

QString Simple(const QString &instr)
{
    QString escaped = instr;
    escaped.replace('"', "&quot;");
    return QStringLiteral("<w:fldSimple w:instr=\"%1\"><w:r><w:t>«X»</w:t></w:r></w:fldSimple>")
        .arg(escaped);
}

QString Para(const QString &inner)
{
    return QStringLiteral("<w:p>") + inner + QStringLiteral("</w:p>");
}

// The test template: every kind of field, a bookmark, a drawing id, a blank run.
DocxPackage TestTemplate()
{
    const QString body =
        Para(QStringLiteral("<w:r><w:t>Sr.: </w:t></w:r>") +
             Simple(QStringLiteral(" MERGEFIELD nombre \\* MERGEFORMAT ")) +
             QStringLiteral("<w:r><w:t xml:space=\"preserve\"> </w:t></w:r>") +
             ComplexField(QStringLiteral(" MERGE"), QStringLiteral("FIELD APELLIDO"),
                          QStringLiteral("1 \\* Caps ")) +
             QStringLiteral("<w:bookmarkStart w:id=\"0\" w:name=\"marca\"/>"
                            "<w:bookmarkEnd w:id=\"0\"/>")) +
        Para(Simple(QStringLiteral(" MERGEFIELD Ciudad \\* Lower ")) +
             Simple(QStringLiteral(" MERGEFIELD CIUDAD \\* FirstCap ")) +
             Simple(QStringLiteral(" MERGEFIELD \"Ciudad\" \\* Upper \\b \"[\" \\f \"]\" ")) +
             Simple(QStringLiteral(" MERGEFIELD VACIO \\b \"antes\" \\f \"despues\" ")) +
             QStringLiteral("<w:r><w:drawing><wp:inline xmlns:wp=\"http://schemas."
                            "openxmlformats.org/drawingml/2006/wordprocessingDrawing\">"
                            "<wp:docPr id=\"7\" name=\"dibujo\"/></wp:inline></w:drawing></w:r>"));
    DocxPackage p = docx::BuildPackage(body, Para(Simple(QStringLiteral(" MERGEFIELD NOMBRE "))),
                                       Para(QStringLiteral("<w:r><w:t>pie fijo</w:t></w:r>")),
                                       true, QString::fromLatin1(kMailMerge));
    return p;
}

MergeData TwoRecords()
{
    MergeData d;
    d.fields = {"NOMBRE", "APELLIDO1", "CIUDAD", "VACIO"};
    d.records = {{"ANA", "DE LA PEÑA", "ÁVILA DEL RÍO", ""},
                 {"LUIS", "ORTIZ", "LEÓN", ""}};
    return d;
}

int Count(const QString &text, const QString &what)
{
    return int(text.count(what));
}

} // namespace

class TestDocx : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void switches_data();
    void switches();
    void mergedXml();
    void templateFields();
    void lettersThroughTheEngine();
    void damagedTemplate();
    void pdfPages();
    void withoutLibreOffice();
    void converterEndsWithTheConversion_data();
    void converterEndsWithTheConversion();
};

void TestDocx::switches_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "José" << "" << "José";
    QTest::newRow("upper with accents") << "José Ñúñez" << " \\* Upper" << "JOSÉ ÑÚÑEZ";
    QTest::newRow("lower") << "ÁVILA" << " \\* Lower \\* MERGEFORMAT" << "ávila";
    QTest::newRow("caps") << "DE LA PEÑA-ORTIZ" << " \\* Caps" << "De La Peña-Ortiz";
    QTest::newRow("firstcap") << "DE LA PEÑA" << " \\* FirstCap" << "De la peña";
    QTest::newRow("switch in other case") << "ana" << " \\* UPPER" << "ANA";
    QTest::newRow("before and after") << "7" << " \\b \"nº \" \\f \" bis\"" << "nº 7 bis";
    QTest::newRow("before and after, empty value") << "" << " \\b \"nº \" \\f \" bis\"" << "";
}

void TestDocx::switches()
{
    QFETCH(QString, value);
    QFETCH(QString, instruction);
    QFETCH(QString, expected);
    QCOMPARE(docx::ApplySwitches(value, instruction), expected);
}

void TestDocx::mergedXml()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plantilla.dotx");
    TestTemplate().write(path);
    const DocxPackage templ = DocxPackage::read(path);
    docx::MergeTemplate(templ, path, TwoRecords(), dir.filePath("scratch.xml"))
        .write(dir.filePath("out.docx"));
    const DocxPackage out = DocxPackage::read(dir.filePath("out.docx"));
    const QString doc = QString::fromUtf8(out.part("word/document.xml"));

    QVERIFY(!doc.contains("MERGEFIELD"));
    QVERIFY(!doc.contains("fldChar"));
    QVERIFY(!doc.contains("«"));
    // Values in record order, with their switches and the shown result's format.
    const QStringList expectedInOrder = {"ANA", "De La Peña", "ávila del río", "Ávila del río",
                                         "[ÁVILA DEL RÍO]", "LUIS", "Ortiz", "león", "León",
                                         "[LEÓN]"};
    qsizetype pos = 0;
    for (const QString &v : expectedInOrder) {
        const qsizetype at = doc.indexOf(">" + v + "<", pos);
        QVERIFY2(at >= 0, qPrintable(v));
        pos = at;
    }
    QVERIFY(doc.contains("<w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">De La Peña</w:t>"));
    QVERIFY(!doc.contains("antes") && !doc.contains("despues"));
    // The blank run is kept in both records.
    QCOMPARE(Count(doc, "<w:t xml:space=\"preserve\"> </w:t>"), 2);
    // One section per record.
    QCOMPARE(Count(doc, "<w:sectPr"), 2);
    // Unique ids and bookmark names.
    QCOMPARE(Count(doc, "w:name=\"marca_1\""), 1);
    QCOMPARE(Count(doc, "w:name=\"marca_2\""), 1);
    QVERIFY(doc.contains("<w:bookmarkStart w:id=\"0\"") && doc.contains("<w:bookmarkStart w:id=\"1\""));
    QVERIFY(doc.contains("id=\"8\"") && doc.contains("id=\"9\""));

    // Each section has its own merged header; the footer without fields is shared.
    const QRegularExpression headerRef("<w:headerReference [^>]*r:id=\"([^\"]+)\"");
    QStringList ids;
    for (auto it = headerRef.globalMatch(doc); it.hasNext();)
        ids << it.next().captured(1);
    QCOMPARE(ids.size(), 2);
    QVERIFY(ids[0] != ids[1]);
    const QString rels = QString::fromUtf8(out.part("word/_rels/document.xml.rels"));
    QStringList headerTexts;
    for (const QString &id : ids) {
        const QRegularExpression rel("Id=\"" + id + "\"[^>]*Target=\"([^\"]+)\"");
        const QRegularExpressionMatch m = rel.match(rels);
        QVERIFY2(m.hasMatch(), qPrintable(id));
        headerTexts << QString::fromUtf8(out.part("word/" + m.captured(1)));
    }
    QVERIFY(headerTexts[0].contains(">ANA<") && !headerTexts[0].contains("LUIS"));
    QVERIFY(headerTexts[1].contains(">LUIS<"));
    QCOMPARE(Count(doc, "<w:footerReference"), 2);
    QVERIFY(!out.contains("word/header1.xml"));
    QVERIFY(out.contains("word/footer1.xml"));
    const QString types = QString::fromUtf8(out.part("[Content_Types].xml"));
    QVERIFY(types.contains("wordprocessingml.document.main+xml"));
    QVERIFY(!types.contains("template.main"));
    QVERIFY(!types.contains("/word/header1.xml"));
    QVERIFY(!QString::fromUtf8(out.part("word/settings.xml")).contains("mailMerge"));
}

void TestDocx::templateFields()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    TestTemplate().write(path);
    DocxMergeEngine engine;
    // Names once each without regard to case; headers included.
    QCOMPARE(docx::TemplateFieldNames(DocxPackage::read(path), path),
             QStringList({"nombre", "APELLIDO1", "Ciudad", "VACIO"}));
    QCOMPARE(engine.unknownFields(path, {"NOMBRE", "apellido1", "CIUDAD"}), QStringList{"VACIO"});
}

namespace {

// A program folder with two members of the main draw and the installed templates.
struct Folder
{
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    FakeInteraction ui;
    DocxMergeEngine engine;
    Folder()
    {
        store::InstallProgramFolder(dir.path());
        docx::WriteDefaultTemplates(dir.filePath("WTextos"));
        store = std::make_unique<Store>(dir.path());
        store->open();
        member("01", "P", "A", "T", 1, "ANA", "GARCÍA");
        member("01", "V", "A", "T", 2, "LUIS", "PÉREZ");
    }
    void member(const QString &dt, const QString &pv, const QString &ab, const QString &ts,
                int ord, const QString &nombre, const QString &ap1)
    {
        store->exec("INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO,"
                    "ORDENCARGA,NOMBRE,APELLIDO1,SEXO) VALUES (:dt,'001U','A',:pv,:ab,1,1,:ts,1,"
                    ":ord,:n,:a,'M')",
                    {{"dt", dt}, {"pv", pv}, {"ab", ab}, {"ts", ts}, {"ord", ord},
                     {"n", nombre}, {"a", ap1}});
    }
};

} // namespace

void TestDocx::lettersThroughTheEngine()
{
    Folder f;
    ModelRequest req;
    req.model = 1;
    const QString out = documents::PrintModel(*f.store, f.ui, f.engine, req);
    QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join('\n')));
    QVERIFY(out.startsWith(f.dir.filePath("Documentos/N1a_N1b ")));
    QVERIFY(QFile::exists(f.dir.filePath("Fusion.txt")));
    const QString doc = QString::fromUtf8(DocxPackage::read(out).part("word/document.xml"));
    QVERIFY(doc.contains("ANA GARCÍA") && doc.contains("LUIS PÉREZ"));
    QVERIFY(doc.contains("PRESIDENTE/A") && doc.contains("VOCAL"));
    // A second preview never replaces the first.
    const QString again = documents::PrintModel(*f.store, f.ui, f.engine, req);
    QVERIFY(!again.isEmpty() && again != out && QFile::exists(out));

    // Empty selection: the warning, nothing merged.
    req.filter.dt1 = 5;
    req.filter.dt2 = 5;
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.texts(), QStringList{"No existen personas que cumplan las condiciones indicadas"});
    QCOMPARE(f.ui.messages[0].title, "Atención");

    // Model 3: a template chosen elsewhere is looked for in WTextos by its name.
    f.ui.clear();
    req = ModelRequest();
    req.model = 3;
    req.templateField = "\"/otra/carpeta/Plantilla.docx\"";
    QVERIFY(!documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QVERIFY(f.ui.messages.isEmpty());
    req.templateField = "NoExiste.docx";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.texts(), QStringList{"El documento MS-Word indicado no existe"});
    QCOMPARE(f.ui.messages[0].title, "ATENCION");

    // A template with an unknown field: named before anything is merged.
    f.ui.clear();
    QFile::remove(f.dir.filePath("Fusion.txt"));
    docx::BuildPackage(docx::ParagraphXml("«NOMBRE» «TELEFONOMOVIL» «Apellido1»"))
        .write(f.dir.filePath("WTextos/Carta.docx"));
    req.templateField = "Carta.docx";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].kind, "error");
    QVERIFY(f.ui.messages[0].text.contains("TELEFONOMOVIL"));
    QVERIFY(!f.ui.messages[0].text.contains("Apellido1"));
    QVERIFY(!QFile::exists(f.dir.filePath("Fusion.txt")));

    // Fusion.txt that cannot be written: the error, and no document from stale data.
    f.ui.clear();
    QDir(f.dir.path()).mkdir("Fusion.txt");
    req.templateField = "Plantilla.docx";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.messages.size(), 1);
    QVERIFY(f.ui.messages[0].text.contains(f.dir.filePath("Fusion.txt")));
    QDir(f.dir.path()).rmdir("Fusion.txt");

    // Individual print of a member; a row that no longer exists shows nothing.
    f.ui.clear();
    const QString one = documents::PrintIndividual(*f.store, f.ui, f.engine,
                                                   documents::SourceResult(), 2, 1,
                                                   "Plantilla.docx");
    QVERIFY(!one.isEmpty());
    const QString single = QString::fromUtf8(DocxPackage::read(one).part("word/document.xml"));
    QVERIFY(single.contains("LUIS PÉREZ") && !single.contains("ANA GARCÍA"));
    QVERIFY(documents::PrintIndividual(*f.store, f.ui, f.engine, documents::SourceResult(), 99,
                                       1, "Plantilla.docx")
                .isEmpty());
    QVERIFY(f.ui.messages.isEmpty());
    QVERIFY(documents::PrintIndividual(*f.store, f.ui, f.engine, documents::SourceResult(), 2, 1,
                                       "")
                .isEmpty());
    QCOMPARE(f.ui.texts(), QStringList{"El documento MS-Word indicado no existe"});
}

void TestDocx::damagedTemplate()
{
    Folder f;
    QFile bad(f.dir.filePath("WTextos/Rota.docx"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("PK\x03\x04 esto no es un documento");
    bad.close();
    ModelRequest req;
    req.model = 3;
    req.templateField = "Rota.docx";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].kind, "error");
    QVERIFY(f.ui.messages[0].text.contains(f.dir.filePath("WTextos/Rota.docx")));
    QVERIFY(f.ui.messages[0].text.contains("DAÑADO"));

    // Through the merge step itself: the message of the template or data file.
    MergeRequest m;
    m.templatePath = f.dir.filePath("WTextos/Rota.docx");
    m.dataPath = f.dir.filePath("Fusion.txt");
    m.documentPath = f.dir.filePath("x.docx");
    try {
        f.engine.merge(m);
        QFAIL("merged a damaged template");
    } catch (const DocumentsError &e) {
        QCOMPARE(e.message(), "El documento Word \"" + m.templatePath +
                                  "\" o el fichero resultante de la fusión \"" + m.dataPath +
                                  "\" no se encuentra o está dañado. NO SE PUEDE PROCESAR");
    }
    m.templatePath = f.dir.filePath("WTextos/Falta.docx");
    try {
        f.engine.merge(m);
        QFAIL("merged a missing template");
    } catch (const DocumentsError &e) {
        QCOMPARE(e.message(), "No se encuentra el documento Word a fusionar");
    }
}

void TestDocx::pdfPages()
{
    if (docx::SofficePath().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: the PDF conversion is not tried");
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    Folder f;
    ModelRequest req;
    req.model = 3;
    req.templateField = "Plantilla.docx";
    req.documentPath = f.dir.filePath("cartas.pdf");
    QCOMPARE(documents::PrintModel(*f.store, f.ui, f.engine, req), req.documentPath);
    QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join('\n')));
    QProcess p;
    p.start("pdftotext", {"-layout", req.documentPath, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    QVERIFY(pages.size() >= 2);
    QVERIFY(pages[0].contains("ANA GARCÍA") && !pages[0].contains("LUIS PÉREZ"));
    QVERIFY(pages[1].contains("LUIS PÉREZ") && !pages[1].contains("ANA GARCÍA"));
}

// Without LibreOffice a legacy template and a PDF cannot be made: the message says what to
// install, and nothing is left half written.
void TestDocx::withoutLibreOffice()
{
    Folder f;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", f.dir.filePath("nothing").toLocal8Bit());
    QVERIFY(docx::SofficePath().isEmpty());
    QFile::copy(f.dir.filePath("WTextos/Plantilla.docx"), f.dir.filePath("WTextos/Vieja.dot"));
    ModelRequest req;
    req.model = 3;
    req.templateField = "Vieja.dot";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    req.templateField = "Plantilla.docx";
    req.documentPath = f.dir.filePath("cartas.pdf");
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    qputenv("PATH", path);
    QCOMPARE(f.ui.messages.size(), 2);
    for (const RecordedMessage &m : f.ui.messages) {
        QCOMPARE(m.kind, "error");
        QVERIFY(m.text.contains("libreoffice-writer-nogui"));
    }
    QVERIFY(!QFile::exists(req.documentPath));
}

// The converter and what it starts end with the conversion, whether it worked or not, and
// its work (profile) is inside the program folder's work folder: a stand-in converter leaves
// a helper running and says where its profile is.
void TestDocx::converterEndsWithTheConversion_data()
{
    QTest::addColumn<bool>("works");
    QTest::newRow("conversion made") << true;
    QTest::newRow("conversion failed") << false;
}
void TestDocx::converterEndsWithTheConversion()
{
    QFETCH(bool, works);
    QTemporaryDir dir;
    const QString bin = dir.filePath("bin");
    QVERIFY(QDir().mkpath(bin));
    const QString helperPid = dir.filePath("helper.pid");
    const QString profile = dir.filePath("profile.txt");
    {
        QFile script(bin + "/soffice");
        QVERIFY(script.open(QIODevice::WriteOnly));
        // Called as: -env:UserInstallation=URL --headless --norestore --convert-to pdf
        // --outdir DIR SOURCE.
        script.write("#!/bin/sh\n"
                     "sleep 300 &\n"
                     "echo $! > '" + helperPid.toUtf8() + "'\n"
                     "echo \"$1\" > '" + profile.toUtf8() + "'\n" +
                     QByteArray(works ? "base=$(basename \"$8\"); touch \"$7/${base%.*}.pdf\"\n"
                                      : "exit 3\n"));
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString source = dir.filePath("cartas.docx");
    QFile(source).open(QIODevice::WriteOnly);
    util::SetWorkFolder(dir.filePath("prog"));
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.toLocal8Bit() + ":" + path);
    bool converted = false;
    try {
        docx::ConvertWithLibreOffice(source, "pdf", dir.path());
        converted = true;
    } catch (const DocumentsError &) {
    }
    qputenv("PATH", path);
    util::SetWorkFolder({});
    QCOMPARE(converted, works);
    QFile pidFile(helperPid);
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const QByteArray pid = pidFile.readAll().trimmed();
    // Gone, or a zombie waiting to be reaped: not running.
    QFile stat("/proc/" + pid + "/stat");
    QVERIFY2(!stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z "),
             qPrintable("the converter's helper " + pid + " still runs"));
    QFile used(profile);
    QVERIFY(used.open(QIODevice::ReadOnly));
    QVERIFY2(used.readAll().contains(QUrl::fromLocalFile(dir.filePath("prog/TEMPORAL")).toString().toUtf8()),
             "the profile is not in the program folder's work folder");
}

QTEST_GUILESS_MAIN(TestDocx)
#include "test_docx.moc"
