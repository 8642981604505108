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

struct Parsed
{
    ScoreTable table;  // what could be read; the rest empty and zero
    QString problem;   // empty when the bytes are a good score file
};
Parsed fromBytes(QByteArrayView bytes);

// Reads the file in the current directory. No file yet is no problem: an empty table.
// The problem, if any, is a whole message for the player.
Parsed load();
// Replaces the file atomically, after keeping an unreadable original as backupName.
// Returns a message for the player on failure, the empty string on success.
QString save(const ScoreTable &table);

} // namespace scorefile

// The game's two operations on the file; a problem is told to the player in a message box.
ScoreTable ReadScoreFile(ui::Dialogs &dialogs, QWidget *parent);
bool WriteScoreFile(const ScoreTable &table, ui::Dialogs &dialogs, QWidget *parent);
