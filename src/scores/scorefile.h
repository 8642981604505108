// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scores/systemerror.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <functional>

// The top five of each recorded level (1 Normal, 2 Hard, 3 Super Hard), indexed
// [level][rank] from 1 as the score file lists them; index 0 is unused.
struct ScoreTable
{
    std::array<std::array<QString, 6>, 4> names;
    std::array<std::array<qint32, 6>, 4> scores{};

    friend bool operator==(const ScoreTable &, const ScoreTable &) = default;
};

// The score file "Dreb-得点.DAT": 34 lines of code page 932 with CR LF. The codec is pure;
// ReadScoreFile() and WriteScoreFile() are the only code that touches the disk.
namespace scorefile {

inline const QString fileName = QStringLiteral("Dreb-得点.DAT");
// A malformed file is kept under this name before it is written over, or, when that is
// taken, under the first free one of backupNameAt(2), backupNameAt(3), ...
inline const QString backupName = QStringLiteral("Dreb-得点.DAT.bak");
QString backupNameAt(int number);
// When all of them up to this one are taken, the file is left as it is and nothing is saved.
constexpr int backupNamesMax = 999;
// Beside the file: while one copy of the game saves, another waits for it.
inline const QString lockName = QStringLiteral("Dreb-得点.DAT.dreb-game-lock");
// A save writes "<file>.dreb-game-save-XXXXXX.tmp" beside the file and renames it into place;
// a backup copy is written under such a name too, and given its own name only when whole.
// Only a save killed half-way leaves one, and the next save clears names of that form alone,
// compared as the system compares names.
bool isSaveLeftover(QStringView name, QStringView of, Qt::CaseSensitivity cs = Qt::CaseSensitive);
// A score file is a few hundred bytes; nothing past this is read.
inline constexpr qint64 readLimit = 64 * 1024;
// Keeps the file of 15 names far below readLimit, so what is written can be read back.
inline constexpr int nameLimit = 1000;
// Where a malformed file cannot be kept by a second name, it is copied whole, or not at all
// when it is larger than this: the copy never cuts it.
inline constexpr qint64 copyLimit = 4 * 1024 * 1024;

// " 120 ", " 0 ", "-35 " (without the line end).
QByteArray scoreLine(qint32 score);
// Without line breaks and other control characters, which would break the line layout,
// and at most nameLimit characters.
QString cleanName(const QString &name);
QByteArray toBytes(const ScoreTable &table);

// What kept a read or a write of the file from going through.
struct Fault
{
    enum class Kind {
        None,
        NotAFile,           // the name is taken by a folder, a device, a FIFO or a socket
        CannotRead,         // opening or reading failed
        Malformed,          // read, but not a good score file: `detail` says how
        CannotKeepOriginal, // a malformed original could not be kept under a backup name
        CannotWrite,        // the new file could not be written
        ReadOnly,           // the file is marked read-only: kept as it is
        Busy,               // another copy of the game kept saving for longer than we wait
        LockTaken,          // the lock's name is taken by something no copy can lock
        LockReadOnly,       // the lock file is marked read-only
    };
    Kind kind = Kind::None;
    SystemError error; // the system's, when there is one
    QString detail; // Malformed: what is wrong, in words for the player

    bool failed() const { return kind != Kind::None; }
    // Nothing of the file could be read: a write would lose what it holds.
    bool unreadable() const { return kind == Kind::NotAFile || kind == Kind::CannotRead; }
};

struct Parsed
{
    ScoreTable table;  // what could be read; the rest empty and zero
    Fault fault;
    QString problem;   // readMessage(fault): empty when the bytes are a good score file
    bool existed = false; // there was something under the file's name
};
Parsed fromBytes(QByteArrayView bytes);

// What a save did.
struct Written
{
    Parsed read;    // the file as it was just before the write
    Fault fault;    // why nothing was written; None when it was
    QString keptAs; // the name a malformed original was kept under, when it was
    bool changed = false; // `change` ran on the table read under the lock
    bool onlyForThisVisit = false; // written, but kept only until the page closes (a browser that keeps nothing for it)
};

// Keeps `original` under the first free backup name by a copy, as a save does where the file
// system has no hard links. Written under a name of the save's own form and renamed only when
// whole and on the disk, so a kill never leaves half a backup; a file larger than copyLimit is
// not copied at all.
Fault keepByCopy(const QString &original, int firstNumber, QString *keptAs);

// How long a save waits for another copy of the game to finish its own: well beyond the
// longest a copy holds the lock, its own waits for other programs' brief holds included, so a
// copy that waits behind a virus scanner is never called not responding.
inline constexpr int lockWaitMs = 15000;
// Where nothing orders the saves of copies that keep their folder elsewhere (a browser without
// the page's lock), how many times a save writes again after another copy kept its own first.
inline constexpr int staleTurns = 5;

} // namespace scorefile

// Reads the file in the current directory. No file yet is no problem: an empty table.
scorefile::Parsed ReadScoreFile();
// Saves a table made from the file as it stands now: while holding the lock against other
// copies of the game, reads the file again, lets `change` enter this game's score into that
// table, and replaces the file with it in one step, after keeping a malformed original under
// a backup name. Nothing is written without the lock, over a file that cannot be read at all,
// or over one marked read-only; a save that fails leaves the folder as it found it.
scorefile::Written WriteScoreFile(const std::function<void(ScoreTable &)> &change);

// Messages for the player about the file (scores/filemessages.cpp). Each says what went
// wrong, with the reason in Japanese, and what follows from it.
namespace scorefile {

// Why the system refused: one sentence.
QString reasonFor(SystemError error);
// A read on its own: the ranking window from the menu, or a game on Easy.
QString readMessage(const Fault &read);

// A game's end on a recorded level, as the message needs it.
struct GameEnd
{
    Parsed read;      // the read before the name was asked for
    Written written;  // the save; not tried when `read` found nothing readable
    bool asked = false;   // the score had entered the table read, and a name was asked for
    bool entered = false; // it still did in the table saved, and went in
};
// The one message of a game's end: the read, the save, and what became of the game's score.
// Empty when there is nothing to tell.
QString gameEndMessage(const GameEnd &end);

// A score file the player brings in: its name on the disk, what the reader made of it, and the
// save that keeps it (not tried unless it is a good score file).
struct Taken
{
    enum class Outcome {
        Kept,       // in place of the table, and the ranking shown
        Unreadable, // not a score file the game can read: the table kept unchanged
        Declined,   // the player chose to keep the table
        NotSaved,   // the save failed, and the player was told why
    };
    QString name;
    Parsed parsed;
    Written written;
};
// Empty when it went in as it was; otherwise why it did not, or what was kept besides.
QString takenMessage(const Taken &taken);
// Asked before a good file taken in replaces the table kept: `name` is the file's on the disk.
QString replaceQuestion(const QString &name);

inline const QString messageTitle = QStringLiteral("Dreb Game");

} // namespace scorefile
