// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

namespace scorefile {

// Runs `work`, a read or a save of the score file, which may wait seconds for another copy's
// lock or another program's hold. Called on the window's thread, it runs on a thread of its
// own while the window's thread goes on answering the system (which otherwise marks the window
// as not responding and offers to close it, losing the save): the window's events are
// processed, the player's keys, clicks and closings held back until it is done, and the wait
// cursor shows once it takes longer than a moment. Elsewhere, and in the browser (where the
// page's waits keep the window answering), it runs at once.
void keepWindowAnswering(const std::function<void()> &work);

// After how long the wait cursor shows: a save is usually done well before.
inline constexpr int savingShownAfterMs = 250;

} // namespace scorefile
