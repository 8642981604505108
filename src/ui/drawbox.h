// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "ui/colors.h"

#include <QVector>
#include <QWidget>

namespace ui {

// A picture box the game draws on in twips from its top left: cleared, then lines and
// circles. Shapes are kept and painted at any scale, so they stay sharp on HiDPI; what
// falls outside the box is clipped.
class DrawBox : public QWidget
{
public:
    struct Shape
    {
        enum Kind { Line, Circle } kind;
        int x1, y1, x2, y2; // a circle's centre is (x1, y1)
        int radius;
        ColorNumber color;
        bool filled;
        ColorNumber fillColor;
    };

    explicit DrawBox(QWidget *parent = nullptr);

    void setBackColor(ColorNumber n);
    ColorNumber backColor() const;
    // Closed figures drawn after this are filled solid in the colour.
    void setFillColor(ColorNumber n);
    void setFillSolid(bool solid);

    void cls();
    void line(int x1, int y1, int x2, int y2, ColorNumber color);
    void circle(int x, int y, int radius, ColorNumber color);

    const QVector<Shape> &shapes() const { return m_shapes; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QVector<Shape> m_shapes;
    ColorNumber m_fillColor = 0;
    bool m_fillSolid = false;
};

} // namespace ui
