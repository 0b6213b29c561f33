/*
 * Keeps one operation per folder through flock on SORTEO.LCK. take opens or creates the file and
 * tries a non-blocking exclusive flock; on success it writes the operation name into the file, and
 * on refusal it reads the name the holder wrote. The constructor turns take's result into
 * exceptions, tryTake turns it into a null pointer, and runningOperation probes with a shared
 * lock. The descriptor stays open for the object's life because the flock belongs to that open
 * file.
 */
#include "store/FolderLock.h"

#include "store/Database.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString lockPath(const QString &folder)
{
    return folder + QLatin1Char('/') + FolderLock::lockFileName();
}

// What the lock file says is running.
QString readOperation(const QString &folder)
{
    QFile f(lockPath(folder));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 400 bytes, which is enough for an operation name.
    return QString::fromUtf8(f.read(400)).trimmed();
}

} // namespace

FolderLock::FolderLock(const QString &folder, const QString &operation)
{
    QString running;
    switch (take(folder, operation, running)) {
    // The value comes from take: 0 taken, 1 busy, any other value meaning the file cannot be
    // locked.
    case 0:
        return;
    case 1:
        throw StoreError(store::text::FolderBusy(running, folder));
    default:
        throw StoreError(store::text::FolderReadOnly(folder));
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0) {
        // The name stays in the file; it only counts while the file is locked.
        ::flock(m_fd, LOCK_UN);
        ::close(m_fd);
    }
}

int FolderLock::take(const QString &folder, const QString &operation, QString &running)
{
    const QByteArray path = QFile::encodeName(lockPath(folder));
    // O_CLOEXEC keeps a spawned child from inheriting the descriptor and holding the lock after
    // this process ends. The mode is reduced by the umask.
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return 2;
    // LOCK_NB refuses at once instead of waiting. EWOULDBLOCK means another holder; any other
    // error is treated as a file that cannot be locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err != EWOULDBLOCK)
            return 2;
        running = readOperation(folder);
        return 1;
    }
    m_fd = fd;
    const QByteArray name = operation.toUtf8();
    // Truncating first keeps a shorter name from leaving the tail of an earlier, longer one. A
    // failed write still leaves the lock held.
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, name.constData(), size_t(name.size()), 0);
    return 0;
}

std::unique_ptr<FolderLock> FolderLock::tryTake(const QString &folder, const QString &operation)
{
    // The private constructor takes nothing, so this path reports failure by returning null.
    std::unique_ptr<FolderLock> lock(new FolderLock());
    QString running;
    if (lock->take(folder, operation, running) != 0)
        return nullptr;
    return lock;
}

QString FolderLock::runningOperation(const QString &folder)
{
    const QByteArray path = QFile::encodeName(lockPath(folder));
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    QString running;
    // The shared probe fails with EWOULDBLOCK only while someone holds the exclusive lock. When it
    // succeeds, closing the descriptor releases it again.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        running = readOperation(folder);
    ::close(fd);
    return running;
}
