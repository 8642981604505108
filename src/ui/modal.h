// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPointer>
#include <QWidget>

namespace ui {

// Held while a modal box is open: when it goes, the window under it takes the keyboard back,
// with the control that had the focus before.
//
// A window manager may activate the blocked window when it is clicked while the box is open
// (kwin_x11 does). Qt passes that activation on to the box, so when the box closes the window
// already holds the X focus, no focus event comes, and Qt is left with no active window:
// access keys die while typed keys still reach the focus widget. Qt may also drop the
// activation given here when its wait for that focus event runs out; so from a box's opening
// until the system next gives one of the game's windows the focus, a key that reaches a
// window while Qt has no active window makes that window active again before its shortcuts
// are looked up: the key itself proves the window has the keyboard. Windows does all of this
// itself, so there it does nothing.
//
// Boxes that follow one another (a game's end) are held by one more KeyboardReturn around
// them all: while it lives, the window takes the keyboard back only when it ends. Taken
// between two boxes, the keyboard would be lost again to the next box at once, and the
// window repainted twice before that box shows.
class KeyboardReturn
{
public:
    explicit KeyboardReturn(QWidget *owner);
    ~KeyboardReturn();
    KeyboardReturn(const KeyboardReturn &) = delete;
    KeyboardReturn &operator=(const KeyboardReturn &) = delete;

private:
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_focus;
    const KeyboardReturn *m_outer = nullptr;
};

} // namespace ui
