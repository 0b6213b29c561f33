#pragma once
// File maintenance: for each of seven tables, in order (result, resultbck, mesas, cinta,
// cinta1, municipi, tablas), the table is taken exclusively, compacted and its key and
// secondary indexes are built afresh. `USUARIO` and the other files are not touched.
//
// A step, on "<T>.DB":
//  1. the counter "n / 7"; left-over index files of an older store ("<T>.PX", "<T>.X*",
//     "<T>.Y*") are deleted;
//  2. the table is taken exclusively: its TableFileLock and the engine's exclusive lock, both
//     without waiting; while another program has the table open the step is refused;
//  3. compaction: the rows are copied into a new file of the folder ("MANT_<T>.tmp"), where
//     the key and the secondary indexes are then built by sorting; the new file is written to
//     the disk and replaces "<T>.DB" by one rename. At every moment the table file is the old
//     one or the new one, both complete: a kill leaves every table readable.
//     When the copy fails (a full disk, a damaged data page), its error is shown and the step
//     goes on: the key and indexes are rebuilt inside "<T>.DB" itself, in one transaction;
//  4. the table is released.
// The folder is taken for the maintenance alone (FolderLock) for the whole run: refused at once
// while another long operation runs on it.
// Any other failure (the table busy or missing, a key that cannot be built because two rows
// share it, a rebuild that fails) releases the table and throws StoreError naming the file:
// the later steps do not run. The new file of a failed step is deleted.

#include <QStringList>

class Interaction;
class Progress;

namespace store {

// The tables of the seven steps, in order.
QStringList MaintenanceTables();

// Runs the maintenance on the program folder. The caller's own store must be closed (its
// table locks would make every step busy). Progress: the caption, then the counter of each
// step; long statements call keepAlive().
void RunMaintenance(const QString &folder, Interaction &ui, Progress &progress);

} // namespace store
