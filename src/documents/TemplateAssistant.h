#pragma once
// The document assistant's work on the templates folder (WTextos): a new template is a copy of
// the blank template Plantilla.docx under the name the user gives.

#include <QString>

class Interaction;

namespace documents {

// Creates "<trimmed name>.docx" in `templatesFolder` from Plantilla.docx. Warns (title
// "Documento Word") and returns empty when the name is blank, when the blank template is
// missing or when the copy fails; asks before replacing an existing file (No: empty).
// Returns the path of the new template.
QString CreateTemplate(const QString &templatesFolder, const QString &name, Interaction &ui);

} // namespace documents
