#pragma once
// The merge of a .docx (or .dotx) letter template with the merge records, without a word
// processor. The result is one document with one section per record: the template's body,
// headers and footers repeated with every merge field replaced by the record's value.
//
// - Merge fields are MERGEFIELD fields, simple (w:fldSimple) or complex (the instruction split
//   over runs between the field marks); the field name is matched without regard to case.
// - Switches: \* Upper, \* Lower, \* Caps (each word capitalised), \* FirstCap (the first
//   letter only), \b "text" before and \f "text" after a value that is not empty; the others
//   (\* MERGEFORMAT ...) are ignored. The value takes the character format of the field's
//   shown result.
// - A value goes in without the blanks after it (the fixed-width fields of Fusion.txt keep
//   them: "001 " reads "001").
// - IF fields: { IF left op right "true text" "false text" } with op one of = <> < > <= >=
//   (numbers compared as numbers, anything else as text; "" is the empty text); the operands
//   and both texts may hold MERGEFIELDs and further IF fields, nested as complex fields within
//   one paragraph. The chosen text replaces the field with the format of its shown result.
// - Any other field is left as it stands.
// - Headers and footers with merge fields are repeated per record; those without are shared.
// - Ids that must be unique stay unique (bookmarks get the record number in their name,
//   drawing ids are numbered anew); paragraph ids of the template are dropped.
// - The template's mail-merge settings (data source, query) are removed, and a .dotx template
//   yields a .docx document.
// - Runs holding only blanks are kept as they are.
// Damaged XML throws DocumentsError naming `templateName`.

#include "docx/DocxPackage.h"
#include "documents/FusionFile.h"

#include <QStringList>

namespace docx {

// The merge field names of the template (document, headers and footers), each once without
// regard to case, in the order they first appear.
QStringList TemplateFieldNames(const DocxPackage &templ, const QString &templateName);

// The merged package. The main part is written to `scratchFile` and read from there when the
// package is written (keep the file until then).
DocxPackage MergeTemplate(const DocxPackage &templ, const QString &templateName,
                          const MergeData &data, const QString &scratchFile);

// Sets the document's title in its core properties (docProps/core.xml, added when missing).
void SetDocumentTitle(DocxPackage &package, const QString &title);

// The value as a merge field with these switches shows it (the instruction text after the
// field name, for example "\* Upper \b \"Don \"").
QString ApplySwitches(const QString &value, const QString &instruction);

} // namespace docx
