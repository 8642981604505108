// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scores/scorefile.h"

// Entering a finished game's score into a level's top five.
namespace ranking {

// A score equal to the fifth still enters, and pushes the old fifth entry out.
bool qualifies(const ScoreTable &table, int level, qint32 score);

// Puts the entry at rank 5, then moves it up in one pass from ranks 4/5 to 1/2, each pair
// trading places only when the lower one is strictly greater: among equal scores the
// earlier entry stays above. In a level edited out of order other entries may move too.
void insert(ScoreTable &table, int level, const QString &name, qint32 score);

// The name as typed; an empty answer (or cancel) is "Unknown".
QString nameOrUnknown(const QString &typed);

} // namespace ranking
