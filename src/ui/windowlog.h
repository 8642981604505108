// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QString;

namespace ui {

// In the browser the game's windows live inside one page, where neither the player's bug
// report nor a test can list them: each window and box that opens or closes is written to the
// browser's console, with its title and, for a message box, its text, and whether every
// character it shows has a glyph in the page's fonts. Only on a page opened with "?windowlog" in
// its address (the game's tests): the texts hold the players' names. Call once, with the
// application made.
void logWindowsToConsole();

// Called whenever none of the game's own waits is open: once the pause after an answer is over
// (no wait begun again by the next round of events), written to the console if a window was
// shown inside it, since what comes next (the title screen's buttons) waits for it.
void logWaitsOver();

// The page's own input box (ui/page.h) asked for, as a window shown is logged.
void logPageBox(const QString &title);

} // namespace ui
