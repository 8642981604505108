#include "ui/icons.h"

#include <QPainter>
#include <QPixmap>

namespace ui {
namespace {

QPixmap gamePixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // A gauge panel: light cyan altimeter with its red line, light yellow box with the dot.
    p.setPen(QPen(QColor(0x30, 0x30, 0x60), 1.5));
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRoundedRect(QRectF(1, 1, 30, 30), 4, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC0, 0xFF, 0xFF));
    p.drawRect(QRectF(4, 4, 11, 24));
    p.setBrush(QColor(0xFF, 0xFF, 0xC0));
    p.drawRect(QRectF(17, 4, 11, 11));
    p.setPen(QPen(Qt::red, 2));
    p.drawLine(QPointF(4, 14), QPointF(15, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::red);
    p.drawEllipse(QPointF(23, 9), 2.2, 2.2);
    p.setBrush(QColor(0x00, 0xC0, 0x00));
    p.drawEllipse(QPointF(22.5, 23), 4.5, 4.5);
    return pm;
}

QPixmap rulesPixmap(int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    // An open rule book with a question mark.
    p.setPen(QPen(QColor(0x20, 0x40, 0x80), 1.5));
    p.setBrush(QColor(0xFF, 0xFF, 0xF0));
    p.drawRect(QRectF(3, 4, 13, 24));
    p.drawRect(QRectF(16, 4, 13, 24));
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    for (int y = 9; y <= 24; y += 4)
        p.drawLine(QPointF(5.5, y), QPointF(13.5, y));
    p.setPen(QPen(QColor(0xC0, 0x00, 0xC0), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(18.5, 7, 8, 8), 180 * 16, -270 * 16);
    p.drawLine(QPointF(22.5, 15), QPointF(22.5, 19));
    p.drawPoint(QPointF(22.5, 24));
    return pm;
}

QIcon makeIcon(QPixmap (*draw)(int))
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(draw(size));
    return icon;
}

} // namespace

QIcon gameIcon()
{
    static const QIcon icon = makeIcon(gamePixmap);
    return icon;
}

QIcon rulesIcon()
{
    static const QIcon icon = makeIcon(rulesPixmap);
    return icon;
}

} // namespace ui
