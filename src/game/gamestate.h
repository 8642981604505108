// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The per-game variables of the main window, with the widths the game's arithmetic
// relies on. ResetToTitle gives them their starting values.
struct GameState
{
    QString phase;            // タイトル or ゲーム中; never shown
    qint16 answer = 0;        // answer of the question on show
    float altitude = 700;     // twips down from the top of the altimeter: smaller is higher
    bool climbing = false;
    qint16 temperature = 23;  // degrees Celsius
    qint16 heaterStep = 1;    // +1 heating, -1 cooling
    qint16 dotX = 900;        // twips from the position box's left
    qint16 dotY = 900;        // twips down from its top
    bool movingRight = true;
    bool movingDown = true;
    qint16 jamCountdown = 60;
    qint32 score = 0;
    std::array<QString, 11> alarmColors; // colour numbers as decimal text, entries 1 to 10 (0 unused)
};

// Why a game ended, by the code each reason is known by.
enum class GameOverReason : qint16 { Ceiling = 1, Ground = 2, Frozen = 3, HeatStroke = 4, LowScore = 5, OffTheBox = 6 };

namespace phase {
inline const QString title = QStringLiteral("タイトル");
inline const QString playing = QStringLiteral("ゲーム中");
} // namespace phase
