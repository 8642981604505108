// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"

#include "quiz/answer.h"
#include "quiz/question.h"
#include "quiz/score.h"
#include "ui/colors.h"
#include "ui/label.h"
#include "ui/statusbar.h"

#include <QLineEdit>
#include <QPushButton>

void Form1::NewQuestion()
{
    const quiz::Question q = quiz::makeQuestion(services().random);
    state.answer = q.answer;
    ラベル問題文->setText(q.text);
    ラベル問題文2->move(ラベル問題文->x() + ラベル問題文->width(), ラベル問題文2->y());
}

void Form1::JudgeAnswer()
{
    const QString typed = テキスト答え->text();
    if (quiz::applyDebugCommand(typed, state.score, state.temperature))
        return;

    if (quiz::readNumber(typed) == double(state.answer)) {
        ラベル判定->setText(QStringLiteral("○"));
        ui::setForeColor(ラベル判定, ui::blue);
        ui::setForeColor(ラベル問題文, ui::blue);
        state.score = quiz::addPoints(state.score, 10);
    } else {
        ラベル判定->setText(QStringLiteral("×"));
        ui::setForeColor(ラベル判定, ui::red);
        ui::setForeColor(ラベル問題文, ui::red);
        state.score = quiz::addPoints(state.score, -15);
        テキスト答え->setText(QString::number(state.answer));
        ui::setForeColor(テキスト答え, ui::red);
    }
    パネル->setText(quiz::scoreStatusText(state.score));
    // Disabled with the focus, the button would pass it on to the next one (上昇, or 妨害解除
    // while jammed), and Enter in the pause would press that. The answer box takes it instead:
    // Enter there does nothing while the button is disabled, and the pause ends there anyway.
    if (focusWidget() == ボタン解答)
        テキスト答え->setFocus(Qt::OtherFocusReason);
    ボタン解答->setEnabled(false);

    // About a second with the outcome on show while the game goes on. The clock test after
    // each pass ends a pause that runs over midnight; a clock that reads less than when the
    // pause began (a box left open across midnight, the clock set back) ends it too, or it
    // would loop until the next midnight. Between passes the processor is given away, so
    // the wait does not keep a core busy.
    ui::Clock &clock = services().clock;
    const double began = clock.secondsSinceMidnight();
    const qint32 target = qint32(quiz::roundHalfEven(began + 1));
    while (clock.secondsSinceMidnight() <= target) {
        services().events.doEvents();
        const double now = clock.secondsSinceMidnight();
        if (now <= 2 || now < began)
            break;
        services().events.idle(5);
    }
    // Closed through its frame during the pause: nothing of the game runs any more.
    if (unloaded())
        return;

    // These run whatever happened during the pause, on the title screen too.
    テキスト答え->setText(QString());
    ラベル判定->setText(QString());
    ui::setForeColor(ラベル問題文, ui::questionColor);
    ui::setForeColor(テキスト答え, ui::black);
    NewQuestion();
    ボタン解答->setEnabled(true);
    テキスト答え->setFocus();
}
