// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scripted.h"

#include "scores/scorefile.h"
#include "ui/app.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <utility>

namespace testing {

// Gives the time before the step: from 100 with a step of 0.5, the readings are 100, 100.5, 101.
// With a step of 0 the clock stands still until the test moves it.
double ScriptedClock::secondsSinceMidnight()
{
    ++readings;
    const double value = now;
    now += step;
    return value;
}

void ScriptedRandom::push(std::initializer_list<double> values)
{
    // New values go behind those not yet drawn.
    for (double v : values)
        queue.enqueue(v);
}

double ScriptedRandom::next()
{
    // Draws answered by the fallback count too.
    ++draws;
    return queue.isEmpty() ? fallback : queue.dequeue();
}

// The seed is ignored, so reseeding leaves the queued values as they are.
void ScriptedRandom::reseed(double) { ++reseeds; }

void ScriptedDialogs::errorBox(QWidget *, const QString &text, const QString &title)
{
    // Recorded before the hook runs, so the hook finds this box as the last one.
    boxes.append({QStringLiteral("error"), text, title});
    if (whileOpen)
        whileOpen(boxes.last());
}

QString ScriptedDialogs::inputBox(QWidget *, const QString &prompt, const QString &title)
{
    boxes.append({QStringLiteral("input"), prompt, title});
    if (whileOpen)
        whileOpen(boxes.last());
    // Taken after the hook, which may therefore still supply the answer; with none left, the
    // result is empty.
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

bool ScriptedDialogs::questionBox(QWidget *, const QString &text, const QString &title)
{
    boxes.append({QStringLiteral("question"), text, title});
    if (whileOpen)
        whileOpen(boxes.last());
    return answerYes;
}

void ScriptedDialogs::beep() { ++beeps; }

void ScriptedEvents::doEvents()
{
    // A pause that waits on a clock nobody moves would loop forever; qFatal ends the program
    // instead. The count is not reset here, so it adds up over several pauses.
    if (++passes > maxPasses)
        qFatal("the pause made %d passes without ending: does the test move the scripted clock on "
               "in onPass?",
               maxPasses);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (onPass)
        onPass();
}

// Returns at once, so a scripted pause takes no real time.
void ScriptedEvents::idle(int) { }

namespace {
// The watchers onNextModal armed that have not run or expired yet.
QList<QPointer<QTimer>> armedWatchers;
} // namespace

std::shared_ptr<bool> onNextModal(std::function<void(QWidget *)> action, int timeoutMs)
{
    // Shared by the caller and the timer's handler, so either may go first.
    auto ran = std::make_shared<bool>(false);
    auto *poll = new QTimer;
    // Drops the entries whose timers have been deleted since.
    armedWatchers.removeAll(nullptr);
    armedWatchers.append(poll);
    const auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, elapsed, ran, action, timeoutMs] {
        // A modal window blocks its opener but runs an event loop, in which this timer still
        // fires.
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible()) {
            // Stopped before the action, which may run an event loop of its own; a further tick
            // there would run the action twice.
            poll->stop();
            *ran = true;
            action(modal);
        } else if (elapsed->elapsed() > timeoutMs) {
            // On a timeout the flag stays false, which tells the test that no window came.
            poll->stop();
        } else {
            return;
        }
        poll->deleteLater();
    });
    poll->start();
    return ran;
}

void disarmModalWatchers()
{
    // Keeps a watcher left by one test from acting on a window of the next. Deleting an entry
    // already gone is harmless, as its pointer is null.
    for (const QPointer<QTimer> &poll : std::exchange(armedWatchers, {}))
        delete poll.data();
}

bool putScoreFile(const ScoreTable &table)
{
    QFile file(scorefile::fileName);
    const QByteArray bytes = scorefile::toBytes(table);
    // A short write counts as failure, just like a file that cannot be opened.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

void setUpTestApplication()
{
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        ui::setUpApplication(*app);
}

} // namespace testing
