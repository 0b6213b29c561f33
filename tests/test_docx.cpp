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
#include "stations/GeneralData.h"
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

// Settings XML with a mail-merge block that reads Fusion.txt as a text file; TestTemplate passes
// it to BuildPackage, and mergedXml checks that the merged settings.xml no longer holds it.
const char kMailMerge[] =
    "<w:mailMerge><w:mainDocumentType w:val=\"formLetters\"/><w:dataType w:val=\"textFile\"/>"
    "<w:query w:val=\"SELECT * FROM Fusion.txt\"/></w:mailMerge>";

// A complex field with its instruction split over three runs and a bold shown result.
QString ComplexField(const QString &a, const QString &b, const QString &c)
{
    // One run per instruction piece; the three pieces TestTemplate passes join to " MERGEFIELD
    // APELLIDO1 \* Caps ", so the merge has to join instrText runs before it can read the field.
    const QString r = QStringLiteral("<w:r><w:instrText xml:space=\"preserve\">%1</w:instrText></w:r>");
    // begin, the three instruction runs, separate, a bold shown result and end; mergedXml expects
    // the merged value to keep the bold of that shown result.
    return QStringLiteral("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r>") + r.arg(a) +
           r.arg(b) + r.arg(c) +
           QStringLiteral("<w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>"
                          "<w:r><w:rPr><w:b/></w:rPr><w:t>«X»</w:t></w:r>"
                          "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>");
}

QString Simple(const QString &instr)
{
    // Quotes become &quot; because the instruction is placed in a double-quoted attribute, and
    // instructions such as the \b and \f switches carry quoted texts.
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
    // First paragraph: fixed text, a simple field, a blank run, the split complex field and
    // bookmark 0 "marca"; second paragraph: the city field under three spellings and switches, a
    // field whose value is empty, and a drawing with docPr id 7.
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
    // The header holds a NOMBRE field and the footer fixed text only; mergedXml expects a header
    // per record and one shared footer.
    DocxPackage p = docx::BuildPackage(body, Para(Simple(QStringLiteral(" MERGEFIELD NOMBRE "))),
                                       Para(QStringLiteral("<w:r><w:t>pie fijo</w:t></w:r>")),
                                       true, QString::fromLatin1(kMailMerge));
    return p;
}

MergeData TwoRecords()
{
    MergeData d;
    // Names are upper case while the template writes nombre, Ciudad and "Ciudad", so fields are
    // matched regardless of case.
    d.fields = {"NOMBRE", "APELLIDO1", "CIUDAD", "VACIO"};
    // VACIO is empty in both records, which drops its \b and \f texts.
    d.records = {{"ANA", "DE LA PEÑA", "ÁVILA DEL RÍO", ""},
                 {"LUIS", "ORTIZ", "LEÓN", ""}};
    return d;
}

// Counts non-overlapping occurrences.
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
    void ifFields_data();
    void ifFields();
    void mergedXml();
    void templateFields();
    void lettersThroughTheEngine();
    void damagedTemplate();
    void deliveredLetters_data();
    void deliveredLetters();
    void missingGeneralData();
    void pdfPages();
    void withoutLibreOffice();
    void converterEndsWithTheConversion_data();
    void converterEndsWithTheConversion();
};

void TestDocx::switches_data()
{
    // Rows give a value, the switch part of a field instruction and what ApplySwitches must
    // return.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "José" << "" << "José";
    QTest::newRow("upper with accents") << "José Ñúñez" << " \\* Upper" << "JOSÉ ÑÚÑEZ";
    // MERGEFORMAT next to Lower changes nothing.
    QTest::newRow("lower") << "ÁVILA" << " \\* Lower \\* MERGEFORMAT" << "ávila";
    // Caps raises the first letter of each word, also after a hyphen, and lowers the rest:
    // "PEÑA-ORTIZ" gives "Peña-Ortiz".
    QTest::newRow("caps") << "DE LA PEÑA-ORTIZ" << " \\* Caps" << "De La Peña-Ortiz";
    // FirstCap raises only the first letter of the whole value and lowers the rest.
    QTest::newRow("firstcap") << "DE LA PEÑA" << " \\* FirstCap" << "De la peña";
    QTest::newRow("switch in other case") << "ana" << " \\* UPPER" << "ANA";
    // The \b text goes before the value and the \f text after it.
    QTest::newRow("before and after") << "7" << " \\b \"nº \" \\f \" bis\"" << "nº 7 bis";
    // With an empty value neither the \b nor the \f text is written.
    QTest::newRow("before and after, empty value") << "" << " \\b \"nº \" \\f \" bis\"" << "";
}

void TestDocx::switches()
{
    QFETCH(QString, value);
    QFETCH(QString, instruction);
    QFETCH(QString, expected);
    QCOMPARE(docx::ApplySwitches(value, instruction), expected);
}

namespace {

// The text of a merged document's body, paragraphs on lines.
QString BodyText(const DocxPackage &package)
{
    // Only word/document.xml is read, so headers and footers are not part of this text.
    QString doc = QString::fromUtf8(package.part("word/document.xml"));
    doc.replace("</w:p>", "\n");
    doc.remove(QRegularExpression("<[^>]*>"));
    // Only these three entities are turned back, which covers the values used here.
    doc.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
    return doc;
}

} // namespace

// Values go in without their trailing blanks; IF fields choose a text by the record's values,
// with merge fields and further IF fields nested in them.
void TestDocx::ifFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("values"); // SECCION TEL PV ORPV TS ORTS NUM NOMBRE
    QTest::addColumn<QString>("expected");
    // Values follow the fields list in ifFields; SECCION and NOMBRE carry trailing blanks that
    // must not reach the output.
    const QStringList member = {"001 ", "955123456", "VOCAL", "1º", "SUPLENTE", "2º", "10",
                                "ANA MARÍA   "};
    QStringList empty = member;
    // TEL made of blanks only, which counts as empty once trailing blanks are dropped.
    empty[1] = "         ";
    // Traced for member: TS is SUPLENTE and ORTS "2º" is not "1º", so "«ORTS»" gives "2º suplente
    // del "; then PV is VOCAL and ORPV "1º" gives "1er vocal".
    const QString post = "{IF «TS» = \"SUPLENTE\" \"{IF «ORTS» = \"1º\" \"1er\" \"«ORTS»\"} "
                         "suplente del \" \"\"}{IF «PV» = \"VOCAL\" \"{IF «ORPV» = \"1º\" "
                         "\"1er\" \"«ORPV»\"} vocal\" \"presidente/a\"}";
    QTest::newRow("no trailing blanks") << "sección «SECCION», mesa" << member
                                        << "sección 001, mesa";
    QTest::newRow("not empty") << "Junta{IF «TEL» <> \"\" \" (teléfono «TEL»)\" \"\"}."
                               << member << "Junta (teléfono 955123456).";
    QTest::newRow("empty: blanks only")
        << "Junta{IF «TEL» <> \"\" \" (teléfono «TEL»)\" \"\"}." << empty << "Junta.";
    QTest::newRow("equal, false text")
        << "{IF «TEL» = \"\" \"sin teléfono\" \"con teléfono\"}" << member << "con teléfono";
    QTest::newRow("operator without blanks") << "{IF «TEL»<>\"\" \"sí\" \"no\"}" << empty << "no";
    // An IF without a false text yields nothing when false, leaving "[]".
    QTest::newRow("false text left out") << "[{IF «TEL» <> \"\" \"x\"}]" << empty << "[]";
    QTest::newRow("switch after the texts")
        << "{IF «TEL» = \"\" \"vacío\" \"lleno\" \\* MERGEFORMAT}" << empty << "vacío";
    // "10" is greater than 9 only as a number; as text "10" would sort below "9".
    QTest::newRow("numbers compared as numbers")
        << "{IF «NUM» > 9 \"mayor\" \"menor\"}" << member << "mayor";
    // The nested merge field keeps its own switch: "ANA MARÍA   " loses its blanks and Caps gives
    // "Ana María".
    QTest::newRow("switch inside") << "{IF «NOMBRE» <> \"\" \"«NOMBRE \\* Caps»\" \"\"}."
                                   << member << "Ana María.";
    QTest::newRow("nested: 2nd substitute of the 1st vocal") << post << member
                                                             << "2º suplente del 1er vocal";
    QStringList president = member;
    president[2] = "PRESIDENTE/A";
    // The president has no ORPV, TS or ORTS: the outer TS test fails and gives "", and PV not
    // being VOCAL gives "presidente/a".
    president[3] = "";
    president[4] = "";
    president[5] = "";
    QTest::newRow("nested: titular president") << post << president << "presidente/a";
    president[4] = "SUPLENTE";
    // With TS SUPLENTE and ORTS "1º" the inner IF gives "1er", so the result is "1er suplente del
    // presidente/a".
    president[5] = "1º";
    QTest::newRow("nested: 1st substitute of the president")
        << post << president << "1er suplente del presidente/a";
}

void TestDocx::ifFields()
{
    QFETCH(QString, line);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("t.docx");
    // The line becomes a one-paragraph package written to disk, then read back as a template from
    // that path.
    docx::BuildPackage(docx::ParagraphXml(line)).write(path);
    MergeData data;
    data.fields = {"SECCION", "TEL", "PV", "ORPV", "TS", "ORTS", "NUM", "NOMBRE"};
    data.records = {values};
    const DocxPackage templ = DocxPackage::read(path);
    // Nested names count as the template's fields (the merge reads only those).
    for (const QString &name : docx::TemplateFieldNames(templ, path))
        QVERIFY2(data.fields.contains(name), qPrintable(name));
    // The merged body must be the expected text plus the newline ending its one paragraph; s.xml
    // is a scratch path in the same temporary folder.
    QCOMPARE(BodyText(docx::MergeTemplate(templ, path, data, dir.filePath("s.xml"))),
             expected + "\n");
}

void TestDocx::mergedXml()
{
    QTemporaryDir dir;
    // The template is written under a .dotx name; the merged result must still be typed as a
    // document, not a template.
    const QString path = dir.filePath("plantilla.dotx");
    TestTemplate().write(path);
    const DocxPackage templ = DocxPackage::read(path);
    // The merged package is written and read back, so the checks see the file as stored.
    docx::MergeTemplate(templ, path, TwoRecords(), dir.filePath("scratch.xml"))
        .write(dir.filePath("out.docx"));
    const DocxPackage out = DocxPackage::read(dir.filePath("out.docx"));
    const QString doc = QString::fromUtf8(out.part("word/document.xml"));

    // No field code, complex-field marker or « placeholder may survive the merge.
    QVERIFY(!doc.contains("MERGEFIELD"));
    QVERIFY(!doc.contains("fldChar"));
    QVERIFY(!doc.contains("«"));
    // Values in record order, with their switches and the shown result's format.
    const QStringList expectedInOrder = {"ANA", "De La Peña", "ávila del río", "Ávila del río",
                                         "[ÁVILA DEL RÍO]", "LUIS", "Ortiz", "león", "León",
                                         "[LEÓN]"};
    // Each value is searched from where the previous one was found, so both records and their
    // fields must appear in record order.
    qsizetype pos = 0;
    for (const QString &v : expectedInOrder) {
        const qsizetype at = doc.indexOf(">" + v + "<", pos);
        QVERIFY2(at >= 0, qPrintable(v));
        pos = at;
    }
    // The value keeps the bold of the complex field's shown result and gets xml:space="preserve".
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
    // The drawing's docPr id 7 in the template appears as 8 and 9 in the two copies.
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
        // Relationship targets are relative to word/, so the part name is built with that prefix.
        headerTexts << QString::fromUtf8(out.part("word/" + m.captured(1)));
    }
    QVERIFY(headerTexts[0].contains(">ANA<") && !headerTexts[0].contains("LUIS"));
    QVERIFY(headerTexts[1].contains(">LUIS<"));
    QCOMPARE(Count(doc, "<w:footerReference"), 2);
    // The per-record headers take the place of header1.xml, while footer1.xml, which has no field,
    // is kept once and referenced by both sections.
    QVERIFY(!out.contains("word/header1.xml"));
    QVERIFY(out.contains("word/footer1.xml"));
    // The content types name the main part as a document, with no template type and no entry for
    // the removed header1.xml.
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
    // Used only for unknownFields, which reads the template from its path; in the names above,
    // nombre from the body is listed once and the header's NOMBRE is not repeated, and Ciudad,
    // CIUDAD and "Ciudad" give one entry.
    DocxMergeEngine engine;
    // Names once each without regard to case; headers included.
    QCOMPARE(docx::TemplateFieldNames(DocxPackage::read(path), path),
             QStringList({"nombre", "APELLIDO1", "Ciudad", "VACIO"}));
    // Case is ignored: apellido1 and CIUDAD match the template's APELLIDO1 and Ciudad, leaving
    // only VACIO unknown.
    QCOMPARE(engine.unknownFields(path, {"NOMBRE", "apellido1", "CIUDAD"}), QStringList{"VACIO"});
}

namespace {

// Every general datum the letters use.
QVariantMap FullGeneralData()
{
    // Every general datum is filled, so no missing-data question is asked unless a test empties
    // some.
    return {{"FECHAELECTORAL", QDate(2027, 5, 23)},
            {"FECHASORTEO", QDate(2027, 4, 29)},
            {"HORASORTEO", "10:00"},
            {"JUNTADE", "Sevilla"},
            {"TIPOELECCIONES", "Municipales"},
            {"TIPOELECCIONES_LARGO", "Elecciones Locales de 23 de mayo de 2027"},
            {"CIRC", "Sevilla"},
            {"NOMBREAYTO", "Ayuntamiento de Dos Hermanas"},
            {"DOMICILIOAYTO", "Plaza de la Constitución, 1"},
            {"MUNICIPIOAYTO", "Dos Hermanas"},
            {"PROVINCIAAYTO", "Sevilla"},
            {"TELEFONOAYTO", "954919500"},
            {"CPOSTAYTO", "41701"},
            {"NOMBREALCALDE", "María Pérez Núñez"},
            {"NOMBRESECRETARIO", "José Ibáñez Ruiz"},
            {"SRJUEZ", "Juez de Paz"},
            {"SRJUEZLUGAR", "Dos Hermanas"},
            {"DOMICILIOJUNTAE", "Calle Vermondo Resta, 5"},
            {"TELEFONOJUNTAE", "955000000"},
            {"FAXJUNTAE", "955000001"},
            {"HORARIOJUNTAE", "de 9 a 14 horas"},
            {"OTROUSO1", "libre"}};
}

// The general data that a letter can go without.
const QStringList kOptionalGeneral = {"TELEFONOAYTO",  "NOMBREALCALDE", "NOMBRESECRETARIO",
                                      "SRJUEZ",        "SRJUEZLUGAR",   "DOMICILIOJUNTAE",
                                      "TELEFONOJUNTAE", "FAXJUNTAE",    "HORARIOJUNTAE"};

// A program folder with two members of the main draw and the installed templates.
struct Folder
{
    // Declared first, so the Store and engine are destroyed before the temporary folder.
    QTemporaryDir dir;
    std::unique_ptr<Store> store;
    FakeInteraction ui;
    DocxMergeEngine engine;
    // With members false the folder has its data and templates but no rows in `result`, for tests
    // that add their own.
    explicit Folder(bool members = true)
    {
        store::InstallProgramFolder(dir.path());
        // The default templates go to WTextos before the Store opens; the models and
        // Plantilla.docx are looked for there.
        docx::WriteDefaultTemplates(dir.filePath("WTextos"));
        store = std::make_unique<Store>(dir.path());
        store->open();
        // Written in full from FullGeneralData, so tests that need gaps write their own data after
        // it.
        stations::WriteGeneralData(store->db(), FullGeneralData());
        if (!members)
            return;
        // ANA is president and LUIS first vocal, ORDENCARGA 1 and 2, both in station A of section
        // 001U, district 01.
        member("01", "P", "A", "T", 1, "ANA", "GARCÍA");
        member("01", "V", "A", "T", 2, "LUIS", "PÉREZ");
    }
    // Every member gets ORPV and ORTS 1, draw 1 and SEXO 'M'.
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
    // Returns the path of the merged document, or an empty string when nothing is merged; problems
    // show up as messages recorded in f.ui.
    const QString out = documents::PrintModel(*f.store, f.ui, f.engine, req);
    QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join('\n')));
    // Model 1 uses the N1a_N1b template and names the result after it inside Documentos.
    QVERIFY(out.startsWith(f.dir.filePath("Documentos/N1a_N1b ")));
    QVERIFY(QFile::exists(f.dir.filePath("Fusion.txt")));
    const QString doc = QString::fromUtf8(DocxPackage::read(out).part("word/document.xml"));
    QVERIFY(doc.contains("ANA GARCÍA") && doc.contains("LUIS PÉREZ"));
    // Both members have SEXO 'M', so the president reads presidenta; LUIS has ORPV 1, hence 1er
    // vocal.
    QVERIFY(doc.contains("presidenta") && doc.contains("1er vocal"));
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
    // A fresh request drops the district filter set above.
    req = ModelRequest();
    req.model = 3;
    // Only the file name counts: Plantilla.docx is taken from WTextos, where the default templates
    // put it.
    req.templateField = "\"/otra/carpeta/Plantilla.docx\"";
    QVERIFY(!documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QVERIFY(f.ui.messages.isEmpty());
    req.templateField = "NoExiste.docx";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.texts(), QStringList{"El documento MS-Word indicado no existe"});
    // This warning's title differs from the empty-selection one, "Atención".
    QCOMPARE(f.ui.messages[0].title, "ATENCION");

    // A template with an unknown field: named before anything is merged.
    f.ui.clear();
    // Removed first so the last check proves the unknown field stops the run before Fusion.txt is
    // written.
    QFile::remove(f.dir.filePath("Fusion.txt"));
    // Of the three fields only TELEFONOMOVIL is unknown; Apellido1 matches APELLIDO1 regardless of
    // case.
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
    // A directory in place of Fusion.txt makes the write fail; it is removed again after the
    // checks so the following steps can write the file.
    QDir(f.dir.path()).mkdir("Fusion.txt");
    req.templateField = "Plantilla.docx";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.messages.size(), 1);
    QVERIFY(f.ui.messages[0].text.contains(f.dir.filePath("Fusion.txt")));
    QDir(f.dir.path()).rmdir("Fusion.txt");

    // Individual print of a member; a row that no longer exists shows nothing.
    f.ui.clear();
    // 2 and 1 are LUIS's ORDENCARGA and draw number, so only his letter is merged.
    const QString one = documents::PrintIndividual(*f.store, f.ui, f.engine,
                                                   documents::SourceResult(), 2, 1,
                                                   "Plantilla.docx");
    QVERIFY(!one.isEmpty());
    const QString single = QString::fromUtf8(DocxPackage::read(one).part("word/document.xml"));
    QVERIFY(single.contains("LUIS PÉREZ") && !single.contains("ANA GARCÍA"));
    // ORDENCARGA 99 matches no row: an empty result and no message.
    QVERIFY(documents::PrintIndividual(*f.store, f.ui, f.engine, documents::SourceResult(), 99,
                                       1, "Plantilla.docx")
                .isEmpty());
    QVERIFY(f.ui.messages.isEmpty());
    // An empty template name gives the missing-document warning.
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
    // Begins with the zip signature but is plain text after it, so it cannot be opened as a
    // package.
    bad.write("PK\x03\x04 esto no es un documento");
    bad.close();
    ModelRequest req;
    req.model = 3;
    req.templateField = "Rota.docx";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].kind, "error");
    QVERIFY(f.ui.messages[0].text.contains(f.dir.filePath("WTextos/Rota.docx")));
    // The message names the template's path and says it is damaged.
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
    // A template that does not exist gives a shorter message than a damaged one.
    m.templatePath = f.dir.filePath("WTextos/Falta.docx");
    try {
        f.engine.merge(m);
        QFAIL("merged a missing template");
    } catch (const DocumentsError &e) {
        QCOMPARE(e.message(), "No se encuentra el documento Word a fusionar");
    }
}

namespace {

// A member of the main draw for the letters: `kind` is PV, TS, ORPV, ORTS and SEXO.
struct LetterMember
{
    QString pv, ts;
    int orpv, orts;
    QString sexo;
    QString post; // how the letters name the post
};

// The eight kinds of member; AddLetterMembers puts entry i in station 'A' + i, and
// deliveredLetters checks letter i against entry i.
const QList<LetterMember> kMembers = {
    {"P", "T", 1, 1, "V", "presidente"},
    {"P", "T", 1, 1, "M", "presidenta"},
    {"V", "T", 1, 1, "V", "1er vocal"},
    {"V", "T", 2, 1, "M", "2º vocal"},
    {"P", "S", 1, 1, "M", "1er suplente de la presidencia"},
    {"P", "S", 1, 2, "V", "2º suplente de la presidencia"},
    {"V", "S", 1, 2, "M", "2º suplente del 1er vocal"},
    {"V", "S", 2, 1, "V", "1er suplente del 2º vocal"},
};

void AddLetterMembers(Store &store, bool optional)
{
    // n counts from 1: it is ORDENCARGA, ORDENENLISTAS as four zero-padded digits (n 3 gives
    // "0003") and the station 'A' + n - 1.
    int n = 0;
    for (const LetterMember &m : kMembers) {
        ++n;
        // With optional false the birth date is NULL and the second address, polling-place and
        // station lines are empty, so the letters have to read cleanly without them.
        store.exec(
            "INSERT INTO result (DISTRITO,SECCION,MESA,PV,AB,ORPV,ORTS,TS,NUMSORTEO,ORDENCARGA,"
            "ORDENENLISTAS,APELLIDO1,APELLIDO2,NOMBRE,SEXO,IDENTIFICADOR,FENACI,MUNACI,"
            "DOMICILIOELECTOR1,DOMICILIOELECTOR2,CODPOSTALELECTOR,MUNICIPIO,LOCALELECTORAL1,"
            "LOCALELECTORAL2,DIRMESA1,DIRMESA2,CODPOSTALMESA) VALUES ('01','001 ',:mesa,:pv,:ab,"
            ":orpv,:orts,:ts,1,:n,:ord,'GARCÍA','NÚÑEZ',:nombre,:sexo,'12345678Z',:fenaci,"
            "'410384','CALLE REAL 5',:dom2,'41701',:muni,'COLEGIO PÚBLICO CERVANTES',:local2,"
            "'CALLE NUEVA 7',:dir2,'41701')",
            {{"mesa", QString(QChar('A' + n - 1))}, // a station each: two presidents
             {"pv", m.pv},
             {"ab", m.ts == "T" ? "A" : "B"},
             {"orpv", m.orpv},
             {"orts", m.orts},
             {"ts", m.ts},
             {"n", n},
             {"ord", QString("%1").arg(n, 4, 10, QLatin1Char('0'))},
             {"nombre", m.sexo == "M" ? "ANA" : "LUIS"},
             {"sexo", m.sexo},
             {"fenaci", optional ? QVariant(QDate(1980, 4, 5)) : QVariant()},
             {"dom2", optional ? "PISO 2º IZQ" : ""},
             // The census keeps the municipality in 50 characters.
             {"muni", QString("DOS HERMANAS").leftJustified(50, ' ')},
             {"local2", optional ? "AULA 3" : ""},
             {"dir2", optional ? "41701 DOS HERMANAS" : ""}});
    }
}

// The text of each letter of a merged .docx (one section per letter, its properties in its
// last paragraph), a paragraph a line.
QStringList LetterTexts(const QString &docxPath)
{
    // The merged document.xml holds every letter, one after another.
    const QString doc =
        QString::fromUtf8(DocxPackage::read(docxPath).part("word/document.xml"));
    QStringList letters;
    qsizetype from = 0;
    for (;;) {
        // Each letter but the last ends with a paragraph holding its own section properties.
        const qsizetype sect = doc.indexOf("<w:sectPr", from);
        if (sect < 0)
            break;
        // The last letter ends at the body's own section properties.
        qsizetype end = doc.indexOf("</w:p>", sect);
        // The body's own sectPr is followed by no </w:p>; end is then set 6 characters, the length
        // of "</w:p>", before it, so end + 6 falls on the sectPr and the chunk stops there.
        const bool last = end < 0;
        if (last)
            end = sect - 6;
        QString chunk = doc.mid(from, end + 6 - from);
        // Paragraph ends, empty paragraphs and breaks each become a line end; then tags are
        // dropped and three entities restored.
        chunk.replace(QRegularExpression("</w:p>|<w:p/>|<w:br [^>]*/>"), "\n");
        chunk.remove(QRegularExpression("<[^>]*>"));
        chunk.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
        letters << chunk;
        if (last)
            break;
        // The next letter starts right after the closing paragraph tag.
        from = end + 6;
    }
    return letters;
}

// What no finished letter may hold; empty when the text is clean.
QString Faults(const QString &text)
{
    // Patterns no finished letter may hold; the postcode rule finds the same five digits twice on
    // one line by back-reference, and the fill rule needs three equal characters in a row.
    const struct
    {
        const char *what, *pattern;
    } rules[] = {
        {"blank before a comma or full stop", "\\s[,.]"},
        {"run of fill characters", "([·._\\-])\\1{2,}"},
        {"empty parentheses", "\\(\\s*\\)"},
        {"postcode twice", "\\b(\\d{5})\\b[^\\n]*\\b\\1\\b"},
        {"addressee without name", "\\bAl de\\b"},
        {"field left", "«|»|MERGEFIELD|\\{|\\}"},
        {"empty date", "30/12/1899"},
        {"double blank", "\\S  +\\S"},
        {"post as stored", "VOCAL 1º|SUPLENTE 2º|PRESIDENTE/A"},
    };
    for (const auto &r : rules) {
        const QRegularExpressionMatch m = QRegularExpression(r.pattern).match(text);
        if (m.hasMatch())
            return QString("%1: \"%2\"").arg(r.what, text.mid(qMax(0, int(m.capturedStart()) - 30), 70));
    }
    return QString();
}

} // namespace

// Every delivered letter for every kind of member, with the optional data present and
// empty, reads as a finished letter: the merged .docx's text, and its PDF's when LibreOffice
// is installed.
void TestDocx::deliveredLetters_data()
{
    QTest::addColumn<QString>("templ");
    QTest::addColumn<bool>("optional");
    QTest::addColumn<QStringList>("wanted"); // in every letter; %post, %o/a and %sr by member
    // The four templates; wanted[t] lists texts expected in every letter of templates[t].
    const QStringList templates = {documents::AppointmentTemplate(), documents::JudgeTemplate(),
                                   documents::ClaimTemplate(), documents::BlankTemplate()};
    // %post, %mesa, %o/a, %sr and LUIS|ANA are replaced per member in deliveredLetters before each
    // text is looked for.
    const QList<QStringList> wanted = {
        {"%sr LUIS|ANA GARCÍA NÚÑEZ", "designad%o/a para el cargo de %post de la mesa %mesa de la "
                                      "sección 001 del distrito 01",
         "ACUSE DE RECIBO", "nombramiento para el cargo de %post de la mesa %mesa",
         "COLEGIO PÚBLICO CERVANTES", "\nEl Alcalde / La Alcaldesa\n", "Junta Electoral de Zona de Sevilla"},
        {"Cargo: %post\n", "Mesa: mesa %mesa de la sección 001 del distrito 01\n",
         "Nombre y apellidos: LUIS|ANA GARCÍA NÚÑEZ\n", "(COPIA)",
         "\nAnte mí, el Secretario / la Secretaria\n"},
        {"con domicilio en CALLE REAL 5", "inscrit%o/a en la mesa %mesa de la sección 001 del distrito 01",
         "EXPONE", "SOLICITA", "Firma de la persona interesada"},
        {"%sr LUIS|ANA GARCÍA NÚÑEZ\nCALLE REAL 5", "41701 DOS HERMANAS\n", "En Dos Hermanas, a "},
    };
    // Four templates, each with the optional data present and empty: eight rows.
    for (int t = 0; t < templates.size(); ++t) {
        for (bool optional : {true, false}) {
            QTest::addRow("%s, optional data %s", qPrintable(templates[t]),
                          optional ? "present" : "empty")
                << templates[t] << optional << wanted[t];
        }
    }
}

void TestDocx::deliveredLetters()
{
    QFETCH(QString, templ);
    QFETCH(bool, optional);
    QFETCH(QStringList, wanted);
    // Without the default members, so the eight letter members are the only rows.
    Folder f(false);
    QVariantMap general = FullGeneralData();
    // With optional data empty, every datum a letter may go without is cleared before the general
    // data are written.
    if (!optional) {
        for (const QString &k : kOptionalGeneral)
            general[k] = QString();
    }
    stations::WriteGeneralData(f.store->db(), general);
    AddLetterMembers(*f.store, optional);
    ModelRequest req;
    // The appointment and judge templates have their own models 1 and 2; the claim and blank
    // templates go through model 3 by name.
    req.model = templ == documents::AppointmentTemplate() ? 1
                : templ == documents::JudgeTemplate()     ? 2
                                                          : 3;
    req.templateField = templ;
    f.ui.answers = {true}; // the question about the missing general data
    MergeResult merged;
    const QString out = documents::PrintModel(*f.store, f.ui, f.engine, req, &merged);
    QVERIFY2(!out.isEmpty(), qPrintable(f.ui.texts().join('\n')));
    // One letter per member: eight.
    QCOMPARE(merged.letters, kMembers.size());

    const QStringList letters = LetterTexts(out);
    QCOMPARE(letters.size(), kMembers.size());
    for (int i = 0; i < letters.size(); ++i) {
        const LetterMember &m = kMembers[i];
        const QString &text = letters[i];
        const QString fault = Faults(text);
        QVERIFY2(fault.isEmpty(), qPrintable(m.post + ": " + fault));
        const bool woman = m.sexo == "M";
        // w is a copy, so each member's replacements start again from the pattern; for entry 4 (P,
        // S, ORTS 1, M) the station is "E", "%sr" gives "Sra. Dª" and "designad%o/a" gives
        // "designada".
        for (QString w : wanted) {
            w.replace("%post", m.post)
                .replace("%mesa", QString(QChar('A' + i)))
                .replace("%o/a", woman ? "a" : "o")
                .replace("%sr", woman ? "Sra. Dª" : "Sr. D.")
                .replace("LUIS|ANA", woman ? "ANA" : "LUIS");
            QVERIFY2(text.contains(w), qPrintable(m.post + ": \"" + w + "\" not in:\n" + text));
        }
        // Optional parts appear only with their data; signatures name one person a line.
        QCOMPARE(text.contains("teléfono 955000000"),
                 optional && templ == documents::AppointmentTemplate());
        QVERIFY(!text.contains("teléfono ,") && !text.contains("horario de atención: ."));
        if (templ == documents::JudgeTemplate()) {
            // Without SRJUEZ and SRJUEZLUGAR the addressee falls back to "Sr./Sra. Juez"; without
            // the mayor's and secretary's names the signature lines keep "Fdo.:" alone.
            QVERIFY(text.contains(optional ? "\nSr./Sra. Juez de Paz de Dos Hermanas\n"
                                           : "\nSr./Sra. Juez\n"));
            QVERIFY(text.contains(optional ? "\nFdo.: María Pérez Núñez\n" : "\nFdo.:\n"));
            QCOMPARE(text.contains("\nFdo.: José Ibáñez Ruiz\n"), optional);
        }
    }

    // The .docx checks above have already run; only the PDF part is left out here.
    if (docx::SofficePath().isEmpty() || QStandardPaths::findExecutable("pdftotext").isEmpty())
        return; // the PDF is read where LibreOffice and pdftotext are installed
    // A .pdf document path makes PrintModel convert the merged document and return that path.
    req.documentPath = f.dir.filePath("cartas.pdf");
    f.ui.answers = {true};
    QCOMPARE(documents::PrintModel(*f.store, f.ui, f.engine, req, &merged), req.documentPath);
    QProcess p;
    p.start("pdftotext", {req.documentPath, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString pdf = QString::fromUtf8(p.readAllStandardOutput());
    const QString fault = Faults(pdf);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (const LetterMember &m : kMembers) {
        // Only models 1 and 2 name the post; the claim and blank letters do not.
        if (req.model < 3)
            QVERIFY2(pdf.contains(m.post), qPrintable(m.post));
    }
    // pdftotext ends each page with a form feed, so their count is the page count the merge
    // reported.
    QCOMPARE(merged.pages, int(pdf.count('\f')));
}

// Before merging, the general data the template uses and that are empty are named in one
// question; No merges nothing.
void TestDocx::missingGeneralData()
{
    Folder f;
    QVariantMap general = FullGeneralData();
    // NOMBREALCALDE and TELEFONOJUNTAE are used by the appointment template; SRJUEZ is not, so the
    // question leaves it out.
    general["NOMBREALCALDE"] = "";
    general["TELEFONOJUNTAE"] = "";
    general["SRJUEZ"] = "";
    stations::WriteGeneralData(f.store->db(), general);
    ModelRequest req;
    req.model = 1; // the appointment: uses the mayor and the board's telephone, not the judge
    // No answer is queued for the question, and nothing is merged.
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    QCOMPARE(f.ui.messages.size(), 1);
    QCOMPARE(f.ui.messages[0].kind, "ask");
    QCOMPARE(f.ui.messages[0].text,
             "Faltan estos datos generales, que la carta usa: nombre del alcalde, teléfono de la "
             "junta electoral. ¿Desea seguir?");
    // The Documentos folder may not exist yet; either way it holds no document.
    QVERIFY(!QDir(f.dir.filePath("Documentos")).exists() ||
            QDir(f.dir.filePath("Documentos")).isEmpty());
    f.ui.clear();
    f.ui.answers = {true};
    QVERIFY(!documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    // With a yes answer the only message is the question itself.
    QCOMPARE(f.ui.messages.size(), 1);
}

void TestDocx::pdfPages()
{
    // Both programs are needed: soffice makes the PDF and pdftotext reads it back.
    if (docx::SofficePath().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed: the PDF conversion is not tried");
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext is not installed");
    Folder f;
    ModelRequest req;
    req.model = 3;
    req.templateField = "Plantilla.docx";
    // With model 3 and Plantilla.docx the two members should fall on separate pages.
    req.documentPath = f.dir.filePath("cartas.pdf");
    QCOMPARE(documents::PrintModel(*f.store, f.ui, f.engine, req), req.documentPath);
    QVERIFY2(f.ui.messages.isEmpty(), qPrintable(f.ui.texts().join('\n')));
    QProcess p;
    p.start("pdftotext", {"-layout", req.documentPath, "-"});
    QVERIFY(p.waitForFinished(60000));
    // Pages split on form feeds; index 0 is ANA's letter and 1 is LUIS's.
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
    // PATH points at a folder that does not exist, so no soffice can be found.
    qputenv("PATH", f.dir.filePath("nothing").toLocal8Bit());
    QVERIFY(docx::SofficePath().isEmpty());
    // A .docx copied under a .dot name, a legacy template that would need LibreOffice to convert.
    QFile::copy(f.dir.filePath("WTextos/Plantilla.docx"), f.dir.filePath("WTextos/Vieja.dot"));
    ModelRequest req;
    req.model = 3;
    req.templateField = "Vieja.dot";
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    req.templateField = "Plantilla.docx";
    req.documentPath = f.dir.filePath("cartas.pdf");
    QVERIFY(documents::PrintModel(*f.store, f.ui, f.engine, req).isEmpty());
    // PATH is restored before any check, since a failed check returns from the test at once.
    qputenv("PATH", path);
    // Both attempts, the .dot template and the PDF, fail with an error naming the package to
    // install.
    QCOMPARE(f.ui.messages.size(), 2);
    for (const RecordedMessage &m : f.ui.messages) {
        QCOMPARE(m.kind, "error");
        QVERIFY(m.text.contains("libreoffice-writer-nogui"));
    }
    // The PDF path was never created.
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
    // The script writes its background helper's pid here, so the test can check the helper ended.
    const QString helperPid = dir.filePath("helper.pid");
    // The script writes its first argument here, the -env:UserInstallation URL, showing where the
    // profile was put.
    const QString profile = dir.filePath("profile.txt");
    {
        // With the call shown below, $1 is the profile argument, $7 the output folder and $8 the
        // source; when works is set it touches "$7/cartas.pdf" through basename and ${base%.*},
        // otherwise it exits with 3, and either way it leaves a sleep 300 running.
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
        // Owner read, write and execute, so the script can be started by name from PATH.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString source = dir.filePath("cartas.docx");
    // An empty source file; only its name matters to the script.
    QFile(source).open(QIODevice::WriteOnly);
    // The profile is expected under this folder's TEMPORAL; the work folder is cleared again after
    // the call.
    util::SetWorkFolder(dir.filePath("prog"));
    const QByteArray path = qgetenv("PATH");
    // bin goes first so its soffice is found before any installed one; ':' is the POSIX PATH
    // separator.
    qputenv("PATH", bin.toLocal8Bit() + ":" + path);
    bool converted = false;
    try {
        docx::ConvertWithLibreOffice(source, "pdf", dir.path());
        converted = true;
    } catch (const DocumentsError &) {
    }
    qputenv("PATH", path);
    util::SetWorkFolder({});
    // A DocumentsError is expected exactly when the script exits with 3.
    QCOMPARE(converted, works);
    QFile pidFile(helperPid);
    // The pid file exists in both cases, since the script writes it before it succeeds or fails.
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const QByteArray pid = pidFile.readAll().trimmed();
    // Gone, or a zombie waiting to be reaped: not running (a killed process takes a moment to
    // end).
    const auto running = [&pid] {
        // /proc/<pid>/stat gives the state right after the closing parenthesis of the name; "Z"
        // marks a zombie, which counts as not running.
        QFile stat("/proc/" + pid + "/stat");
        return stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
    };
    // Polls for up to 5000 ms.
    QTRY_VERIFY2_WITH_TIMEOUT(!running(), qPrintable("the converter's helper " + pid + " still runs"),
                              5000);
    QFile used(profile);
    QVERIFY(used.open(QIODevice::ReadOnly));
    // The profile URL must hold the file URL of prog/TEMPORAL under the work folder.
    QVERIFY2(used.readAll().contains(QUrl::fromLocalFile(dir.filePath("prog/TEMPORAL")).toString().toUtf8()),
             "the profile is not in the program folder's work folder");
}

QTEST_GUILESS_MAIN(TestDocx)
#include "test_docx.moc"
