// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/services.h"

#include <random>

// The real clock, random generator, boxes and event processing; main.cpp builds them.
namespace ui {

class SystemClock : public Clock
{
public:
    double secondsSinceMidnight() override;
};

class SystemRandom : public Random
{
public:
    SystemRandom();
    double next() override;
    void reseed(double clockSeconds) override;

private:
    std::mt19937_64 m_engine;
};

class SystemDialogs : public Dialogs
{
public:
    void errorBox(QWidget *parent, const QString &text, const QString &title) override;
    QString inputBox(QWidget *parent, const QString &prompt, const QString &title) override;
    bool questionBox(QWidget *parent, const QString &text, const QString &title) override;
    void beep() override;
};

class SystemEvents : public Events
{
public:
    void doEvents() override;
    void idle(int maxMs) override;
};

// One set of the real services for the whole program.
Services &systemServices();

} // namespace ui
