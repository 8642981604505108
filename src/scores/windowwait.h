// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QElapsedTimer>

#include <functional>

class QEventLoop;

namespace scorefile {

// A read or a save of the score file, from its start to its end, on the thread that makes it.
// It may wait: seconds for another copy's lock, or a moment at a time for another program that
// holds a file (a virus scanner's look). On the window's thread the window goes on answering
// the system all the while (which otherwise marks it as not responding and offers to close it,
// losing the save): while one lives there, each of its waits processes the window's events,
// holds the player's keys, clicks and closings back until it is done, and shows the wait cursor
// once it has taken longer than a moment. Elsewhere, and in the browser (where the page's waits
// keep the window answering), a wait is a plain one.
//
// Most reads and saves wait for nothing, and run straight through on the window's thread.
class WindowAnswers
{
public:
    WindowAnswers();
    ~WindowAnswers();
    WindowAnswers(const WindowAnswers &) = delete;
    WindowAnswers &operator=(const WindowAnswers &) = delete;

private:
    friend void keepWindowAnswering(const std::function<void()> &work);
    friend void pauseAnswering(int ms);
    // Processes the window's events until the loop quits, as above.
    static void answerUntilQuit(QEventLoop &loop);

    WindowAnswers *m_outer = nullptr;
    QElapsedTimer m_started;
    bool m_busyShown = false;
};

// Runs `work`, a save that must wait for another copy's lock: on the window's thread, on a
// thread of its own while the window answers, so that its wait can be long; elsewhere at once.
void keepWindowAnswering(const std::function<void()> &work);

// Waits `ms` between the tries of a step another program holds up; on the window's thread, with
// the window answering.
void pauseAnswering(int ms);

// After how long the wait cursor shows: a save is usually done well before.
inline constexpr int savingShownAfterMs = 250;

} // namespace scorefile
