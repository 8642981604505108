#include "ui/label.h"

namespace ui {

void Label::setCaption(const QString &caption)
{
    setText(caption);
    if (m_autoSize)
        resize(sizeHint());
}

} // namespace ui
