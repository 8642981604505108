// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

class QWidget;

// What the game needs from the world outside its windows, behind small interfaces so
// tests can script every one of them: a game is played by calling handlers, never waiting.
namespace ui {

class Clock
{
public:
    virtual ~Clock() = default;
    // Seconds since midnight, with a fraction.
    virtual double secondsSinceMidnight() = 0;
};

class Random
{
public:
    virtual ~Random() = default;
    // Uniform in [0, 1).
    virtual double next() = 0;
    virtual void reseed(double clockSeconds) = 0;
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // Modal box with the error icon and an OK button; CR LF in the text breaks lines.
    virtual void errorBox(QWidget *parent, const QString &text, const QString &title) = 0;
    // Modal one-line input; cancel gives the empty text.
    virtual QString inputBox(QWidget *parent, const QString &prompt, const QString &title) = 0;
    // Modal question with はい and いいえ (the default: a question guards something that cannot be
    // undone); true for はい. Where no one can be asked, the answer is いいえ.
    virtual bool questionBox(QWidget *, const QString &, const QString &) { return false; }
    virtual void beep() = 0;
};

class Events
{
public:
    virtual ~Events() = default;
    // Runs every pending window event, timer ticks included, then returns.
    virtual void doEvents() = 0;
    // Gives the processor away until an event comes or at most maxMs milliseconds pass,
    // running the events that came.
    virtual void idle(int maxMs) = 0;
};

struct Services
{
    Clock &clock;
    Random &random;
    Dialogs &dialogs;
    Events &events;
};

} // namespace ui
