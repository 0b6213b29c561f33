#pragma once
// The one way a store failure reaches the user: a box titled with the application title that
// says in Spanish what went wrong for the common SQLite failures (another program holds the
// table, disk full, read-only file or folder, damaged file, repeated key), names the table
// file when the failing statement names a table, and then gives the engine's own text.

#include <QString>

#include <exception>

class Interaction;

namespace store {

// The Spanish cause for an SQLite result code (primary or extended); empty for the others.
QString FailureCause(int sqliteCode);

// The table file ("CINTA.DB") named by the first table of an SQL text, or empty.
QString TableFileInSql(const QString &sql);

// The full text for a failure: cause, file, then the failure's own text. Any exception is
// accepted; only a StoreError carries a code.
QString ErrorText(const std::exception &e);

// Shows ErrorText(e) as an error titled with the application title.
void ShowError(Interaction &ui, const std::exception &e);

} // namespace store
