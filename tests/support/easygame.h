#pragma once

#include "game/form1.h"
#include "scripted.h"

#include <QDir>
#include <QTemporaryDir>

namespace testing {

// A main window on scripted services, in a folder of its own for the score file, on Easy so
// that a game over opens no ranking window.
struct EasyGame
{
    QTemporaryDir dir;
    QString oldCurrent = QDir::currentPath();
    ScriptedServices s;
    Form1 form{s.services};

    EasyGame()
    {
        QDir::setCurrent(dir.path());
        form.Timer1.setInterval(2000);
    }
    ~EasyGame() { QDir::setCurrent(oldCurrent); }
};

} // namespace testing
