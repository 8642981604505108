// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"

#include "ui/modal.h"

namespace {

QString gameOverText(GameOverReason reason)
{
    switch (reason) {
    case GameOverReason::Ceiling:
        return QStringLiteral("天井にぶつかりました。");
    case GameOverReason::Ground:
        return QStringLiteral("地面に激突しました。");
    case GameOverReason::Frozen:
        return QStringLiteral("画面が凍り付いてしまいました。");
    case GameOverReason::HeatStroke:
        return QStringLiteral("あなたは熱射病にかかりました。");
    case GameOverReason::LowScore:
        return QStringLiteral("こんなに低い点数の人は、面倒見きれません。");
    case GameOverReason::OffTheBox:
        return QStringLiteral("画面からはみ出てしまいました。");
    }
    return QString();
}

} // namespace

void Form1::GameOver(GameOverReason reason)
{
    // Stopped before anything is shown: no tick may run under the boxes that follow.
    Timer1.setEnabled(false);
    {
        // The boxes and the ranking window follow one another: the keyboard comes back
        // after the last of them.
        const ui::KeyboardReturn keyboardBack(this);
        m_services.dialogs.errorBox(this, gameOverText(reason) + QStringLiteral("\r\nゲームオーバーです。"),
                                    QStringLiteral("Ｍｉｓｓ！"));
        RecordScore();
    }
    ResetToTitle();
}
