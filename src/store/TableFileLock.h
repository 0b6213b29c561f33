#pragma once
// A lock on one table file beside the engine's own locks (which are held only while a
// statement runs): every program that has the table attached holds it shared for as long as
// it has it open, and file maintenance holds it exclusively while it replaces the file. So
// maintenance is refused while another program has the table open, and no program opens a
// table while maintenance replaces it.
//
// The lock is an flock() on a descriptor of its own, which the engine's fcntl() locks do not
// see. Closing that descriptor would drop this process's fcntl() locks on the same file, so
// it must be released after every connection of this process on the file is closed (the
// store detaches a table before releasing its lock).

#include <QString>

class TableFileLock
{
public:
    enum class Mode
    {
        Shared,
        Exclusive
    };
    // Takes the lock without waiting. Throws StoreError (busy, naming the file) when another
    // program holds it the other way. A file that cannot be opened is not locked (the engine
    // reports it when it opens the table).
    TableFileLock(const QString &path, Mode mode);
    ~TableFileLock();
    TableFileLock(TableFileLock &&other) noexcept;
    TableFileLock &operator=(TableFileLock &&other) noexcept;
    TableFileLock(const TableFileLock &) = delete;
    TableFileLock &operator=(const TableFileLock &) = delete;

    // Releases the lock now (the destructor does it otherwise).
    void release();

private:
    int m_fd = -1;
};
