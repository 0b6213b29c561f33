/*
 * Turns a small line syntax into WordprocessingML paragraphs with mail-merge fields, packs a body,
 * header and footer into a minimal .docx package, and writes the program's four default letter
 * templates. Each line becomes one paragraph. A two-character prefix sets alignment or bold, and
 * "---" alone is a page break. «NAME switches» becomes a simple MERGEFIELD, and a braced {...}
 * becomes a complex field whose text may hold further «...» and {...} fields at any depth. The
 * letter builders return lists of such lines, and WriteDefaultTemplates passes them through Lines
 * and BuildPackage and writes each package into the given folder.
 */
#include "docx/DocxTemplates.h"

#include "documents/DocumentPrint.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// Namespace URIs that Document binds to the w and r prefixes on each part's root element.
const char kMain[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The ampersand is replaced first so the entities added for < and > are not escaped a second time.
// Quotes stay as they are, which text nodes allow.
QString Escaped(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return t;
}

// xml:space="preserve" keeps leading and trailing spaces, which the line syntax relies on next to
// fields, as in "Sr. D." followed by " «NOMBREYAPELLIDOS»".
QString Run(const QString &text, bool bold)
{
    return QStringLiteral("<w:r>") + (bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString()) +
           QStringLiteral("<w:t xml:space=\"preserve\">") + Escaped(text) +
           QStringLiteral("</w:t></w:r>");
}

// A merge field: `spec` is the field name, then its switches ("GENERO \* Lower").
QString Field(const QString &spec, bool bold)
{
    // Quotes are escaped only here because the specification goes into the double-quoted w:instr
    // attribute.
    QString instr = Escaped(spec);
    instr.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    // The placeholder shows the first word only: "GENERO \* Lower" gives the instruction "
    // MERGEFIELD GENERO \* Lower " and displays «GENERO».
    const QString name = spec.section(QLatin1Char(' '), 0, 0);
    return QStringLiteral("<w:fldSimple w:instr=\" MERGEFIELD ") + instr +
           QStringLiteral(" \">") + Run(QStringLiteral("«") + name + QStringLiteral("»"), bold) +
           QStringLiteral("</w:fldSimple>");
}

QByteArray Utf8(const QString &s)
{
    return s.toUtf8();
}

// Wraps inner XML in the given root element, declaring the w and r prefixes that every part built
// here uses.
QString Document(const QString &root, const QString &inner)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<") +
           root + QStringLiteral(" xmlns:w=\"") + QLatin1String(kMain) +
           QStringLiteral("\" xmlns:r=\"") + QLatin1String(kRel) + QStringLiteral("\">") +
           inner + QStringLiteral("</") + root + QLatin1Char('>');
}

// Each line becomes one paragraph, and an empty line gives an empty paragraph that shows as a
// blank line.
QString Lines(const QStringList &lines)
{
    QString xml;
    for (const QString &l : lines)
        xml += docx::ParagraphXml(l);
    return xml;
}

} // namespace

namespace {

// Bold fields repeat these properties on every field-character and instruction run, so the whole
// field is formatted alike.
QString RunProps(bool bold)
{
    return bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString();
}

// type is begin, separate or end, the three markers that bracket a complex field.
QString FieldChar(const char *type, bool bold)
{
    return QStringLiteral("<w:r>") + RunProps(bold) + QStringLiteral("<w:fldChar w:fldCharType=\"") +
           QLatin1String(type) + QStringLiteral("\"/></w:r>");
}

// Instruction text is escaped like body text, so the quotes around IF arguments stay literal
// quotes.
QString InstrText(const QString &text, bool bold)
{
    return QStringLiteral("<w:r>") + RunProps(bold) +
           QStringLiteral("<w:instrText xml:space=\"preserve\">") + Escaped(text) +
           QStringLiteral("</w:instrText></w:r>");
}

// The position after the "}" that closes the "{" at `open`, or -1.
qsizetype Closing(const QString &text, qsizetype open)
{
    // Expects a "{" at open and counts nesting so inner pairs are skipped. For "{IF {A} x}" with
    // open 0 the depth goes 1, 2, 1, 0 and 10 is returned. An unclosed brace gives -1, and the
    // callers then keep the "{" as plain text.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('{'))
            ++depth;
        else if (text.at(i) == QLatin1Char('}') && --depth == 0)
            return i + 1;
    }
    return -1;
}

// A complex field whose instruction is `instruction` in the line syntax: its literal text is
// instruction text, «NAME ...» and {...} in it are fields nested in it.
QString ComplexFieldXml(const QString &instruction, bool bold)
{
    // Example: IF «GENERO» = "A" "a" "o" becomes a begin run, instruction text "IF ", a nested
    // field with instruction " MERGEFIELD GENERO ", instruction text ' = "A" "a" "o"', then
    // separate, an empty result run and end.
    QString xml = FieldChar("begin", bold);
    QString literal;
    for (qsizetype i = 0; i < instruction.size();) {
        const QChar c = instruction.at(i);
        qsizetype end = -1;
        QString nested;
        // A « with no later » stays literal instruction text. A merge field nested here is built
        // as a complex field, not as the fldSimple that ParagraphXml uses at the top level.
        if (c == QChar(0x00AB)) {
            end = instruction.indexOf(QChar(0x00BB), i);
            if (end >= 0) {
                nested = QStringLiteral(" MERGEFIELD ") + instruction.mid(i + 1, end - i - 1) + QLatin1Char(' ');
                ++end;
            }
        } else if (c == QLatin1Char('{')) {
            // end points past the closing brace, so the inner text, without both braces, is end -
            // i - 2 characters long.
            end = Closing(instruction, i);
            if (end >= 0)
                nested = instruction.mid(i + 1, end - i - 2);
        }
        if (end < 0) {
            literal += c;
            ++i;
            continue;
        }
        // Literal text gathered before a nested field is written first so the instruction keeps
        // its reading order.
        if (!literal.isEmpty())
            xml += InstrText(literal, bold);
        literal.clear();
        xml += ComplexFieldXml(nested, bold);
        i = end;
    }
    if (!literal.isEmpty())
        xml += InstrText(literal, bold);
    // The result between separate and end is an empty run.
    return xml + FieldChar("separate", bold) + QStringLiteral("<w:r>") + RunProps(bold) +
           QStringLiteral("<w:t></w:t></w:r>") + FieldChar("end", bold);
}

} // namespace

QString docx::ParagraphXml(const QString &line)
{
    // Only a line that is exactly "---" becomes a page break paragraph. DocxMergeEngine counts
    // these breaks when estimating pages per letter.
    if (line == QLatin1String("---"))
        return QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    QString text = line;
    QString pPr;
    bool bold = false;
    // Only one prefix is recognised, and only with its following space. "# " gives bold and
    // centred, "> " right, "= " justified, "^ " centred and "* " bold alone, while "#Title" stays
    // literal.
    if (text.startsWith(QLatin1String("# "))) {
        text = text.mid(2);
        bold = true;
        pPr = QStringLiteral("<w:pPr><w:jc w:val=\"center\"/></w:pPr>");
    } else if (text.startsWith(QLatin1String("> "))) {
        text = text.mid(2);
        pPr = QStringLiteral("<w:pPr><w:jc w:val=\"right\"/></w:pPr>");
    } else if (text.startsWith(QLatin1String("= "))) {
        text = text.mid(2);
        pPr = QStringLiteral("<w:pPr><w:jc w:val=\"both\"/></w:pPr>");
    } else if (text.startsWith(QLatin1String("^ "))) {
        text = text.mid(2);
        pPr = QStringLiteral("<w:pPr><w:jc w:val=\"center\"/></w:pPr>");
    } else if (text.startsWith(QLatin1String("* "))) {
        text = text.mid(2);
        bold = true;
    }
    QString xml = QStringLiteral("<w:p>") + pPr;
    QString literal;
    // flush writes the text gathered so far as a single run before each field, so runs and fields
    // alternate in reading order. Bold applies to fields as well.
    const auto flush = [&] {
        if (!literal.isEmpty())
            xml += Run(literal, bold);
        literal.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QChar(0x00AB)) {
            const qsizetype end = text.indexOf(QChar(0x00BB), i);
            // A « without a closing » falls through and is copied as text.
            if (end > i) {
                flush();
                xml += Field(text.mid(i + 1, end - i - 1), bold);
                i = end + 1;
                continue;
            }
        } else if (c == QLatin1Char('{')) {
            const qsizetype end = Closing(text, i);
            // An unbalanced { falls through and is kept as text.
            if (end > i) {
                flush();
                xml += ComplexFieldXml(text.mid(i + 1, end - i - 2), bold);
                i = end;
                continue;
            }
        }
        literal += c;
        ++i;
    }
    flush();
    return xml + QStringLiteral("</w:p>");
}

DocxPackage docx::BuildPackage(const QString &bodyXml, const QString &headerXml,
                               const QString &footerXml, bool asTemplate,
                               const QString &settingsXml)
{
    // asTemplate changes only the content type declared for word/document.xml.
    const QString main = asTemplate ? QStringLiteral("template") : QStringLiteral("document");
    QString types = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/"
        "vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.%1.main+xml\"/>"
        "<Override PartName=\"/word/settings.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>")
                        .arg(main);
    // rId1 and rId2 are fixed for settings and styles. rId3 and rId4 are added below only when a
    // header or footer is given, and the sectPr refers to them by these same ids.
    QString rels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/settings\" Target=\"settings.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/styles\" Target=\"styles.xml\"/>");
    QString refs;
    DocxPackage p;
    // An empty header leaves out the part, its content type, its relationship and its reference
    // together, so nothing points to a missing part.
    if (!headerXml.isEmpty()) {
        types += QStringLiteral("<Override PartName=\"/word/header1.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>");
        rels += QStringLiteral("<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                               "officeDocument/2006/relationships/header\" Target=\"header1.xml\"/>");
        refs += QStringLiteral("<w:headerReference w:type=\"default\" r:id=\"rId3\"/>");
        p.setPart(QStringLiteral("word/header1.xml"), Utf8(Document(QStringLiteral("w:hdr"), headerXml)));
    }
    if (!footerXml.isEmpty()) {
        types += QStringLiteral("<Override PartName=\"/word/footer1.xml\" ContentType=\"application/"
                                "vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>");
        rels += QStringLiteral("<Relationship Id=\"rId4\" Type=\"http://schemas.openxmlformats.org/"
                               "officeDocument/2006/relationships/footer\" Target=\"footer1.xml\"/>");
        refs += QStringLiteral("<w:footerReference w:type=\"default\" r:id=\"rId4\"/>");
        p.setPart(QStringLiteral("word/footer1.xml"), Utf8(Document(QStringLiteral("w:ftr"), footerXml)));
    }
    // The closing tags are added only after the optional header and footer entries.
    types += QStringLiteral("</Types>");
    rels += QStringLiteral("</Relationships>");
    // This part and word/document.xml further down are the two parts DocxPackage::read requires,
    // so a package built here can be read back.
    p.setPart(QStringLiteral("[Content_Types].xml"), Utf8(types));
    p.setPart(QStringLiteral("_rels/.rels"),
              Utf8(QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                  "relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas."
                  "openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                  "Target=\"word/document.xml\"/></Relationships>")));
    p.setPart(QStringLiteral("word/_rels/document.xml.rels"), Utf8(rels));
    p.setPart(QStringLiteral("word/settings.xml"),
              Utf8(Document(QStringLiteral("w:settings"), settingsXml)));
    // Document-wide defaults: one font, w:sz in half-points (22 is 11 points), Spanish language,
    // and spacing after each paragraph.
    p.setPart(QStringLiteral("word/styles.xml"),
              Utf8(Document(QStringLiteral("w:styles"),
                            QStringLiteral("<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts "
                                           "w:ascii=\"Liberation Sans\" w:hAnsi=\"Liberation Sans\"/>"
                                           "<w:sz w:val=\"22\"/><w:lang w:val=\"es-ES\"/></w:rPr>"
                                           "</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing "
                                           "w:after=\"120\"/></w:pPr></w:pPrDefault>"
                                           "</w:docDefaults>"))));
    // sectPr comes last in the body and carries the header and footer references plus the page
    // size and margins.
    p.setPart(QStringLiteral("word/document.xml"),
              Utf8(Document(QStringLiteral("w:document"),
                            QStringLiteral("<w:body>") + bodyXml + QStringLiteral("<w:sectPr>") +
                                refs +
                                QStringLiteral("<w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar "
                                               "w:top=\"1418\" w:right=\"1418\" w:bottom=\"1418\" "
                                               "w:left=\"1701\" w:header=\"709\" w:footer=\"709\" "
                                               "w:gutter=\"0\"/></w:sectPr></w:body>"))));
    return p;
}

namespace {

// Pieces of the delivered letters, in the line syntax of ParagraphXml. Every optional datum is
// inside an IF field, so that an empty one leaves no stray words or signs.

// "Sr. D." or "Sra. Dª" by the person's sex.
QString Treatment()
{
    // GENERO equal to "A" selects the feminine form. Any other value, an empty one included, gives
    // the masculine.
    return QStringLiteral("{IF «GENERO» = \"A\" \"Sra. Dª\" \"Sr. D.\"}");
}
// "Don" or "Doña".
QString DonDona()
{
    return QStringLiteral("{IF «GENERO» = \"A\" \"Doña\" \"Don\"}");
}
// The ending of a word by the person's sex: "designad" + Ending() reads "designado" or
// "designada".
QString Ending()
{
    return QStringLiteral("{IF «GENERO» = \"A\" \"a\" \"o\"}");
}
// An ordinal field ("1º", "2º") as it goes before a noun: "1er", "2º".
QString Ordinal(const QString &field)
{
    // .arg fills both %1 markers. For ORPV it yields {IF «ORPV» = "1º" "1er" "«ORPV»"}, so "1º"
    // reads "1er" and any other value is shown as it is.
    return QStringLiteral("{IF «%1» = \"1º\" \"1er\" \"«%1»\"}").arg(field);
}
// The post in the station: "presidente", "presidenta", "1er vocal", "2º vocal",
// "1er suplente de la presidencia", "2º suplente del 1er vocal".
QString Post()
{
    // Traced: TS "SUPLENTE", ORTS "2º", PV "VOCAL" and ORPV "1º" give "2º suplente del 1er vocal".
    // TS other than SUPLENTE, PV other than VOCAL and GENERO "A" give "presidenta". The three
    // arguments are filled in one .arg call, so markers in the inserted text are not substituted
    // again.
    return QStringLiteral("{IF «TS» = \"SUPLENTE\" \"%1 suplente %2\" \"%3\"}")
        .arg(Ordinal(QStringLiteral("ORTS")),
             QStringLiteral("{IF «PV» = \"VOCAL\" \"del %1 vocal\" \"de la presidencia\"}")
                 .arg(Ordinal(QStringLiteral("ORPV"))),
             QStringLiteral("{IF «PV» = \"VOCAL\" \"%1 vocal\" \"{IF «GENERO» = \"A\" "
                            "\"presidenta\" \"presidente\"}\"}")
                 .arg(Ordinal(QStringLiteral("ORPV"))));
}
// The person's address: street lines, then postcode and municipality.
QStringList PersonAddress()
{
    // Each extra street line adds ", " only when it is not empty. The postcode and its trailing
    // space appear only when present.
    return {QStringLiteral("«DOMICILIOELECTOR1»{IF «DOMICILIOELECTOR2» <> \"\" \", "
                           "«DOMICILIOELECTOR2»\" \"\"}{IF «DOMICILIOELECTOR3» <> \"\" \", "
                           "«DOMICILIOELECTOR3»\" \"\"}"),
            QStringLiteral("{IF «CODPOSTALELECTOR» <> \"\" \"«CODPOSTALELECTOR» \" \"\"}"
                           "«MUNICIPIOELECTOR»")};
}
// The address on one line: "CALLE MAYOR 5, 41701 DOS HERMANAS".
QString PersonAddressLine()
{
    // The town part, with the optional postcode before it, is added after a comma only when
    // MUNICIPIOELECTOR is not empty.
    return QStringLiteral("«DOMICILIOELECTOR1»{IF «DOMICILIOELECTOR2» <> \"\" \", "
                          "«DOMICILIOELECTOR2»\" \"\"}{IF «DOMICILIOELECTOR3» <> \"\" \", "
                          "«DOMICILIOELECTOR3»\" \"\"}{IF «MUNICIPIOELECTOR» <> \"\" \", "
                          "{IF «CODPOSTALELECTOR» <> \"\" \"«CODPOSTALELECTOR» \" \"\"}"
                          "«MUNICIPIOELECTOR»\" \"\"}");
}
// The station: "mesa U de la sección 001 del distrito 01".
QString Station()
{
    return QStringLiteral("mesa «MESA» de la sección «SECCION» del distrito «DISTRITO»");
}
// The polling place and its address (the second address line of the census holds the
// postcode and the town; the postcode alone only when it is missing).
QString PollingPlace()
{
    return QStringLiteral("«LOCALELECTORAL1»{IF «LOCALELECTORAL2» <> \"\" \", "
                          "«LOCALELECTORAL2»\" \"\"}{IF «DIRMESA1» <> \"\" \", «DIRMESA1»\" \"\"}"
                          "{IF «DIRMESA2» <> \"\" \", «DIRMESA2»\" \"{IF «CODPOSTALMESA» <> \"\" "
                          "\", «CODPOSTALMESA»\" \"\"}\"}");
}
// The election: "las Elecciones Locales de 23 de mayo de 2027", or "las elecciones del día
// 23/05/2027" without the long name.
QString Election()
{
    return QStringLiteral("{IF «TIPOELECCIONES_LARGO» <> \"\" \"las «TIPOELECCIONES_LARGO»\" "
                          "\"las elecciones{IF «FECHAELECTORAL» <> \"\" \" del día "
                          "«FECHAELECTORAL»\" \"\"}\"}");
}
// The zone electoral board with its address, telephone and hours when known.
QString Board()
{
    // Each datum comes with its own lead-in words only when it is not empty, so a board known only
    // by name reads "la Junta Electoral de Zona de «JUNTAELECTORALDEZONA»".
    return QStringLiteral("la Junta Electoral de Zona{IF «JUNTAELECTORALDEZONA» <> \"\" \" de "
                          "«JUNTAELECTORALDEZONA»\" \"\"}{IF «DOMICILIOJUNTAE» <> \"\" \", con "
                          "sede en «DOMICILIOJUNTAE»\" \"\"}{IF «TELEFONOJUNTAE» <> \"\" \", "
                          "teléfono «TELEFONOJUNTAE»\" \"\"}{IF «FAXJUNTAE» <> \"\" \", fax "
                          "«FAXJUNTAE»\" \"\"}{IF «HORARIOJUNTAE» <> \"\" \", horario de "
                          "atención: «HORARIOJUNTAE»\" \"\"}");
}
// Place and date of the letter.
QString DateLine()
{
    // The full date field is used only when the office's municipality is known. Otherwise the line
    // shows the numeric day/month/year.
    return QStringLiteral("^ {IF «MUNICIPIOAYTO» <> \"\" \"«FECHACOMPLETA».\" \"Fecha: "
                          "«NUMDIA»/«NUMMES»/«NUMAÑO».\"}");
}
// A signature: the office on one line, room to sign, the name on its own line.
QStringList Signature(const QString &office, const QString &field)
{
    // The two empty strings become empty paragraphs that leave room for the signature. An empty
    // name field leaves "Fdo.:" alone.
    return {QStringLiteral("^ ") + office, QString(), QString(),
            QStringLiteral("^ {IF «%1» <> \"\" \"Fdo.: «%1»\" \"Fdo.:\"}").arg(field)};
}
// The letterhead: the office's name and its address.
QStringList Letterhead()
{
    // The nested IF puts " - " between street and town only when both are non-empty.
    return {QStringLiteral("* «NOMBREAYTO»"),
            QStringLiteral("«DOMICILIOAYTO»{IF «DOMICILIOAYTO» <> \"\" \"{IF «MUNICIPIOAYTO» <> "
                           "\"\" \" - \" \"\"}\" \"\"}{IF «CODIGOPOSTALAYTO» <> \"\" "
                           "\"«CODIGOPOSTALAYTO» \" \"\"}«MUNICIPIOAYTO»{IF «PROVINCIAAYTO» <> "
                           "\"\" \" («PROVINCIAAYTO»)\" \"\"}{IF «TELEFONOAYTO» <> \"\" \". "
                           "Teléfono «TELEFONOAYTO»\" \"\"}")};
}
// The letter's addressee: treatment, name and address.
QStringList Addressee()
{
    // The first line is the treatment and the name. The address lines follow as separate
    // paragraphs.
    return QStringList{Treatment() + QStringLiteral(" «NOMBREYAPELLIDOS»")} + PersonAddress();
}

QStringList AppointmentLines()
{
    QStringList l;
    // The letter ends with a "---" page break and an acknowledgement of receipt, so PagesPerLetter
    // gives 2 for this template. When TS is SUPLENTE, the third paragraph adds a sentence for
    // substitutes.
    l << QStringLiteral("# NOTIFICACIÓN DE NOMBRAMIENTO DE MIEMBRO DE MESA ELECTORAL")
      << QString() << Addressee() << QString()
      << QStringLiteral("= En el sorteo público celebrado en este Ayuntamiento el día "
                        "«FECHASORTEO»{IF «HORASORTEO» <> \"\" \" a las «HORASORTEO» horas\" "
                        "\"\"}, de acuerdo con la Ley Orgánica del Régimen Electoral General, "
                        "ha resultado designad") +
             Ending() + QStringLiteral(" para el cargo de ") + Post() +
             QStringLiteral(" de la ") + Station() + QStringLiteral(" con motivo de ") +
             Election() + QLatin1Char('.')
      << QStringLiteral("= La mesa se constituirá en el local electoral ") + PollingPlace() +
             QLatin1Char('.')
      << QStringLiteral("= El día de la votación deberá presentarse en dicho local a las ocho "
                        "horas para la constitución de la mesa.{IF «TS» = \"SUPLENTE\" \" Como "
                        "suplente, deberá acudir igualmente a esa hora para ocupar el cargo si "
                        "la persona titular no se presentara.\" \"\"}")
      << QStringLiteral("= El desempeño del cargo es obligatorio. Si concurre una causa "
                        "justificada y documentada que le impida aceptarlo, podrá alegarla en el "
                        "plazo de siete días desde la recepción de esta notificación ante ") +
             Board() + QLatin1Char('.')
      << QStringLiteral("= Le ruego que firme el acuse de recibo adjunto y lo devuelva a este "
                        "Ayuntamiento.")
      << QString() << DateLine() << QString()
      << Signature(QStringLiteral("El Alcalde / La Alcaldesa"), QStringLiteral("ALCALDE"))
      << QStringLiteral("---") << QStringLiteral("# ACUSE DE RECIBO") << QString()
      << QStringLiteral("= ") + DonDona() +
             QStringLiteral(" «NOMBREYAPELLIDOS», con documento de identidad «DNI_4DIGITOS», "
                            "declara haber recibido la notificación de su nombramiento para el "
                            "cargo de ") +
             Post() + QStringLiteral(" de la ") + Station() + QStringLiteral(" con motivo de ") +
             Election() + QLatin1Char('.')
      << QStringLiteral("= Local electoral: ") + PollingPlace() + QLatin1Char('.') << QString()
      << QStringLiteral("Fecha de recepción:") << QString() << QString()
      << QStringLiteral("^ Firma de la persona designada");
    return l;
}

QStringList JudgeLines(bool copy)
{
    QStringList l;
    // copy only changes the heading and adds a closing note. WriteDefaultTemplates places the
    // original and the copy one after the other.
    l << (copy ? QStringLiteral("# COMUNICACIÓN DE DATOS DE IDENTIFICACIÓN DE MIEMBRO DE MESA "
                                "(COPIA)")
               : QStringLiteral("# COMUNICACIÓN DE DATOS DE IDENTIFICACIÓN DE MIEMBRO DE MESA"))
      << QString()
      << QStringLiteral("* {IF «SRJUEZ» <> \"\" \"Sr./Sra. «SRJUEZ»\" \"Sr./Sra. Juez\"}"
                        "{IF «SRJUEZLUGAR» <> \"\" \" de «SRJUEZLUGAR»\" \"\"}")
      << QString()
      << QStringLiteral("= A los efectos de la notificación del nombramiento, le comunico los "
                        "datos de identificación de la persona designada en el sorteo público "
                        "celebrado el día «FECHASORTEO» para formar parte de la mesa electoral "
                        "que se indica, con motivo de ") +
             Election() + QLatin1Char('.')
      << QString() << QStringLiteral("Nombre y apellidos: «NOMBREYAPELLIDOS»")
      << QStringLiteral("Documento de identidad: «DNI»")
      << QStringLiteral("Fecha de nacimiento: {IF «FECHANACIMIENTO» <> \"\" "
                        "\"«FECHANACIMIENTO»\" \"no consta\"}")
      << QStringLiteral("Domicilio: ") + PersonAddressLine()
      << QStringLiteral("Cargo: ") + Post()
      << QStringLiteral("Mesa: ") + Station()
      << QStringLiteral("Local electoral: ") + PollingPlace() << QString() << DateLine()
      << QString()
      << Signature(QStringLiteral("El Alcalde / La Alcaldesa"), QStringLiteral("ALCALDE"))
      << QString()
      << Signature(QStringLiteral("Ante mí, el Secretario / la Secretaria"),
                   QStringLiteral("SECRETARIO"));
    // Only the copy ends with the note marking it for the town hall's archive.
    if (copy)
        l << QString() << QStringLiteral("^ Copia para el archivo del Ayuntamiento");
    return l;
}

QStringList ClaimLines()
{
    QStringList l;
    // The birth clause opens only when the birth date or the birth municipality is known. The two
    // fields are joined into one quoted string and tested against empty, and inside the clause
    // each part and the province are optional again. The four empty strings after SOLICITA leave
    // blank paragraphs.
    l << QStringLiteral("# RECLAMACIÓN SOBRE LA INSCRIPCIÓN EN EL CENSO ELECTORAL") << QString()
      << QStringLiteral("* Sr./Sra. Delegado/a Provincial de la Oficina del Censo Electoral"
                        "{IF «PROVINCIAAYTO» <> \"\" \" de «PROVINCIAAYTO»\" \"\"}")
      << QString()
      << QStringLiteral("= ") + DonDona() +
             QStringLiteral(" «NOMBREYAPELLIDOS», con documento de identidad «DNI»"
                            "{IF \"«FECHANACIMIENTO»«MUNICIPIONACIMIENTO»\" <> \"\" \", nacid") +
             Ending() +
             QStringLiteral("{IF «FECHANACIMIENTO» <> \"\" \" el «FECHANACIMIENTO»\" \"\"}"
                            "{IF «MUNICIPIONACIMIENTO» <> \"\" \" en «MUNICIPIONACIMIENTO»"
                            "{IF «PROVINCIANACIMIENTO» <> \"\" \" («PROVINCIANACIMIENTO»)\" "
                            "\"\"}\" \"\"}\" \"\"}, con domicilio en ") +
             PersonAddressLine() + QStringLiteral(", inscrit") + Ending() +
             QStringLiteral(" en la ") + Station() +
             QStringLiteral("{IF «ORDENLISTAS» <> \"\" \" con el número de orden «ORDENLISTAS» "
                            "de la lista electoral\" \"\"},")
      << QStringLiteral("= EXPONE: Que, consultadas las listas electorales expuestas al "
                        "público, sus datos de inscripción no son correctos o no figuran en "
                        "ellas.")
      << QStringLiteral("= SOLICITA: Que se rectifique su inscripción en el censo electoral con "
                        "los datos siguientes:")
      << QString() << QString() << QString() << QString()
      << QStringLiteral("= Acompaña los documentos que acreditan lo solicitado.") << QString()
      << DateLine() << QString() << QString() << QString()
      << QStringLiteral("^ Firma de la persona interesada");
    return l;
}

// Addressee, four blank paragraphs, date and signature, with no fixed wording between them.
QStringList BlankLines()
{
    QStringList l;
    l << Addressee() << QString() << QString() << QString() << QString() << DateLine()
      << QString() << Signature(QStringLiteral("El Alcalde / La Alcaldesa"),
                                QStringLiteral("ALCALDE"));
    return l;
}

} // namespace

void docx::WriteDefaultTemplates(const QString &folder)
{
    // mkpath also creates any missing parent folders.
    QDir().mkpath(folder);
    // All four templates share the letterhead header. Only the appointment and judge templates get
    // the election-name footer.
    const QString header = Lines(Letterhead());
    const QString footer = Lines({QStringLiteral("^ «TIPOELECCIONES_LARGO»")});
    const QDir dir(folder);
    // Each write throws DocumentsError on failure, so the templates after a failed one are not
    // written.
    BuildPackage(Lines(AppointmentLines()), header, footer)
        .write(dir.filePath(documents::AppointmentTemplate()));
    // The judge template holds the communication twice, the second marked as the copy, separated
    // by a page break.
    BuildPackage(Lines(JudgeLines(false) + QStringList{QStringLiteral("---")} + JudgeLines(true)),
                 header, footer)
        .write(dir.filePath(documents::JudgeTemplate()));
    BuildPackage(Lines(ClaimLines()), header, QString())
        .write(dir.filePath(documents::ClaimTemplate()));
    BuildPackage(Lines(BlankLines()), header, QString())
        .write(dir.filePath(documents::BlankTemplate()));
}
