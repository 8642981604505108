// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question.h"

#include "ui/services.h"

#include <cmath>

namespace quiz {
namespace {

const QString plus = QStringLiteral("＋");
const QString minus = QStringLiteral("－");
const QString times = QStringLiteral("×");
const QString divide = QStringLiteral("÷");

// A whole number from 0 to n - 1.
int below(ui::Random &random, int n) { return int(std::floor(n * random.next())); }

QString num(int n) { return QString::number(n); }

} // namespace

Question makeQuestion(ui::Random &random)
{
    switch (1 + below(random, 5)) {
    case 1: {
        const int a = below(random, 201);
        const int b = below(random, 100);
        return {num(a) + plus + num(b), qint16(a + b)};
    }
    case 2: {
        // The number taken away is drawn first, the result second: never below 0.
        const int s = below(random, 101);
        const int d = below(random, 101);
        return {num(s + d) + minus + num(s), qint16(d)};
    }
    case 3: {
        const int a = 1 + below(random, 20);
        const int b = 1 + below(random, 10);
        return {num(a) + times + num(b), qint16(a * b)};
    }
    case 4: {
        // The divisor is drawn first, the result second: always exact, never by 0.
        const int v = 1 + below(random, 10);
        const int q = 1 + below(random, 20);
        return {num(v * q) + divide + num(v), qint16(q)};
    }
    default: {
        const int a = 1 + below(random, 10);
        const int b = 1 + below(random, 10);
        const int c = 1 + below(random, 10);
        return {num(a) + plus + num(b) + plus + num(c), qint16(a + b + c)};
    }
    }
}

} // namespace quiz
