#pragma once

class QApplication;

namespace ui {

// Application-wide set-up shared by the game and its tests: fonts and their stand-ins.
void setUpApplication(QApplication &app);

// Ends the program at once: every window goes, and no further handler runs, even when
// called from inside a nested event loop (a modal box, the pause after an answer).
[[noreturn]] void quitNow();

} // namespace ui
