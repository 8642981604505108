// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"
#include "scores/form3.h"
#include "scores/platformfile.h"
#include "scores/scorefile.h"
#include "easygame.h"
#include "scripted.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Drives Form1::GameOver from a faked game in progress and checks what the player is told, what is
// recorded and how the form looks afterwards. The tests put the form into play with playing(), arm
// any callback that must run while a box or the ranking is open, and only then call GameOver,
// which returns once those windows are dealt with. The callbacks copy state into locals, because
// the form is back on the title by the time GameOver returns. The game object is shared by the
// test functions but rebuilt around each run.
class TestGameOver : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void init();
    void cleanup();

    void eachReasonIsToldThenTitleOnEasy_data();
    void eachReasonIsToldThenTitleOnEasy();
    void normalGameIsRecordedBeforeTheTitle();
    void failedWriteStillEndsOnTheTitle();

private:
    // A game in progress, as the tick leaves it when it calls GameOver.
    void playing(int interval, qint32 score);

    std::unique_ptr<testing::FolderGame> m_game;
};

// Qt Test calls this before each test function and also before each data row, so no box, answer or
// score carries over from one reason to the next.
void TestGameOver::init()
{
    m_game = std::make_unique<testing::FolderGame>();

}

void TestGameOver::cleanup()
{
    m_game.reset();
}

// The timer interval doubles as the difficulty: the tests use 2000 for Easy, where nothing is
// recorded, and 1500 for a normal game.
void TestGameOver::playing(int interval, qint32 score)
{
    m_game->form.Timer1.setInterval(interval);
    m_game->form.state.phase = phase::playing;
    m_game->form.EnableHazardControls();
    m_game->form.メニュー開始->setEnabled(false);
    m_game->form.state.score = score;
    m_game->form.state.temperature = 40;
    m_game->form.Timer1.setEnabled(true);
}

void TestGameOver::eachReasonIsToldThenTitleOnEasy_data()
{
    QTest::addColumn<int>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 ceiling") << 1 << QStringLiteral("天井にぶつかりました。");
    QTest::newRow("2 ground") << 2 << QStringLiteral("地面に激突しました。");
    QTest::newRow("3 frozen") << 3 << QStringLiteral("画面が凍り付いてしまいました。");
    QTest::newRow("4 heat stroke") << 4 << QStringLiteral("あなたは熱射病にかかりました。");
    QTest::newRow("5 score too low") << 5 << QStringLiteral("こんなに低い点数の人は、面倒見きれません。");
    QTest::newRow("6 off the box") << 6 << QStringLiteral("画面からはみ出てしまいました。");
}

void TestGameOver::eachReasonIsToldThenTitleOnEasy()
{
    QFETCH(int, reason);
    QFETCH(QString, text);
    playing(2000, 5000);
    // Starts as true, so the later check also fails if the box never opened and the callback never
    // ran.
    bool timerDuringBox = true;
    QString phaseDuringBox;
    m_game->s.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Box &) {
        timerDuringBox = m_game->form.Timer1.isEnabled();
        phaseDuringBox = m_game->form.state.phase;
    };

    m_game->form.GameOver(GameOverReason(reason));

    // On Easy: the message only, no name asked, no ranking, no file written.
    QCOMPARE(m_game->s.dialogs.boxes.size(), 1);
    const auto &box = m_game->s.dialogs.boxes[0];
    QCOMPARE(box.kind, QStringLiteral("error"));
    QCOMPARE(box.text, text + QStringLiteral("\r\nゲームオーバーです。"));
    QCOMPARE(box.title, QStringLiteral("Ｍｉｓｓ！"));
    QVERIFY(!timerDuringBox);
    QCOMPARE(phaseDuringBox, phase::playing);
    QVERIFY(!m_game->form.form3().isOpen());
    QVERIFY(!QFile::exists(scorefile::fileName));

    QCOMPARE(m_game->form.state.phase, phase::title);
    QVERIFY(!m_game->form.Timer1.isEnabled());
    // The interval survives the return to the title while the score is wiped from 5000 to 0, so
    // the chosen difficulty stays in force for the next game.
    QCOMPARE(m_game->form.Timer1.interval(), 2000);
    QCOMPARE(m_game->form.state.score, 0);
    QVERIFY(m_game->form.メニュー開始->isEnabled());
    QVERIFY(!m_game->form.ボタン対策3->isEnabled());
}

void TestGameOver::normalGameIsRecordedBeforeTheTitle()
{
    playing(1500, 250);
    m_game->s.dialogs.answers = {QStringLiteral("Taro")};
    QString phaseUnderRanking;
    QStringList rankingLines;
    // Must be armed before GameOver, which blocks while the ranking is open. The click on Command1
    // lets it go on, so the list has to be read before that.
    const auto ran = testing::onNextModal([&](QWidget *) {
        Form3 &form3 = m_game->form.form3();
        phaseUnderRanking = m_game->form.state.phase;
        for (int i = 0; i < form3.List1->count(); ++i)
            rankingLines << form3.List1->item(i)->text();
        form3.Command1->click();
    });

    m_game->form.GameOver(GameOverReason::Ground);

    QVERIFY(*ran);
    QCOMPARE(m_game->s.dialogs.boxes.size(), 2);
    QCOMPARE(m_game->s.dialogs.boxes[0].kind, QStringLiteral("error"));
    QCOMPARE(m_game->s.dialogs.boxes[1].kind, QStringLiteral("input"));
    // The game's state is discarded only after the ranking was seen.
    QCOMPARE(phaseUnderRanking, phase::playing);
    // value(0) gives an empty string for an empty list, so a missing ranking fails the comparison
    // instead of reading out of bounds.
    QCOMPARE(rankingLines.value(0), QStringLiteral("Taro：250点"));
    // Reads the file again, so this proves the name was stored and not merely listed.
    QCOMPARE(ReadScoreFile().table.names[1][1], QStringLiteral("Taro"));
    QCOMPARE(m_game->form.state.phase, phase::title);
    QVERIFY(!m_game->form.Timer1.isEnabled());
    QCOMPARE(m_game->form.Timer1.interval(), 1500);
}

void TestGameOver::failedWriteStillEndsOnTheTitle()
{
    QVERIFY(QDir().mkdir(scorefile::fileName)); // a folder in the score file's place
    playing(1000, 10);
    const auto ran = testing::onNextModal([&](QWidget *) { m_game->form.form3().Command1->click(); });

    m_game->form.GameOver(GameOverReason::OffTheBox);

    QVERIFY(*ran);
    // Comparing the whole list checks the number of boxes and their order at once, and does so
    // before boxes[1] is used below.
    QStringList kinds;
    for (const auto &box : std::as_const(m_game->s.dialogs.boxes))
        kinds << box.kind;
    // Game over, then one box about the file: no name is asked for a score that cannot be
    // kept, and the ranking's own reading does not tell it again.
    QCOMPARE(kinds, (QStringList{"error", "error"}));
    QVERIFY(m_game->s.dialogs.boxes[1].text.contains(scorefile::reasonFor(platformfile::notAFileError())));
    QVERIFY(m_game->s.dialogs.boxes[1].text.contains(QStringLiteral("今回の得点は記録されていません。")));
    // The failed write must leave the folder as it was, neither removed nor replaced by a file.
    QVERIFY(QFileInfo(scorefile::fileName).isDir());
    QCOMPARE(m_game->form.state.phase, phase::title);
}

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestGameOver)
#include "tst_gameover.moc"
