// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStatusBar>
#include <QTimer>

class QLabel;

namespace ui {

// A status bar with two panels: the first carries the program's text, the second shows the
// time of day and keeps it current by itself. Both are permanent widgets, because Qt clears
// a temporary status message when a menu item is hovered.
class StatusBar : public QStatusBar
{
public:
    explicit StatusBar(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    QString timeText() const;

private:
    void showTime();

    QLabel *m_panel;
    QLabel *m_time;
    QTimer m_clock;
};

} // namespace ui
