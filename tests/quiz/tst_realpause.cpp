// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The pause after an answer on the game's real clock and real event processing (only the
// boxes, which would wait for a person, are scripted): the window's own Timer1 ticks run
// during it, it ends, the answer button comes back, and a game that ends inside it goes
// through the whole game-over sequence. Order and outcome are checked, never durations.
//
// A machine under load may hold the process up long enough for the first tick to miss a
// pause; each case therefore plays up to five games and needs the tick inside the pause in
// one of them, which a pause that runs no timer events never gives.
#include "game/form1.h"
#include "scores/scorefile.h"
#include "scripted.h"
#include "ui/label.h"
#include "ui/systemservices.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

constexpr int attempts = 5;
constexpr int superHard = 500;

// A main window on the real clock, random source and event processing, in a folder of its own.
struct RealGame
{
    QTemporaryDir dir;
    QString oldCurrent = QDir::currentPath();
    testing::ScriptedDialogs dialogs;
    ui::Services services{ui::systemServices().clock, ui::systemServices().random, dialogs,
                          ui::systemServices().events};
    Form1 form{services};

    RealGame()
    {
        QDir::setCurrent(dir.path());
        form.Timer1.setInterval(superHard);
        form.show();
    }
    ~RealGame() { QDir::setCurrent(oldCurrent); }

    // Starts a game with every gauge far from its limits, so only what the case sets ends it.
    void start()
    {
        form.ボタン解答->click();
        QCOMPARE(form.state.phase, phase::playing);
        form.state.altitude = 700;
        form.state.temperature = 23;
        form.state.dotX = 900;
        form.state.dotY = 900;
        form.state.jamCountdown = 60;
    }
};

// Waits for a moment early in a second, and away from the first seconds after midnight (the
// pause ends at once there): the pause that starts now lasts until the next whole second
// after a second from now, long enough for a tick of Super Hard to fall inside it.
bool waitForLongPause()
{
    ui::Clock &clock = ui::systemServices().clock;
    auto good = [&] {
        const double now = clock.secondsSinceMidnight();
        return now > 3 && now - std::floor(now) < 0.2;
    };
    for (int i = 0; i < 1000 && !good(); ++i)
        QTest::qWait(5);
    return good();
}

// Ends the program with a message if a pause never ends, rather than hanging the suite.
struct Watchdog
{
    QTimer timer;
    Watchdog()
    {
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [] { qFatal("the pause after an answer has not ended in 60 s"); });
        timer.start(60000);
    }
};

} // namespace

class TestRealPause : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void ticksRunDuringThePauseThenTheAnswerComesBack();
    void gameEndingInsideThePauseGoesThroughGameOver();
};

void TestRealPause::ticksRunDuringThePauseThenTheAnswerComesBack()
{
    QStringList seen;
    for (int attempt = 1; attempt <= attempts && !seen.contains(QStringLiteral("tick, answer button off")); ++attempt) {
        RealGame game;
        Form1 &form = game.form;
        QVERIFY(waitForLongPause());
        game.start();
        seen.clear();
        form.Timer1.onTick([&] {
            seen << (form.ボタン解答->isEnabled() ? QStringLiteral("tick, answer button on")
                                                 : QStringLiteral("tick, answer button off"));
        });
        const qint32 score = form.state.score;
        form.テキスト答え->setText(QString::number(form.state.answer));
        {
            Watchdog watchdog;
            form.ボタン解答->click();
        }
        seen << QStringLiteral("pause over");

        QCOMPARE(form.state.phase, phase::playing);
        QVERIFY(form.Timer1.isEnabled());
        QVERIFY(form.ボタン解答->isEnabled());
        QCOMPARE(form.テキスト答え->text(), QString());
        QCOMPARE(form.ラベル判定->text(), QString());
        // +10 for the answer; a red alarm lamp costs 3 a tick.
        QVERIFY2(form.state.score <= score + 10 && form.state.score > score - 10, qPrintable(seen.join(", ")));
        QVERIFY(game.dialogs.boxes.isEmpty());
    }
    QVERIFY2(seen.contains(QStringLiteral("tick, answer button off")),
             qPrintable(QStringLiteral("no tick ran inside %1 real pauses; the last saw: %2").arg(attempts).arg(seen.join(", "))));
    // Every tick of the game came inside the pause, and the pause ended after them.
    QCOMPARE(seen.last(), QStringLiteral("pause over"));
    QVERIFY2(!seen.contains(QStringLiteral("tick, answer button on")), qPrintable(seen.join(", ")));
}

void TestRealPause::gameEndingInsideThePauseGoesThroughGameOver()
{
    const QString name = QStringLiteral("実時間");
    QStringList seen;
    const QStringList inThePause = {QStringLiteral("Ｍｉｓｓ！ box in the pause"),
                                    QStringLiteral("name box in the pause"),
                                    QStringLiteral("ranking window in the pause"), QStringLiteral("pause over")};
    for (int attempt = 1; attempt <= attempts && seen != inThePause; ++attempt) {
        RealGame game;
        Form1 &form = game.form;
        QVERIFY(waitForLongPause());
        game.start();
        form.state.score = 500;
        form.state.temperature = 40; // heat stroke at the next tick
        seen.clear();
        bool pausing = false;
        const QString when = QStringLiteral(" in the pause");
        game.dialogs.answers = {name};
        game.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Box &box) {
            seen << (box.kind == QStringLiteral("input") ? QStringLiteral("name box") : box.title + QStringLiteral(" box"))
                        + (pausing ? when : QString());
        };
        const auto ranked = testing::onNextModal(
            [&](QWidget *modal) {
                seen << QStringLiteral("ranking window") + (pausing ? when : QString());
                modal->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
            },
            60000);
        form.テキスト答え->setText(QString::number(form.state.answer));
        {
            Watchdog watchdog;
            pausing = true;
            form.ボタン解答->click();
            pausing = false;
        }
        seen << QStringLiteral("pause over");
        // When the tick missed the pause, the game ends right after it: that game is seen
        // through before the next one starts.
        QTRY_VERIFY_WITH_TIMEOUT(*ranked && form.state.phase == phase::title, 60000);

        QVERIFY(!form.Timer1.isEnabled());
        QVERIFY(form.ボタン解答->isEnabled());
        QCOMPARE(form.ボタン解答->text(), QStringLiteral("開始(&S)"));
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(game.dialogs.boxes.size(), 2);
        QVERIFY2(game.dialogs.boxes[0].text.startsWith(QStringLiteral("あなたは熱射病にかかりました。")),
                 qPrintable(game.dialogs.boxes[0].text));
        const scorefile::Parsed saved = ReadScoreFile();
        QCOMPARE(saved.problem, QString());
        QCOMPARE(saved.table.names[3][1], name);
        QVERIFY(saved.table.scores[3][1] >= 500);
    }
    QCOMPARE(seen, inThePause);
}

QTEST_MAIN(TestRealPause)
#include "tst_realpause.moc"
