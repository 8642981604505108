// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/controlarray.h"
#include "ui/form.h"

class Form1;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

// The difficulty dialog: shows the level the main timer runs at and sets another. It keeps
// no level of its own; the timer's interval is the only carrier.
class Form2 : public ui::Form
{
public:
    explicit Form2(Form1 &main) : m_main(main) { }

    // Controls, while the dialog is open.
    QLabel *Label2 = nullptr;
    QLabel *Label1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    ui::ControlArray<QRadioButton> Option1;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;

    void Command1_Click();
    void Command2_Click();

protected:
    QWidget *build(QWidget *owner) override;
    void load() override;

private:
    Form1 &m_main;
};
