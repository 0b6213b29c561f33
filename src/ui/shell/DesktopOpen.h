#pragma once
// Files handed to the desktop to open (the manual, the spreadsheet export, the documents): the
// user is told, with the file's full path, when the file is not there or when no program
// opens it, instead of nothing happening.

#include <QString>
#include <functional>

class Interaction;
class QUrl;

namespace ui {

// How a file is handed to the desktop: false when it could not be opened.
using UrlOpener = std::function<bool(const QUrl &)>;

// Opens `path` with `opener`, or with the desktop's own opener when `opener` is empty:
// xdg-open where there is one, whose failure (no program for the file's type) is told when it
// ends. A missing file or a failed opener is told through `ui` (which must outlive the
// opening). Returns false when the failure was already told.
bool OpenFile(const QString &path, Interaction &ui, const UrlOpener &opener = {});

// Opens the PDF `path` at its named destination `dest` where the viewer takes one (evince,
// okular; `opener` gets the file's URL with the fragment "nameddest=<dest>"), otherwise as
// OpenFile does, at its first page. Failures are told as OpenFile tells them.
bool OpenPdfAt(const QString &path, const QString &dest, Interaction &ui,
               const UrlOpener &opener = {});

// Opens a document the program has just written, as OpenFile does; when no program opens it,
// says so and offers to open its folder instead (through the same opener).
void OpenWrittenDocument(const QString &path, Interaction &ui, const UrlOpener &opener = {});

} // namespace ui
