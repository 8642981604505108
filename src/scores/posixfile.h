// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The score file's few calls to the system, and the only ones. QFile cannot do what they do:
// open a name without blocking on a FIFO and tell a regular file from a device, give a
// malformed file a second name in one atomic step (a hard link), clear leftovers without
// following a link, and keep the system's error number (errno), from which the player gets
// the reason in Japanese rather than Qt's English text. They are POSIX calls: a port to
// another system replaces posixfile.cpp.
namespace posixfile {

// The system's error number left by the last call that failed.
int errorNow();
// Clears it before a Qt call whose failure is then read with errorNow().
void clearError();
// The number given for a name taken by something other than a regular file.
int notAFileError();

// A file open for reading, closed when it goes.
class ReadFile
{
public:
    enum class Opened { Ok, Missing, NotRegular, Failed };

    ReadFile() = default;
    ReadFile(const ReadFile &) = delete;
    ReadFile &operator=(const ReadFile &) = delete;
    ~ReadFile();

    // Opens `name` without ever blocking (a FIFO would wait for a writer) and only when it
    // is, or a link leads to, a regular file. On Failed, `*error` is the error number.
    Opened open(const QString &name, int *error);
    // Reads at most `limit` bytes from where the file stands.
    bool readUpTo(qint64 limit, QByteArray *bytes);
    // Back to the first byte.
    bool rewind();

private:
    int m_fd = -1;
};

// True when `name` is a regular file, or a link to one, or nothing at all.
bool isRegularOrMissing(const QString &name);
// Gives the file `target` the further name `name` in one step: it is linked as `name`.new
// and that renamed onto `name`, so `name` is never half there. False when the link cannot be
// made (another file system, say); nothing is left behind then.
bool linkAs(const QString &target, const QString &name);
// Removes the entries of the current folder whose name `matches` and that are regular files
// of this user; a link or a folder of such a name stays.
void removeOwnFiles(const std::function<bool(QByteArrayView)> &matches);

} // namespace posixfile
