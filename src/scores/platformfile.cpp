// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the file layers of both systems share: the loops around one system call each.
#include "scores/platformfile.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

#include <algorithm>

namespace platformfile {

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
    const QDeadlineTimer deadline(waitMs);
    int pause = 10;
    for (;;) {
        switch (detail::tryLock(name, &m_handle)) {
        case detail::Try::Locked:
            m_name = name;
            return Result::Locked;
        case detail::Try::Taken:
            return Result::Taken;
        case detail::Try::Failed:
            return Result::Failed;
        case detail::Try::Held:
        case detail::Try::Again:
            break;
        }
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return Result::Busy;
        QThread::msleep(std::min<qint64>(pause, left));
        pause = std::min(pause * 2, 200);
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
