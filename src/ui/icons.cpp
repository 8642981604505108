// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/icons.h"

#include <QHash>
#include <QIconEngine>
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

// Draws the icon at whatever size is asked for, when it is asked for. The window system is
// offered the small sizes only: on X11 every offered size is drawn at start-up and sent to
// the server, and a 256-pixel one alone would be a quarter of a megabyte on each window.
class DrawnIconEngine : public QIconEngine
{
public:
    explicit DrawnIconEngine(QPixmap (*draw)(int)) : m_draw(draw) { }

    QPixmap pixmap(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        if (side <= 0)
            return QPixmap();
        QPixmap &pm = m_drawn[side];
        if (pm.isNull())
            pm = m_draw(side);
        return pm;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap pm = pixmap(rect.size() * dpr, mode, state);
        pm.setDevicePixelRatio(dpr);
        const int side = qMin(rect.width(), rect.height());
        painter->drawPixmap(QRect(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side),
                            pm);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48), QSize(64, 64)};
    }

    QIconEngine *clone() const override { return new DrawnIconEngine(*this); }

private:
    QPixmap (*m_draw)(int);
    QHash<int, QPixmap> m_drawn;
};

QIcon makeIcon(QPixmap (*draw)(int)) { return QIcon(new DrawnIconEngine(draw)); }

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
