// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/form3.h"

#include "dialogs/levels.h"
#include "game/form1.h"
#include "ui/layout.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/twips.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>


QWidget *Form3::build(QWidget *owner)
{
    auto *w = new ui::Dialog(owner);
    w->setObjectName(QStringLiteral("Form3"));
    w->setWindowTitle(QStringLiteral("ランキング表示"));
    w->setWindowIcon(ui::gameIcon());
    w->setClientSizeTwips(4680, 3525);

    Label1 = ui::place(new QLabel(QStringLiteral("得点ランキング"), w), QStringLiteral("Label1"), 120, 120, 2775, 495);
    Label1->setFont(ui::font(ui::msPGothic, 20.25));
    Label1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui::setForeColor(Label1, ui::headingColor);

    Command1 = ui::place(new QPushButton(QStringLiteral("了解(&P)"), w), QStringLiteral("Command1"), 3240, 240, 1215, 375);
    // Neither default nor cancel: Esc does not close the window, and Enter closes it only
    // while the button has the focus.
    Command1->setDefault(false);

    Option1.clear();
    Option1.add(0, ui::place(new QRadioButton(QStringLiteral("ノーマル(&N)"), w), QStringLiteral("Option1(0)"), 240, 840,
                         1215, 255));
    Option1.add(1, ui::place(new QRadioButton(QStringLiteral("ハード(&H)"), w), QStringLiteral("Option1(1)"), 1680, 840,
                         1095, 255));
    Option1.add(2, ui::place(new QRadioButton(QStringLiteral("おに(&S)"), w), QStringLiteral("Option1(2)"), 3000, 840,
                         1095, 255));
    Option1[0]->setChecked(true);

    List1 = ui::place(new QListWidget(w), QStringLiteral("List1"), 120, 1320, 4335, 1950);
    List1->setAccessibleName(QStringLiteral("ランキング"));
    List1->setFont(ui::font(ui::msPGothic, 15.75));
    List1->setSortingEnabled(false);

    QObject::connect(Command1, &QPushButton::clicked, w, [this] { Command1_Click(); });
    Option1.connect(&QRadioButton::clicked, [this](int index) { Option1_Click(index); });
    return w;
}

void Form3::load()
{
    shownLevel = quint8(levels::levelIndex(m_main.Timer1.interval()));
    if (shownLevel == 0) // Easy has no table of its own
        shownLevel = 1;
    Option1[shownLevel - 1]->setChecked(true);
    const scorefile::Parsed read = ReadScoreFile();
    if (read.fault.failed() && !m_fileProblemTold)
        m_main.services().dialogs.errorBox(&m_main, read.problem, scorefile::messageTitle);
    m_fileProblemTold = false;
    table = read.table;
    // Every level's names, before any shows: in the browser a name in kanji the game's own
    // texts never use waits for the whole font here, and a choice of level never shows boxes.
    QString names;
    for (const auto &level : table.names)
        for (const QString &name : level)
            names += name;
    ui::needGlyphsFor(names);
    FillRankingList();
}

void Form3::showAfterGame(QWidget *owner, bool fileProblemTold)
{
    m_fileProblemTold = fileProblemTold;
    showModal(owner);
    m_fileProblemTold = false;
}

void Form3::reload(bool fileProblemTold)
{
    if (!isOpen())
        return;
    m_fileProblemTold = fileProblemTold;
    load();
    window()->raise();
    window()->activateWindow();
}

void Form3::Option1_Click(int index)
{
    shownLevel = quint8(index + 1);
    FillRankingList();
}

void Form3::Command1_Click() { close(); }

void Form3::FillRankingList()
{
    List1->clear();
    for (int rank = 1; rank <= 5; ++rank)
        List1->addItem(table.names[shownLevel][rank] + QStringLiteral("：") + QString::number(table.scores[shownLevel][rank])
                       + QStringLiteral("点"));
}
