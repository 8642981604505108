// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/statusbar.h"

#include "ui/twips.h"

#include <QLabel>
#include <QTime>

namespace ui {

StatusBar::StatusBar(QWidget *parent) : QStatusBar(parent), m_panel(new QLabel(this)), m_time(new QLabel(this))
{
    setSizeGripEnabled(false);
    m_panel->setObjectName(QStringLiteral("パネル1"));
    m_time->setObjectName(QStringLiteral("パネル2"));
    m_panel->setMinimumWidth(twipsToPixels(1440));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_time->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_time->setAlignment(Qt::AlignCenter);
    m_time->setMinimumWidth(twipsToPixels(1000));
    m_time->setAccessibleName(QStringLiteral("時刻"));
    // Stretch 1 against 0 gives the spare width to the text panel, while the time panel keeps to
    // what it needs.
    addPermanentWidget(m_panel, 1);
    addPermanentWidget(m_time, 0);

    // One single shot aligned to the next change of the shown minute, not a fast poll.
    m_clock.setSingleShot(true);
    // A coarse timer may be off by 5%, up to 3 seconds on a full minute's wait.
    m_clock.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_clock, &QTimer::timeout, this, [this] { showTime(); });
    // Fills the time panel at once and starts the chain: each timeout calls showTime() again,
    // which arms the next shot.
    showTime();
}

void StatusBar::setText(const QString &text) { m_panel->setText(text); }

QString StatusBar::text() const { return m_panel->text(); }

QString StatusBar::timeText() const { return m_time->text(); }

void StatusBar::showTime()
{
    // Read once, so the text shown and the delay below come from the same instant.
    const QTime now = QTime::currentTime();
    m_time->setText(now.toString(QStringLiteral("H:mm")));
    const int msIntoMinute = now.second() * 1000 + now.msec();
    // At 12:34:45.500 this waits 60000 - 45500 + 20 = 14520 ms and fires at 12:35:00.020; the
    // extra 20 ms land it just past the change of minute.
    m_clock.start(60000 - msIntoMinute + 20);
}

} // namespace ui
