// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/app.h"

#include "ui/accessibility.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/innermostloop.h"
#ifdef Q_OS_WASM
#include "ui/webpage.h"
#include "ui/windowlog.h"
#endif

#include <QApplication>
#ifdef Q_OS_WASM
#include <QDir>
#endif
#include <csignal>
#include <cstdio>
#include <cstdlib>

#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace ui {

void setUpProcess()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Windows has no such signal: a write past a limit simply fails there.
#ifdef Q_OS_WASM
    // The page packs the game's folder there: the game keeps its files in the folder it runs in.
    QDir::setCurrent(QStringLiteral("/dreb-game"));
#endif
    prepareEventLoops();
#ifdef Q_OS_WIN
    // Held until the process ends, however it ends: the installer and the uninstaller look
    // for it and will not replace or remove the program while a copy of the game runs.
    CreateMutexW(nullptr, FALSE, L"Local\\DrebGameRunning");
#endif
}

void setUpApplication(QApplication &app)
{
    installAccessibility();
#ifdef Q_OS_WASM
    logWindowsToConsole();
    placeWindowsOnPage();
#endif
    addFonts();
    routeInputToInnermostLoop();
    app.setFont(defaultFont());
    app.setWindowIcon(gameIcon());
}

void quitNow()
{
    // Unwinding the nested loops would let the handlers under them run on; nothing needs
    // saving here, so the process simply ends.
    std::fflush(nullptr);
    std::_Exit(0);
}

} // namespace ui
