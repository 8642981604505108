// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QApplication;

namespace ui {

// Process-wide set-up, first thing in main(): a write past a file-size limit (RLIMIT_FSIZE)
// then fails with an error the game reports, rather than the signal ending the game.
void setUpProcess();

// Application-wide set-up shared by the game and its tests: fonts and their stand-ins.
void setUpApplication(QApplication &app);

// Ends the program at once: every window goes, and no further handler runs, even when
// called from inside a nested event loop (a modal box, the pause after an answer).
[[noreturn]] void quitNow();

} // namespace ui
