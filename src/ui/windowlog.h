// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace ui {

// In the browser the game's windows live inside one page, where neither the player's bug
// report nor a test can list them: each window and box that opens or closes is written to the
// browser's console, with its title and, for a message box, its text, and whether every
// character it shows has a glyph in the page's fonts. Call once, with the application made.
void logWindowsToConsole();

} // namespace ui
