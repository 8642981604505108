// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "scores/scorefile.h"
#include "ui/controlarray.h"
#include "ui/form.h"

class Form1;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// The ranking window: the top five of one level at a time, read from the score file at
// every opening; the options switch levels within what was read.
class Form3 : public ui::Form
{
public:
    explicit Form3(Form1 &main) : m_main(main) { }

    // Controls, while the window is open.
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
    ui::ControlArray<QRadioButton> Option1;
    QListWidget *List1 = nullptr;

    quint8 shownLevel = 1;
    ScoreTable table;

    void Option1_Click(int index);
    void Command1_Click();
    void FillRankingList();

    // Shows the window modally at a game's end. When the game's end has told the player
    // about a problem with the score file, the window does not tell it again.
    void showAfterGame(QWidget *owner, bool fileProblemTold);
    // Runs Load again on the open window, so it shows the file as it is now and the level
    // of the main timer; used when a game ends behind the open window.
    void reload(bool fileProblemTold = false);

protected:
    QWidget *build(QWidget *owner) override;
    void load() override;

private:
    Form1 &m_main;
    bool m_fileProblemTold = false; // for the Load under way
};
