// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score file's calls to the system on Windows, behind the same functions as posixfile.cpp.
// Names go to the wide-character calls: the file's name is Japanese, and the ANSI code page of
// a Windows of another language cannot spell it. Errors are GetLastError's codes, which
// reasonFor tells in Japanese through windowsReasonFor.
#include "scores/platformfile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <aclapi.h>
#include <windows.h>

namespace platformfile {

namespace {

std::wstring wide(const QString &name)
{
    // Past MAX_PATH characters (the current folder's included) the calls take only the long
    // form of a full, clean path, as Qt's own file engine gives them: a game unpacked deep in
    // folders still saves.
    const QString full = QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
    if (full.size() < MAX_PATH)
        return full.toStdWString();
    if (full.startsWith(QLatin1String("\\\\")))
        return (QLatin1String("\\\\?\\UNC\\") + full.mid(2)).toStdWString();
    return (QLatin1String("\\\\?\\") + full).toStdWString();
}

HANDLE handleOf(qintptr handle) { return reinterpret_cast<HANDLE>(handle); }
qintptr toHandle(HANDLE h) { return reinterpret_cast<qintptr>(h); }
// INVALID_HANDLE_VALUE is -1, the members' "none".
bool isOpen(qintptr handle) { return handleOf(handle) != INVALID_HANDLE_VALUE; }

bool isFolderOrDevice(DWORD attributes) { return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE); }

// Others may go on reading, and renaming or replacing the file, while it is open here: an open
// file must never be what stops another copy of the game from saving.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Keeps the last error across a clean-up whose own failures do not matter.
class KeepError
{
public:
    ~KeepError() { SetLastError(m_error); }

private:
    DWORD m_error = GetLastError();
};

// True when the current user owns `path`. Unknown counts as no: the file then stays.
bool ownedByMe(const std::wstring &path)
{
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr, nullptr,
                              nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool mine = false;
    HANDLE token = nullptr;
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) {
        alignas(TOKEN_USER) char buffer[256];
        DWORD size = 0;
        if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size))
            mine = owner && EqualSid(owner, reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid);
        CloseHandle(token);
    }
    LocalFree(descriptor);
    return mine;
}

} // namespace

int errorNow() { return int(GetLastError()); }

void clearError() { SetLastError(ERROR_SUCCESS); }

int notAFileError() { return ERROR_DIRECTORY; }

namespace {

// The file's bytes, read whole at open: on Windows a file that is open cannot be replaced
// (MoveFileEx says "access denied" while any handle is open, FILE_SHARE_DELETE or not), and
// a save replaces the very file it has just read. ReadFile's handle points to this.
struct ReadBytes
{
    QByteArray bytes;
    qsizetype at = 0;
};

// More than any caller reads of a score file (a backup copy takes 512 KiB at most).
constexpr DWORD readCap = 1024 * 1024;

ReadBytes *bytesOf(qintptr handle) { return reinterpret_cast<ReadBytes *>(handle); }

} // namespace

ReadFile::~ReadFile()
{
    if (m_handle != -1)
        delete bytesOf(m_handle);
}

ReadFile::Opened ReadFile::open(const QString &name, int *error)
{
    const HANDLE h = CreateFileW(wide(name).c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        if (why == ERROR_FILE_NOT_FOUND)
            return Opened::Missing;
        // A folder cannot be opened as a file, and says "access denied": tell it apart.
        const DWORD attributes = GetFileAttributesW(wide(name).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && isFolderOrDevice(attributes))
            return Opened::NotRegular;
        *error = int(why);
        return Opened::Failed;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || isFolderOrDevice(info.dwFileAttributes)) {
        CloseHandle(h);
        return Opened::NotRegular;
    }
    // As much as the file holds, up to the cap: a score file is a few hundred bytes.
    const quint64 size = (quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const DWORD want = DWORD(std::min<quint64>(size, readCap));
    auto read = std::make_unique<ReadBytes>();
    read->bytes.resize(want);
    DWORD total = 0;
    while (total < want) {
        DWORD n = 0;
        if (!::ReadFile(h, read->bytes.data() + total, want - total, &n, nullptr)) {
            *error = int(GetLastError());
            CloseHandle(h);
            return Opened::Failed;
        }
        if (n == 0)
            break;
        total += n;
    }
    CloseHandle(h);
    read->bytes.truncate(total);
    m_handle = reinterpret_cast<qintptr>(read.release());
    return Opened::Ok;
}

bool ReadFile::readUpTo(qint64 limit, QByteArray *bytes)
{
    ReadBytes *read = bytesOf(m_handle);
    *bytes = read->bytes.mid(read->at, qsizetype(std::min<qint64>(limit, read->bytes.size() - read->at)));
    read->at += bytes->size();
    return true;
}

bool ReadFile::rewind()
{
    bytesOf(m_handle)->at = 0;
    return true;
}

NewFile::~NewFile()
{
    const KeepError keep; // the caller reads why the save failed, not why this clean-up did
    if (isOpen(m_handle))
        CloseHandle(handleOf(m_handle));
    if (!m_finished && !m_name.isEmpty())
        DeleteFileW(wide(m_name).c_str());
}

NewFile::Created NewFile::create(const QString &name, const QString &like, int *error)
{
    // Windows keeps a file's permissions in the folder's inherited access list, which a new
    // file gets as it is made; of the old file's own, only "read-only" would carry over, and
    // a read-only file cannot be replaced anyway.
    Q_UNUSED(like);
    const HANDLE h = CreateFileW(wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                 CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD why = GetLastError();
        *error = int(why);
        return why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS ? Created::Taken : Created::Failed;
    }
    m_handle = toHandle(h);
    m_name = name;
    return Created::Ok;
}

bool NewFile::write(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = DWORD(std::min<qsizetype>(left, 1 << 20));
        DWORD n = 0;
        if (!WriteFile(handleOf(m_handle), data, chunk, &n, nullptr))
            return false;
        if (n == 0) {
            SetLastError(ERROR_DISK_FULL);
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool NewFile::finish()
{
    if (!FlushFileBuffers(handleOf(m_handle)))
        return false;
    const bool closed = CloseHandle(handleOf(m_handle));
    m_handle = -1;
    if (!closed)
        return false;
    m_finished = true;
    return true;
}

Lock::~Lock()
{
    if (!isOpen(m_handle))
        return;
    const KeepError keep;
    // Opened to be deleted on close: the file goes with the last handle, and a copy that opens
    // it meanwhile is refused and tries again.
    CloseHandle(handleOf(m_handle));
}

Lock::Result Lock::lock(const QString &name, int waitMs)
{
    const std::wstring path = wide(name);
    QDeadlineTimer deadline(waitMs);
    DWORD pause = 10;
    for (;;) {
        // Not through a link: FILE_FLAG_OPEN_REPARSE_POINT opens the link itself.
        const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, shareAll, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT,
                                     nullptr);
        DWORD why = GetLastError();
        if (h != INVALID_HANDLE_VALUE) {
            OVERLAPPED at{};
            if (LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
                m_handle = toHandle(h);
                m_name = name;
                return Result::Locked;
            }
            why = GetLastError();
            CloseHandle(h);
        }
        // Held by another copy, or its file on the way out (a delete pending says "access
        // denied", where a read-only folder, with no such file, says it too): wait and try again.
        const bool goingAway = why == ERROR_ACCESS_DENIED && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
        if (why != ERROR_LOCK_VIOLATION && why != ERROR_SHARING_VIOLATION && !goingAway) {
            SetLastError(why);
            return Result::Failed;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return why == ERROR_LOCK_VIOLATION ? Result::Busy : Result::Failed;
        Sleep(DWORD(std::min<qint64>(pause, left)));
        pause = std::min<DWORD>(pause * 2, 200);
    }
}

bool isRegularOrMissing(const QString &name)
{
    const DWORD attributes = GetFileAttributesW(wide(name).c_str());
    return attributes == INVALID_FILE_ATTRIBUTES || !isFolderOrDevice(attributes);
}

QString resolved(const QString &name)
{
    const QFileInfo info(name);
    if (!info.isSymbolicLink())
        return info.absoluteFilePath();
    // A link to a file not made yet is followed as far as it goes.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

Linked linkNew(const QString &target, const QString &name)
{
    // FAT and exFAT (a USB stick) have no hard links: Failed, and the caller copies instead.
    if (CreateHardLinkW(wide(name).c_str(), wide(target).c_str(), nullptr))
        return Linked::Ok;
    const DWORD why = GetLastError();
    return why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? Linked::Taken : Linked::Failed;
}

bool replace(const QString &from, const QString &to)
{
    // One step, and on the disk when it returns. A virus scanner or an indexer that has just
    // opened the new file for a look keeps it from being renamed for a moment: a few tries.
    const std::wstring source = wide(from), target = wide(to);
    // A file the player made read-only stays as it is. Windows refuses to replace it; Wine
    // does not, so it is asked here.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD why = GetLastError();
        if ((why != ERROR_SHARING_VIOLATION && why != ERROR_ACCESS_DENIED) || attempt == 10)
            return false;
        Sleep(20);
        SetLastError(why);
    }
}

void removeOwnFiles(const QString &folder, const std::function<bool(QStringView)> &matches)
{
    const QString base = QDir::toNativeSeparators(folder) + u'\\';
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((base + u'*').toStdWString().c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        // Regular files only: a folder, a link or a junction of such a name stays.
        const DWORD kept = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;
        const QString name = QString::fromWCharArray(entry.cFileName);
        if (!(entry.dwFileAttributes & kept) && matches(name)) {
            const std::wstring path = (base + name).toStdWString();
            if (ownedByMe(path))
                DeleteFileW(path.c_str());
        }
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

} // namespace platformfile
