// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/controlarray.h"
#include "ui/form.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QStringList>

// The rules window: the sections of the rules file, one at a time, chosen from a list.
// It is modeless and shares nothing with the game.
class THELP : public ui::Form
{
public:
    // Section n sits at index n - 1. The tables outlive the window: each opening overwrites
    // them from the first entry upward and leaves the entries above as they were, so a
    // file without any header shows what an earlier opening stored. They grow as needed,
    // so no section of a long rules file is dropped.
    QStringList sectionTexts{QString()};
    QStringList sectionTitles{QString()};
    int sectionCount = 1;

    // The controls exist only while the window is open.
    QPointer<QComboBox> Combo1;
    QPointer<QPushButton> ボタン閉じる;
    QPointer<QPlainTextEdit> Text1;
    QPointer<QFrame> Line1;
    QPointer<QAction> メニュー閉じる;
    QPointer<QMenu> メニューサイズ;
    ui::ControlArray<QAction> サイズ; // indices are the font sizes: 9, 12, 16

    void Combo1_Click();
    // Sizes the text box from the window's outer size, frame and title bar included.
    void Form_Resize();
    void サイズ_Click(int index);
    void ボタン閉じる_Click();
    void メニュー閉じる_Click();

    // Text1's width and height in twips for an outer window size in twips.
    static QSize textBoxSize(int outerWidth, int outerHeight);

protected:
    QWidget *build(QWidget *owner) override;
    void load() override;
};
