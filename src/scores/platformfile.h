// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// The score file's few calls to the system, and the only ones. QFile cannot do what they do:
// open a name without blocking on a FIFO and tell a regular file from a device, create a
// file only where the name is free, give a file a second name (a hard link) that never
// replaces another, put a new file in place of the old in one step that is on the disk when
// it returns, clear the game's own leftovers without following a link, and keep the system's
// error number, from which the player gets the reason in Japanese rather than Qt's English
// text. posixfile.cpp holds the POSIX calls; each system has its own such file.
namespace platformfile {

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
    qintptr m_handle = -1;
};

// A file made only where its name was free, written, and on the disk when closed. Unless
// finish() succeeded, what was made is removed when it goes: nothing half-written is left.
class NewFile
{
public:
    enum class Created { Ok, Taken, Failed };

    NewFile() = default;
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    ~NewFile();

    // Creates `name`, with the permissions of `like` when that file exists. Taken when the
    // name is in use; on Failed, `*error` is the error number.
    Created create(const QString &name, const QString &like, int *error);
    // Writes all of `bytes`; false (with the error number left) when not all went out.
    bool write(QByteArrayView bytes);
    // Flushes the file's bytes to the disk and closes it. The file then stays; its name
    // lasts on the disk with the next replace() in its folder.
    bool finish();
    const QString &name() const { return m_name; }

private:
    qintptr m_handle = -1;
    QString m_name;
    bool m_finished = false;
};

// Held while a save runs, so that one copy of the game saves at a time. The system drops it
// when the process ends, however it ends: a copy killed while it held it never blocks the next.
class Lock
{
public:
    enum class Result { Locked, Busy, Failed };

    Lock() = default;
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    // Releases the lock and removes its file.
    ~Lock();

    // Takes the lock of the file `name` (made when missing), waiting at most `waitMs` for
    // another holder to let it go: Busy when it did not. Failed when the lock file cannot
    // be made or locked at all (a read-only folder, say).
    Result lock(const QString &name, int waitMs);

private:
    qintptr m_handle = -1;
    QString m_name;
};

// True when `name` is a regular file, or a link to one, or nothing at all.
bool isRegularOrMissing(const QString &name);
// What `name` stands for: a link's final target, otherwise the name itself, as an absolute
// path.
QString resolved(const QString &name);

enum class Linked { Ok, Taken, Failed };
// Gives the file `target` the further name `name` (a hard link), never replacing anything:
// Taken when `name` is in use; Failed where links cannot be made (another file system, or
// one without hard links), with nothing left behind.
Linked linkNew(const QString &target, const QString &name);
// Puts `from` in place of `to` in one step, so that `to` is never missing or half there, and
// makes the change last on the disk.
bool replace(const QString &from, const QString &to);
// Removes the entries of `folder` whose name `matches` and that are regular files of this
// user; a link or a folder of such a name stays.
void removeOwnFiles(const QString &folder, const std::function<bool(QStringView)> &matches);

} // namespace platformfile
