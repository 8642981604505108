// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/drawbox.h"

#include "ui/twips.h"

#include <QPainter>

namespace ui {

// Drawing calls append shapes to a list and request a repaint; paintEvent fills the background,
// then replays the list in order, so later shapes cover earlier ones. The list grows until cls
// empties it. The constructor tells Qt that the widget paints all its pixels itself, so that fill
// has to cover the whole box.
DrawBox::DrawBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DrawBox::setBackColor(ColorNumber n)
{
    ui::setBackColor(this, n);
    update();
}

ColorNumber DrawBox::backColor() const { return ui::backColor(this); }

void DrawBox::setFillColor(ColorNumber n) { m_fillColor = n; }

void DrawBox::setFillSolid(bool solid) { m_fillSolid = solid; }

void DrawBox::cls()
{
    m_shapes.clear();
    update();
}

void DrawBox::line(int x1, int y1, int x2, int y2, ColorNumber color)
{
    m_shapes.append({Shape::Line, x1, y1, x2, y2, 0, color, false, 0});
    update();
}

void DrawBox::circle(int x, int y, int radius, ColorNumber color)
{
    // The current fill settings are copied into the shape, so changing them later affects only
    // circles added afterwards.
    m_shapes.append({Shape::Circle, x, y, x, y, radius, color, m_fillSolid, m_fillColor});
    update();
}

void DrawBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Filled before the scaling below, because rect() is in pixels while the shapes are in twips.
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setClipRect(rect());
    p.scale(1.0 / twipsPerPixel, 1.0 / twipsPerPixel);
    for (const Shape &s : m_shapes) {
        // One logical pixel wide, so the pen scales with the rest on HiDPI screens.
        QPen pen(toQColor(s.color, this), twipsPerPixel);
        pen.setCapStyle(Qt::FlatCap);
        p.setPen(pen);
        if (s.kind == Shape::Line) {
            // The painter keeps this hint from shape to shape, so both branches set it.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.drawLine(QPointF(s.x1, s.y1), QPointF(s.x2, s.y2));
        } else {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setBrush(s.filled ? QBrush(toQColor(s.fillColor, this)) : QBrush(Qt::NoBrush));
            p.drawEllipse(QPointF(s.x1, s.y1), s.radius, s.radius);
        }
    }
}

} // namespace ui
