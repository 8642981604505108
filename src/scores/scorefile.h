// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <array>

class QWidget;
namespace ui {
class Dialogs;
}

// The top five of each recorded level (1 Normal, 2 Hard, 3 Super Hard), indexed
// [level][rank] from 1 as the score file lists them; index 0 is unused.
struct ScoreTable
{
    std::array<std::array<QString, 6>, 4> names;
    std::array<std::array<qint32, 6>, 4> scores{};

    friend bool operator==(const ScoreTable &, const ScoreTable &) = default;
};

// The score file "Dreb-得点.DAT": 34 lines of code page 932 with CR LF. The codec is pure;
// load() and save() are the only code that touches the disk.
namespace scorefile {

inline const QString fileName = QStringLiteral("Dreb-得点.DAT");
inline const QString backupName = QStringLiteral("Dreb-得点.DAT.bak");
// A score file is a few hundred bytes; nothing past this is read.
inline constexpr qint64 readLimit = 64 * 1024;
// Keeps the file of 15 names far below readLimit, so what is written can be read back.
inline constexpr int nameLimit = 1000;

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
        CannotKeepOriginal, // a malformed original could not be kept as backupName
        CannotWrite,        // the new file could not be written
    };
    Kind kind = Kind::None;
    int error = 0;  // the system's error number (errno), 0 when there is none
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
};
Parsed fromBytes(QByteArrayView bytes);

// Reads the file in the current directory. No file yet is no problem: an empty table.
Parsed load();
// Replaces the file atomically, after keeping an unreadable original as backupName.
Fault write(const ScoreTable &table);
// write(), with writeMessage() on failure and the empty string on success.
QString save(const ScoreTable &table);

} // namespace scorefile

// Messages for the player about the file (scores/filemessages.cpp). Each says what went
// wrong, with the reason in Japanese, and what follows from it.
namespace scorefile {

// Why the system refused, from its error number (errno): one sentence.
QString reasonFor(int error);
// A read on its own: the ranking window from the menu, or a game on Easy.
QString readMessage(const Fault &read);
// A write on its own.
QString writeMessage(const Fault &write);
// The one message of a game's end on a recorded level: the read, the write (not tried when
// the read found nothing readable), and whether the game's score had entered the table.
QString gameEndMessage(const Fault &read, const Fault &write, bool scoreEntered);

inline const QString messageTitle = QStringLiteral("Dreb Game");

} // namespace scorefile

// The game's two operations on the file; a problem is told to the player in a message box.
ScoreTable ReadScoreFile(ui::Dialogs &dialogs, QWidget *parent);
bool WriteScoreFile(const ScoreTable &table, ui::Dialogs &dialogs, QWidget *parent);
