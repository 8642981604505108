// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor the game's start-up, memory and idle figures are measured against: a bare Qt
// Widgets program shaped like the main window (same client size, a menu bar, a status bar
// with two panels, about 30 standard controls, a stopped timer) with none of the game.
// With --windows it also opens the bare widgets the game's windows are timed against.
#include "bareopenings.h"
#include "diskwait.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // --windows OUT ROUNDS RULES-FILE
    const bool windows = argc == 5 && std::strcmp(argv[1], "--windows") == 0;
    if (windows) {
        opening::hushSizeHintWarnings();
        bare::useGameFont();
    }
    QMainWindow window;
    bare::TitleControls title = bare::buildMainWindow(window);

    QTimer timer;
    timer.setInterval(1500);

    window.show();
    if (windows)
        return bare::timeOpenings(window, title, argv[2], std::atoi(argv[3]), argv[4]);
    return app.exec();
}
