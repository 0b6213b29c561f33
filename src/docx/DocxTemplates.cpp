#include "docx/DocxTemplates.h"

#include "documents/DocumentPrint.h"

#include <QDir>
#include <QRegularExpression>

namespace {

const char kMain[] = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char kRel[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

QString Escaped(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    t.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    t.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return t;
}

QString Run(const QString &text, bool bold)
{
    return QStringLiteral("<w:r>") + (bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString()) +
           QStringLiteral("<w:t xml:space=\"preserve\">") + Escaped(text) +
           QStringLiteral("</w:t></w:r>");
}

QString Field(const QString &name, bool bold)
{
    return QStringLiteral("<w:fldSimple w:instr=\" MERGEFIELD ") + name +
           QStringLiteral(" \\* MERGEFORMAT \">") + Run(QStringLiteral("«") + name + QStringLiteral("»"), bold) +
           QStringLiteral("</w:fldSimple>");
}

QByteArray Utf8(const QString &s)
{
    return s.toUtf8();
}

QString Document(const QString &root, const QString &inner)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<") +
           root + QStringLiteral(" xmlns:w=\"") + QLatin1String(kMain) +
           QStringLiteral("\" xmlns:r=\"") + QLatin1String(kRel) + QStringLiteral("\">") +
           inner + QStringLiteral("</") + root + QLatin1Char('>');
}

QString Lines(const QStringList &lines)
{
    QString xml;
    for (const QString &l : lines)
        xml += docx::ParagraphXml(l);
    return xml;
}

} // namespace

QString docx::ParagraphXml(const QString &line)
{
    if (line == QLatin1String("---"))
        return QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    QString text = line;
    const bool heading = text.startsWith(QLatin1String("# "));
    QString pPr;
    if (heading) {
        text = text.mid(2);
        pPr = QStringLiteral("<w:pPr><w:jc w:val=\"center\"/></w:pPr>");
    }
    QString xml = QStringLiteral("<w:p>") + pPr;
    static const QRegularExpression field(QStringLiteral("«([^»]+)»"));
    qsizetype pos = 0;
    for (auto it = field.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedStart() > pos)
            xml += Run(text.mid(pos, m.capturedStart() - pos), heading);
        xml += Field(m.captured(1), heading);
        pos = m.capturedEnd();
    }
    if (pos < text.size())
        xml += Run(text.mid(pos), heading);
    return xml + QStringLiteral("</w:p>");
}

DocxPackage docx::BuildPackage(const QString &bodyXml, const QString &headerXml,
                               const QString &footerXml, bool asTemplate,
                               const QString &settingsXml)
{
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
    QString rels = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/settings\" Target=\"settings.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/styles\" Target=\"styles.xml\"/>");
    QString refs;
    DocxPackage p;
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
    types += QStringLiteral("</Types>");
    rels += QStringLiteral("</Relationships>");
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
    p.setPart(QStringLiteral("word/styles.xml"),
              Utf8(Document(QStringLiteral("w:styles"),
                            QStringLiteral("<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts "
                                           "w:ascii=\"Liberation Sans\" w:hAnsi=\"Liberation Sans\"/>"
                                           "<w:sz w:val=\"22\"/><w:lang w:val=\"es-ES\"/></w:rPr>"
                                           "</w:rPrDefault><w:pPrDefault><w:pPr><w:spacing "
                                           "w:after=\"120\"/></w:pPr></w:pPrDefault>"
                                           "</w:docDefaults>"))));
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

void docx::WriteDefaultTemplates(const QString &folder)
{
    QDir().mkpath(folder);
    const QString header = Lines({QStringLiteral("«NOMBREAYTO»"),
                                  QStringLiteral("«DOMICILIOAYTO» - «CODIGOPOSTALAYTO» "
                                                 "«MUNICIPIOAYTO» («PROVINCIAAYTO»)")});
    const QString footer = Lines({QStringLiteral("«TIPOELECCIONES_LARGO» - «FECHAELECTORAL»")});
    const QString person = QStringLiteral("«DON» «NOMBREYAPELLIDOS»");

    const QStringList appointment = {
        QStringLiteral("# NOTIFICACIÓN DE NOMBRAMIENTO Y CITACIÓN DE MIEMBRO DE MESA ELECTORAL"),
        QString(),
        person,
        QStringLiteral("«DOMICILIOELECTOR1»"),
        QStringLiteral("«CODPOSTALELECTOR» «MUNICIPIOELECTOR»"),
        QString(),
        QStringLiteral("Le comunico que en el sorteo público celebrado el día «FECHASORTEO» a las "
                       "«HORASORTEO» horas ha sido designado/a para formar parte de la mesa "
                       "electoral que se indica, en el cargo de «PV» «ORPV» «TS» «ORTS»."),
        QStringLiteral("Distrito «DISTRITO», sección «SECCION», mesa «MESA». Local electoral: "
                       "«LOCALELECTORAL1», «DIRMESA1» «DIRMESA2» «CODPOSTALMESA»."),
        QStringLiteral("El día de la votación deberá presentarse en ese local a las ocho de la "
                       "mañana para constituir la mesa. El cargo es obligatorio. En los siete días "
                       "siguientes a la recepción de esta notificación podrá alegar ante la Junta "
                       "Electoral de Zona de «JUNTAELECTORALDEZONA» («DOMICILIOJUNTAE», teléfono "
                       "«TELEFONOJUNTAE», horario «HORARIOJUNTAE») la causa justificada y "
                       "documentada que le impida aceptarlo."),
        QString(),
        QStringLiteral("«FECHACOMPLETA»"),
        QStringLiteral("El Alcalde / La Alcaldesa"),
        QStringLiteral("«ALCALDE»"),
        QStringLiteral("---"),
        QStringLiteral("# ACUSE DE RECIBO"),
        QString(),
        QStringLiteral("He recibido la notificación de mi nombramiento como «PV» «ORPV» «TS» "
                       "«ORTS» de la mesa electoral del distrito «DISTRITO», sección «SECCION», "
                       "mesa «MESA», para las «TIPOELECCIONES» del «FECHAELECTORAL»."),
        QStringLiteral("Nombre: «NOMBREYAPELLIDOS»"),
        QStringLiteral("Documento de identidad: «DNI_4DIGITOS»"),
        QString(),
        QStringLiteral("Fecha de recepción y firma:")};

    const QStringList judge = {
        QStringLiteral("# COMUNICACIÓN DE DATOS DE IDENTIFICACIÓN DE MIEMBRO DE MESA"),
        QString(),
        QStringLiteral("Al «SRJUEZ» de «SRJUEZLUGAR»"),
        QString(),
        QStringLiteral("A efectos de la notificación y del control de los miembros de las mesas "
                       "electorales, le comunico los datos de la persona designada en el sorteo "
                       "del día «FECHASORTEO»:"),
        QStringLiteral("Nombre y apellidos: «NOMBREYAPELLIDOS»"),
        QStringLiteral("Documento de identidad: «DNI»"),
        QStringLiteral("Fecha de nacimiento: «FECHANACIMIENTO»"),
        QStringLiteral("Domicilio: «DOMICILIOELECTOR1», «CODPOSTALELECTOR» «MUNICIPIOELECTOR»"),
        QStringLiteral("Cargo: «PV» «ORPV» «TS» «ORTS»"),
        QStringLiteral("Mesa: distrito «DISTRITO», sección «SECCION», mesa «MESA»"),
        QString(),
        QStringLiteral("«FECHACOMPLETA»"),
        QStringLiteral("«ALCALDE»"),
        QStringLiteral("---"),
        QStringLiteral("# COMUNICACIÓN DE DATOS DE IDENTIFICACIÓN (COPIA)"),
        QString(),
        QStringLiteral("Nombre y apellidos: «NOMBREYAPELLIDOS»"),
        QStringLiteral("Documento de identidad: «DNI»"),
        QStringLiteral("Cargo: «PV» «ORPV» «TS» «ORTS»"),
        QStringLiteral("Mesa: distrito «DISTRITO», sección «SECCION», mesa «MESA»"),
        QStringLiteral("«FECHACOMPLETA»")};

    const QStringList claim = {
        QStringLiteral("# RECLAMACIÓN AL CENSO ELECTORAL"),
        QString(),
        QStringLiteral("A la Delegación Provincial de la Oficina del Censo Electoral de "
                       "«PROVINCIAAYTO»"),
        QString(),
        QStringLiteral("«DON» «NOMBREYAPELLIDOS», con documento de identidad «DNI», nacido/a el "
                       "«FECHANACIMIENTO» en «MUNICIPIONACIMIENTO» («PROVINCIANACIMIENTO»), con "
                       "domicilio en «DOMICILIOELECTOR1», «MUNICIPIOELECTOR»,"),
        QStringLiteral("inscrito/a en el distrito «DISTRITO», sección «SECCION», mesa «MESA», con "
                       "el número de orden «ORDENLISTAS» de la lista electoral,"),
        QStringLiteral("EXPONE que sus datos en la lista electoral expuesta no son correctos, y "
                       "SOLICITA que se rectifiquen como sigue:"),
        QString(),
        QString(),
        QString(),
        QStringLiteral("Acompaña los documentos que lo acreditan."),
        QString(),
        QStringLiteral("«FECHACOMPLETA»"),
        QStringLiteral("Firma:")};

    const QStringList blank = {QStringLiteral("«DON» «NOMBREYAPELLIDOS»"),
                               QStringLiteral("«DOMICILIOELECTOR1»"),
                               QStringLiteral("«CODPOSTALELECTOR» «MUNICIPIOELECTOR»"),
                               QString(),
                               QString(),
                               QString(),
                               QStringLiteral("«FECHACOMPLETA»"),
                               QStringLiteral("«ALCALDE»")};

    const QDir dir(folder);
    BuildPackage(Lines(appointment), header, footer)
        .write(dir.filePath(documents::AppointmentTemplate()));
    BuildPackage(Lines(judge), header, footer).write(dir.filePath(documents::JudgeTemplate()));
    BuildPackage(Lines(claim), header, QString()).write(dir.filePath(documents::ClaimTemplate()));
    BuildPackage(Lines(blank), header, QString()).write(dir.filePath(documents::BlankTemplate()));
}
