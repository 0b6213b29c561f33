#pragma once
// The one way a failure reaches the user: a box titled with the application title that says
// in Spanish what went wrong and what to do for the common SQLite failures (another program
// holds the table, disk full, read-only file or folder, damaged file, repeated key), names the
// file by its real name (the table file of the failing statement, a file named in it, or,
// when another program holds a lock, the file it holds), and then gives the engine's own text
// on a line of its own for the technician. The system's and the libraries' English texts (disk
// full, temporary file, permissions) get a Spanish cause before them too.

#include <QString>

#include <exception>

class Interaction;

namespace store {

// The Spanish cause for an SQLite result code (primary or extended); empty for the others.
QString FailureCause(int sqliteCode);

// The table file ("CINTA.DB") named by the first table of an SQL text, or empty.
QString TableFileInSql(const QString &sql);

// The program folder whose files are probed to name the one another program holds locked
// when a failure does not say (set by the store when it opens).
void SetErrorFolder(const QString &folder);

// The full text for a failure: cause, file, then the failure's own text. Any exception is
// accepted; only a StoreError carries a code.
QString ErrorText(const std::exception &e);

// Shows ErrorText(e) as an error titled with the application title.
void ShowError(Interaction &ui, const std::exception &e);

} // namespace store
