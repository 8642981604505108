// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>

namespace quiz {

// The number a typed answer starts with: leading blanks, an optional minus, digits and an
// optional point with more digits, read up to the first character that cannot go on.
// A text that does not start with a number reads as 0. Full-width digits, minus and point
// read as their ASCII forms: the box keeps the input method off, but a pasted answer can
// still hold them.
double readNumber(const QString &typed);

// The hidden commands, matched on the whole text exactly. Returns false for any other text;
// otherwise applies the command to the score or the temperature and returns true.
bool applyDebugCommand(const QString &typed, qint32 &score, qint16 &temperature);

} // namespace quiz
