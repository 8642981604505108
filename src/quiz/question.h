// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

namespace ui {
class Random;
}

namespace quiz {

struct Question
{
    QString text;  // e.g. 137＋42, 56÷7
    qint16 answer;
};

// One question of a random kind (addition, subtraction, multiplication, division or a sum
// of three), with its draws made in a fixed order so a scripted source gives a known question.
Question makeQuestion(ui::Random &random);

} // namespace quiz
