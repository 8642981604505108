// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QKeyEvent;
class QWidget;

// The Enter key as the desktop the game was made for has it: Enter (or the keypad's Enter)
// presses the push button that has the keyboard focus; with the focus anywhere else it goes
// on to the window, which presses its default button if it has one. Enter held with Shift,
// Ctrl or Alt is no Enter: it presses nothing, on a button or anywhere else.
namespace ui {

// Enter or the keypad's Enter, with no other modifier: the one test of the Enter key.
bool isEnterKey(const QKeyEvent *event);

// Makes every push button of `window` (all built by now) take Enter while it has the focus,
// pressing itself once per key press: a held key's repeats, and Enter with a modifier, are
// swallowed, so they neither press it (again) nor reach the window's default button. The buttons stop being Qt's
// auto-default buttons, so a dialog's default button is only the one it names itself.
void enterPressesFocusedButton(QWidget *window);

} // namespace ui
