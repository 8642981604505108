// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A copy of the game caught in the middle of its save: saves the score file of the current
// folder as a game's end does, and while it holds the lock, prints "holding" and waits for a
// line on standard input. A name there enters the table on Normal with the score given as
// the argument; the end of input leaves the table as read. Killed while it waits, it leaves
// its lock behind as a killed game would.
// Exits 0 when the save went through.
#include "scores/ranking.h"
#include "scores/scorefile.h"

#include <QCoreApplication>
#include <cstdio>
#include <iostream>
#include <string>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const qint32 score = argc > 1 ? qint32(std::stol(argv[1])) : 0;
    const scorefile::Written written = WriteScoreFile([score](ScoreTable &table) {
        std::printf("holding\n");
        std::fflush(stdout);
        std::string name;
        if (std::getline(std::cin, name) && ranking::qualifies(table, 1, score))
            ranking::insert(table, 1, QString::fromStdString(name), score);
    });
    if (written.fault.failed() || written.read.fault.failed()) {
        std::printf("not saved: %d %d\n", int(written.fault.kind), int(written.read.fault.kind));
        return 1;
    }
    std::printf("saved\n");
    return 0;
}
