/*
 * Takes a non-blocking flock on a table file through a descriptor the object owns. The lock is
 * released by closing that descriptor on destruction, on release() or on move-assignment; a
 * moved-from lock holds -1 and releases nothing.
 */
#include "store/TableFileLock.h"

#include "store/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

TableFileLock::TableFileLock(const QString &path, Mode mode)
{
    const QByteArray p = QFile::encodeName(path);
    // A file replaced between the open and the lock is opened again: the lock must be on the
    // file that stands under the name.
    for (int attempt = 0; attempt < 5; ++attempt) {
        int fd = ::open(p.constData(), O_RDONLY | O_CLOEXEC);
        // A file that is missing or cannot be opened leaves m_fd at -1: no lock and no error.
        if (fd < 0)
            return;
        int rc;
        do {
            rc = ::flock(fd, (mode == Mode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            ::close(fd);
            // EWOULDBLOCK means another descriptor holds a conflicting lock. Any other error is
            // treated as a file system without flock.
            if (error == EWOULDBLOCK) {
                throw StoreError(
                    QStringLiteral("%1: la tabla está abierta en otro programa [%2]")
                        .arg(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)),
                    SQLITE_BUSY);
            }
            return; // no locks on this file system: the engine's locks still apply
        }
        struct stat opened {};
        struct stat named {};
        // A matching device and inode show the descriptor is still the file under the name. After
        // five mismatches the constructor returns without a lock.
        if (::fstat(fd, &opened) == 0 && ::stat(p.constData(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

TableFileLock::~TableFileLock()
{
    release();
}

TableFileLock::TableFileLock(TableFileLock &&other) noexcept : m_fd(other.m_fd)
{
    other.m_fd = -1;
}

TableFileLock &TableFileLock::operator=(TableFileLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = other.m_fd;
        other.m_fd = -1;
    }
    return *this;
}

void TableFileLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}
