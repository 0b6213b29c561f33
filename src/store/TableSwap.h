#pragma once
// Replacing a whole table by a new one built beside it (the census and list loads): the new
// table is built in a file of its own ("CINTA_NUEVO.DB" for `cinta`) from the table's empty
// copy in FICHEROS, written through a connection of its own while the working table stays as
// it is, and put in place by one rename once whole. The load commits a pending record of its
// kind (store/PendingWork.h) with its other changes before the rename; FinishTableSwap()
// renames and clears the record, there or at the next start after a kill. A new file without
// a pending record is the left-over of a load that never committed, and is deleted.

#include <QString>

class Database;
class Store;

namespace store {

// "CINTA_NUEVO.DB" for `cinta`: the file the table's replacement is built in.
QString NewTableFileName(const QString &table);
// Its path in the program folder.
QString NewTableFilePath(const Store &store, const QString &table);
// Deletes the new file of the table and its journal.
void RemoveNewTableFile(const Store &store, const QString &table);
// Makes the table's new file, empty: a copy of its empty copy in FICHEROS (a damaged one is
// never used: StoreError naming it), or built from the schema when there is none. An earlier
// new file is replaced. Throws StoreError naming the file when it cannot be written.
void PrepareNewTableFile(Store &store, const QString &table);
// Attaches the new file on `target`, a connection of its own, under the table's schema name,
// so that SQL on `target` names the table plainly. Writes there need not reach the disk one by
// one: the file is synced as a whole before it is put in place.
void AttachNewTableFile(Database &target, const Store &store, const QString &table);
// With a pending record of `kind`: renames the new file over the table's file (while no
// other program is inside a change of the tables), attaches it again and clears the record.
// Without one, deletes a left-over new file. The caller holds the folder. True when a
// replacement was finished. Throws StoreError.
bool FinishTableSwap(Store &store, const QString &kind, const QString &table);

} // namespace store
