// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "game/gamestate.h"
#include "scores/scorefile.h"
#include "ui/controlarray.h"
#include "ui/services.h"
#include "ui/timer.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class Form2;
class Form3;
class Form4;
class THELP;

namespace ui {
class DrawBox;
class Label;
class StatusBar;
} // namespace ui

// The main window: title screen and the whole game. Its controls, game state and
// procedures are public so tests can drive a game through the same handlers a player uses.
class Form1 : public QMainWindow
{
public:
    explicit Form1(ui::Services &services, QWidget *parent = nullptr);
    ~Form1() override;

    ui::Services &services() { return m_services; }

    GameState state;

    // Question strip
    QFrame *Line1, *Line2, *Line3, *Line4;
    ui::Label *ラベル問題文;
    ui::Label *ラベル問題文2;
    ui::Label *ラベル答え;
    QLineEdit *テキスト答え;
    QPushButton *ボタン解答;
    QPushButton *ボタン対策5;
    ui::Label *ラベル判定;
    // Altimeter
    ui::Label *Label5;
    ui::DrawBox *高度計;
    ui::ControlArray<QPushButton> ボタン対策1;
    // Temperature
    ui::Label *Label6;
    ui::Label *ラベル温度;
    ui::Label *Label8;
    ui::ControlArray<QRadioButton> ボタン対策2;
    // Alarm lamp and level
    ui::Label *Label9;
    ui::Label *ラベル警報;
    QPushButton *ボタン対策3;
    ui::Label *ラベル難易度表示;
    // Position box
    ui::Label *Label11;
    ui::DrawBox *現在位置;
    ui::ControlArray<QPushButton> ボタン対策4;
    // Along the bottom and out of sight
    ui::StatusBar *パネル;
    ui::Timer Timer1;
    // Menus
    QMenu *メニューゲーム;
    QAction *メニュー開始, *区分腺11, *メニュー設定, *メニューランキング, *区分腺12, *メニュー終了;
    QMenu *メニューヘルプ;
    QAction *メニュー説明, *区分腺21, *メニューバージョン;

    // Title screen and hazard controls (game/form1.cpp)
    void ResetToTitle();
    void DisableHazardControls();
    void EnableHazardControls();
    // The answer box is locked on the title screen; it never takes input-method
    // composition, so Enter cannot both commit a composition and judge.
    void setAnswerLocked(bool locked);
    bool answerLocked() const;

    // Start, tick, hazard buttons and gauges (game/form1_play.cpp)
    void StartGame();
    void Tick();
    void ボタン対策1_Click(int index);
    void ボタン対策2_Click(int index);
    void ボタン対策3_Click();
    void ボタン対策4_Click(int index);
    void ボタン対策5_Click();
    void DrawAltimeter();
    void DrawPosition();

    // Game over (game/gameover.cpp) and score recording (scores/recordscore.cpp)
    void GameOver(GameOverReason reason);
    void RecordScore();
    // A score file the player brought (in the browser, from the disk): kept in place of the
    // table when the game can read it and the player agrees to replace the table kept, and
    // the ranking shown.
    scorefile::Taken::Outcome TakeScoreFile(const QByteArray &bytes, const QString &name);

    // Questions and judging (quiz/form1_quiz.cpp)
    void NewQuestion();
    void JudgeAnswer();

    // Handlers of Form1's own controls and menus
    void ボタン解答_Click();
    void メニュー開始_Click();
    void メニュー設定_Click();
    void メニューランキング_Click();
    void メニュー終了_Click();
    void メニュー説明_Click();
    void メニューバージョン_Click();

    // The other windows, created at their first opening and kept until the program ends.
    Form2 &form2();
    Form3 &form3();
    Form4 &form4();
    THELP &thelp();

    // True once the window was closed through its frame: no handler of the game runs after.
    bool unloaded() const { return m_unloaded; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void buildMenus();
    void connectHandlers();

    ui::Services &m_services;
    bool m_unloaded = false;
    std::unique_ptr<Form2> m_form2;
    std::unique_ptr<Form3> m_form3;
    std::unique_ptr<Form4> m_form4;
    std::unique_ptr<THELP> m_thelp;
};
