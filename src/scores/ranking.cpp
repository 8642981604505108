// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/ranking.h"

#include <utility>

namespace ranking {

// Tests a score against a level's fifth entry, overwrites that entry and swaps the new one upward;
// ranks are indexes 1 to 5.
bool qualifies(const ScoreTable &table, int level, qint32 score) { return score >= table.scores[level][5]; }

void insert(ScoreTable &table, int level, const QString &name, qint32 score)
{
    auto &names = table.names[level];
    auto &scores = table.scores[level];
    // The old fifth entry is lost without a check, so callers ask qualifies() first.
    names[5] = name;
    scores[5] = score;
    // With 50, 40, 30, 20 above it, a new 30 passes 20 and stops at rank 4.
    for (int n = 4; n >= 1; --n) {
        if (scores[n + 1] > scores[n]) {
            std::swap(names[n], names[n + 1]);
            std::swap(scores[n], scores[n + 1]);
        }
    }
}

QString nameOrUnknown(const QString &typed) { return typed.isEmpty() ? QStringLiteral("Unknown") : typed; }

} // namespace ranking
