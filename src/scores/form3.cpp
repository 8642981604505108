#include "scores/form3.h"

QWidget *Form3::build(QWidget *owner)
{
    auto *w = new ui::Dialog(owner);
    w->setWindowTitle(QStringLiteral("ランキング表示"));
    return w;
}
