// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brings the player's copy of the rules text up to date, run by the installer: the text is
// copied when the player has none, replaced when the copy is byte for byte a text an earlier
// version shipped (its SHA-256 is in DREB_SHIPPED_BEFORE, the Linux launcher's list), and
// left alone otherwise: a text the player edited is theirs. Anything but a plain file under
// that name (a folder, a link) is left alone too. Its temporary files have a form of their own,
// "<copy>.dreb-game-update-XXXXXX.tmp": what an earlier run cut short left under it is cleared
// (plain files only), and nothing else is ever opened for writing.
// Usage: rules-update.exe NEW_TEXT PLAYERS_COPY
// Exit status: 0 left as it was, 1 copied, 2 replaced, 3 failed (a message on stderr).
#include <windows.h>

#include <bcrypt.h>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr unsigned long long sizeLimit = 1 << 20; // a rules text is a few kilobytes

bool readAll(const wchar_t *path, std::string &out)
{
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size;
    bool ok = GetFileSizeEx(h, &size) && static_cast<unsigned long long>(size.QuadPart) <= sizeLimit;
    if (ok) {
        out.resize(static_cast<size_t>(size.QuadPart));
        DWORD got = 0;
        ok = out.empty() || (ReadFile(h, out.data(), DWORD(out.size()), &got, nullptr) && got == out.size());
    }
    CloseHandle(h);
    return ok;
}

bool sha256Hex(const std::string &data, std::string &hex)
{
    BCRYPT_ALG_HANDLE alg = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    unsigned char digest[32];
    bool ok = BCryptOpenAlgorithmProvider(&alg, BCRYPT_SHA256_ALGORITHM, nullptr, 0) == 0
              && BCryptCreateHash(alg, &hash, nullptr, 0, nullptr, 0, 0) == 0
              && BCryptHashData(hash, reinterpret_cast<PUCHAR>(const_cast<char *>(data.data())), ULONG(data.size()), 0) == 0
              && BCryptFinishHash(hash, digest, sizeof digest, 0) == 0;
    if (hash)
        BCryptDestroyHash(hash);
    if (alg)
        BCryptCloseAlgorithmProvider(alg, 0);
    hex.clear();
    for (unsigned char c : digest) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return ok;
}

bool shippedBefore(const std::string &hex)
{
    const std::string list = " " DREB_SHIPPED_BEFORE " ";
    return hex.size() == 64 && list.find(" " + hex + " ") != std::string::npos;
}

const std::wstring tmpMiddle = L".dreb-game-update-";
const std::wstring tmpEnd = L".tmp";

bool isAlnum(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// Whether `name` (without its folder) is "<base>.dreb-game-update-XXXXXX.tmp", compared
// without case as Windows compares names.
bool isOwnTemporary(const std::wstring &name, const std::wstring &base)
{
    const size_t size = base.size() + tmpMiddle.size() + 6 + tmpEnd.size();
    if (name.size() != size || _wcsnicmp(name.c_str(), base.c_str(), base.size()) != 0
        || _wcsnicmp(name.c_str() + base.size(), tmpMiddle.c_str(), tmpMiddle.size()) != 0
        || _wcsicmp(name.c_str() + size - tmpEnd.size(), tmpEnd.c_str()) != 0)
        return false;
    for (size_t i = base.size() + tmpMiddle.size(); i < size - tmpEnd.size(); ++i) {
        if (!isAlnum(name[i]))
            return false;
    }
    return true;
}

// Clears what an earlier run cut short left under the temporary form beside `to`: plain files
// only. A link, a junction or a folder of that name stays (WIN32_FIND_DATAW: dwReserved0 holds
// the reparse tag; only a tag that stands for another name is a link); a cloud placeholder is
// a file.
void clearLeftovers(const std::wstring &to)
{
    const size_t slash = to.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : to.substr(0, slash + 1);
    const std::wstring base = to.substr(folder.size());
    WIN32_FIND_DATAW entry;
    const HANDLE search = FindFirstFileW((folder + base + tmpMiddle + L"*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const bool surrogate =
            (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) && IsReparseTagNameSurrogate(entry.dwReserved0);
        if (!(entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) && !surrogate
            && isOwnTemporary(entry.cFileName, base))
            DeleteFileW((folder + entry.cFileName).c_str());
    } while (FindNextFileW(search, &entry));
    FindClose(search);
}

// A new name of the temporary file's form, created and opened: CREATE_NEW fails with
// ERROR_FILE_EXISTS whenever the name is taken, and FILE_FLAG_OPEN_REPARSE_POINT makes a link
// there count as taken rather than be followed, so no file of the player's (or one a link
// points at) is ever opened for writing.
HANDLE createTemporary(const std::wstring &to, std::wstring &tmp)
{
    LARGE_INTEGER seed;
    QueryPerformanceCounter(&seed);
    unsigned long long state = static_cast<unsigned long long>(seed.QuadPart) ^ GetCurrentProcessId();
    static const wchar_t letters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring random;
        for (int i = 0; i < 6; ++i) {
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
            random += letters[(state >> 33) % 62];
        }
        tmp = to + tmpMiddle + random + tmpEnd;
        // No sharing: nothing else opens it while it is written.
        HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return h;
        // ERROR_ALREADY_EXISTS is the other Win32 form of the same name collision.
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// The replace, tried again for about four seconds while a virus scanner or an indexer that
// has just opened either file keeps it from being renamed (a sharing violation, or access
// denied for a file with an open handle).
bool replaceRetrying(const std::wstring &tmp, const wchar_t *to)
{
    DWORD pause = 10;
    for (DWORD waited = 0;; waited += pause, pause = pause < 500 ? pause * 2 : 500) {
        if (MoveFileExW(tmp.c_str(), to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_SHARING_VIOLATION && error != ERROR_ACCESS_DENIED) || waited >= 4000)
            return false;
        Sleep(pause);
    }
}

// A whole new file put in place at once: a game reading the old one never sees half.
bool install(const wchar_t *from, const wchar_t *to)
{
    std::string text;
    if (!readAll(from, text))
        return false;
    clearLeftovers(to);
    std::wstring tmp;
    HANDLE h = createTemporary(to, tmp);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD put = 0;
    bool ok = (text.empty() || (WriteFile(h, text.data(), DWORD(text.size()), &put, nullptr) && put == text.size()))
              && FlushFileBuffers(h);
    CloseHandle(h);
    // The rename replaces the directory entry under the final name, never what a link there
    // points at (and main() left links alone before coming here).
    ok = ok && replaceRetrying(tmp, to);
    if (!ok) {
        const DWORD error = GetLastError();
        DeleteFileW(tmp.c_str()); // the file this run created, nothing else
        SetLastError(error);
    }
    return ok;
}

} // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: rules-update NEW_TEXT PLAYERS_COPY\n");
        return 3;
    }
    const wchar_t *fresh = argv[1];
    const wchar_t *copy = argv[2];
    const DWORD attributes = GetFileAttributesW(copy);
    bool replace = false;
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) {
            std::fprintf(stderr, "rules-update: cannot look at the player's rules text (error %lu)\n", error);
            return 3;
        }
    } else if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) {
        return 0;
    } else {
        std::string text, hex;
        if (!readAll(copy, text) || !sha256Hex(text, hex) || !shippedBefore(hex))
            return 0; // edited, or unreadable: either way not ours to replace
        replace = true;
    }
    if (!install(fresh, copy)) {
        std::fprintf(stderr, "rules-update: cannot write the player's rules text (error %lu)\n", GetLastError());
        return 3;
    }
    return replace ? 2 : 1;
}
