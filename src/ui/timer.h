// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QTimer>
#include <functional>

namespace ui {

// The periodic timer: an interval in milliseconds and an enabled flag. Changing the
// interval neither starts nor stops it. Qt's default coarse timer may fire up to 5 %
// early, which would make every level faster than its interval, so this one is precise.
class Timer
{
public:
    Timer();

    void setInterval(int ms);
    int interval() const { return m_timer.interval(); }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_timer.isActive(); }

    void onTick(std::function<void()> handler);

private:
    QTimer m_timer;
};

} // namespace ui
