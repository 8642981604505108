// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/windowwait.h"

#include <QThread>
#include <QtGlobal>

#ifndef Q_OS_WASM
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>

#include <algorithm>
#include <memory>
#endif

namespace scorefile {

#ifndef Q_OS_WASM
namespace {

// The outermost read or save running on the window's thread; only that thread touches it.
WindowAnswers *running = nullptr;

bool onWindowsThread()
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

WindowAnswers::WindowAnswers()
{
    if (!running && onWindowsThread()) {
        m_started.start();
        running = this;
    }
}

WindowAnswers::~WindowAnswers()
{
    if (running != this)
        return;
    running = nullptr;
    if (m_busyShown)
        QGuiApplication::restoreOverrideCursor();
}

void WindowAnswers::answerUntilQuit(QEventLoop &loop)
{
    QTimer showBusy;
    WindowAnswers *const work = running;
    if (work && !work->m_busyShown && qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        showBusy.setSingleShot(true);
        QObject::connect(&showBusy, &QTimer::timeout, [work] {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            work->m_busyShown = true;
        });
        showBusy.start(int(std::max<qint64>(0, savingShownAfterMs - work->m_started.elapsed())));
    }
    // Held back, as a box holds them: a key meant for after the save, or a closing that would
    // end the game in the middle of it.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void keepWindowAnswering(const std::function<void()> &work)
{
    if (!onWindowsThread()) {
        work();
        return;
    }
    const WindowAnswers answers;
    QEventLoop loop;
    const std::unique_ptr<QThread> worker(QThread::create(work));
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    WindowAnswers::answerUntilQuit(loop);
    worker->wait();
}

void pauseAnswering(int ms)
{
    if (!onWindowsThread()) {
        QThread::msleep(ms);
        return;
    }
    const WindowAnswers answers;
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    WindowAnswers::answerUntilQuit(loop);
}
#else
WindowAnswers::WindowAnswers() = default;
WindowAnswers::~WindowAnswers() = default;

void keepWindowAnswering(const std::function<void()> &work) { work(); }

void pauseAnswering(int ms) { QThread::msleep(ms); }
#endif

} // namespace scorefile
