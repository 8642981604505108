// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

// An error number as one system gave it. errno values and Windows' GetLastError codes overlap
// (5 is EIO on Linux and "access denied" on Windows), so the system travels with the number and
// a message never reads one as the other.
struct SystemError
{
    enum class System : quint8 { None, Posix, Windows, Browser };
    // What a browser's storage (IndexedDB) says, in the browser build.
    enum Browser : quint32 {
        StorageRefused = 1, // no storage for this page at all (a setting, a private window)
        StorageFull,        // the page's share of the disk is used up
        StorageFailed,      // anything else the storage reported
        StorageTimedOut,    // no answer within the page's time limit
    };

    System system = System::None;
    quint32 code = 0;

    static constexpr SystemError posix(int error) { return {System::Posix, quint32(error)}; }
    static constexpr SystemError windows(quint32 error) { return {System::Windows, error}; }
    static constexpr SystemError browser(Browser error) { return {System::Browser, error}; }

    friend bool operator==(const SystemError &, const SystemError &) = default;
};
