// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QIcon>

namespace ui {

// The game's own icons, drawn in code: one the main window and its dialogs share, and one
// for the rules window.
QIcon gameIcon();
QIcon rulesIcon();

} // namespace ui
