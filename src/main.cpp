// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"
#include "ui/app.h"
#include "ui/fonts.h"
#include "ui/systemservices.h"

#include <QApplication>
#ifdef Q_OS_WASM
#include "scores/browserstore.h"
#include "ui/page.h"
#endif

int main(int argc, char *argv[])
{
    ui::setUpProcess();
    ui::FontConfigReader fontConfig; // while the display connects
    QApplication app(argc, argv);
    fontConfig.wait();
    ui::setUpApplication(app);
#ifdef Q_OS_WASM
    // The page has loaded the game's folder as the browser keeps it: the rules text comes in
    // beside the scores as the desktop's launcher brings it.
    browserstore::installRules();
#endif
    // The id of the installed desktop file, so a Wayland shell finds the game's name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("jp.drebkobo.DrebGame"));
    Form1 form(ui::systemServices());
    form.show();
#ifdef Q_OS_WASM
    // In the browser exec() hands the page back at once and never returns: with the last
    // window closed the program ends here, as it does on the desktop once exec() returns.
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &app, [] { ui::quitNow(); });
    ui::page::onScoresTaken(scorefile::readLimit, [&form](const QByteArray &bytes, const QString &name) {
        using Outcome = scorefile::Taken::Outcome;
        const Outcome outcome = form.TakeScoreFile(bytes, name);
        ui::page::post("scoresTakenResult", outcome == Outcome::Kept         ? QStringLiteral("ok")
                                            : outcome == Outcome::Unreadable ? QStringLiteral("refused")
                                            : outcome == Outcome::Declined   ? QStringLiteral("declined")
                                                                             : QStringLiteral("failed"));
    });
#endif
    return app.exec();
}
