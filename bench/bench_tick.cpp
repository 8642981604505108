// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One tick of the game with the repaint it causes, over many ticks played with a scripted
// clock and random source, the player keeping every gauge in range.
#include "benchresult.h"
#include "game/form1.h"
#include "ui/app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <vector>

namespace {

class StepClock : public ui::Clock
{
public:
    double now = 43200.0;
    double secondsSinceMidnight() override { return now += 0.37; }
};

// A fixed, repeatable sequence: the lamp turns red now and then, the temperature drifts.
class CycleRandom : public ui::Random
{
public:
    double next() override
    {
        m_n = (m_n * 1103515245u + 12345u) & 0x7FFFFFFFu;
        return double(m_n) / 2147483648.0;
    }
    void reseed(double) override { }

private:
    quint32 m_n = 1;
};

class NoDialogs : public ui::Dialogs
{
public:
    void errorBox(QWidget *, const QString &, const QString &) override { }
    QString inputBox(QWidget *, const QString &, const QString &) override { return QString(); }
    void beep() override { }
};

class NoEvents : public ui::Events
{
public:
    void doEvents() override { }
    void idle(int) override { }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);

    StepClock clock;
    CycleRandom random;
    NoDialogs dialogs;
    NoEvents events;
    ui::Services services{clock, random, dialogs, events};

    Form1 form(services);
    form.Timer1.setInterval(2000);
    form.show();
    QApplication::processEvents();

    constexpr int ticks = 10000;
    std::vector<double> micros;
    micros.reserve(ticks);
    int games = 0;
    for (int n = 0; n < ticks; ++n) {
        if (form.state.phase != phase::playing) {
            form.StartGame();
            form.Timer1.setEnabled(false); // ticks come from here only
            ++games;
        }
        // The player's part, not measured: keep the line, the dot and the temperature in range.
        form.ボタン対策1[form.state.altitude >= 700 ? 1 : 2]->click();
        form.ボタン対策4[form.state.dotX >= 900 ? 2 : 3]->click();
        form.ボタン対策4[form.state.dotY >= 900 ? 1 : 4]->click();
        form.ボタン対策2[form.state.temperature >= 23 ? 2 : 1]->click();
        form.ボタン対策3->click();
        if (form.state.score < -400)
            form.state.score = 0;
        QApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        form.Tick();
        QApplication::processEvents(); // paints what the tick changed
        micros.push_back(timer.nsecsElapsed() / 1000.0);
    }

    std::sort(micros.begin(), micros.end());
    double total = 0;
    for (double m : micros)
        total += m;
    BenchResult result(QStringLiteral("tick"));
    result.add(QStringLiteral("tick with repaint: mean"), total / ticks, QStringLiteral("us"));
    result.add(QStringLiteral("tick with repaint: median"), micros[ticks / 2], QStringLiteral("us"));
    result.add(QStringLiteral("tick with repaint: 95th percentile"), micros[ticks * 95 / 100], QStringLiteral("us"));
    result.add(QStringLiteral("tick: games played"), games, QStringLiteral("games"));
    return result.write(argc, argv);
}
