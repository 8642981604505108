// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score file's calls to the system on Windows, in the order of platformfile.h;
// posixfile.cpp is the same for POSIX systems. Names go to the wide-character calls: the
// file's name is Japanese, and the ANSI code page of a Windows of another language cannot
// spell it. Errors are GetLastError's codes, read at once after the call that failed and
// given back with its result.
//
// The tests run under Wine, whose file semantics are not Windows' in several places (it
// keeps no delete-pending state, lets a read-only file be replaced, and no scanner holds files
// there). So every step below rests on what Windows documents for the call, said beside it,
// and on primitives that behave alike on both.
#include "scores/platformfile.h"

#include "scores/winerrors.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <aclapi.h>
#include <windows.h>

namespace platformfile {

namespace {

QString fullPath(const QString &name)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(name).absoluteFilePath()));
}

// The long form of a full, clean path (\\?\C:\..., \\?\UNC\...), which the calls take past
// MAX_PATH characters, as Qt's own file engine gives them.
std::wstring longForm(const QString &name)
{
    const QString full = fullPath(name);
    if (full.startsWith(QLatin1String("\\\\")))
        return (QLatin1String("\\\\?\\UNC\\") + full.mid(2)).toStdWString();
    return (QLatin1String("\\\\?\\") + full).toStdWString();
}

std::wstring wide(const QString &name)
{
    // Past MAX_PATH characters (the current folder's included) only the long form is taken: a
    // game unpacked deep in folders still saves.
    const QString full = fullPath(name);
    return full.size() < MAX_PATH ? full.toStdWString() : longForm(name);
}

HANDLE handleOf(qintptr handle) { return reinterpret_cast<HANDLE>(handle); }
qintptr toHandle(HANDLE h) { return reinterpret_cast<qintptr>(h); }
// INVALID_HANDLE_VALUE is -1, the members' "none".
bool isOpen(qintptr handle) { return handleOf(handle) != INVALID_HANDLE_VALUE; }

bool isFolderOrDevice(DWORD attributes) { return attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE); }

// A reparse point that stands for another name: a symbolic link, a junction, a mount point.
// Others, such as the placeholders of a folder synced with the cloud (OneDrive turns synced
// files into them), are the file itself, and are opened and replaced as any file
// (IsReparseTagNameSurrogate: "the file or directory represents another named entity").
bool isNameSurrogate(DWORD attributes, DWORD tag)
{
    return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(tag);
}

// The same for an open handle: its tag, from FileAttributeTagInfo.
bool isNameSurrogate(HANDLE h)
{
    FILE_ATTRIBUTE_TAG_INFO info{};
    if (!GetFileInformationByHandleEx(h, FileAttributeTagInfo, &info, sizeof info))
        return true; // not known: taken for one, on the safe side
    return isNameSurrogate(info.FileAttributes, info.ReparseTag);
}

// Others may go on reading while the file is open here, and may ask for delete access, which
// "allows both delete and rename operations" (CreateFileW, FILE_SHARE_DELETE): that is the file
// itself moving away. Putting another file in its place is refused while any handle to it is
// open, however shared: only a rename with FILE_RENAME_POSIX_SEMANTICS, which MoveFileExW does
// not ask for, may replace "a file even if there are existing handles to it"
// (FILE_RENAME_INFORMATION). So a read takes the bytes and closes at once, and no save is held
// up by it (see heldByAnotherProgram).
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The error of the call that just failed.
SystemError callError() { return SystemError::windows(GetLastError()); }

Done failed() { return Done::failed(callError()); }

bool exists(const std::wstring &path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

} // namespace

SystemError notAFileError() { return SystemError::windows(ERROR_DIRECTORY); }

Qt::CaseSensitivity nameCase() { return Qt::CaseInsensitive; }

Contents readWhole(const QString &name, qint64 limit)
{
    Contents contents;
    const std::wstring path = wide(name);
    HANDLE h = INVALID_HANDLE_VALUE;
    // A program that opened it sharing nothing (a scanner's look at a file just written) is
    // waited out, as the replace waits.
    const Done opened = detail::retried([&] {
        h = CreateFileW(path.c_str(), GENERIC_READ, shareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        return h != INVALID_HANDLE_VALUE ? Done() : failed();
    });
    if (!opened.ok) {
        contents.error = opened.error;
        if (contents.error.code == ERROR_FILE_NOT_FOUND)
            return contents; // Missing
        // A folder cannot be opened as a file, and says "access denied": tell it apart.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && isFolderOrDevice(attributes)) {
            contents.opened = Contents::Opened::NotRegular;
            contents.error = notAFileError();
        } else
            contents.opened = Contents::Opened::Failed;
        return contents;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || isFolderOrDevice(info.dwFileAttributes)) {
        CloseHandle(h);
        contents.opened = Contents::Opened::NotRegular;
        contents.error = notAFileError();
        return contents;
    }
    contents.readOnly = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    // As much as the file holds, and one byte more to tell whether it holds more than the limit.
    const quint64 size = (quint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    const qint64 want = qint64(std::min<quint64>(size + 1, quint64(limit) + 1));
    contents.bytes.resize(qsizetype(want));
    qint64 total = 0;
    while (total < want) {
        DWORD n = 0;
        if (!::ReadFile(h, contents.bytes.data() + total, DWORD(std::min<qint64>(want - total, 1 << 20)), &n, nullptr)) {
            contents.error = callError();
            CloseHandle(h);
            contents.bytes.clear();
            contents.opened = Contents::Opened::Failed;
            return contents;
        }
        if (n == 0)
            break;
        total += n;
    }
    CloseHandle(h);
    contents.whole = total <= limit;
    contents.bytes.truncate(qsizetype(std::min(total, limit)));
    contents.opened = Contents::Opened::Ok;
    return contents;
}

bool isReadOnly(const QString &name)
{
    const DWORD attributes = GetFileAttributesW(wide(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !isFolderOrDevice(attributes)
           && (attributes & FILE_ATTRIBUTE_READONLY);
}

NewFile::~NewFile()
{
    if (isOpen(m_handle))
        CloseHandle(handleOf(m_handle));
    if (!m_finished && !m_name.isEmpty())
        DeleteFileW(wide(m_name).c_str());
}

Outcome<NewFile::Created> NewFile::create(const QString &name, const QString &like)
{
    // Windows keeps a file's permissions in its access list, which a new file inherits from
    // the folder as it is made; replace() gives it the old file's own before it takes its place.
    Q_UNUSED(like);
    // CREATE_NEW fails with ERROR_FILE_EXISTS where the name is taken; with
    // FILE_FLAG_OPEN_REPARSE_POINT a link counts as taken, never followed to make its target.
    // No FILE_SHARE_DELETE: while the handle is open, Windows refuses every open that asks for
    // delete access, DeleteFileW's among them (CreateFileW, dwShareMode), so nothing can remove
    // the file mid-write. Readers (a virus scanner) are let in.
    const HANDLE h = CreateFileW(wide(name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const SystemError why = callError();
        return {why.code == ERROR_FILE_EXISTS || why.code == ERROR_ALREADY_EXISTS ? Created::Taken : Created::Failed,
                why};
    }
    m_handle = toHandle(h);
    m_name = name;
    return {Created::Ok};
}

namespace detail {

Outcome<qint64> writeSome(qintptr handle, const char *data, qint64 size)
{
    DWORD n = 0;
    if (!WriteFile(handleOf(handle), data, DWORD(std::min<qint64>(size, 1 << 20)), &n, nullptr))
        return {-1, callError()};
    if (n == 0)
        return {-1, SystemError::windows(ERROR_DISK_FULL)};
    return {qint64(n)};
}

} // namespace detail

Done NewFile::finish()
{
    // FlushFileBuffers returns once the file's data and metadata are on the device.
    if (!FlushFileBuffers(handleOf(m_handle)))
        return failed();
    const bool closed = CloseHandle(handleOf(m_handle));
    m_handle = -1;
    if (!closed)
        return failed();
    m_finished = true;
    return {};
}

namespace detail {

// The lock file stays in the folder for good; it is never deleted, and never opened
// delete-on-close. On Windows a file that is deleted, or whose delete-on-close handle is
// closed, while another handle still has it open stays "delete pending" until that last
// handle goes: every open of the name meanwhile fails with ERROR_ACCESS_DENIED, as does
// GetFileAttributesW (DeleteFileW, FILE_FLAG_DELETE_ON_CLOSE). A copy of the game would then
// read the lock of another as a folder it cannot write in. A file that stays has no such state.
Outcome<Try> tryLock(const QString &name, qintptr *handle)
{
    const std::wstring path = wide(name);
    // No FILE_SHARE_DELETE, so no one can delete or rename it while a copy holds it open.
    // FILE_FLAG_OPEN_REPARSE_POINT opens a link itself, never what it leads to; a link is then
    // refused below, and a cloud placeholder is the lock file itself.
    const HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const SystemError why = callError();
        // A program that opened the file sharing nothing (a scanner's look): for a moment.
        if (why.code == ERROR_SHARING_VIOLATION)
            return {Try::Again, why};
        // A folder synced with the cloud whose sync client is not there to answer: its reason.
        if (scorefile::isCloudFileError(why.code))
            return {Try::Failed, why};
        // Something is there that cannot be opened as a lock (a folder, another user's or a
        // read-only file): no copy could lock it, so none may save unlocked either. With nothing
        // there, the folder itself takes no new file, and the save could not write one.
        // Windows refuses to open a read-only file for writing (FILE_ATTRIBUTE_READONLY).
        if (const DWORD attributes = GetFileAttributesW(path.c_str()); attributes != INVALID_FILE_ATTRIBUTES)
            return {(attributes & FILE_ATTRIBUTE_READONLY) && !isFolderOrDevice(attributes) ? Try::ReadOnly : Try::Taken,
                    why};
        const DWORD missing = GetLastError();
        if (missing != ERROR_FILE_NOT_FOUND && missing != ERROR_PATH_NOT_FOUND)
            return {Try::Again, why}; // deleted by some other program, and still held by it
        return {Try::Failed, why};
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info)
        || isFolderOrDevice(info.dwFileAttributes)
        || ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && isNameSurrogate(h))) {
        CloseHandle(h);
        return {Try::Taken, notAFileError()};
    }
    // Matters only under Wine: Windows refuses to open a read-only file for writing
    // (FILE_ATTRIBUTE_READONLY), so there the open above has failed already.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
        CloseHandle(h);
        return {Try::ReadOnly};
    }
    // A byte range lock is the handle's: another copy's LockFileEx on its own handle fails
    // with ERROR_LOCK_VIOLATION while this one holds it, and the system releases it when the
    // process ends, however it ends (LockFileEx).
    OVERLAPPED at{};
    if (!LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const SystemError why = callError();
        CloseHandle(h);
        return {why.code == ERROR_LOCK_VIOLATION ? Try::Held : Try::Failed, why};
    }
    *handle = toHandle(h);
    return {Try::Locked};
}

void unlock(qintptr handle, const QString &)
{
    // Let go of at once: Windows also drops the lock when the handle closes, but only "depending
    // on available system resources" (LockFileEx), and a waiting copy should not wait for that.
    OVERLAPPED at{};
    UnlockFileEx(handleOf(handle), 0, 1, 0, &at);
    CloseHandle(handleOf(handle));
}

} // namespace detail

Outcome<Named> linkNew(const QString &, const QString &)
{
    // No second names here: a hard link is the same file, and while another program holds
    // that file open without FILE_SHARE_DELETE (an editor, a sync client), none of its names
    // can be deleted (DeleteFileW: "marks a file for deletion on close"; the open handle's
    // sharing refuses the delete access it needs). A backup that a failed save must take away
    // again could then stay for good. A copy is a file of its own, and can always go again.
    return {Named::Failed, SystemError::windows(ERROR_NOT_SUPPORTED)};
}

Outcome<Named> renameNew(const QString &from, const QString &to)
{
    // Without MOVEFILE_REPLACE_EXISTING, MoveFileExW fails where the new name is taken. A
    // scanner's look at the file just written is waited out.
    const std::wstring source = wide(from), target = wide(to);
    const Done moved = detail::retried(
        [&] { return MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) ? Done() : failed(); });
    if (moved.ok)
        return {Named::Ok};
    const DWORD why = moved.error.code;
    return {why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS ? Named::Taken : Named::Failed, moved.error};
}

namespace {

// Whether `acl` has an entry for OWNER RIGHTS (S-1-3-4): it gives its rights to whoever owns
// the file, so it means something else on a file another owns.
bool namesOwnerRights(PACL acl)
{
    SID_IDENTIFIER_AUTHORITY creator = SECURITY_CREATOR_SID_AUTHORITY;
    PSID ownerRights = nullptr;
    if (!acl || !AllocateAndInitializeSid(&creator, 1, SECURITY_CREATOR_OWNER_RIGHTS_RID, 0, 0, 0, 0, 0, 0, 0,
                                          &ownerRights))
        return false;
    bool found = false;
    for (DWORD i = 0; i < acl->AceCount && !found; ++i) {
        ACE_HEADER *ace = nullptr;
        if (!GetAce(acl, i, reinterpret_cast<void **>(&ace)))
            continue;
        // Allowed and denied entries share one layout, the SID after the mask.
        if (ace->AceType == ACCESS_ALLOWED_ACE_TYPE || ace->AceType == ACCESS_DENIED_ACE_TYPE)
            found = EqualSid(&reinterpret_cast<ACCESS_ALLOWED_ACE *>(ace)->SidStart, ownerRights);
    }
    FreeSid(ownerRights);
    return found;
}

// Gives the new file what the player set on the old `to`: its attributes, its owner where this
// user may give it, and its own access list. ReplaceFileW keeps the access list too, and also
// the creation time, short name, object identifier, encryption, compression and other streams,
// which are not kept here; it lists no owner. ReplaceFileW itself is not used: where it fails half-way it can leave the replaced
// file under no name at all (ERROR_UNABLE_TO_MOVE_REPLACEMENT), and the score file must never
// go missing. All of it is a courtesy: where a step fails, the file has the folder's list, as
// any new file there would, and the score is not lost over it.
void takeOnLook(const std::wstring &from, const std::wstring &to)
{
    const DWORD attributes = GetFileAttributesW(to.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return; // the first save: nothing to keep
    const DWORD kept = attributes
                       & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                          | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
    SetFileAttributesW(from.c_str(), kept ? kept : FILE_ATTRIBUTE_NORMAL);
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(to.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return;
    // The owner: SetNamedSecurityInfoW sets it only to this user, a group this user may own
    // files by, or anyone with the privilege to restore files; otherwise it is refused.
    bool sameOwner = false;
    PSID newOwner = nullptr;
    PSECURITY_DESCRIPTOR newDescriptor = nullptr;
    if (GetNamedSecurityInfoW(from.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &newOwner, nullptr, nullptr,
                              nullptr, &newDescriptor)
        == ERROR_SUCCESS) {
        sameOwner = owner && newOwner && EqualSid(owner, newOwner);
        LocalFree(newDescriptor);
    }
    if (!sameOwner && owner)
        sameOwner = SetNamedSecurityInfoW(const_cast<wchar_t *>(from.c_str()), SE_FILE_OBJECT,
                                          OWNER_SECURITY_INFORMATION, owner, nullptr, nullptr, nullptr)
                    == ERROR_SUCCESS;
    // The access list as the player or an administrator set it. A protected list inherits
    // nothing, and is given as it is (PROTECTED_DACL_SECURITY_INFORMATION). Otherwise only the
    // file's own entries are given, those without INHERITED_ACE, and the inherited ones come anew
    // from the folder (UNPROTECTED_DACL_SECURITY_INFORMATION), the same folder. Entries for the
    // owner are not given to a file with another owner: it keeps the folder's list.
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (GetSecurityDescriptorControl(descriptor, &control, &revision)) {
        auto *wanted = dacl;
        std::unique_ptr<char[]> own;
        const bool isProtected = control & SE_DACL_PROTECTED;
        if (!isProtected && dacl) {
            own = std::make_unique<char[]>(dacl->AclSize);
            wanted = reinterpret_cast<PACL>(own.get());
            InitializeAcl(wanted, dacl->AclSize, dacl->AclRevision);
            for (DWORD i = 0; i < dacl->AceCount; ++i) {
                ACE_HEADER *ace = nullptr;
                if (GetAce(dacl, i, reinterpret_cast<void **>(&ace)) && !(ace->AceFlags & INHERITED_ACE))
                    AddAce(wanted, dacl->AclRevision, MAXDWORD, ace, ace->AceSize);
            }
        }
        if (sameOwner || !namesOwnerRights(wanted))
            SetNamedSecurityInfoW(const_cast<wchar_t *>(from.c_str()), SE_FILE_OBJECT,
                                  DACL_SECURITY_INFORMATION
                                      | (isProtected ? PROTECTED_DACL_SECURITY_INFORMATION
                                                     : UNPROTECTED_DACL_SECURITY_INFORMATION),
                                  nullptr, nullptr, wanted, nullptr);
    }
    LocalFree(descriptor);
}

// After the tries: whether another program holds `path` open. Opening it for delete access
// fails with ERROR_SHARING_VIOLATION when a handle is open without FILE_SHARE_DELETE; when it
// succeeds, this user may delete the file, so a refused replace came from a handle held open
// (Windows will not rename over a file that has open handles), not from its permissions.
bool heldByAnotherProgram(const std::wstring &path)
{
    const HANDLE probe = CreateFileW(path.c_str(), DELETE, shareAll, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(probe);
    return true;
}

} // namespace

Done replace(const QString &from, const QString &to)
{
    const std::wstring source = wide(from), target = wide(to);
    // Windows refuses to replace a read-only file (MoveFileExW gives ERROR_ACCESS_DENIED);
    // Wine does not. The save checks before it writes anything; this is the last guard.
    if (isReadOnly(to))
        return Done::failed(SystemError::windows(ERROR_ACCESS_DENIED));
    takeOnLook(source, target);
    // One step. A virus scanner, an indexer or a sync client that has just opened either file
    // for a look keeps it from being renamed for a moment (access denied, or a sharing
    // violation): told apart from a real denial, and waited out.
    const Done moved = detail::retried([&] {
        if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return Done();
        const SystemError why = callError();
        if (why.code == ERROR_ACCESS_DENIED && (heldByAnotherProgram(target) || heldByAnotherProgram(source)))
            return Done::failed(SystemError::windows(ERROR_SHARING_VIOLATION));
        return Done::failed(why);
    });
    if (!moved.ok)
        return moved;
    // MOVEFILE_WRITE_THROUGH promises the disk only for a move done as a copy and a delete
    // (MoveFileExW); a rename in one folder is none. The file is flushed once more under its new
    // name: FlushFileBuffers writes "all buffered information for a specified file", its
    // metadata included. A courtesy: the file is whole under its name either way.
    const HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE, shareAll, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
        FlushFileBuffers(h);
        CloseHandle(h);
    }
    return {};
}

void removeMade(const QString &name)
{
    const std::wstring path = wide(name);
    // A scanner's look at a file just written is waited out (DeleteFileW: a sharing violation
    // while it is open without FILE_SHARE_DELETE).
    (void)detail::retried([&] {
        return DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND ? Done() : failed();
    });
}

QStringList leftovers(const QString &folder, const std::function<bool(QStringView)> &matches)
{
    // Whoever made them: a leftover of the game's own form is only ever removed while this
    // copy holds the lock, and no copy writes one without holding it, so every such file is
    // what a killed save left. Files on FAT and exFAT have no owner to ask, and those an
    // elevated run made belong to the Administrators group, not to the player.
    QStringList found;
    const QString base = fullPath(folder);
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW(longForm(base + QStringLiteral("\\*")).c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do {
        // Regular files only: a folder, a link or a junction of such a name stays. A cloud
        // placeholder is a file like any other (dwReserved0 holds the tag of a reparse point).
        const QString name = QString::fromWCharArray(entry.cFileName);
        if (!isFolderOrDevice(entry.dwFileAttributes) && !isNameSurrogate(entry.dwFileAttributes, entry.dwReserved0)
            && matches(name))
            found << base + u'\\' + name;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    return found;
}

void removeLeftovers(const QStringList &names)
{
    for (const QString &name : names)
        DeleteFileW(longForm(name).c_str());
}

namespace detail {

// A program that holds the file open (a scanner, an indexer, a sync client) for a moment.
bool isBriefHold(SystemError error)
{
    return error.system == SystemError::System::Windows
           && (error.code == ERROR_SHARING_VIOLATION || error.code == ERROR_LOCK_VIOLATION);
}

} // namespace detail

} // namespace platformfile
