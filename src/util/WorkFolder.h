#pragma once
// The one place of the program's temporary work (a merge's document.xml and .docx, the
// converter's profile and PDF, a legacy template converted): "TEMPORAL" inside the program
// folder, never the system's temporary folder, so nothing with voters' data is left outside
// the program folder. Each run works in a folder of its own named after its process
// ("<pid>-XXXXXX"); the next start removes those of processes that no longer run.

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace util {

inline QString WorkFolderName() { return QStringLiteral("TEMPORAL"); }

// Sets the program folder whose work folder MakeWorkDir() uses (at start).
void SetWorkFolder(const QString &programFolder);
// A new folder of this run inside the work folder, removed with the object; check isValid().
// Before SetWorkFolder() (tests of the pieces alone) it is made in the system's temporary
// folder.
std::unique_ptr<QTemporaryDir> MakeWorkDir();
// Removes the work of runs that no longer run (killed): their folders in the work folder.
// Work of a program that still runs is left alone.
void RemoveLeftOverWork(const QString &programFolder);
// The name a file is written under before it is renamed to `path` once whole:
// "<path>.<pid>.part" (libzip writes its own "<that>.XXXXXX" beside it).
QString PartFileName(const QString &path);
// Removes from `folder` the partial files ("*.part", "*.part.*") of runs that no longer run;
// one without a run's id only when a minute old (no program is writing it now).
void RemoveLeftOverParts(const QString &folder);

} // namespace util
