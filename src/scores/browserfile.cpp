// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser's side of platformfile.h. Each tab of the game is a copy of it with a folder of
// its own in the page's memory, written with the POSIX calls of posixfile.cpp; the browser's
// storage keeps that folder between visits (browserstore.h). No file can lock one tab against
// another: the page's lock does, and what a save wrote lasts once the storage keeps it.
#include "scores/platformfile.h"

#include "scores/browserstore.h"

namespace platformfile {

Lock::~Lock()
{
    if (m_handle != -1)
        browserstore::unlock();
}

Outcome<Lock::Result> Lock::lock(const QString &, int waitMs)
{
    if (browserstore::lock(waitMs) == browserstore::Locked::Busy)
        return {Result::Busy};
    m_handle = 0;
    return {Result::Locked};
}

SystemError refresh() { return browserstore::load(); }

Commit commit()
{
    Commit done;
    switch (browserstore::keep(&done.error)) {
    case browserstore::Kept::Yes:
        done.result = Commit::Result::Kept;
        break;
    case browserstore::Kept::ForThisVisit:
        done.result = Commit::Result::ForThisVisit;
        break;
    case browserstore::Kept::Stale:
        done.result = Commit::Result::Stale;
        break;
    case browserstore::Kept::Failed:
        done.result = Commit::Result::Failed;
        break;
    }
    return done;
}

} // namespace platformfile
