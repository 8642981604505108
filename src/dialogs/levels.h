// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The four difficulty levels. The level has one carrier, the interval of the main timer;
// everything else here is derived from it or fixed.
namespace levels {

struct Level
{
    int interval;          // ms between ticks
    QString name;          // caption of the level label on the main window
    quint32 color;         // its text colour number (ui/colors.h)
    QString optionCaption; // option in the difficulty dialog
    QString optionTip;
};

const std::array<Level, 4> &table();

// levelIndex: 4 - interval / 500, to the nearest whole number (0 Easy .. 3 Super Hard).
int levelIndex(int intervalMs);

} // namespace levels
