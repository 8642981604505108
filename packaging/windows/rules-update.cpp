// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Brings the player's copy of the rules text up to date, run by the installer: the text is
// copied when the player has none, replaced when the copy is byte for byte a text an earlier
// version shipped (its SHA-256 is in DREB_SHIPPED_BEFORE, the Linux launcher's list), and
// left alone otherwise: a text the player edited is theirs. Anything but a plain file under
// that name (a folder, a link) is left alone too, and so is anything under the name of its
// temporary file.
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

// A name of the temporary file's form that nothing holds yet, created and opened: CREATE_NEW
// fails with ERROR_FILE_EXISTS whenever the name is taken, and FILE_FLAG_OPEN_REPARSE_POINT
// makes a link there count as taken rather than be followed, so no file of the player's (or
// one a link points at) is ever opened for writing. A name that is taken is left as it is
// (a leftover of a run that was cut short may be the player's after all) and the next tried.
HANDLE createTemporary(const std::wstring &to, std::wstring &tmp)
{
    for (int n = 1; n <= 16; ++n) {
        tmp = to + L".new" + (n == 1 ? std::wstring() : L"-" + std::to_wstring(n));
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

// A whole new file put in place at once: a game reading the old one never sees half.
bool install(const wchar_t *from, const wchar_t *to)
{
    std::string text;
    if (!readAll(from, text))
        return false;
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
    ok = ok && MoveFileExW(tmp.c_str(), to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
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
