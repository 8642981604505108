// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "game/form1.h"
#include "scripted.h"

#include <QDir>
#include <QTemporaryDir>

namespace testing {

// A main window on scripted services, working in a folder of its own for the score file.
struct FolderGame
{
    QTemporaryDir dir;
    QString oldCurrent = QDir::currentPath();
    ScriptedServices s;
    Form1 form{s.services};

    FolderGame() { QDir::setCurrent(dir.path()); }
    ~FolderGame() { QDir::setCurrent(oldCurrent); }
};

// The same on Easy, so that a game over opens no ranking window.
struct EasyGame : FolderGame
{
    EasyGame() { form.Timer1.setInterval(2000); }
};

} // namespace testing
