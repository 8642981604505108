// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pause after an answer: how much of one core it takes while it waits about a second
// with the real clock and real event processing, a game running behind it.
#include "benchresult.h"
#include "game/form1.h"
#include "ui/app.h"
#include "ui/systemservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <sys/resource.h>

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Counts the passes of the pause; the rest is the real thing.
class CountingEvents : public ui::Events
{
public:
    int passes = 0;
    void doEvents() override
    {
        ++passes;
        m_real.doEvents();
    }
    void idle(int maxMs) override { m_real.idle(maxMs); }

private:
    ui::SystemEvents m_real;
};

// No game over is expected within a few seconds; should one come, its boxes are skipped.
class SilentDialogs : public ui::Dialogs
{
public:
    void errorBox(QWidget *, const QString &, const QString &) override { }
    QString inputBox(QWidget *, const QString &, const QString &) override { return QString(); }
    void beep() override { }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);

    ui::SystemClock clock;
    ui::SystemRandom random;
    SilentDialogs dialogs;
    CountingEvents events;
    ui::Services services{clock, random, dialogs, events};

    Form1 form(services);
    form.Timer1.setInterval(2000);
    form.show();

    constexpr int pauses = 5;
    double cpu = 0, wall = 0;
    for (int i = 0; i < pauses; ++i) {
        form.StartGame();
        form.テキスト答え->setText(QStringLiteral("0"));
        QElapsedTimer timer;
        const double cpuBefore = cpuSeconds();
        timer.start();
        form.JudgeAnswer();
        wall += timer.nsecsElapsed() / 1e9;
        cpu += cpuSeconds() - cpuBefore;
        form.Timer1.setEnabled(false);
        form.ResetToTitle();
    }

    BenchResult result(QStringLiteral("pause"));
    result.add(QStringLiteral("pause: CPU share of one core"), 100.0 * cpu / wall, QStringLiteral("%"), 5.0);
    result.add(QStringLiteral("pause: length"), 1000.0 * wall / pauses, QStringLiteral("ms"));
    result.add(QStringLiteral("pause: event passes"), double(events.passes) / pauses, QStringLiteral("passes"));
    return result.write(argc, argv);
}
