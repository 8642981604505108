// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the way the game does, then ends a game on Normal with a score that enters the
// table of the score file in the current folder: the fault tests run it under a file-size
// limit with the signal at its default, so only the game's own start-up stands between the
// limit and the end of the process.
// Prints each message the player would see; exits 0 when none came, 1 when one did.
#include "game/form1.h"
#include "scores/form3.h"
#include "scripted.h"
#include "ui/app.h"

#include <QApplication>
#include <QPushButton>
#include <cstdio>

int main(int argc, char *argv[])
{
    ui::setUpProcess();
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    testing::ScriptedServices s;
    Form1 form(s.services);
    form.Timer1.setInterval(1500);
    form.state.score = 1000;
    s.dialogs.answers = {QStringLiteral("上限を越える記録")};
    testing::onNextModal([&form](QWidget *) { form.form3().Command1->click(); });
    form.RecordScore();
    bool told = false;
    for (const testing::ScriptedDialogs::Box &box : s.dialogs.boxes) {
        std::printf("%s: %s\n", qPrintable(box.kind), box.text.toUtf8().constData());
        told = told || box.kind == QLatin1String("error");
    }
    return told ? 1 : 0;
}
