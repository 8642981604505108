// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/controlarray.h"
#include "ui/form.h"
#include "ui/label.h"

#include <QFrame>
#include <QPointer>
#include <QPushButton>

// The version dialog: fixed texts naming the game, its version and its maker.
class Form4 : public ui::Form
{
public:
    // The controls exist only while the dialog is open.
    QPointer<ui::Label> Label1;
    QPointer<ui::Label> Label2;
    QPointer<QFrame> Line1;
    ui::ControlArray<ui::Label> Label3;
    QPointer<QPushButton> Command1;

    void Command1_Click();

protected:
    QWidget *build(QWidget *owner) override;
};
