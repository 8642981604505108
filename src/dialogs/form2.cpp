#include "dialogs/form2.h"

QWidget *Form2::build(QWidget *owner)
{
    auto *w = new ui::Dialog(owner);
    w->setWindowTitle(QStringLiteral("難易度の設定"));
    return w;
}
