// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

namespace ui {

// Keeps input methods from composing into `box`: keys reach it as typed, so a digit is a
// digit and Enter goes to the window, even with a Japanese input method switched on.
// Turning off Qt::WA_InputMethodEnabled is not enough: a QLineEdit answers the input
// method's "may I compose here?" from its read-only and enabled states alone.
void refuseInputMethod(QWidget *box);

} // namespace ui
