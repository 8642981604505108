// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/services.h"

#include <QQueue>
#include <QString>
#include <QStringList>
#include <functional>

struct ScoreTable;

// Scripted stand-ins for the clock, the random source, the boxes and event processing, so
// a test plays a game by calling handlers and never waits on real time.
namespace testing {

// Returns `now` at every reading; `step` is added after each reading (0 by default).
class ScriptedClock : public ui::Clock
{
public:
    double now = 43200.0; // noon
    double step = 0.0;
    int readings = 0;
    double secondsSinceMidnight() override;
};

// Returns the queued numbers in order; when the queue is empty, `fallback`.
class ScriptedRandom : public ui::Random
{
public:
    QQueue<double> queue;
    double fallback = 0.0;
    int draws = 0;
    int reseeds = 0;
    void push(std::initializer_list<double> values);
    double next() override;
    void reseed(double) override;
};

// Records every box; input boxes answer from `answers` (the empty text when none is left).
// `whileOpen` runs inside each box, as events would run under a real modal box.
class ScriptedDialogs : public ui::Dialogs
{
public:
    struct Box
    {
        QString kind; // "error", "input" or "question"
        QString text;
        QString title;
    };
    QList<Box> boxes;
    QStringList answers;
    bool answerYes = true; // to every question box
    int beeps = 0;
    std::function<void(const Box &)> whileOpen;

    void errorBox(QWidget *parent, const QString &text, const QString &title) override;
    QString inputBox(QWidget *parent, const QString &prompt, const QString &title) override;
    bool questionBox(QWidget *parent, const QString &text, const QString &title) override;
    void beep() override;
};

// Processes real pending events; each call also runs `onPass`. Nothing moves the scripted
// clock on by itself: a pause whose test forgets to move it in `onPass` would never end, so
// after `maxPasses` passes the test stops with a message instead of hanging.
class ScriptedEvents : public ui::Events
{
public:
    int passes = 0;
    int maxPasses = 10000;
    std::function<void()> onPass;
    void doEvents() override;
    void idle(int maxMs) override;
};

// All four, ready to hand to a window.
struct ScriptedServices
{
    ScriptedClock clock;
    ScriptedRandom random;
    ScriptedDialogs dialogs;
    ScriptedEvents events;
    ui::Services services{clock, random, dialogs, events};
};

// Once the next modal window opens (within timeoutMs), runs `action` on it; returns a flag
// that tells whether it ran.
std::shared_ptr<bool> onNextModal(std::function<void(QWidget *)> action, int timeoutMs = 5000);
// Stops every watcher onNextModal armed that has not run yet. A test's cleanup calls it: on a
// busy machine a watcher's own expiry can come late, and it would then act on the next test's
// window (and on the finished test's objects it holds).
void disarmModalWatchers();

// Puts `table` into the score file of the current folder, as the game writes it.
bool putScoreFile(const ScoreTable &table);

// Sets the application up the way the game does (fonts and their stand-ins).
void setUpTestApplication();

} // namespace testing
