// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the file layers of both systems share: the loops around one system call each.
#include "scores/platformfile.h"

#include "scores/windowwait.h"

#include <QDeadlineTimer>
#include <QFileInfo>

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
    // On the window's thread the window goes on answering meanwhile.
    scorefile::pauseAnswering(int(std::min<qint64>(m_pause, left)));
    m_pause = std::min(m_pause * 2, m_longest);
    return true;
}

Done retried(const std::function<Done()> &step)
{
    Backoff backoff(Patience::deadline(), 500);
    for (;;) {
        const Done tried = step();
        if (tried.ok || !isBriefHold(tried.error) || !backoff.pause())
            return tried;
    }
}

} // namespace detail

Done NewFile::write(QByteArrayView bytes)
{
    const char *data = bytes.data();
    qint64 left = bytes.size();
    while (left > 0) {
        const Outcome<qint64> n = detail::writeSome(m_handle, data, left);
        if (n.kind < 0)
            return Done::failed(n.error);
        data += n.kind;
        left -= n.kind;
    }
    return {};
}

// In the browser the tabs take turns under the page's lock instead (browserfile.cpp).
#ifndef Q_OS_WASM
Lock::~Lock()
{
    if (m_handle != -1)
        detail::unlock(m_handle, m_name);
}

Outcome<Lock::Result> Lock::lock(const QString &name, int waitMs)
{
    detail::Backoff backoff(QDeadlineTimer(waitMs), 200);
    for (;;) {
        const Outcome<detail::Try> tried = detail::tryLock(name, &m_handle);
        switch (tried.kind) {
        case detail::Try::Locked:
            m_name = name;
            return {Result::Locked};
        case detail::Try::Taken:
            return {Result::Taken, tried.error};
        case detail::Try::ReadOnly:
            return {Result::ReadOnly, tried.error};
        case detail::Try::Failed:
            return {Result::Failed, tried.error};
        case detail::Try::Held:
        case detail::Try::Again:
            break;
        }
        if (!backoff.pause())
            return {Result::Busy, tried.error};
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
