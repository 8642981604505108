// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/form2.h"

#include "dialogs/levels.h"
#include "game/form1.h"
#include "ui/layout.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/label.h"
#include "ui/twips.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>


// Builds the difficulty dialog and carries the level between its four options and the main timer.
// build() makes the window and its controls, load() selects the option that matches the timer's
// interval, and Command1_Click() writes the chosen level back to the timer and the main window's
// level label. Until then a selection changes nothing in the game, so Command2_Click() only has to
// close. Option i and row i of levels::table() are the same level throughout.
QWidget *Form2::build(QWidget *owner)
{
    auto *w = new ui::Dialog(owner);
    w->setObjectName(QStringLiteral("Form2"));
    w->setWindowTitle(QStringLiteral("難易度の設定"));
    w->setWindowIcon(ui::gameIcon());
    w->setClientSizeTwips(4545, 3255);

    // Created in tab order: OK, the options, Cancel, so the focus starts on OK.
    Command1 = ui::place(new QPushButton(QStringLiteral("&OK"), w), QStringLiteral("Command1"), 3120, 1320, 1215, 375);
    // The default button: Enter presses it wherever the focus is, but on Cancel.
    Command1->setDefault(true);
    Command1->setToolTip(QStringLiteral("このダイアログ・ボックスを閉じ、設定を有効にします。"));

    Label2 = ui::place(new QLabel(QStringLiteral("注意"), w), QStringLiteral("Label2"), 120, 120, 615, 255);
    Label2->setFont(ui::font(ui::msPGothic, 12));
    Label1 = ui::place(new QLabel(QStringLiteral("ゲームを始める前に、必ずＩＭＥ（もしくはＡＴＯＫ）を切っておいてください。"), w),
                   QStringLiteral("Label1"), 120, 480, 3855, 375);
    Label1->setWordWrap(true);
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Frame1 = ui::place(new QGroupBox(QStringLiteral("ゲームレベルの設定"), w), QStringLiteral("Frame1"), 120, 1200, 2535,
                   1815);
    static constexpr int optionWidth[4] = {1215, 1215, 1095, 855};
    // build() can run again for a later opening, so the previous window's options are dropped
    // first.
    Option1.clear();
    for (int i = 0; i < 4; ++i) {
        const levels::Level &level = levels::table()[i];
        // Positions count from the group box, the parent: option 3 sits at 360 + 360 * 3 = 1440.
        auto *option = ui::place(new QRadioButton(level.optionCaption, Frame1), QStringLiteral("Option1(%1)").arg(i), 240,
                             360 + 360 * i, optionWidth[i], 255);
        option->setToolTip(level.optionTip);
        Option1.add(i, option);
    }

    Command2 = ui::place(new QPushButton(QStringLiteral("&Cancel"), w), QStringLiteral("Command2"), 3120, 1800, 1215, 375);
    Command2->setToolTip(QStringLiteral("このダイアログ・ボックスを閉じ、設定を無効にします。"));

    // Tab stops at the group once, on its selected option, as on the desktop the game was
    // made for; the arrow keys move within the group.
    for (int i = 0; i < 4; ++i) {
        // One change of selection toggles two buttons; each signal recomputes all four policies,
        // so their order does not matter.
        QObject::connect(Option1[i], &QRadioButton::toggled, w, [this] {
            for (int j = 0; j < 4; ++j)
                Option1[j]->setFocusPolicy(Option1[j]->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }
    QWidget::setTabOrder(Command1, Option1[0]);
    for (int i = 0; i < 3; ++i)
        QWidget::setTabOrder(Option1[i], Option1[i + 1]);
    QWidget::setTabOrder(Option1[3], Command2);
    // Comes after the connections above: this toggle first sets the focus policies.
    Option1[1]->setChecked(true);
    Command1->setFocus();

    QObject::connect(Command1, &QPushButton::clicked, w, [this] { Command1_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, w, [this] { Command2_Click(); });
    return w;
}

void Form2::load()
{
    const int index = levels::levelIndex(m_main.Timer1.interval());
    // An interval off the table can give an index without an option; the selection then stays.
    if (QRadioButton *option = Option1[index])
        option->setChecked(true);
}

void Form2::Command1_Click()
{
    // For Hard, i is 2: the timer gets 1000 ms and the label a red "Hard".
    for (int i = 0; i < 4; ++i) {
        if (Option1[i]->isChecked()) {
            const levels::Level &level = levels::table()[i];
            m_main.Timer1.setInterval(level.interval);
            m_main.ラベル難易度表示->setText(level.name);
            ui::setForeColor(m_main.ラベル難易度表示, level.color);
        }
    }
    close();
}

void Form2::Command2_Click() { close(); }
