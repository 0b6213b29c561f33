#pragma once
// The user manual ("Manual del usuario.pdf"): where the program's own copy is, its copy in the
// program folder (what F1 opens) and the chapter of the manual that belongs to each page.

#include <QString>

namespace shell {

// The program's copy of the manual: "<exe dir>/../share/sorteo-mesas/" when installed, then
// the build tree's "docs/manual/". Empty when neither has it.
QString ManualSource();

// Puts the manual into `folder` when it is missing there or `source` is newer (a copy to a
// temporary name in the folder, then renamed over the old one, so the folder never holds half
// a manual). Returns true when the folder has the manual afterwards; a missing source or a
// failed copy changes nothing and returns whether an older copy is there.
bool InstallManual(const QString &folder, const QString &source = ManualSource());

// The named destination of the manual's chapter for a page of the assistant (0 welcome ... 7
// documents) or the list exhibition; the manual's contents for any other page.
QString ManualChapter(int page, bool listMode);

} // namespace shell
