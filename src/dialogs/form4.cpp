// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/form4.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/icons.h"
#include "ui/layout.h"
#include "ui/twips.h"

namespace {

ui::Label *topLeft(ui::Label *l)
{
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

QWidget *Form4::build(QWidget *owner)
{
    auto *w = new ui::Dialog(owner);
    w->setObjectName(QStringLiteral("Form4"));
    w->setWindowTitle(QStringLiteral("バージョン情報"));
    w->setWindowIcon(ui::gameIcon());
    w->setClientSizeTwips(3495, 2385);

    Label1 = topLeft(ui::place(new ui::Label(QStringLiteral("Dreb Game"), w), QStringLiteral("Label1"), 120, 120, 1695, 375));
    Label1->setFont(ui::font(ui::msPGothic, 15.75, true));
    ui::setForeColor(Label1, ui::headingColor);
    Label2 = topLeft(
        ui::place(new ui::Label(QStringLiteral("For Windows95"), w), QStringLiteral("Label2"), 1920, 240, 1335, 255));

    Line1 = new QFrame(w);
    Line1->setObjectName(QStringLiteral("Line1"));
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Plain);
    Line1->setLineWidth(1);
    Line1->setGeometry(0, ui::twipsToPixels(600), ui::twipsToPixels(3480) + 1, 1);

    Label3.clear();
    Label3.add(2, topLeft(ui::place(new ui::Label(QStringLiteral("作：ドレブ工房"), w), QStringLiteral("Label3(2)"), 120,
                                    840, 1695, 255)));
    Label3.add(0, topLeft(ui::place(new ui::Label(QStringLiteral("バージョン 1.0"), w), QStringLiteral("Label3(0)"), 120,
                                    1080, 1695, 255)));
    Label3.add(1, topLeft(ui::place(new ui::Label(QStringLiteral("このゲームは C++ と Qt を使って作られています。"), w),
                                    QStringLiteral("Label3(1)"), 120, 1680, 3135, 615)));
    Label3[1]->setWordWrap(true);
    // As on the main window: a stand-in font a pixel wider than the one the dialog was drawn
    // for would cut a caption, so each label grows just enough to hold its own.
    for (ui::Label *l : {Label1.data(), Label2.data(), Label3[2], Label3[0], Label3[1]})
        l->growToFit({l->text()});

    Command1 = ui::place(new QPushButton(QStringLiteral("了解(&P)"), w), QStringLiteral("Command1"), 2400, 840, 975, 375);
    // Neither default nor cancel: Esc leaves the dialog open. Enter presses it while it has
    // the focus, which as the only control that takes the focus it always has.
    Command1->setDefault(false);
    QObject::connect(Command1.data(), &QPushButton::clicked, w, [this] { Command1_Click(); });
    return w;
}

void Form4::Command1_Click() { close(); }
