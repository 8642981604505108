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

#include <QAbstractButton>
#include <QApplication>
#include <QShortcutEvent>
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

namespace {

// An access key clicks its button at once, as on the desktop the game was made for. Qt only
// shows the button pressed and clicks it 100 ms later, so Alt+N then Enter typed quickly
// closed the difficulty dialog with the level it had before.
class AccessKeysClickAtOnce : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(watched);
        // An access key two controls share moves the focus between them: Qt does that.
        if (!button || static_cast<QShortcutEvent *>(event)->isAmbiguous())
            return false;
        if (button->isEnabled()) {
            if (button->isCheckable() && (button->focusPolicy() & Qt::ClickFocus))
                button->setFocus(Qt::ShortcutFocusReason);
            button->click();
        }
        return true;
    }
};

} // namespace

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
    app.installEventFilter(new AccessKeysClickAtOnce(&app));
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
