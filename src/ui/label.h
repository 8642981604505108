#pragma once

#include <QLabel>

namespace ui {

// A label that can size itself to its caption: the new width holds as soon as the
// caption is set, so code may place other controls by it at once.
class Label : public QLabel
{
public:
    using QLabel::QLabel;

    void setAutoSize(bool on) { m_autoSize = on; }
    bool autoSize() const { return m_autoSize; }
    void setCaption(const QString &caption);

private:
    bool m_autoSize = false;
};

} // namespace ui
