// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"

#include "quiz/score.h"
#include "ui/colors.h"
#include "ui/drawbox.h"
#include "ui/label.h"
#include "ui/statusbar.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {


constexpr int altimeterWidth = 1335;
constexpr int positionBoxSize = 1800;
constexpr int dotRadius = 50;
constexpr int step = 100;

} // namespace

void Form1::StartGame()
{
    メニュー開始->setEnabled(false);
    メニュー設定->setEnabled(false);
    EnableHazardControls();
    パネル->setText(QStringLiteral("現在得点:０点"));
    ボタン解答->setText(QStringLiteral("解答(&A)"));
    state.phase = phase::playing;
    ラベル答え->show();
    setAnswerLocked(false);
    テキスト答え->setText(QString());
    ラベル問題文2->setText(QStringLiteral("の答えは？"));
    Timer1.setEnabled(true);
    テキスト答え->setFocus();
    ラベル温度->setText(QString::number(state.temperature));
    DrawAltimeter();
    DrawPosition();
    NewQuestion();
}

void Form1::Tick()
{
    ui::Random &random = services().random;

    // The alarm lamp: red costs points until released; any other colour is replaced.
    if (ui::foreColor(ラベル警報) == ui::red) {
        state.score = quiz::addPoints(state.score, -3);
    } else {
        const qint64 n = quiz::roundHalfEven(services().clock.secondsSinceMidnight());
        ui::setForeColor(ラベル警報, state.alarmColors[std::size_t(n % 9 + 1)].toUInt());
        if (std::floor(10 * random.next()) == 5)
            ui::setForeColor(ラベル警報, ui::red);
    }

    // Temperature bounds come before the drift, so a bad value shows for one interval.
    if (state.temperature < 0 || state.temperature >= 40) {
        GameOver(state.temperature < 0 ? GameOverReason::Frozen : GameOverReason::HeatStroke);
        return;
    }
    if (state.temperature < 20)
        state.score = quiz::addPoints(state.score, -5);
    if (state.temperature > 25)
        state.score = quiz::addPoints(state.score, -3);
    if (std::floor(5 * random.next()) == 3)
        state.temperature = qint16(state.temperature + state.heaterStep);
    ラベル温度->setText(QString::number(state.temperature));

    // Jamming; while jammed the look is put back on every tick.
    state.jamCountdown = qint16(state.jamCountdown - 2);
    if (state.jamCountdown < 0) {
        ui::setBackColor(テキスト答え, ui::black);
        ボタン対策5->setEnabled(true);
        ui::setForeColor(ラベル問題文, ui::buttonFace);
        state.jamCountdown = -10;
    }

    state.altitude += state.climbing ? -step : step;
    DrawAltimeter();
    if (state.altitude < 0 || state.altitude >= 1400) {
        GameOver(state.altitude < 0 ? GameOverReason::Ceiling : GameOverReason::Ground);
        return;
    }

    if (!state.movingDown)
        state.dotY = qint16(state.dotY - step);
    if (!state.movingRight)
        state.dotX = qint16(state.dotX - step);
    if (state.movingRight)
        state.dotX = qint16(state.dotX + step);
    if (state.movingDown)
        state.dotY = qint16(state.dotY + step);
    DrawPosition();
    if (state.dotX < 0 || state.dotX >= positionBoxSize || state.dotY < 0 || state.dotY >= positionBoxSize) {
        GameOver(GameOverReason::OffTheBox);
        return;
    }

    パネル->setText(quiz::scoreStatusText(state.score));
    // Last, so a gauge failing on the same tick gives its own reason.
    if (state.score <= -500)
        GameOver(GameOverReason::LowScore);
}

void Form1::ボタン対策1_Click(int index)
{
    if (index == 1)
        state.climbing = true;
    if (index == 2)
        state.climbing = false;
    テキスト答え->setFocus();
}

void Form1::ボタン対策2_Click(int index)
{
    if (index == 1) {
        state.heaterStep = 1;
        ui::setForeColor(ラベル温度, ui::heatingColor);
    }
    if (index == 2) {
        state.heaterStep = -1;
        ui::setForeColor(ラベル温度, ui::coolingColor);
    }
    テキスト答え->setFocus();
}

void Form1::ボタン対策3_Click()
{
    ui::setForeColor(ラベル警報, ui::releasedAlarmColor);
    テキスト答え->setFocus();
}

void Form1::ボタン対策4_Click(int index)
{
    switch (index) {
    case 1:
        state.movingDown = false;
        break;
    case 2:
        state.movingRight = false;
        break;
    case 3:
        state.movingRight = true;
        break;
    case 4:
        state.movingDown = true;
        break;
    }
    テキスト答え->setFocus();
}

void Form1::ボタン対策5_Click()
{
    ボタン対策5->setEnabled(false);
    ui::setBackColor(テキスト答え, ui::white);
    ui::setForeColor(ラベル問題文, ui::questionColor);
    // 4, 10, 22 to 30 or 60, each one time in twelve.
    qint16 countdown = qint16(20 + std::floor(12 * services().random.next()));
    if (countdown == 20)
        countdown = 4;
    if (countdown == 21)
        countdown = 10;
    if (countdown > 30)
        countdown = 60;
    state.jamCountdown = countdown;
    テキスト答え->setFocus();
}

void Form1::DrawAltimeter()
{
    高度計->cls();
    // The altitude becomes a whole twip by the game's one rounding rule.
    const int y = int(quiz::roundHalfEven(state.altitude));
    高度計->line(0, y, altimeterWidth, y, ui::red);
}

void Form1::DrawPosition()
{
    現在位置->cls();
    現在位置->circle(state.dotX, state.dotY, dotRadius, ui::red);
}
