// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

// Score arithmetic and the number conversions the tick and the judging share.
namespace quiz {

// The score is a 32-bit number that stops at its limits: a wrap-around would turn a huge
// score negative and end the game.
qint32 clampScore(qint64 value);
qint32 addPoints(qint32 score, qint64 points);

// The nearest whole number, a half going to the even neighbour.
qint64 roundHalfEven(double value);

// The status bar's text during a game: 現在得点：-15点.
QString scoreStatusText(qint32 score);

} // namespace quiz
