// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How late Timer1's ticks come at Super Hard (500 ms), beside a bare precise QTimer running
// in the same event loop at the same time. Lateness of tick k is its arrival minus
// start + k x 500 ms, so an early tick counts negative.
#include "benchresult.h"
#include "ui/timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <vector>

namespace {

constexpr int interval = 500;
constexpr int ticks = 120;

struct Lateness
{
    std::vector<double> ms;
    double percentile(int p)
    {
        std::sort(ms.begin(), ms.end());
        return ms[std::min<size_t>(ms.size() - 1, ms.size() * size_t(p) / 100)];
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QElapsedTimer clock;
    Lateness game, bare;

    ui::Timer timer1;
    timer1.setInterval(interval);
    timer1.onTick([&] { game.ms.push_back(clock.nsecsElapsed() / 1e6 - double(game.ms.size() + 1) * interval); });

    QTimer precise;
    precise.setTimerType(Qt::PreciseTimer);
    precise.setInterval(interval);
    QObject::connect(&precise, &QTimer::timeout,
                     [&] { bare.ms.push_back(clock.nsecsElapsed() / 1e6 - double(bare.ms.size() + 1) * interval); });

    QTimer stop;
    stop.setInterval(20);
    QObject::connect(&stop, &QTimer::timeout, [&] {
        if (game.ms.size() >= size_t(ticks) && bare.ms.size() >= size_t(ticks))
            app.quit();
    });

    clock.start();
    timer1.setEnabled(true);
    precise.start();
    stop.start();
    app.exec();
    game.ms.resize(ticks);
    bare.ms.resize(ticks);

    BenchResult result(QStringLiteral("timer"));
    result.add(QStringLiteral("Timer1 at 500 ms lateness: p50"), game.percentile(50), QStringLiteral("ms"));
    result.add(QStringLiteral("Timer1 at 500 ms lateness: p99"), game.percentile(99), QStringLiteral("ms"));
    result.add(QStringLiteral("bare precise QTimer lateness: p50"), bare.percentile(50), QStringLiteral("ms"));
    result.add(QStringLiteral("bare precise QTimer lateness: p99"), bare.percentile(99), QStringLiteral("ms"));
    return result.write(argc, argv);
}
