// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/platformfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platformfile {

namespace {

QByteArray nativeName(const QString &name) { return QFile::encodeName(name); }

int fd(qintptr handle) { return int(handle); }

// Makes a change of the folder's entries (a new name, a rename) last on the disk.
void syncFolderOf(const QString &path)
{
    const int dir = ::open(nativeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

int errorNow() { return errno; }

void clearError() { errno = 0; }

int notAFileError() { return EISDIR; }

ReadFile::~ReadFile()
{
    if (m_handle >= 0)
        ::close(fd(m_handle));
}

ReadFile::Opened ReadFile::open(const QString &name, int *error)
{
    m_handle = ::open(nativeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_handle < 0) {
        if (errno == ENOENT)
            return Opened::Missing;
        if (errno == ENXIO) // a socket
            return Opened::NotRegular;
        *error = errno;
        return Opened::Failed;
    }
    struct stat st;
    if (::fstat(fd(m_handle), &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd(m_handle));
        m_handle = -1;
        return Opened::NotRegular;
    }
    return Opened::Ok;
}

bool ReadFile::readUpTo(qint64 limit, QByteArray *bytes)
{
    bytes->clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd(m_handle), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, n);
        if (bytes->size() >= limit) {
            bytes->truncate(limit);
            return true;
        }
    }
}

bool ReadFile::rewind() { return ::lseek(fd(m_handle), 0, SEEK_SET) == 0; }

NewFile::~NewFile()
{
    const int error = errno; // the caller reads why the save failed, not why this clean-up did
    if (m_handle >= 0)
        ::close(fd(m_handle));
    if (!m_finished && !m_name.isEmpty())
        ::unlink(nativeName(m_name).constData());
    errno = error;
}

NewFile::Created NewFile::create(const QString &name, const QString &like, int *error)
{
    // As a new file would be made (the umask applies), unless there is an old one: its
    // permissions are kept.
    struct stat old;
    const bool keepMode = !like.isEmpty() && ::stat(nativeName(like).constData(), &old) == 0 && S_ISREG(old.st_mode);
    m_handle = ::open(nativeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_handle < 0) {
        *error = errno;
        return errno == EEXIST ? Created::Taken : Created::Failed;
    }
    m_name = name;
    if (keepMode)
        ::fchmod(fd(m_handle), old.st_mode & 07777);
    return Created::Ok;
}

bool NewFile::write(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd(m_handle), data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool NewFile::finish()
{
    if (::fdatasync(fd(m_handle)) != 0)
        return false;
    const int closed = ::close(fd(m_handle));
    m_handle = -1;
    if (closed != 0)
        return false;
    m_finished = true;
    return true;
}

Lock::~Lock()
{
    if (m_handle < 0)
        return;
    const int error = errno;
    // Removed while still held: a copy that opened this file meanwhile finds, once it gets
    // the lock, that the name now stands for no file or another, and tries again.
    ::unlink(nativeName(m_name).constData());
    ::close(fd(m_handle));
    errno = error;
}

Lock::Result Lock::lock(const QString &name, int waitMs)
{
    const QByteArray path = nativeName(name);
    QDeadlineTimer deadline(waitMs);
    int pause = 10;
    for (;;) {
        const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (file < 0)
            return Result::Failed;
        if (::flock(file, LOCK_EX | LOCK_NB) == 0) {
            struct stat held, named;
            if (::fstat(file, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
                && held.st_ino == named.st_ino) {
                m_handle = file;
                m_name = name;
                return Result::Locked;
            }
            ::close(file); // the holder removed it as it let go: the next one is taken
            continue;
        }
        const int error = errno;
        ::close(file);
        if (error != EWOULDBLOCK && error != EINTR) {
            errno = error;
            return Result::Failed;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return Result::Busy;
        ::usleep(useconds_t(std::min<qint64>(pause, left)) * 1000);
        pause = std::min(pause * 2, 200);
    }
}

bool isRegularOrMissing(const QString &name)
{
    struct stat st;
    return ::stat(nativeName(name).constData(), &st) != 0 || S_ISREG(st.st_mode);
}

QString resolved(const QString &name)
{
    const QFileInfo info(name);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    // A link to a file not made yet is followed as far as it goes.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

Linked linkNew(const QString &target, const QString &name)
{
    if (::link(nativeName(target).constData(), nativeName(name).constData()) == 0) {
        syncFolderOf(name);
        return Linked::Ok;
    }
    return errno == EEXIST ? Linked::Taken : Linked::Failed;
}

bool replace(const QString &from, const QString &to)
{
    if (::rename(nativeName(from).constData(), nativeName(to).constData()) != 0)
        return false;
    syncFolderOf(to);
    return true;
}

void removeOwnFiles(const QString &folder, const std::function<bool(QStringView)> &matches)
{
    DIR *dir = ::opendir(nativeName(folder).constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st;
        if (matches(QFile::decodeName(entry->d_name))
            && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace platformfile
