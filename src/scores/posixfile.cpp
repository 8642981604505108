// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score file's calls to the system on POSIX systems (Linux, and emscripten's file system
// in the browser), in the order of platformfile.h; winfile.cpp is the same for Windows.
#include "scores/platformfile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstdio>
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

// The error of the call that just failed.
SystemError callError() { return SystemError::posix(errno); }

Done failed() { return Done::failed(callError()); }

bool noWriteBit(const struct stat &st) { return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0; }

} // namespace

SystemError notAFileError() { return SystemError::posix(EISDIR); }

Qt::CaseSensitivity nameCase() { return Qt::CaseSensitive; }

Contents readWhole(const QString &name, qint64 limit)
{
    Contents contents;
    const int file = ::open(nativeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        contents.opened = errno == ENOENT ? Contents::Opened::Missing
                          : errno == ENXIO ? Contents::Opened::NotRegular // a socket
                                           : Contents::Opened::Failed;
        contents.error = contents.opened == Contents::Opened::NotRegular ? notAFileError() : callError();
        return contents;
    }
    struct stat st;
    if (::fstat(file, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(file);
        contents.opened = Contents::Opened::NotRegular;
        contents.error = notAFileError();
        return contents;
    }
    contents.readOnly = noWriteBit(st);
    // One byte past the limit tells whether the file holds more.
    contents.bytes.reserve(qsizetype(std::min<qint64>(limit + 1, std::max<qint64>(st.st_size, 0) + 1)));
    char buffer[16384];
    while (contents.bytes.size() <= limit) {
        const qint64 room = limit + 1 - contents.bytes.size();
        const ssize_t n = ::read(file, buffer, size_t(std::min<qint64>(qint64(sizeof buffer), room)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            contents.error = callError();
            ::close(file);
            contents.bytes.clear();
            contents.opened = Contents::Opened::Failed;
            return contents;
        }
        if (n == 0)
            break;
        contents.bytes.append(buffer, qsizetype(n));
    }
    ::close(file);
    contents.whole = contents.bytes.size() <= limit;
    if (!contents.whole)
        contents.bytes.truncate(qsizetype(limit));
    contents.opened = Contents::Opened::Ok;
    return contents;
}

bool isReadOnly(const QString &name)
{
    struct stat st;
    return ::stat(nativeName(name).constData(), &st) == 0 && noWriteBit(st);
}

NewFile::~NewFile()
{
    if (m_handle >= 0)
        ::close(fd(m_handle));
    if (!m_finished && !m_name.isEmpty())
        ::unlink(nativeName(m_name).constData());
}

Outcome<NewFile::Created> NewFile::create(const QString &name, const QString &like)
{
    // As a new file would be made (the umask applies), unless there is an old one: its
    // permissions are kept.
    struct stat old;
    const bool keepMode = !like.isEmpty() && ::stat(nativeName(like).constData(), &old) == 0 && S_ISREG(old.st_mode);
    m_handle = ::open(nativeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_handle < 0)
        return {errno == EEXIST ? Created::Taken : Created::Failed, callError()};
    m_name = name;
    if (keepMode)
        ::fchmod(fd(m_handle), old.st_mode & 07777);
    return {Created::Ok};
}

namespace detail {

Outcome<qint64> writeSome(qintptr handle, const char *data, qint64 size)
{
    for (;;) {
        const ssize_t n = ::write(fd(handle), data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            return {-1, SystemError::posix(ENOSPC)};
        return n > 0 ? Outcome<qint64>{n} : Outcome<qint64>{-1, callError()};
    }
}

} // namespace detail

Done NewFile::finish()
{
    if (::fdatasync(fd(m_handle)) != 0)
        return failed();
    const int closed = ::close(fd(m_handle));
    m_handle = -1;
    if (closed != 0)
        return failed();
    m_finished = true;
    return {};
}

namespace detail {

Outcome<Try> tryLock(const QString &name, qintptr *handle)
{
    const QByteArray path = nativeName(name);
    // Never through a link, and never waiting on a FIFO or a device put under the name.
    const int file = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
    if (file < 0) {
        // Something is there that cannot be opened as our lock (a folder, a link, another
        // user's file): no copy could lock it, so none may save unlocked either. With nothing
        // there, the folder itself takes no new file, and the save could not write one.
        const SystemError error = callError();
        struct stat st;
        if (error.code == ELOOP || error.code == EISDIR || ::lstat(path.constData(), &st) == 0)
            return {Try::Taken, error};
        return {Try::Failed, error};
    }
    // A lock file without a write bit was marked so by someone: refused, as it is on Windows,
    // and whoever runs the game.
    struct stat held;
    if (::fstat(file, &held) != 0 || !S_ISREG(held.st_mode)) {
        ::close(file);
        return {Try::Taken, notAFileError()};
    }
    if (noWriteBit(held)) {
        ::close(file);
        return {Try::ReadOnly};
    }
    if (::flock(file, LOCK_EX | LOCK_NB) != 0) {
        const SystemError error = callError();
        ::close(file);
        if (error.code == EWOULDBLOCK)
            return {Try::Held, error};
        if (error.code == EINTR)
            return {Try::Again, error};
        return {Try::Failed, error};
    }
    // The holder removes the file as it lets go: locked, a name that now stands for no file
    // or another one is tried again.
    struct stat named;
    if (::stat(path.constData(), &named) != 0 || held.st_dev != named.st_dev || held.st_ino != named.st_ino) {
        ::close(file);
        return {Try::Again};
    }
    *handle = file;
    return {Try::Locked};
}

void unlock(qintptr handle, const QString &name)
{
    // Removed while still held: a copy that opened this file meanwhile finds, once it gets
    // the lock, that the name now stands for no file or another, and tries again.
    ::unlink(nativeName(name).constData());
    ::close(fd(handle));
}

} // namespace detail

Outcome<Named> linkNew(const QString &target, const QString &name)
{
    if (::link(nativeName(target).constData(), nativeName(name).constData()) == 0) {
        syncFolderOf(name);
        return {Named::Ok};
    }
    return {errno == EEXIST ? Named::Taken : Named::Failed, callError()};
}

Outcome<Named> renameNew(const QString &from, const QString &to)
{
    const QByteArray source = nativeName(from), target = nativeName(to);
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) {
        syncFolderOf(to);
        return {Named::Ok};
    }
    if (errno == EEXIST)
        return {Named::Taken, callError()};
    if (errno != EINVAL && errno != ENOSYS) // a file system without it goes on below
        return {Named::Failed, callError()};
#endif
    // Where the system cannot refuse a taken name itself, it is looked at first. Only another
    // copy of the game could take it in between, and that one waits for our lock.
    struct stat st;
    if (::lstat(target.constData(), &st) == 0)
        return {Named::Taken, SystemError::posix(EEXIST)};
    if (::rename(source.constData(), target.constData()) != 0)
        return {Named::Failed, callError()};
    syncFolderOf(to);
    return {Named::Ok};
}

Done replace(const QString &from, const QString &to)
{
    if (::rename(nativeName(from).constData(), nativeName(to).constData()) != 0)
        return failed();
    syncFolderOf(to);
    return {};
}

void removeMade(const QString &name)
{
    ::unlink(nativeName(name).constData());
}

QStringList leftovers(const QString &folder, const std::function<bool(QStringView)> &matches)
{
    QStringList found;
    DIR *dir = ::opendir(nativeName(folder).constData());
    if (!dir)
        return found;
    // Only this user's: in a folder shared with others, their files are theirs to clear.
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st;
        const QString name = QFile::decodeName(entry->d_name);
        if (matches(name) && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
            && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            found << folder + u'/' + name;
    }
    ::closedir(dir);
    return found;
}

void removeLeftovers(const QStringList &names)
{
    for (const QString &name : names)
        ::unlink(nativeName(name).constData());
}

namespace detail {

// No POSIX system refuses a file because another program has it open.
bool isBriefHold(SystemError) { return false; }

} // namespace detail

} // namespace platformfile
