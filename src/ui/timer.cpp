// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/timer.h"

#include "ui/innermostloop.h"

namespace ui {

Timer::Timer()
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(false);
}

void Timer::setInterval(int ms) { m_timer.setInterval(ms); }

void Timer::setEnabled(bool enabled)
{
    if (enabled && !m_timer.isActive())
        m_timer.start();
    else if (!enabled)
        m_timer.stop();
}

void Timer::onTick(std::function<void()> handler)
{
    // A tick that comes while a box or the pause waits runs inside it, as any event does; one
    // handed on there does not run once the timer was stopped before its turn came.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, handler = std::move(handler)] {
        runInInnermostLoop(&m_timer, [this, handler] {
            if (m_timer.isActive())
                handler();
        });
    });
}

} // namespace ui
