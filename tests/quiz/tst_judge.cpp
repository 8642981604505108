// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"
#include "easygame.h"
#include "scripted.h"
#include "ui/colors.h"
#include "ui/label.h"
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <limits>

namespace {

// A game on Easy (see testing::EasyGame).
struct Game : testing::EasyGame
{

    // The next question becomes a + b.
    void nextAddition(int a, int b) { s.random.push({0.1, (a + 0.5) / 201, (b + 0.5) / 100}); }

    void startWithAddition(int a, int b)
    {
        nextAddition(a, b);
        form.StartGame();
    }

    // Judges the typed text. The scripted clock stands still unless the test moves it, in
    // its events' onPass, so that the pause can end.
    void judge(const QString &typed)
    {
        form.テキスト答え->setText(typed);
        form.JudgeAnswer();
    }
};

struct Outcome
{
    QString mark;
    ui::ColorNumber markColor = 0;
    ui::ColorNumber questionColor = 0;
    QString box;
    ui::ColorNumber boxColor = 0;
    QString status;
    int score = 0;
    bool answerButtonEnabled = true;
};

Outcome outcomeOn(Form1 &f)
{
    return {f.ラベル判定->text(),       ui::foreColor(f.ラベル判定), ui::foreColor(f.ラベル問題文),
            f.テキスト答え->text(),     ui::foreColor(f.テキスト答え), f.パネル->text(),
            f.state.score,              f.ボタン解答->isEnabled()};
}

void quarterSecondPerPass(Game &g)
{
    g.s.events.onPass = [&g] { g.s.clock.now += 0.25; };
}

} // namespace

class TestJudge : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }

    void realClickStartsJudgesOrDoesNothing_data();
    void realClickStartsJudgesOrDoesNothing();
    void judgesTypedText_data();
    void judgesTypedText();
    void scoreStopsAtItsLimits_data();
    void scoreStopsAtItsLimits();
    void commandsActAtOnceWithoutJudging();
    void lookAlikeCommandIsJudgedAsAnswer();
    void jammedBoxIsJudgedBlind();
    void pauseEnds_data();
    void pauseEnds();
    void pauseEndsWhenTheClockFallsBelowItsStart_data();
    void pauseEndsWhenTheClockFallsBelowItsStart();
    void gameOverBoxOpenPastMidnightEndsThePause();
    void gameOverDuringPauseLeavesTitleScreenUsable();
    void windowClosedDuringPauseEndsJudging();
    void followOnLabelStartsAtQuestionsRightEdge();
};

void TestJudge::realClickStartsJudgesOrDoesNothing_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("judgings"); // pauses begun

    QTest::newRow("title screen: a game starts, nothing is judged") << "title" << phase::playing << 0 << 0;
    QTest::newRow("in a game: the answer is judged") << "game" << phase::playing << 10 << 1;
    QTest::newRow("during the pause: nothing") << "pause" << phase::playing << 10 << 1;
}

// The start/answer button clicked with the mouse, as a player does.
void TestJudge::realClickStartsJudgesOrDoesNothing()
{
    QFETCH(QString, when);
    QFETCH(QString, phase);
    QFETCH(int, score);
    QFETCH(int, judgings);

    Game g;
    g.nextAddition(1, 1);
    g.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.form));
    if (when != "title") {
        g.startWithAddition(1, 1); // the first 1＋1 stays queued for after the judging
        g.form.Timer1.setEnabled(false); // no real tick in between
        g.form.テキスト答え->setText(QStringLiteral("2"));
    }
    int pausesBegun = 0;
    g.s.events.onPass = [&] {
        if (g.s.events.passes == 1) {
            ++pausesBegun;
            if (when == "pause")
                QTest::mouseClick(g.form.ボタン解答, Qt::LeftButton);
        }
        g.s.clock.now += 0.25;
    };
    QTest::mouseClick(g.form.ボタン解答, Qt::LeftButton);

    QCOMPARE(g.form.state.phase, phase);
    QCOMPARE(g.form.state.score, score);
    QCOMPARE(pausesBegun, judgings);
    QCOMPARE(g.form.ラベル問題文->text(), QStringLiteral("1＋1"));
    if (when == "title")
        QCOMPARE(g.form.ボタン解答->text(), QStringLiteral("解答(&A)"));
    else
        QCOMPARE(g.s.events.passes, 5); // one pause from noon to past 12:00:01
}

void TestJudge::judgesTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("right");

    QTest::newRow("digits") << "12" << 12 << true;
    QTest::newRow("zero fraction") << "12.0" << 12 << true;
    QTest::newRow("letters after the number") << "12abc" << 12 << true;
    QTest::newRow("fraction") << "12.5" << 12 << false;
    QTest::newRow("letters only") << "abc" << 12 << false;
    QTest::newRow("empty, answer 0") << "" << 0 << true;
    QTest::newRow("empty, answer 12") << "" << 12 << false;
    QTest::newRow("full-width digits") << "１２" << 12 << true;
    QTest::newRow("leading blank") << " 12" << 12 << true;
    QTest::newRow("minus zero, answer 0") << "-0" << 0 << true;
    QTest::newRow("negative") << "-12" << 12 << false;
    QTest::newRow("largest answer") << "299" << 299 << true;
}

void TestJudge::judgesTypedText()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, right);

    Game g;
    g.startWithAddition(answer > 200 ? 200 : answer, answer > 200 ? answer - 200 : 0);
    QCOMPARE(int(g.form.state.answer), answer);
    g.form.show();

    Outcome during;
    int drawsDuring = -1;
    g.s.events.onPass = [&] {
        if (drawsDuring < 0) {
            during = outcomeOn(g.form);
            drawsDuring = g.s.random.draws;
        }
        g.s.clock.now += 0.25;
    };
    g.nextAddition(3, 4);
    g.judge(typed);

    // While the pause lasts the outcome is on show, the score already counted.
    QVERIFY(drawsDuring >= 0);
    QCOMPARE(during.mark, right ? QStringLiteral("○") : QStringLiteral("×"));
    const ui::ColorNumber colour = right ? ui::blue : ui::red;
    QCOMPARE(during.markColor, colour);
    QCOMPARE(during.questionColor, colour);
    QCOMPARE(during.score, right ? 10 : -15);
    QCOMPARE(during.status, right ? QStringLiteral("現在得点：10点") : QStringLiteral("現在得点：-15点"));
    QVERIFY(!during.answerButtonEnabled);
    // A wrong answer shows the right one in red; a right one leaves the typed text.
    QCOMPARE(during.box, right ? typed : QString::number(answer));
    QCOMPARE(during.boxColor, right ? ui::black : ui::red);

    // Then the next question, with everything set back.
    const Outcome after = outcomeOn(g.form);
    QCOMPARE(after.mark, QString());
    QCOMPARE(after.questionColor, ui::ColorNumber(0xC000C0));
    QCOMPARE(after.box, QString());
    QCOMPARE(after.boxColor, ui::black);
    QVERIFY(after.answerButtonEnabled);
    QCOMPARE(g.form.ラベル問題文->text(), QStringLiteral("3＋4"));
    QCOMPARE(int(g.form.state.answer), 7);
    QCOMPARE(g.form.focusWidget(), g.form.テキスト答え);
}

void TestJudge::scoreStopsAtItsLimits_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("after");

    constexpr int top = std::numeric_limits<qint32>::max();
    constexpr int bottom = std::numeric_limits<qint32>::min();
    // A wrapped score would turn a huge score negative and end the game.
    QTest::newRow("right answer near the top") << top - 5 << "2" << top;
    QTest::newRow("wrong answer near the bottom") << bottom + 5 << "3" << bottom;
    QTest::newRow("doubling a huge score") << top / 2 + 1 << "CHEAT42:X" << top;
}

void TestJudge::scoreStopsAtItsLimits()
{
    QFETCH(int, before);
    QFETCH(QString, typed);
    QFETCH(int, after);

    Game g;
    g.startWithAddition(1, 1);
    g.form.state.score = before;
    quarterSecondPerPass(g);
    g.judge(typed);
    QCOMPARE(g.form.state.score, after);
}

void TestJudge::commandsActAtOnceWithoutJudging()
{
    Game g;
    g.startWithAddition(1, 2);
    quarterSecondPerPass(g);
    const int draws = g.s.random.draws;

    g.judge(QStringLiteral("CHEAT42:A"));
    g.judge(QStringLiteral("CHEAT42:A"));
    QCOMPARE(g.form.state.score, 20);
    // No mark, no pause, no new question, and the status bar waits for the next tick.
    QCOMPARE(g.form.テキスト答え->text(), QStringLiteral("CHEAT42:A"));
    QCOMPARE(g.form.ラベル判定->text(), QString());
    QCOMPARE(g.s.events.passes, 0);
    QCOMPARE(g.s.random.draws, draws);
    QCOMPARE(g.form.ラベル問題文->text(), QStringLiteral("1＋2"));
    QCOMPARE(g.form.パネル->text(), QStringLiteral("現在得点:０点"));
    QVERIFY(g.form.ボタン解答->isEnabled());

    // The temperature changes, its label only at the next tick.
    g.judge(QStringLiteral("CHEAT42:E"));
    QCOMPARE(int(g.form.state.temperature), 39);
    QCOMPARE(g.form.ラベル温度->text(), QStringLiteral("23"));
}

void TestJudge::lookAlikeCommandIsJudgedAsAnswer()
{
    Game g;
    g.startWithAddition(0, 0);
    quarterSecondPerPass(g);
    g.judge(QStringLiteral("cheat42:b"));
    // Read as 0, the answer of 0＋0.
    QVERIFY(g.s.events.passes > 0);
    QCOMPARE(g.form.state.score, 10);
}

void TestJudge::jammedBoxIsJudgedBlind()
{
    Game g;
    g.startWithAddition(5, 5);
    ui::setBackColor(g.form.テキスト答え, ui::black);
    ui::setForeColor(g.form.ラベル問題文, ui::buttonFace);
    g.form.ボタン対策5->setEnabled(true);

    ui::ColorNumber questionDuring = 0;
    g.s.events.onPass = [&] {
        questionDuring = ui::foreColor(g.form.ラベル問題文);
        g.s.clock.now += 0.25;
    };
    g.judge(QStringLiteral("10"));
    // The outcome shows the question for the pause; the box stays black.
    QCOMPARE(questionDuring, ui::blue);
    QCOMPARE(ui::foreColor(g.form.ラベル問題文), ui::ColorNumber(0xC000C0));
    QCOMPARE(ui::backColor(g.form.テキスト答え), ui::black);
    QVERIFY(g.form.ボタン対策5->isEnabled());
}

void TestJudge::pauseEnds_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("passes");

    // Passes come every quarter second; the pause ends at the first reading past
    // target = clock + 1 rounded to whole seconds.
    QTest::newRow("ends past target") << 43200.25 << 4;
    QTest::newRow("half rounds down to even") << 43201.5 << 3;
    QTest::newRow("half rounds up to even") << 43200.5 << 7;
    QTest::newRow("begins in the first two seconds") << 1.0 << 1;
    QTest::newRow("just past the first two seconds") << 2.5 << 7;
    QTest::newRow("runs over midnight") << 86399.5 << 2;
}

void TestJudge::pauseEnds()
{
    QFETCH(double, start);
    QFETCH(int, passes);

    Game g;
    g.startWithAddition(1, 1);
    g.s.clock.now = start;
    g.s.events.onPass = [&g] { g.s.clock.now = std::fmod(g.s.clock.now + 0.25, 86400.0); };
    g.judge(QStringLiteral("2"));
    QCOMPARE(g.s.events.passes, passes);
    QVERIFY(g.form.ボタン解答->isEnabled());
}

void TestJudge::pauseEndsWhenTheClockFallsBelowItsStart_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("afterFirstPass");

    // Before the fix each of these looped until the next midnight.
    QTest::newRow("clock set back an hour") << 43200.25 << 39600.25;
    QTest::newRow("clock set back a tenth of a second") << 43200.5 << 43200.4;
    QTest::newRow("clock set back to 00:00:05 just before midnight") << 86399.0 << 5.0;
}

void TestJudge::pauseEndsWhenTheClockFallsBelowItsStart()
{
    QFETCH(double, start);
    QFETCH(double, afterFirstPass);

    Game g;
    g.startWithAddition(1, 1);
    g.s.clock.now = start;
    g.s.events.onPass = [&] {
        g.s.clock.now = g.s.events.passes == 1 ? afterFirstPass : g.s.clock.now + 0.25;
    };
    g.judge(QStringLiteral("2"));
    QCOMPARE(g.s.events.passes, 1);
    QVERIFY(g.form.ボタン解答->isEnabled());
}

// Answered at 23:59:57 just before the line reaches the ground; the game-over box stays open
// until 00:00:05, past the two seconds after midnight that the midnight test looks for.
void TestJudge::gameOverBoxOpenPastMidnightEndsThePause()
{
    Game g;
    g.startWithAddition(1, 1);
    g.form.show();
    g.form.state.altitude = 1300;
    g.s.clock.now = 86397.0;
    g.s.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Box &) { g.s.clock.now = 5.0; };
    g.s.events.onPass = [&] {
        if (g.s.events.passes == 1) {
            g.s.random.push({0.0, 0.0}); // the tick's lamp and temperature draws
            g.form.Tick();
        }
        g.s.clock.now += 0.25;
    };
    g.judge(QStringLiteral("2"));

    QCOMPARE(g.s.dialogs.boxes.size(), 1);
    QCOMPARE(g.s.events.passes, 1);
    QCOMPARE(g.form.state.phase, phase::title);
    QVERIFY(g.form.ボタン解答->isEnabled());
    QCOMPARE(g.form.ラベル判定->text(), QString());
}

void TestJudge::gameOverDuringPauseLeavesTitleScreenUsable()
{
    Game g;
    g.startWithAddition(1, 1);
    g.form.show();
    // The next tick takes the line to the ground.
    g.form.state.altitude = 1300;
    g.s.events.onPass = [&] {
        if (g.s.events.passes == 1) {
            g.s.random.push({0.0, 0.0}); // the tick's lamp and temperature draws
            g.form.Tick();
            g.nextAddition(8, 9);
        }
        g.s.clock.now += 0.25;
    };
    g.judge(QStringLiteral("2"));

    QCOMPARE(g.s.dialogs.boxes.size(), 1);
    QCOMPARE(g.s.dialogs.boxes[0].text, QStringLiteral("地面に激突しました。\r\nゲームオーバーです。"));
    QCOMPARE(g.form.state.phase, phase::title);
    // The title screen gets a question beside "For Windows95", an empty locked box and a
    // start button that works again.
    QCOMPARE(g.form.ラベル問題文->text(), QStringLiteral("8＋9"));
    QCOMPARE(g.form.ラベル問題文2->text(), QStringLiteral("For Windows95"));
    QCOMPARE(g.form.ラベル問題文2->x(), g.form.ラベル問題文->x() + g.form.ラベル問題文->width());
    QCOMPARE(g.form.テキスト答え->text(), QString());
    QVERIFY(g.form.answerLocked());
    QVERIFY(g.form.ボタン解答->isEnabled());
    QCOMPARE(g.form.ボタン解答->text(), QStringLiteral("開始(&S)"));
    QVERIFY(!g.form.Timer1.isEnabled());

    g.form.ボタン解答->click();
    QCOMPARE(g.form.state.phase, phase::playing);
}

void TestJudge::windowClosedDuringPauseEndsJudging()
{
    Game g;
    g.startWithAddition(1, 1);
    g.form.show();
    const int draws = g.s.random.draws;
    g.s.events.onPass = [&] {
        if (g.s.events.passes == 1)
            g.form.close();
        g.s.clock.now += 0.25;
    };
    g.judge(QStringLiteral("2"));
    QVERIFY(g.form.unloaded());
    QCOMPARE(g.s.random.draws, draws);
    QCOMPARE(g.form.ラベル判定->text(), QStringLiteral("○"));
}

void TestJudge::followOnLabelStartsAtQuestionsRightEdge()
{
    Game g;
    g.startWithAddition(200, 99);
    const int wide = g.form.ラベル問題文->width();
    QCOMPARE(g.form.ラベル問題文2->x(), g.form.ラベル問題文->x() + wide);
    QCOMPARE(g.form.ラベル問題文2->y(), ui::twipsToPixels(360));

    g.s.random.push({0.9, 0.0, 0.0, 0.0});
    g.form.NewQuestion();
    QCOMPARE(g.form.ラベル問題文->text(), QStringLiteral("1＋1＋1"));
    QVERIFY(g.form.ラベル問題文->width() < wide);
    QCOMPARE(g.form.ラベル問題文->width(), g.form.ラベル問題文->sizeHint().width());
    QCOMPARE(g.form.ラベル問題文2->x(), g.form.ラベル問題文->x() + g.form.ラベル問題文->width());
    QCOMPARE(g.form.ラベル問題文2->y(), ui::twipsToPixels(360));
    QCOMPARE(g.form.ラベル問題文2->text(), QStringLiteral("の答えは？"));
}

QTEST_MAIN(TestJudge)
#include "tst_judge.moc"
