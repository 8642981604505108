#include "rules/thelp.h"

#include <QWidget>

QWidget *THELP::build(QWidget *owner)
{
    auto *w = new QWidget(owner, Qt::Window);
    w->setWindowTitle(QStringLiteral("ルールの説明"));
    return w;
}
