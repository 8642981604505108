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
#include <QFontDatabase>
#include <QFontInfo>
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
    // The browser offers Qt no fonts of the system's: the page brings the ones the game draws
    // with on Linux (IPA Gothic and Liberation Serif), which Qt must be given by hand. They come
    // cut down to the glyphs of the game's own texts; the whole fonts follow later.
    const QDir fonts(QStringLiteral("/fonts"));
    for (const QString &name : fonts.entryList({QStringLiteral("*.ttf")}, QDir::Files))
        QFontDatabase::addApplicationFont(fonts.filePath(name));
    const QFont font = defaultFont();
    std::fprintf(stderr, "dreb-game: fonts %s\n", qPrintable(QFontDatabase::families().join(QLatin1Char(','))));
    std::fprintf(stderr, "dreb-game: the game's font is %s\n", qPrintable(QFontInfo(font).family()));
    logWindowsToConsole();
    placeWindowsOnPage();
#endif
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
