#include "game/form1.h"

#include "dialogs/levels.h"
#include "scores/form3.h"
#include "scores/ranking.h"
#include "scores/scorefile.h"

void Form1::RecordScore()
{
    ScoreTable table = ReadScoreFile(m_services.dialogs, this);
    const int level = levels::levelIndex(Timer1.interval());
    if (level == 0) // Easy is never recorded
        return;

    if (ranking::qualifies(table, level, state.score)) {
        const QString typed = m_services.dialogs.inputBox(
            this, QStringLiteral("あなたの得点は、上位５位に入りました。\r\n名前を入力してください。"),
            QStringLiteral("Dreb Game"));
        // A pasted line break would break the file's line layout: it is dropped here, so
        // the table holds what the file will hold.
        ranking::insert(table, level, scorefile::cleanName(ranking::nameOrUnknown(typed)), state.score);
    }

    // Written on every recorded game, also when nothing changed: it puts the file back in
    // its fixed layout. A failed write has told the player; the game goes on.
    WriteScoreFile(table, m_services.dialogs, this);

    // The ranking window may already be open, from the menu during the game that just
    // ended: it is loaded again in place rather than shown a second time on top of itself.
    if (form3().isOpen())
        form3().reload();
    else
        form3().showModal(this);
}
