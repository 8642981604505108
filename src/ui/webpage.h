// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace ui {

// In the browser the page is the desktop: the game's windows open at their own size, a window
// with no place of its own centred on the page (and kept there while the page is resized),
// as they would on a small Windows 95 screen. Qt's browser platform would otherwise show
// every plain top-level window full screen. Under them lies a desktop of the page's colour,
// a window that is none of the game's (its property pageDesktop is set). Call once, with the
// application made, before the game's first window shows.
void placeWindowsOnPage();

inline constexpr const char *pageDesktop = "drebPageDesktop";

} // namespace ui
