// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QtGlobal>

class QWidget;

// Colour numbers as the game's layout gives them: red in the low byte, green in the
// middle, blue in the high byte; 0x8000000F is the system's button face.
namespace ui {

using ColorNumber = quint32;

inline constexpr ColorNumber red = 0xFF;
inline constexpr ColorNumber green = 0xFF00;
inline constexpr ColorNumber blue = 0xFF0000;
inline constexpr ColorNumber yellow = 0xFFFF;
inline constexpr ColorNumber magenta = 0xFF00FF;
inline constexpr ColorNumber cyan = 0xFFFF00;
inline constexpr ColorNumber grey = 0x808080;
inline constexpr ColorNumber black = 0;
inline constexpr ColorNumber white = 0xFFFFFF;
inline constexpr ColorNumber buttonFace = 0x8000000F;

// The game's own colours, each written here once.
inline constexpr ColorNumber questionColor = 0xC000C0;      // purple: the question
inline constexpr ColorNumber heatingColor = 0x80FF;         // orange: the temperature while heating
inline constexpr ColorNumber coolingColor = blue;           // the temperature while cooling
inline constexpr ColorNumber releasedAlarmColor = 0xC0C0C0; // light grey: the lamp just released
inline constexpr ColorNumber altimeterBack = 0xFFFFC0;      // pale cyan behind the altimeter
inline constexpr ColorNumber positionBack = 0xC0FFFF;       // pale yellow behind the position box
inline constexpr ColorNumber headingColor = 0xC00000;       // dark blue: the ranking and version headings

bool isSystemColor(ColorNumber n);

// A plain colour number as a QColor; system colours come from the given widget's palette
// (the application's palette without one).
QColor toQColor(ColorNumber n, const QWidget *context = nullptr);

// Text and background colours of a control. The number written is kept on the widget and
// read back unchanged, since the game reads state back from its controls.
void setForeColor(QWidget *w, ColorNumber n);
ColorNumber foreColor(const QWidget *w);
void setBackColor(QWidget *w, ColorNumber n);
ColorNumber backColor(const QWidget *w);

} // namespace ui
