// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/score.h"

#include <cmath>
#include <limits>

namespace quiz {

qint32 clampScore(qint64 value)
{
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    constexpr qint64 highest = std::numeric_limits<qint32>::max();
    return qint32(qBound(lowest, value, highest));
}

qint32 addPoints(qint32 score, qint64 points) { return clampScore(qint64(score) + points); }

qint64 roundHalfEven(double value)
{
    // std::round takes halves away from zero; step back where that left an odd number.
    double r = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(r, 2.0) != 0.0)
        r -= std::copysign(1.0, value);
    return qint64(r);
}

QString scoreStatusText(qint32 score)
{
    return QStringLiteral("現在得点：") + QString::number(score) + QStringLiteral("点");
}

} // namespace quiz
