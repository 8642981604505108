// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"

#include "dialogs/levels.h"
#include "scores/form3.h"
#include "scores/ranking.h"
#include "scores/scorefile.h"

void Form1::RecordScore()
{
    // One game end tells the player at most once about the score file: what went wrong
    // and what it means for this game's score, after the write; the ranking window that
    // follows does not tell it again.
    scorefile::GameEnd end;
    end.read = ReadScoreFile();
    const int level = levels::levelIndex(Timer1.interval());
    if (level == 0) { // Easy is never recorded
        if (end.read.fault.failed())
            m_services.dialogs.errorBox(this, end.read.problem, scorefile::messageTitle);
        return;
    }

    // A file that could not be read at all is not written over: no name is asked for a
    // score that cannot be kept.
    if (!end.read.fault.unreadable()) {
        QString name;
        end.asked = ranking::qualifies(end.read.table, level, state.score);
        if (end.asked) {
            const QString typed = m_services.dialogs.inputBox(
                this, QStringLiteral("あなたの得点は、上位５位に入りました。\r\n名前を入力してください。"),
                QStringLiteral("Dreb Game"));
            // Control characters (a pasted line break, a tab) and line separators would break
            // the file's line layout, and a name is cut at scorefile::nameLimit characters:
            // cleanName does both here, and a name of nothing else is Unknown. A character
            // code page 932 cannot hold stays as typed here and is written as "?".
            name = ranking::nameOrUnknown(scorefile::cleanName(typed));
        }
        // Written on every recorded game, also when nothing changed: it puts the file back
        // in its fixed layout. The score goes into the file as it is now, which another
        // copy of the game may have changed while the name was typed.
        end.written = WriteScoreFile([&](ScoreTable &table) {
            if (end.asked && ranking::qualifies(table, level, state.score)) {
                ranking::insert(table, level, name, state.score);
                end.entered = true;
            }
        });
    }
    const QString message = scorefile::gameEndMessage(end);
    if (!message.isEmpty())
        m_services.dialogs.errorBox(this, message, scorefile::messageTitle);

    // The ranking window may already be open, from the menu during the game that just
    // ended: it is loaded again in place rather than shown a second time on top of itself.
    const bool told = !message.isEmpty();
    if (form3().isOpen())
        form3().reload(told);
    else
        form3().showAfterGame(this, told);
}

scorefile::Taken::Outcome Form1::TakeScoreFile(const QByteArray &bytes, const QString &name)
{
    using Outcome = scorefile::Taken::Outcome;
    scorefile::Taken taken;
    taken.name = name;
    taken.parsed = scorefile::fromBytes(bytes);
    if (!taken.parsed.fault.failed()) {
        // An older copy would wipe out every score since: the table kept is replaced only when
        // the player says so, and there is none to lose on a first visit.
        if (ReadScoreFile().existed
            && !m_services.dialogs.questionBox(this, scorefile::replaceQuestion(name), scorefile::messageTitle))
            return Outcome::Declined;
        // Under the same lock and after the same fresh read as a game's save: the file is
        // replaced whole, and a malformed one there is kept under a backup name first.
        taken.written = WriteScoreFile([&](ScoreTable &table) { table = taken.parsed.table; });
    }
    const QString message = scorefile::takenMessage(taken);
    if (!message.isEmpty())
        m_services.dialogs.errorBox(this, message, scorefile::messageTitle);
    if (taken.parsed.fault.failed())
        return Outcome::Unreadable;
    if (taken.written.read.fault.unreadable() || taken.written.fault.failed())
        return Outcome::NotSaved;
    if (form3().isOpen())
        form3().reload(!message.isEmpty());
    else
        form3().showAfterGame(this, !message.isEmpty());
    return Outcome::Kept;
}
