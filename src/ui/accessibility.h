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

} // namespace ui
