// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"
#include "easygame.h"
#include "scripted.h"
#include "ui/colors.h"
#include "ui/drawbox.h"
#include "ui/label.h"
#include "ui/statusbar.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

namespace {

// Tail shared by the six messages below. It has to be defined before them, since they append it
// while they are being initialised, in order of definition.
const QString gameOver = QStringLiteral("\r\nゲームオーバーです。");
const QString ceiling = QStringLiteral("天井にぶつかりました。") + gameOver;
const QString ground = QStringLiteral("地面に激突しました。") + gameOver;
const QString frozen = QStringLiteral("画面が凍り付いてしまいました。") + gameOver;
const QString heatStroke = QStringLiteral("あなたは熱射病にかかりました。") + gameOver;
const QString lowScore = QStringLiteral("こんなに低い点数の人は、面倒見きれません。") + gameOver;
const QString offTheBox = QStringLiteral("画面からはみ出てしまいました。") + gameOver;

// Text colour of a readable question. A jam replaces it with the button face colour, which is how
// clearOfJam() and jammed() tell the two apart.
constexpr ui::ColorNumber questionColor = 0xC000C0;

// How the player steers before each tick.
enum Steer {
    LeftAlone = 0,
    Climb = 1,          // climb from the start
    HoldAltitude = 2,   // keep the line around 700
    GoLeft = 4,         // the dot goes left from the start
    GoUp = 8,           // the dot goes up from the start
    HoldX = 16,         // keep the dot around 900 across
    HoldY = 32,         // keep the dot around 900 down
    HoldAll = HoldAltitude | HoldX | HoldY,
};

// A game on Easy (see testing::EasyGame). Random draws default to 0: no red lamp, no drift.
struct Game : testing::EasyGame
{

    // True from the first recorded box on, even after the form has returned to the title or
    // started again. A test that plays a second game must clear the boxes first, or
    // playUntilOver() stops after one tick.
    bool over() const { return !s.dialogs.boxes.isEmpty(); }
    QString reason() const { return over() ? s.dialogs.boxes.constLast().text : QString(); }

    // The clicks come after StartGame because click() does nothing on a disabled button, and the
    // hazard buttons are enabled by the start.
    void start(int steer = LeftAlone)
    {
        form.StartGame();
        if (steer & Climb)
            form.ボタン対策1[1]->click();
        if (steer & GoLeft)
            form.ボタン対策4[2]->click();
        if (steer & GoUp)
            form.ボタン対策4[1]->click();
    }

    // One tick, with the player's steering clicked before it.
    void tick(int steer = LeftAlone)
    {
        // Altitude grows towards the ground, so at 700 or more the line is sent up (button 1),
        // otherwise down (button 2). With steps of 100 it swings between 700 and 600 and never
        // nears either end.
        if (steer & HoldAltitude)
            form.ボタン対策1[form.state.altitude >= 700 ? 1 : 2]->click();
        // The dot starts at 900 and moves 100 a tick, so this sends it left to 800, then right to
        // 900, and so on. HoldY does the same with up and down.
        if (steer & HoldX)
            form.ボタン対策4[form.state.dotX >= 900 ? 2 : 3]->click();
        if (steer & HoldY)
            form.ボタン対策4[form.state.dotY >= 900 ? 1 : 4]->click();
        form.Tick();
    }

    // Ticks until the game is over; returns the number of the tick that ended it, or 0.
    int playUntilOver(int steer, int maxTicks = 100)
    {
        // Counting starts at 1 so that 0 is free to mean the game was still going after maxTicks.
        // The loop stops at the ending tick, so no tick runs on the title screen.
        for (int n = 1; n <= maxTicks; ++n) {
            tick(steer);
            if (over())
                return n;
        }
        return 0;
    }

    // The look of a jam: a black answer box, a question drawn in the button face colour so that it
    // cannot be read, and a release button that can be pressed.
    bool jammed() const
    {
        return ui::backColor(form.テキスト答え) == ui::black && ui::foreColor(form.ラベル問題文) == ui::buttonFace
            && form.ボタン対策5->isEnabled();
    }
    // Not simply the opposite of jammed(): all three signs must be back to normal, so a
    // half-restored look satisfies neither.
    bool clearOfJam() const
    {
        return ui::backColor(form.テキスト答え) == ui::white && ui::foreColor(form.ラベル問題文) == questionColor
            && !form.ボタン対策5->isEnabled();
    }
};

// What an input method asks before it composes into a widget.
bool acceptsInputMethod(QWidget *w)
{
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(w, &query);
    return query.value(Qt::ImEnabled).toBool();
}

} // namespace

// Plays Form1 tick by tick with scripted randomness, clock and dialogs, calling Tick() directly so
// that no test waits for the real timer. Tests plant values in form.state after the start, queue
// the draws the next tick will take, and compare the outcome with numbers worked out by hand.
// Within a tick the lamp draws before the temperature, so the order of queued draws matters.
// Values needed at the moment a game ends are copied in whileOpen, because the return to the title
// resets them.
class TestPlay : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }

    void startSwitchesToPlay();
    void gaugeEndsGame_data();
    void gaugeEndsGame();
    void temperatureEndsNextTick_data();
    void temperatureEndsNextTick();
    void temperaturePenalty_data();
    void temperaturePenalty();
    void driftCrossingTheComfortBoundsCountsAtTheNextTick_data();
    void driftCrossingTheComfortBoundsCountsAtTheNextTick();
    void redLampCostsUntilReleased();
    void lampColourFromClock_data();
    void lampColourFromClock();
    void scoreLimit_data();
    void scoreLimit();
    void penaltiesStopAtLowestScore();
    void gaugesAreDrawnEachTick();
    void firstJamAt31stTickAndRenewedWhileJammed();
    void releaseSetsCountdown_data();
    void releaseSetsCountdown();
    void gameEndedJammedKeepsJamLook();
    void hazardButtonsSetFlagsAndGiveFocusBack_data();
    void hazardButtonsSetFlagsAndGiveFocusBack();
};

void TestPlay::startSwitchesToPlay()
{
    Game g;
    // isVisible() is true only when the parent window is shown as well, so the label check below
    // depends on this.
    g.form.show();
    g.form.StartGame();
    Form1 &f = g.form;
    QCOMPARE(f.state.phase, phase::playing);
    QVERIFY(!f.メニュー開始->isEnabled());
    QVERIFY(!f.メニュー設定->isEnabled());
    QVERIFY(f.ボタン対策1[1]->isEnabled() && f.ボタン対策2[2]->isEnabled() && f.ボタン対策3->isEnabled()
            && f.ボタン対策4[4]->isEnabled());
    QVERIFY(!f.ボタン対策5->isEnabled());
    QCOMPARE(f.パネル->text(), QStringLiteral("現在得点:０点"));
    QCOMPARE(f.ボタン解答->text(), QStringLiteral("解答(&A)"));
    QVERIFY(f.ラベル答え->isVisible());
    QVERIFY(!f.answerLocked());
    // Unlocked, the box still tells input methods no (a QLineEdit ignores the attribute).
    QVERIFY(!acceptsInputMethod(f.テキスト答え));
    QCOMPARE(f.テキスト答え->text(), QString());
    QCOMPARE(f.ラベル問題文2->text(), QStringLiteral("の答えは？"));
    QVERIFY(f.Timer1.isEnabled());
    QCOMPARE(f.focusWidget(), f.テキスト答え);
    // Both numbers come from random draws, and those default to 0.
    QCOMPARE(f.ラベル問題文->text(), QStringLiteral("0＋0"));
    // The second label must begin exactly where the question ends, so it has to be placed after
    // the question's width is known.
    QCOMPARE(f.ラベル問題文2->x(), f.ラベル問題文->x() + f.ラベル問題文->width());

    // From the first tick on the score shows in plain digits after a full-width colon.
    g.tick();
    QCOMPARE(f.パネル->text(), QStringLiteral("現在得点：0点"));
}

void TestPlay::gaugeEndsGame_data()
{
    QTest::addColumn<int>("startSteer");
    QTest::addColumn<int>("steer");
    QTest::addColumn<int>("lastTick");
    QTest::addColumn<QString>("reason");

    // From 700 the line moves 100 a tick and stands at 1300 after six ticks; the seventh ends the
    // game.
    QTest::newRow("left alone, the line hits the ground") << int(LeftAlone) << int(LeftAlone) << 7 << ground;
    QTest::newRow("climbing, the line reaches 0 and then the ceiling") << int(Climb) << int(LeftAlone) << 8 << ceiling;
    // Without HoldAltitude the line would hit the ground at tick 7, before the dot, moving from
    // 900 in steps of 100, gets off the box at tick 9.
    QTest::newRow("dot right and down") << int(LeftAlone) << int(HoldAltitude) << 9 << offTheBox;
    // Nine ticks take the dot from 900 to 0 and the tenth ends the game. HoldY is needed as well,
    // or the dot would leave through the bottom at tick 9. The next row mirrors this with HoldX.
    QTest::newRow("dot left from 900") << int(GoLeft) << int(HoldAltitude | HoldY) << 10 << offTheBox;
    QTest::newRow("dot up from 900") << int(GoUp) << int(HoldAltitude | HoldX) << 10 << offTheBox;
}

void TestPlay::gaugeEndsGame()
{
    QFETCH(int, startSteer);
    QFETCH(int, steer);
    QFETCH(int, lastTick);
    QFETCH(QString, reason);

    Game g;
    // Every draw 0.5: the lamp turns red at the first tick and costs 3 a tick from the second.
    g.s.random.fallback = 0.5;
    QString statusAtBox;
    qint32 scoreAtBox = 0;
    // Set before play begins, because the box opens inside the ending tick and the score is back
    // to its starting value once that tick returns.
    g.s.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Box &) {
        statusAtBox = g.form.パネル->text();
        scoreAtBox = g.form.state.score;
    };
    g.start(startSteer);
    QCOMPARE(g.playUntilOver(steer), lastTick);
    QCOMPARE(g.reason(), reason);
    QCOMPARE(g.s.dialogs.boxes.constLast().title, QStringLiteral("Ｍｉｓｓ！"));
    // The ending tick took its lamp penalty but never reached the status bar.
    QCOMPARE(scoreAtBox, -3 * (lastTick - 1));
    QCOMPARE(statusAtBox, QStringLiteral("現在得点：%1点").arg(-3 * (lastTick - 2)));
    QCOMPARE(g.form.state.phase, phase::title);
}

// A temperature that drifts out of range does not end the game at once: the tick that moves it
// shows it, and the following tick finds it.
void TestPlay::temperatureEndsNextTick_data()
{
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("scoreAtBox");
    QTest::addColumn<QString>("reason");

    // First tick: 39 costs 3 (above 25), 0 costs 5 (below 20); second tick: the red lamp's 3.
    QTest::newRow("heating from 39") << 39 << 1 << "40" << -6 << heatStroke;
    QTest::newRow("cooling from 0") << 0 << 2 << "-1" << -8 << frozen;
}

void TestPlay::temperatureEndsNextTick()
{
    QFETCH(int, temperature);
    QFETCH(int, option);
    QFETCH(QString, shown);
    QFETCH(int, scoreAtBox);
    QFETCH(QString, reason);

    Game g;
    g.start();
    g.form.ボタン対策2[option]->click();
    g.form.state.temperature = qint16(temperature);
    // The lamp turns red, and the temperature moves.
    g.s.random.push({0.5, 0.7});
    g.tick();
    // The game goes on although 40 or -1 is already on display.
    QVERIFY(!g.over());
    QCOMPARE(g.form.ラベル温度->text(), shown);
    QCOMPARE(g.form.state.altitude, 800.0f);

    qint32 score = 0;
    float altitude = 0;
    g.s.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Box &) {
        score = g.form.state.score;
        altitude = g.form.state.altitude;
    };
    // Switching the option now saves nothing.
    g.form.ボタン対策2[3 - option]->click();
    g.tick();
    QCOMPARE(g.reason(), reason);
    // The ending tick charges the lamp but not the temperature: from 39 the total is -3 - 3 = -6,
    // with no further 3 for standing at 40.
    QCOMPARE(score, scoreAtBox);
    // Still the value of the first tick, so the temperature check comes before the line moves.
    QCOMPARE(altitude, 800.0f);
    // The title screen keeps the last temperature shown; the next start shows 23.
    QCOMPARE(g.form.ラベル温度->text(), shown);
    g.form.StartGame();
    QCOMPARE(g.form.ラベル温度->text(), QStringLiteral("23"));
}

void TestPlay::temperaturePenalty_data()
{
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("points");

    QTest::newRow("19 is cold") << 19 << -5;
    QTest::newRow("20 is comfortable") << 20 << 0;
    QTest::newRow("25 is comfortable") << 25 << 0;
    QTest::newRow("26 is hot") << 26 << -3;
}

// With draws of 0 the temperature stays where it was planted, so the second tick charges the same
// again: 19 gives -5 and then -10.
void TestPlay::temperaturePenalty()
{
    QFETCH(int, temperature);
    QFETCH(int, points);

    Game g;
    g.start();
    g.form.state.temperature = qint16(temperature);
    g.tick();
    QCOMPARE(g.form.state.score, points);
    g.tick();
    QCOMPARE(g.form.state.score, 2 * points);
    QCOMPARE(g.form.パネル->text(), QStringLiteral("現在得点：%1点").arg(2 * points));
}

// Each row starts on or just past a bound and moves one degree across it, so charging after the
// drift instead of before would change every expected score.
void TestPlay::driftCrossingTheComfortBoundsCountsAtTheNextTick_data()
{
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("option"); // 1 heating, 2 cooling
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("shown");

    // The penalty looks at the temperature before this tick's drift.
    QTest::newRow("25 drifting up: no penalty, 26 shown") << 25 << 1 << 0 << "26";
    QTest::newRow("20 drifting down: no penalty, 19 shown") << 20 << 2 << 0 << "19";
    QTest::newRow("26 drifting down: hot, 25 shown") << 26 << 2 << -3 << "25";
    QTest::newRow("19 drifting up: cold, 20 shown") << 19 << 1 << -5 << "20";
}

void TestPlay::driftCrossingTheComfortBoundsCountsAtTheNextTick()
{
    QFETCH(int, temperature);
    QFETCH(int, option);
    QFETCH(int, points);
    QFETCH(QString, shown);

    Game g;
    g.start();
    g.form.ボタン対策2[option]->click();
    g.form.state.temperature = qint16(temperature);
    g.s.random.push({0.0, 0.7}); // the lamp stays; floor(5 × 0.7) = 3 moves the temperature
    g.tick();
    QCOMPARE(g.form.state.score, points);
    QCOMPARE(g.form.ラベル温度->text(), shown);
    // The label and the state must agree, so the shown text is checked against the stored number
    // too.
    QCOMPARE(int(g.form.state.temperature), shown.toInt());
}

void TestPlay::redLampCostsUntilReleased()
{
    Game g;
    g.start();
    g.s.random.push({0.5});
    g.tick();
    QCOMPARE(ui::foreColor(g.form.ラベル警報), ui::red);
    // The tick that turns the lamp red is free; the cost starts with the next one.
    QCOMPARE(g.form.state.score, 0);

    // A red lamp draws nothing: only the temperature draw is made.
    const int draws = g.s.random.draws;
    g.tick();
    g.tick();
    // Two ticks make two draws. If a red lamp drew as well, the count would rise by four, and
    // every queued draw after it in the other tests would reach the wrong user.
    QCOMPARE(g.s.random.draws, draws + 2);
    QCOMPARE(g.form.state.score, -6);
    QCOMPARE(ui::foreColor(g.form.ラベル警報), ui::red);

    // The release turns the lamp grey only until the next tick, which paints it from the clock
    // again and charges nothing, so the score stays at -6.
    g.form.ボタン対策3->click();
    QCOMPARE(ui::foreColor(g.form.ラベル警報), ui::ColorNumber(0xC0C0C0));
    g.tick();
    QCOMPARE(g.form.state.score, -6);
    QCOMPARE(ui::foreColor(g.form.ラベル警報), ui::blue);
}

// The clock is rounded to whole seconds, halves going to the even number, and the entry is that
// number mod 9, plus 1. For example 43201.5 becomes 43202, which leaves 2, so entry 3. Colours
// carry red in the lowest byte, so 0xFF0000 is blue.
void TestPlay::lampColourFromClock_data()
{
    QTest::addColumn<double>("clock");
    QTest::addColumn<uint>("colour");

    // 43200 is a multiple of 9: entry 1.
    QTest::newRow("entry 1") << 43200.0 << uint(0xFF0000);
    QTest::newRow("half rounds to even, down") << 43200.5 << uint(0xFF0000);
    QTest::newRow("half rounds to even, up") << 43201.5 << uint(0xFF00FF);
    QTest::newRow("below a half rounds down") << 43204.49 << uint(0x0);
    QTest::newRow("entry 9 is green again") << 43208.0 << uint(0xFF00);
    QTest::newRow("midnight") << 0.2 << uint(0xFF0000);
    // Rows where n mod 9 and n mod 10 differ: the pick is among entries 1 to 9 only.
    QTest::newRow("43209: entry 1, never entry 10 (red)") << 43209.0 << uint(0xFF0000);
    QTest::newRow("43210: entry 2, not entry 1") << 43210.0 << uint(0xFF00);
    QTest::newRow("43215: entry 7, not entry 6") << 43215.0 << uint(0xFFFF);
    QTest::newRow("17 s past midnight: entry 9, not entry 8") << 17.0 << uint(0xFF00);
    QTest::newRow("last second of the day: entry 9, never entry 10") << 86399.4 << uint(0xFF00);
}

void TestPlay::lampColourFromClock()
{
    QFETCH(double, clock);
    QFETCH(uint, colour);

    Game g;
    g.start();
    // The default draw of 0 keeps the lamp from turning red, which leaves the colour to the clock.
    g.s.clock.now = clock;
    g.tick();
    QCOMPARE(ui::foreColor(g.form.ラベル警報), ui::ColorNumber(colour));
}

void TestPlay::scoreLimit_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<float>("altitude");
    QTest::addColumn<QString>("reason");

    QTest::newRow("-500 ends") << -500 << 700.0f << lowScore;
    QTest::newRow("-499 goes on") << -499 << 700.0f << QString();
    QTest::newRow("far below ends") << -100000 << 700.0f << lowScore;
    // The score of -600 is below the limit too, but the gauges are checked first, so the ground is
    // the reason given.
    QTest::newRow("a gauge failing on the same tick wins") << -600 << 1300.0f << ground;
}

void TestPlay::scoreLimit()
{
    QFETCH(int, score);
    QFETCH(float, altitude);
    QFETCH(QString, reason);

    Game g;
    g.start();
    // With no red lamp and a comfortable temperature the tick charges nothing, so the limit is
    // tested against exactly this score.
    g.form.state.score = score;
    g.form.state.altitude = altitude;
    QString statusAtBox;
    g.s.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Box &) { statusAtBox = g.form.パネル->text(); };
    g.tick();
    QCOMPARE(g.reason(), reason);
    if (reason == lowScore)
        QCOMPARE(statusAtBox, QStringLiteral("現在得点：%1点").arg(score));
    if (reason.isEmpty())
        QCOMPARE(g.form.state.phase, phase::playing);
}

void TestPlay::penaltiesStopAtLowestScore()
{
    Game g;
    g.start();
    // Red lamp and cold: 8 points off a score 1 above the lowest one.
    g.form.state.score = std::numeric_limits<qint32>::min() + 1;
    g.form.state.temperature = 19;
    ui::setForeColor(g.form.ラベル警報, ui::red);
    qint32 scoreAtBox = 0;
    g.s.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Box &) { scoreAtBox = g.form.state.score; };
    g.tick();
    QCOMPARE(g.reason(), lowScore);
    QCOMPARE(scoreAtBox, std::numeric_limits<qint32>::min());
}

void TestPlay::gaugesAreDrawnEachTick()
{
    Game g;
    g.start();
    using Shape = ui::DrawBox::Shape;
    // Returns an empty shape unless the box holds exactly one, so a drawing left over from the
    // tick before makes the comparisons fail instead of being overlooked.
    auto onlyShape = [](ui::DrawBox *box) {
        return box->shapes().size() == 1 ? box->shapes().first() : Shape{};
    };
    Shape line = onlyShape(g.form.高度計);
    QCOMPARE(line.kind, Shape::Line);
    // The start itself draws both gauges, so they are right before any tick has run.
    QCOMPARE(QList<int>({line.x1, line.y1, line.x2, line.y2}), QList<int>({0, 700, 1335, 700}));
    QCOMPARE(line.color, ui::red);
    Shape dot = onlyShape(g.form.現在位置);
    QCOMPARE(dot.kind, Shape::Circle);
    QCOMPARE(QList<int>({dot.x1, dot.y1, dot.radius}), QList<int>({900, 900, 50}));
    QCOMPARE(dot.color, ui::red);
    QVERIFY(dot.filled);
    QCOMPARE(dot.fillColor, ui::red);

    g.tick();
    line = onlyShape(g.form.高度計);
    QCOMPARE(line.y1, 800);
    QCOMPARE(line.y2, 800);
    dot = onlyShape(g.form.現在位置);
    QCOMPARE(QList<int>({dot.x1, dot.y1}), QList<int>({1000, 1000}));
}

// The countdown starts at 60 and loses 2 a tick, so it is 0 after 30 ticks and drops below 0 on
// the 31st, which jams the display and sets it to -10. While jammed, each later tick finds it
// below 0 and applies the jam again.
void TestPlay::firstJamAt31stTickAndRenewedWhileJammed()
{
    Game g;
    g.start();
    // Holding all three gauges is what keeps the game alive this long; left alone it would be over
    // at tick 7.
    for (int n = 1; n <= 30; ++n)
        g.tick(HoldAll);
    QVERIFY(g.clearOfJam());
    QCOMPARE(int(g.form.state.jamCountdown), 0);
    g.tick(HoldAll);
    QVERIFY(!g.over());
    QVERIFY(g.jammed());
    QCOMPARE(int(g.form.state.jamCountdown), -10);

    // Judging shows the question again; the next tick hides it.
    g.s.events.onPass = [&g] { g.s.clock.now += 0.25; };
    g.form.テキスト答え->setText(QStringLiteral("0"));
    g.form.JudgeAnswer();
    QCOMPARE(ui::foreColor(g.form.ラベル問題文), questionColor);
    g.tick(HoldAll);
    QVERIFY(g.jammed());
    QCOMPARE(int(g.form.state.jamCountdown), -10);

    // A release drawing 20 comes back at the third tick after it.
    g.s.random.push({0.0});
    g.form.ボタン対策5->click();
    QVERIFY(g.clearOfJam());
    // From 4 the next two ticks give 2 and 0, which is not yet below 0; the third jams.
    QCOMPARE(int(g.form.state.jamCountdown), 4);
    g.tick(HoldAll);
    g.tick(HoldAll);
    QVERIFY(g.clearOfJam());
    g.tick(HoldAll);
    QVERIFY(g.jammed());
}

// The draw picks one of twelve numbers, 20 + floor(12 × draw), and 20, 21 and 31 are then
// replaced. Each row aims at the middle of its twelfth, such as 1.5 / 12 for 21, so floating-point
// rounding cannot tip it into a neighbour.
void TestPlay::releaseSetsCountdown_data()
{
    QTest::addColumn<double>("draw");
    QTest::addColumn<int>("countdown");

    QTest::newRow("20 becomes 4") << 0.5 / 12 << 4;
    QTest::newRow("21 becomes 10") << 1.5 / 12 << 10;
    QTest::newRow("22 stays") << 2.5 / 12 << 22;
    QTest::newRow("30 stays") << 10.5 / 12 << 30;
    QTest::newRow("31 becomes 60") << 11.5 / 12 << 60;
}

void TestPlay::releaseSetsCountdown()
{
    QFETCH(double, draw);
    QFETCH(int, countdown);

    Game g;
    g.start();
    // A fresh game has the release button disabled, and click() on a disabled button would run no
    // handler and take no draw.
    g.form.ボタン対策5->setEnabled(true);
    g.s.random.push({draw});
    g.form.ボタン対策5->click();
    QCOMPARE(int(g.form.state.jamCountdown), countdown);
    QVERIFY(g.clearOfJam());
    QCOMPARE(g.form.focusWidget(), g.form.テキスト答え);
}

// Look and countdown are separate state: ending a game resets the countdown to 60 but not the
// look, and starting one resets neither.
void TestPlay::gameEndedJammedKeepsJamLook()
{
    Game g;
    g.start();
    for (int n = 1; n <= 31; ++n)
        g.tick(HoldAll);
    QVERIFY(g.jammed());
    QVERIFY(g.playUntilOver(LeftAlone) > 0);

    // The title screen keeps the look although the countdown is back at 60.
    QCOMPARE(g.form.state.phase, phase::title);
    QVERIFY(g.jammed());
    QCOMPARE(int(g.form.state.jamCountdown), 60);

    // The next game starts with it, and the tick leaves it until the countdown runs out.
    g.s.dialogs.boxes.clear();
    g.start();
    QVERIFY(g.jammed());
    g.tick(HoldAll);
    QCOMPARE(int(g.form.state.jamCountdown), 58);
    QVERIFY(g.jammed());
    // No draw is queued, so the default 0 gives 20 and a countdown of 4. The jam is therefore back
    // at the third tick, well before the game below ends.
    g.form.ボタン対策5->click();
    QVERIFY(g.clearOfJam());
    g.s.dialogs.boxes.clear();
    QVERIFY(g.playUntilOver(LeftAlone) > 0);

    // That game ended jammed too. A release on the title screen sets the countdown the
    // next game starts from.
    QVERIFY(g.jammed());
    g.s.random.push({0.0});
    g.form.ボタン対策5->click();
    QVERIFY(g.clearOfJam());
    // The start does not put this back to 60, so the next game stays clear for two ticks and jams
    // at the third.
    QCOMPARE(int(g.form.state.jamCountdown), 4);
    g.s.dialogs.boxes.clear();
    g.start();
    g.tick(HoldAll);
    g.tick(HoldAll);
    QVERIFY(g.clearOfJam());
    g.tick(HoldAll);
    QVERIFY(g.jammed());
}

// Rows list the object names of the buttons to click and the whole steering state expected
// afterwards. A new game descends, heats, and moves right and down, so each row shows that a
// button changes its own setting and leaves the others alone.
void TestPlay::hazardButtonsSetFlagsAndGiveFocusBack_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("climbing");
    QTest::addColumn<int>("heaterStep");
    QTest::addColumn<uint>("temperatureColour");
    QTest::addColumn<bool>("movingRight");
    QTest::addColumn<bool>("movingDown");

    const uint orange = 0x80FF, blue = 0xFF0000;
    QTest::newRow("climb") << QStringList{"ボタン対策1(1)"} << true << 1 << orange << true << true;
    QTest::newRow("climb twice") << QStringList{"ボタン対策1(1)", "ボタン対策1(1)"} << true << 1 << orange << true << true;
    QTest::newRow("climb then descend") << QStringList{"ボタン対策1(1)", "ボタン対策1(2)"} << false << 1 << orange << true
                                        << true;
    QTest::newRow("cooling") << QStringList{"ボタン対策2(2)"} << false << -1 << blue << true << true;
    QTest::newRow("cooling then heating") << QStringList{"ボタン対策2(2)", "ボタン対策2(1)"} << false << 1 << orange
                                          << true << true;
    QTest::newRow("up") << QStringList{"ボタン対策4(1)"} << false << 1 << orange << true << false;
    QTest::newRow("left") << QStringList{"ボタン対策4(2)"} << false << 1 << orange << false << true;
    QTest::newRow("left then right") << QStringList{"ボタン対策4(2)", "ボタン対策4(3)"} << false << 1 << orange << true
                                     << true;
    QTest::newRow("up then down") << QStringList{"ボタン対策4(1)", "ボタン対策4(4)"} << false << 1 << orange << true
                                  << true;
    QTest::newRow("up and left") << QStringList{"ボタン対策4(1)", "ボタン対策4(2)"} << false << 1 << orange << false
                                 << false;
    QTest::newRow("alarm release") << QStringList{"ボタン対策3"} << false << 1 << orange << true << true;
}

void TestPlay::hazardButtonsSetFlagsAndGiveFocusBack()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, climbing);
    QFETCH(int, heaterStep);
    QFETCH(uint, temperatureColour);
    QFETCH(bool, movingRight);
    QFETCH(bool, movingDown);

    Game g;
    g.form.show();
    g.start();
    for (const QString &name : clicks) {
        // The lookup goes by objectName, so the strings in the data rows must match those names
        // exactly. A miss gives null, and QVERIFY2 leaves the test before it is used.
        auto *button = g.form.findChild<QAbstractButton *>(name);
        QVERIFY2(button, qPrintable(name));
        // Puts the focus on the button first, so finding it in the answer box afterwards is the
        // handler's doing.
        button->setFocus();
        button->click();
        QCOMPARE(g.form.focusWidget(), g.form.テキスト答え);
    }
    QCOMPARE(g.form.state.climbing, climbing);
    QCOMPARE(int(g.form.state.heaterStep), heaterStep);
    QCOMPARE(ui::foreColor(g.form.ラベル温度), ui::ColorNumber(temperatureColour));
    QCOMPARE(g.form.state.movingRight, movingRight);
    QCOMPARE(g.form.state.movingDown, movingDown);
    // first() needs a non-empty list, so each data row must name at least one button.
    if (clicks.first() == QStringLiteral("ボタン対策3"))
        QCOMPARE(ui::foreColor(g.form.ラベル警報), ui::ColorNumber(0xC0C0C0));
    // The handlers never move a gauge or change the score.
    QCOMPARE(g.form.state.score, 0);
    QCOMPARE(g.form.state.altitude, 700.0f);
    QCOMPARE(int(g.form.state.temperature), 23);
}

QTEST_MAIN(TestPlay)
#include "tst_play.moc"
