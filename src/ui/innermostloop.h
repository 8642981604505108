// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class QObject;

namespace ui {

// Keeps the game's nested loops nested where the system cannot run two of them at once.
//
// On the desktop a tick, a key or a click that comes while a box or the pause after an answer
// waits runs inside that wait, and whatever it opens nests inside it. In the browser a waiting
// loop is a stack put aside until the browser calls back (emscripten's Asyncify), only one can
// be put aside at a time, and timers and input arrive on fresh calls from the browser beside
// it: a box opened there could never wait. So in the browser these handlers are handed to the
// waiting loop and run inside it, in the order they came, as on the desktop. On the desktop
// every call here is the plain call.

// Before the application is made: event loops that wait as the game's nesting needs.
void prepareEventLoops();

// Runs handler now, or inside the loop that waits, when one does (context: its lifetime).
void runInInnermostLoop(QObject *context, const std::function<void()> &handler);

// Wakes the loop that waits, from a timer that ends its wait.
void wakeWaitingLoop();

// While one lives, ticks, input and the page's calls into the game are held back, and they run
// after it in the order they came. On the desktop a save blocks the window, and what came
// meanwhile waits for it; in the browser a save waits for the page's storage in a loop of its own
// (ui/page.h), where a tick or a click could end a game or take a file in inside the save.
class HoldBack
{
public:
    HoldBack();
    ~HoldBack();
    HoldBack(const HoldBack &) = delete;
    HoldBack &operator=(const HoldBack &) = delete;
};

// Runs handler later, in the game's own loop, after everything held back (context: its lifetime).
void runLater(QObject *context, const std::function<void()> &handler);

// Marks the game's own event processing (the pause after an answer) while it lasts, so that
// the browser's window log can tell a box opened inside it (see windowlog.h).
class WaitScope
{
public:
    WaitScope();
    ~WaitScope();
    WaitScope(const WaitScope &) = delete;
    WaitScope &operator=(const WaitScope &) = delete;
};

// How many WaitScopes are open now.
int openWaits();

// Hands the keys, clicks and wheel turns that come while a loop waits to that loop (once,
// when the application starts).
void routeInputToInnermostLoop();

} // namespace ui
