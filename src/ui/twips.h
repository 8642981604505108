// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <cmath>

// Layout sizes are in twips: 1440 to the inch, 15 to a logical pixel at 96 dpi.
// Qt scales logical pixels to device pixels itself, so HiDPI needs nothing here.
namespace ui {

inline constexpr int twipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    // The nearest pixel, so odd sizes such as 1401 twips land on 93, not 94. A twips value
    // never falls halfway, as 15 is odd; the rule for halves is moot.
    return twips >= 0 ? (twips + twipsPerPixel / 2) / twipsPerPixel
                      : -((-twips + twipsPerPixel / 2) / twipsPerPixel);
}

constexpr int pixelsToTwips(int pixels) { return pixels * twipsPerPixel; }

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

inline QSize twipsSize(int width, int height) { return QSize(twipsToPixels(width), twipsToPixels(height)); }

} // namespace ui
