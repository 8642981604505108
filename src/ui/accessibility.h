// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/colors.h"

#include <QString>

class QLabel;

namespace ui {

// What a screen reader says about the alarm lamp in a colour: the colour's name, and for red
// that the alarm is on. The lamp's state is its colour alone, which a player who cannot tell
// red from green does not see.
QString alarmLampDescription(ColorNumber color);

// Keeps the lamp's accessible description in step with its text colour from now on, however
// the colour is set (ui::setForeColor changes the palette, which the lamp is watched for).
void describeAlarmLamp(QLabel *lamp);

// A label given an accessible name ("現在温度") shows a value ("23") that Qt then hides from
// screen readers: its name replaces the text. From this call on, such a label reads as its
// name and its text ("現在温度：23"), and a change of the text is announced once it is shown.
// Labels without a name keep Qt's own reading. Call once, after the QApplication exists.
void installAccessibility();

} // namespace ui
