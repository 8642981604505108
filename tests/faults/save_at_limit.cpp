// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the way the game does, then saves a score table in the current folder: the fault
// tests run it under a file-size limit with the signal at its default, so only the game's
// own start-up stands between the limit and the end of the process.
// Prints each message the player would see; exits 0 when saved, 1 when not.
#include "scores/scorefile.h"
#include "scripted.h"
#include "ui/app.h"

#include <QApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    ui::setUpProcess();
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    ScoreTable table;
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            table.names[level][rank] = QStringLiteral("上限を越える記録%1").arg(rank);
            table.scores[level][rank] = 100 * level + rank;
        }
    }
    testing::ScriptedDialogs dialogs;
    const bool saved = WriteScoreFile(table, dialogs, nullptr);
    for (const testing::ScriptedDialogs::Box &box : dialogs.boxes)
        std::printf("%s: %s\n", qPrintable(box.kind), box.text.toUtf8().constData());
    return saved ? 0 : 1;
}
