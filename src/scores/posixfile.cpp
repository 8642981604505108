// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/posixfile.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace posixfile {

namespace {

QByteArray nativeName(const QString &name) { return QFile::encodeName(name); }

} // namespace

int errorNow() { return errno; }

void clearError() { errno = 0; }

int notAFileError() { return EISDIR; }

ReadFile::~ReadFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ReadFile::Opened ReadFile::open(const QString &name, int *error)
{
    m_fd = ::open(nativeName(name).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0) {
        if (errno == ENOENT)
            return Opened::Missing;
        if (errno == ENXIO) // a socket
            return Opened::NotRegular;
        *error = errno;
        return Opened::Failed;
    }
    struct stat st;
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(m_fd);
        m_fd = -1;
        return Opened::NotRegular;
    }
    return Opened::Ok;
}

bool ReadFile::readUpTo(qint64 limit, QByteArray *bytes)
{
    bytes->clear();
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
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

bool ReadFile::rewind() { return ::lseek(m_fd, 0, SEEK_SET) == 0; }

bool isRegularOrMissing(const QString &name)
{
    struct stat st;
    return ::stat(nativeName(name).constData(), &st) != 0 || S_ISREG(st.st_mode);
}

bool linkAs(const QString &target, const QString &name)
{
    const QByteArray linkName = nativeName(name + QStringLiteral(".new"));
    ::unlink(linkName.constData());
    if (::link(nativeName(target).constData(), linkName.constData()) != 0)
        return false;
    if (::rename(linkName.constData(), nativeName(name).constData()) == 0)
        return true;
    ::unlink(linkName.constData());
    return false;
}

void removeOwnFiles(const std::function<bool(QByteArrayView)> &matches)
{
    DIR *dir = ::opendir(".");
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        struct stat st;
        if (matches(QByteArrayView(entry->d_name))
            && ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid())
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

} // namespace posixfile
