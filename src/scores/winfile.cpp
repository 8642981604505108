// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score file's calls to the system on Windows, behind the same functions as on POSIX.
// Names go to the wide-character calls (the file's name is Japanese, and the ANSI code page
// of a Windows of another language cannot spell it). Errors are GetLastError's codes, told
// in Japanese by windowsReasonFor.
#include "scores/posixfile.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace posixfile {

namespace {

std::wstring wide(const QString &name) { return QDir::toNativeSeparators(name).toStdWString(); }

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool isFolderOrDevice(DWORD attributes)
{
    return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE);
}

} // namespace

int errorNow() { return int(GetLastError()); }

void clearError() { SetLastError(ERROR_SUCCESS); }

int notAFileError() { return ERROR_DIRECTORY; }

ReadFile::~ReadFile()
{
    if (m_fd >= 0)
        _close(m_fd);
}

ReadFile::Opened ReadFile::open(const QString &name, int *error)
{
    // Others may go on reading, writing and renaming the file while it is read here: a
    // reader must never be what stops another copy of the game from saving.
    const HANDLE h = CreateFileW(wide(name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (why == ERROR_FILE_NOT_FOUND)
            return Opened::Missing;
        // A folder cannot be opened this way and says "access denied": tell it apart.
        if (why == ERROR_ACCESS_DENIED) {
            const DWORD attributes = GetFileAttributesW(wide(name).c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && isFolderOrDevice(attributes))
                return Opened::NotRegular;
        }
        *error = int(why);
        return Opened::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || isFolderOrDevice(info.dwFileAttributes)) {
        CloseHandle(h);
        return Opened::NotRegular;
    }
    // A C descriptor owns the handle from here on, so the header's member serves both systems.
    m_fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDONLY | _O_BINARY);
    if (m_fd < 0) {
        CloseHandle(h);
        *error = int(ERROR_TOO_MANY_OPEN_FILES);
        return Opened::Failed;
    }
    return Opened::Ok;
}

bool ReadFile::readUpTo(qint64 limit, QByteArray *bytes)
{
    bytes->clear();
    char buffer[16384];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(handleOf(m_fd), buffer, sizeof buffer, &n, nullptr))
            return false;
        if (n == 0)
            return true;
        bytes->append(buffer, qsizetype(n));
        if (bytes->size() >= limit) {
            bytes->truncate(limit);
            return true;
        }
    }
}

bool ReadFile::rewind()
{
    LARGE_INTEGER zero{};
    return SetFilePointerEx(handleOf(m_fd), zero, nullptr, FILE_BEGIN);
}

bool isRegularOrMissing(const QString &name)
{
    const DWORD attributes = GetFileAttributesW(wide(name).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || !isFolderOrDevice(attributes);
}

bool linkAs(const QString &target, const QString &name)
{
    // No hard links on FAT and exFAT (a USB stick): false, and the caller copies instead.
    const std::wstring linkName = wide(name + QStringLiteral(".new"));
    DeleteFileW(linkName.c_str());
    if (!CreateHardLinkW(linkName.c_str(), wide(target).c_str(), nullptr))
        return false;
    if (MoveFileExW(linkName.c_str(), wide(name).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(linkName.c_str());
    return false;
}

void removeOwnFiles(const std::function<bool(QByteArrayView)> &matches)
{
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(L"*", &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // Regular files only: a folder, a link or a junction of such a name stays. Windows
        // keeps no owner a game could check without asking for rights; a read-only file
        // was not left by a save, so it stays too.
        const DWORD kept = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT
                           | FILE_ATTRIBUTE_READONLY;
        const QString name = QString::fromWCharArray(entry.cFileName);
        if (!(entry.dwFileAttributes & kept) && matches(QFile::encodeName(name)))
            DeleteFileW(entry.cFileName);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

} // namespace posixfile
