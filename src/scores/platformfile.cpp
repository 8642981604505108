// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the file layers of both systems share: the loops around one system call each.
#include "scores/platformfile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace platformfile {

namespace {
thread_local Patience *patience = nullptr;
}

Patience::Patience(int ms)
    : m_deadline(ms)
    , m_outer(patience)
{
    patience = this;
}

Patience::~Patience() { patience = m_outer; }

QDeadlineTimer Patience::deadline() { return patience ? patience->m_deadline : QDeadlineTimer(briefHoldsMs); }

namespace detail {

Backoff::Backoff(QDeadlineTimer deadline, int longestMs)
    : m_deadline(deadline)
    , m_longest(longestMs)
{
}

bool Backoff::pause()
{
    const qint64 left = m_deadline.remainingTime();
    if (left == 0)
        return false;
    QThread::msleep(std::min<qint64>(m_pause, left));
    m_pause = std::min(m_pause * 2, m_longest);
    return true;
}

bool retried(const std::function<bool()> &step)
{
    Backoff backoff(Patience::deadline(), 500);
    // A failed try's error stays as it is when no pause follows.
    while (!step()) {
        if (!isBriefHold() || !backoff.pause())
            return false;
    }
    return true;
}

} // namespace detail

bool NewFile::write(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const qint64 n = detail::writeSome(m_handle, data, left);
        if (n < 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// In the browser the tabs take turns under the page's lock instead (browserfile.cpp).
#ifndef Q_OS_WASM
Lock::~Lock()
{
    if (m_handle != -1)
        detail::unlock(m_handle, m_name);
}

Lock::Result Lock::lock(const QString &name, int waitMs)
{
    detail::Backoff backoff(QDeadlineTimer(waitMs), 200);
    for (;;) {
        switch (detail::tryLock(name, &m_handle)) {
        case detail::Try::Locked:
            m_name = name;
            return Result::Locked;
        case detail::Try::Taken:
            return Result::Taken;
        case detail::Try::ReadOnly:
            return Result::ReadOnly;
        case detail::Try::Failed:
            return Result::Failed;
        case detail::Try::Held:
        case detail::Try::Again:
            break;
        }
        if (!backoff.pause())
            return Result::Busy;
    }
}

// The folder is the disk itself, and a replace() is on it when it returns.
SystemError refresh() { return {}; }
Commit commit() { return {}; }
#endif

QString resolved(const QString &name)
{
    const QFileInfo info(name);
    if (!info.isSymbolicLink())
        return info.absoluteFilePath();
    // A link to a file not made yet is followed as far as it goes.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
}

} // namespace platformfile
