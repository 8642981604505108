// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/timer.h"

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
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(handler));
}

} // namespace ui
