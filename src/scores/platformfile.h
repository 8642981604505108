// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scores/systemerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>

// The score file's few calls to the system, and the only ones. QFile cannot do what they do:
// open a name without blocking on a FIFO and tell a regular file from a device, create a
// file only where the name is free, give a file a second name (a hard link) or a new name
// that never replaces another, put a new file in place of the old in one step that is on the
// disk when it returns, clear the game's own leftovers without following a link, and keep the
// system's error, from which the player gets the reason in Japanese rather than Qt's English
// text.
//
// platformfile.cpp holds what both systems share (the loops); posixfile.cpp and winfile.cpp
// hold one small call each per system step, side by side in the same order.
namespace platformfile {

// What a call of this layer gives back: how it went, and the system's error that says why
// where it did not. Each result carries its own error, so nothing between a failure and its
// message (a clean-up, the next call) can change what the player is told.
template <typename Kind>
struct [[nodiscard]] Outcome
{
    Kind kind{};
    SystemError error{}; // why, where `kind` is not what was asked for
};
// A step that either went through or failed for `error`.
struct [[nodiscard]] Done
{
    bool ok = true;
    SystemError error{}; // why, when not ok

    static Done failed(SystemError why) { return {false, why}; }
};

// The error readWhole() gives for a name taken by something other than a regular file.
SystemError notAFileError();
// How the system compares file names: Windows ignores case, POSIX systems do not.
Qt::CaseSensitivity nameCase();

// A file's bytes, read at once and the file closed again: on Windows a file that is open
// cannot be replaced, and a save replaces the very file it has just read.
struct Contents
{
    enum class Opened { Ok, Missing, NotRegular, Failed };

    Opened opened = Opened::Missing;
    QByteArray bytes;      // at most the limit asked for
    bool whole = false;    // the file holds no more than `bytes`
    bool readOnly = false; // no write permission in its mode, or the read-only attribute
    SystemError error;     // on Failed, and on NotRegular: notAFileError()
};
// Reads `name` without ever blocking (a FIFO would wait for a writer) and only when it is, or
// a link leads to, a regular file.
Contents readWhole(const QString &name, qint64 limit);

// True when `name` is a regular file (or a link to one) that its mode or attributes mark as
// not to be written: no write bit on POSIX, whoever runs the game; the read-only attribute on
// Windows.
bool isReadOnly(const QString &name);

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
    // name is in use.
    Outcome<Created> create(const QString &name, const QString &like);
    // Writes all of `bytes`; fails when not all went out.
    Done write(QByteArrayView bytes);
    // Flushes the file's bytes to the disk and closes it. The file then stays; its name
    // lasts on the disk with the next replace() or renameNew() in its folder.
    Done finish();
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
    enum class Result {
        Locked,
        Busy,   // another copy held it for all of the wait
        Taken,  // the name is something no copy can lock: a folder, a link, a file not ours to open
        ReadOnly, // the lock file is marked read-only (no write bit, or the read-only attribute)
        Failed, // no lock file can be made here (a read-only folder, a full disk): the error says why
    };

    Lock() = default;
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    ~Lock();

    // Takes the lock of the file `name` (made when missing), waiting at most `waitMs` for
    // another holder to let it go.
    Outcome<Result> lock(const QString &name, int waitMs);

private:
    qintptr m_handle = -1;
    QString m_name;
};

// What `name` stands for: a link's final target, otherwise the name itself, as an absolute
// path.
QString resolved(const QString &name);

enum class Named { Ok, Taken, Failed };
// Gives the file `target` the further name `name` (a hard link), never replacing anything:
// Taken when `name` is in use; Failed where links cannot be made (another file system, one
// without hard links, or Windows, where winfile.cpp says why), with nothing left behind.
Outcome<Named> linkNew(const QString &target, const QString &name);
// Renames `from` to `to` only where `to` is free. On POSIX systems the folder is synced, so
// the change lasts on the disk; Windows promises that only for a move across volumes.
Outcome<Named> renameNew(const QString &from, const QString &to);
// Puts `from` in place of `to`, so that `to` is never half there. On POSIX systems in one step,
// made to last on the disk by syncing the folder. On Windows `from` first takes on the
// attributes and access list of `to`, and is flushed again under its new name; on FAT and exFAT
// Windows replaces by a delete and a rename, and a cut between them leaves no `to` but the
// whole `from`, which the next save puts in place (scorefile.cpp).
Done replace(const QString &from, const QString &to);
// Removes the name `name` of a file this layer made (a backup that was not needed after all),
// waiting out a brief hold.
void removeMade(const QString &name);
// The regular files of `folder` whose name `matches` and that this user may clear as the
// game's own leftovers, by their full names; a link or a folder of such a name is none.
QStringList leftovers(const QString &folder, const std::function<bool(QStringView)> &matches);
// Removes them, once each: a leftover another program holds goes with a later save.
void removeLeftovers(const QStringList &names);

// How long one save (or one read outside a save) waits, in all, for other programs' brief holds
// of its files: a virus scanner, an indexer or a sync client that opened a file for a look.
inline constexpr int briefHoldsMs = 4000;
// While it lives, every retried step of this thread waits within the one time it gives, so
// that a save's steps together never wait longer. Outside one, each step has briefHoldsMs.
class Patience
{
public:
    explicit Patience(int ms = briefHoldsMs);
    ~Patience();
    Patience(const Patience &) = delete;
    Patience &operator=(const Patience &) = delete;
    // When this thread's waits for brief holds end.
    static QDeadlineTimer deadline();

private:
    QDeadlineTimer m_deadline;
    Patience *m_outer;
};

// Where a copy of the game works on a copy of its folder that the system keeps elsewhere (a
// browser's tab, whose folder the browser's storage keeps: browserfile.cpp). On the desktop the
// folder is the disk itself, and neither call has anything to do.
//
// Puts the folder as it is kept now in place of this copy's: another copy may have saved since
// this one last looked. On a failure this copy's folder stays as it was.
SystemError refresh();
// Makes what was just written into the folder last.
struct Commit
{
    enum class Result {
        Kept,
        ForThisVisit, // nothing keeps it past the program's end (a browser that keeps nothing for the page)
        Stale,        // another copy saved since the last refresh(): read, change and write again
        Failed,       // `error`; the folder is then as it is kept, this save's files gone
    };
    Result result = Result::Kept;
    SystemError error;
};
Commit commit();

// One step of each system, for the loops in platformfile.cpp.
namespace detail {

// Writes some of `size` bytes: how many went out, or -1 with the error.
Outcome<qint64> writeSome(qintptr handle, const char *data, qint64 size);

// Pauses between the tries of a step that another program holds up: from 10 ms, doubling up
// to `longestMs`, never past `deadline`. The lock's wait and every retried step use it.
class Backoff
{
public:
    Backoff(QDeadlineTimer deadline, int longestMs);
    // Sleeps before the next try; false, at once, when the deadline has passed.
    bool pause();

private:
    QDeadlineTimer m_deadline;
    int m_longest;
    int m_pause = 10;
};

// Whether `error` is a brief hold by another program, which passes: worth another try.
bool isBriefHold(SystemError error);
// Runs `step` until it goes through, or fails for another reason than a brief hold, or the
// time for holds is spent (see Patience): what its last try gave.
Done retried(const std::function<Done()> &step);

enum class Try { Locked, Held, Again, Taken, ReadOnly, Failed };
// One attempt at the lock: Held when another copy holds it, Again for a moment's obstacle
// (the holder letting go of its file), Locked with `*handle` set.
Outcome<Try> tryLock(const QString &name, qintptr *handle);
void unlock(qintptr handle, const QString &name);

} // namespace detail

} // namespace platformfile
