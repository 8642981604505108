#include "dialogs/form4.h"

QWidget *Form4::build(QWidget *owner)
{
    auto *w = new ui::Dialog(owner);
    w->setWindowTitle(QStringLiteral("バージョン情報"));
    return w;
}
