// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The layout names Windows fonts; these map them to what the system has (on Windows, the
// fonts themselves where installed), so Japanese text never shows as boxes.
namespace ui {

inline const QString msPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString msGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString timesNewRoman = QStringLiteral("Times New Roman");

// The font for a Windows family name: its stand-ins in order of preference, then the
// Japanese Gothic fonts for glyphs a Latin stand-in lacks; Qt takes the first installed.
QFont font(const QString &windowsFamily, double pointSize, bool bold = false);

// Every window's default font: the proportional Gothic at 9 points, the size the
// layout's boxes were drawn for.
QFont defaultFont();
void applyDefaultFont(QWidget *window);

} // namespace ui
