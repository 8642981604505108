// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace ui {

// In the browser the page is the desktop: the game's windows open at their own size, a window
// with no place of its own centred on the page (and kept there while the page is resized),
// as they would on a small Windows 95 screen. Qt's browser platform would otherwise show
// every plain top-level window full screen. Call once, with the application made.
void placeWindowsOnPage();

} // namespace ui
