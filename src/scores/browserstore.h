// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scores/systemerror.h"

// In the browser the game's folder lives in the page's memory, loaded from the browser's
// storage (IndexedDB) when the page opens; a save lasts only once that storage has it. Tabs of
// the game each hold a folder of their own, as copies of the game on a desktop each hold the
// file open, and they save one at a time under the page's lock, each loading the folder again
// first. Where the page keeps no storage (the unit tests under node) every call is a no-op.
namespace browserstore {

enum class Locked { Yes, Busy };
// Takes the lock the game's tabs share for their saves, waiting at most waitMs for another
// tab to finish its own.
Locked lock(int waitMs);
void unlock();

// The folder as the browser keeps it now (another tab may have saved), in place of this tab's.
// A failure leaves this tab's folder as it was.
SystemError load();
// The folder as it is now, kept by the browser in one step: the browser's storage holds the old
// folder or the new one, whole, whenever the tab is closed. Stale, and nothing kept, when another
// tab kept its folder since this one's last load (where the page's lock is missing, tabs are
// not kept from saving at once). On a failure the folder is loaded again, so what the game shows
// is what the browser keeps.
enum class Kept { Yes, ForThisVisit, Stale, Failed };
Kept keep(SystemError *error);

// Brings the game's rules text into its folder: copied when missing, replaced only when it is
// byte for byte a text an earlier version shipped.
void installRules();

} // namespace browserstore
