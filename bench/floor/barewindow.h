// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The floor's main window: a bare Qt Widgets window shaped like the game's (same client size,
// a menu bar, a status bar with two panels, about 30 standard controls) with none of the game.
// Shared by the desktop floor (bench/floor) and the browser's (bench/web).

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <vector>

namespace bare {

// Builds a fixed-layout window out of plain Qt widgets and hands back pointers to some of them.
// One function creates everything in a single pass: the client area with its dividers and
// controls, then the menus, then the status bar. Widgets belong to the window through Qt's parent
// chain, while the returned struct only borrows them. No signal is connected here, so any
// behaviour has to come from the caller.
inline const QString floorTitle = QStringLiteral("Floor for Windows95");

// The main window's controls that a game changes and the title screen sets back.
struct TitleControls
{
    // These pointers own nothing and dangle once the window is destroyed; they stay null until
    // buildMainWindow fills them.
    QLabel *question = nullptr, *question2 = nullptr, *answerLabel = nullptr, *mark = nullptr;
    QLabel *temperature = nullptr, *lamp = nullptr, *status = nullptr;
    QLineEdit *answer = nullptr;
    QPushButton *start = nullptr;
    // The base class lets push buttons and radio buttons share one list, kept in creation order:
    // Up, Down, Heat, Cool, Release, then N, W, E, S at indexes 5 to 8.
    std::vector<QAbstractButton *> hazards;
};

// Fills window with the floor's controls; returns those a game would change.
inline TitleControls buildMainWindow(QMainWindow &window)
{
    // xstart matches a window by its exact title, so a run waiting for this one must be given the
    // same text.
    window.setWindowTitle(floorTitle);

    auto *client = new QWidget(&window);
    // No layout manages the children, so the size is pinned and every position below is in client
    // pixels. The menu bar and status bar take their height outside these 377.
    client->setFixedSize(420, 377);
    window.setCentralWidget(client);
    // Returns the widget with its own type, so a control can be created, placed and stored in a
    // typed field in one expression.
    auto at = [](auto *w, int x, int y, int width, int height) {
        w->setGeometry(x, y, width, height);
        return w;
    };
    auto line = [client](int x, int y, int width, int height, QFrame::Shape shape) {
        auto *f = new QFrame(client);
        f->setFrameShape(shape);
        f->setFrameShadow(QFrame::Plain);
        f->setGeometry(x, y, width, height);
    };
    // The lines run past the 420-pixel client, which clips them at its right edge.
    for (int y : {0, 80, 216})
        line(0, y, 424, 1, QFrame::HLine);
    // Starts on the second horizontal line and reaches the client's bottom edge: 80 + 297 = 377.
    line(192, 80, 1, 297, QFrame::VLine);
    TitleControls title;
    title.question = at(new QLabel(QStringLiteral("Floor"), client), 8, 8, 80, 33);
    title.question2 = at(new QLabel(QStringLiteral("For Windows95"), client), 88, 24, 113, 17);
    title.answerLabel = at(new QLabel(QStringLiteral("Answer"), client), 8, 48, 25, 17);
    title.answer = at(new QLineEdit(QStringLiteral("Floor"), client), 40, 48, 161, 25);
    title.start = at(new QPushButton(QStringLiteral("&Start"), client), 208, 48, 57, 25);
    at(new QPushButton(QStringLiteral("&Lift"), client), 272, 48, 73, 25);
    title.mark = at(new QLabel(client), 352, 16, 57, 57);
    at(new QLabel(QStringLiteral("Altimeter"), client), 8, 88, 177, 17);
    at(new QWidget(client), 8, 112, 89, 93);
    title.hazards.push_back(at(new QPushButton(QStringLiteral("&Up"), client), 104, 128, 65, 25));
    title.hazards.push_back(at(new QPushButton(QStringLiteral("&Down"), client), 104, 160, 65, 25));
    at(new QLabel(QStringLiteral("Temperature"), client), 200, 88, 217, 17);
    title.temperature = at(new QLabel(QStringLiteral("23"), client), 208, 120, 41, 41);
    at(new QLabel(QStringLiteral("degrees"), client), 256, 144, 57, 17);
    // Radio buttons with the same parent exclude each other by default, so checking Heat unchecks
    // Cool without a button group.
    title.hazards.push_back(at(new QRadioButton(QStringLiteral("&Heat"), client), 216, 168, 105, 17));
    title.hazards.push_back(at(new QRadioButton(QStringLiteral("&Cool"), client), 216, 192, 105, 17));
    at(new QLabel(QStringLiteral("Alarm"), client), 8, 224, 161, 25);
    title.lamp = at(new QLabel(QStringLiteral("O"), client), 16, 256, 73, 73);
    title.hazards.push_back(at(new QPushButton(QStringLiteral("&Release"), client), 96, 256, 81, 25));
    at(new QLabel(QStringLiteral("Normal"), client), 16, 336, 161, 33);
    at(new QLabel(QStringLiteral("Position"), client), 200, 224, 193, 17);
    at(new QWidget(client), 200, 248, 120, 120);
    // The four buttons form a cross: N and S span x 344 to 392, centred on 368, the column where W
    // ends and E begins.
    title.hazards.push_back(at(new QPushButton(QStringLiteral("&N"), client), 344, 264, 49, 25));
    title.hazards.push_back(at(new QPushButton(QStringLiteral("&W"), client), 328, 288, 41, 25));
    title.hazards.push_back(at(new QPushButton(QStringLiteral("&E"), client), 368, 288, 41, 25));
    title.hazards.push_back(at(new QPushButton(QStringLiteral("&S"), client), 344, 312, 49, 25));

    QMenu *game = window.menuBar()->addMenu(QStringLiteral("&Game"));
    game->addAction(QStringLiteral("&Start"));
    game->addSeparator();
    game->addAction(QStringLiteral("&Level"));
    game->addAction(QStringLiteral("&Ranking"));
    game->addSeparator();
    game->addAction(QStringLiteral("&Quit"));
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&Rules"));
    help->addSeparator();
    help->addAction(QStringLiteral("&About"));

    auto *panel1 = new QLabel(QStringLiteral("Ready."));
    auto *panel2 = new QLabel(QStringLiteral("12:00"));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Adding a panel makes the status bar its parent, hence none was given above. Stretch 1 gives
    // this panel the spare width, while the other, at 0, keeps to what its text needs.
    window.statusBar()->addPermanentWidget(panel1, 1);
    window.statusBar()->addPermanentWidget(panel2, 0);
    window.statusBar()->setFixedHeight(25);
    title.status = panel1;
    return title;
}

} // namespace bare
