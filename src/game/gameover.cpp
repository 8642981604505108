#include "game/form1.h"

namespace {

QString gameOverText(qint16 reason)
{
    switch (reason) {
    case 1:
        return QStringLiteral("天井にぶつかりました。");
    case 2:
        return QStringLiteral("地面に激突しました。");
    case 3:
        return QStringLiteral("画面が凍り付いてしまいました。");
    case 4:
        return QStringLiteral("あなたは熱射病にかかりました。");
    case 5:
        return QStringLiteral("こんなに低い点数の人は、面倒見きれません。");
    case 6:
        return QStringLiteral("画面からはみ出てしまいました。");
    }
    return QString();
}

} // namespace

void Form1::GameOver(qint16 reason)
{
    // Stopped before anything is shown: no tick may run under the boxes that follow.
    Timer1.setEnabled(false);
    m_services.dialogs.errorBox(this, gameOverText(reason) + QStringLiteral("\r\nゲームオーバーです。"),
                                QStringLiteral("Ｍｉｓｓ！"));
    RecordScore();
    ResetToTitle();
}
