// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What this build writes to the score file for a given table: the Windows end-to-end test
// compares it with what the Windows build wrote. The table comes on standard input as 15
// lines of UTF-8 "name<TAB>score", Normal's five first, then Hard's, then Super Hard's.
#include "scores/scorefile.h"

#include <cstdio>
#include <string>

int main()
{
    ScoreTable table;
    char line[8192];
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            if (!std::fgets(line, sizeof line, stdin)) {
                std::fprintf(stderr, "scorebytes: expected 15 lines\n");
                return 2;
            }
            const QString text = QString::fromUtf8(line).chopped(QString::fromUtf8(line).endsWith(u'\n') ? 1 : 0);
            const qsizetype tab = text.lastIndexOf(u'\t');
            bool ok = tab >= 0; // an empty name is an unused place
            const int score = ok ? text.mid(tab + 1).toInt(&ok) : 0;
            if (!ok) {
                std::fprintf(stderr, "scorebytes: not \"name<TAB>score\": %s", line);
                return 2;
            }
            table.names[level][rank] = text.left(tab);
            table.scores[level][rank] = score;
        }
    }
    const QByteArray bytes = scorefile::toBytes(table);
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size()) ? 0 : 1;
}
