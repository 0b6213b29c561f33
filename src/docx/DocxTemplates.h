#pragma once
// The letter templates the program installs in WTextos, and the small package builder they
// are made with. A template's text is written as lines:
// - «NAME» is a merge field, «NAME \* Lower» one with its switches;
// - {IF ...} is an IF field whose instruction may hold «NAME» and further {IF ...}, for
//   example {IF «TELEFONOJUNTAE» <> "" ", teléfono «TELEFONOJUNTAE»" ""};
// - a line that starts with "# " is a centred bold heading, "* " a bold paragraph, "> " a
//   paragraph set to the right, "= " a justified one; "---" starts a new page and an empty
//   line is an empty paragraph.

#include "docx/DocxPackage.h"

#include <QString>
#include <QStringList>

namespace docx {

// The XML of one paragraph from a line as above.
QString ParagraphXml(const QString &line);

// A package with this body (paragraph XML), header and footer (paragraph XML, none when
// empty), as a template (.dotx content type) when `asTemplate`; `settingsXml` is the content
// of word/settings.xml when not empty.
DocxPackage BuildPackage(const QString &bodyXml, const QString &headerXml = {},
                         const QString &footerXml = {}, bool asTemplate = false,
                         const QString &settingsXml = {});

// Writes N1a_N1b.docx, N1c_N1d.docx, "Reclamación al censo electoral.docx" and
// Plantilla.docx into `folder` (replacing them). Throws DocumentsError.
void WriteDefaultTemplates(const QString &folder);

} // namespace docx
