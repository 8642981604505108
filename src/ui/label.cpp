// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/label.h"

#include <QPainter>

namespace ui {

void Label::setText(const QString &caption)
{
    QLabel::setText(caption);
    if (m_autoSize)
        resize(sizeHint());
}

void Label::growToFit(const QStringList &captions)
{
    const QMargins m = contentsMargins();
    if (wordWrap()) {
        // A wrapped label keeps its width and its lines, and gets the height they need.
        const int room = width() - m.left() - m.right();
        int need = height();
        for (const QString &caption : captions)
            need = qMax(need, fontMetrics().boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, caption).height()
                                  + m.top() + m.bottom());
        resize(width(), need);
        return;
    }
    int need = width();
    for (const QString &caption : captions)
        need = qMax(need, fontMetrics().horizontalAdvance(caption) + m.left() + m.right());
    resize(need, height());
}

void Label::setSingleFrame(bool on)
{
    m_singleFrame = on;
    setContentsMargins(on ? QMargins(1, 1, 1, 1) : QMargins());
    update();
}

void Label::paintEvent(QPaintEvent *event)
{
    // Text in the colour behind it must vanish; drawn, its smoothed edges would still show.
    const QColor behind = autoFillBackground() ? palette().color(backgroundRole())
                                               : (parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                                 : palette().color(QPalette::Window));
    if (palette().color(foregroundRole()) != behind)
        QLabel::paintEvent(event);
    if (!m_singleFrame)
        return;
    QPainter p(this);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

} // namespace ui
