// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/windowwait.h"

#include <QtGlobal>

#ifndef Q_OS_WASM
#include <QCoreApplication>
#include <QCursor>
#include <QEventLoop>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>

#include <memory>
#endif

namespace scorefile {

void keepWindowAnswering(const std::function<void()> &work)
{
#ifndef Q_OS_WASM
    QCoreApplication *const app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        const std::unique_ptr<QThread> worker(QThread::create(work));
        QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        bool busyShown = false;
        QTimer showBusy;
        showBusy.setSingleShot(true);
        QObject::connect(&showBusy, &QTimer::timeout, [&busyShown] {
            if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                busyShown = true;
            }
        });
        showBusy.start(savingShownAfterMs);
        worker->start();
        // Held back, as a box holds them: a key meant for after the save, or a closing that
        // would end the game in the middle of it.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        worker->wait();
        if (busyShown)
            QGuiApplication::restoreOverrideCursor();
        return;
    }
#endif
    work();
}

} // namespace scorefile
