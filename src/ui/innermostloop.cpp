// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/innermostloop.h"

#include <QObject>

// The desktop's event loops nest by themselves.
namespace ui {

void prepareEventLoops() { }

void runInInnermostLoop(QObject *, const std::function<void()> &handler) { handler(); }

void wakeWaitingLoop() { }

HoldBack::HoldBack() = default;
HoldBack::~HoldBack() = default;

void runLater(QObject *context, const std::function<void()> &handler)
{
    QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
}

WaitScope::WaitScope() = default;
WaitScope::~WaitScope() = default;
int openWaits() { return 0; }

void routeInputToInnermostLoop() { }

} // namespace ui
