// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/colors.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QVariant>
#include <QWidget>

namespace ui {
namespace {

// A colour is stored on the widget twice: its number in a dynamic property, and the matching
// QColor in the palette that Qt paints with. Readers take the property first and pack the
// palette's colour only when none was set, so a number comes back exactly as written, a system
// colour included. Which palette role is used depends on whether the widget is a line edit.
const char foreProperty[] = "dreb_foreColor";
const char backProperty[] = "dreb_backColor";

QPalette paletteOf(const QWidget *context)
{
    return context ? context->palette() : QApplication::palette();
}

// The roles a control's text and background are drawn with.
QPalette::ColorRole foreRole(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) ? QPalette::Text : QPalette::WindowText;
}

QPalette::ColorRole backRole(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) ? QPalette::Base : QPalette::Window;
}

} // namespace

// The top bit alone decides: 0x8000000F is a system colour, 0xFFFFFF is not.
bool isSystemColor(ColorNumber n) { return (n & 0x80000000u) != 0; }

QColor toQColor(ColorNumber n, const QWidget *context)
{
    if (isSystemColor(n)) {
        // Every window paints its background in the button face, so a text in this colour
        // vanishes into its window whatever the desktop theme is.
        const QWidget *window = context ? context->window() : nullptr;
        return paletteOf(window).color(QPalette::Window);
    }
    // The low byte is red, so 0x80FF gives red 255, green 128, blue 0.
    return QColor(int(n & 0xFF), int((n >> 8) & 0xFF), int((n >> 16) & 0xFF));
}

void setForeColor(QWidget *w, ColorNumber n)
{
    // Stored before setPalette, which sends PaletteChange at once: the lamp's watcher calls
    // foreColor during that event and would otherwise read the old number.
    w->setProperty(foreProperty, QVariant::fromValue(n));
    QPalette p = w->palette();
    const QColor c = toQColor(n, w);
    p.setColor(foreRole(w), c);
    if (foreRole(w) == QPalette::WindowText)
        p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

ColorNumber foreColor(const QWidget *w)
{
    const QVariant v = w->property(foreProperty);
    if (v.isValid())
        return v.value<ColorNumber>();
    const QColor c = w->palette().color(foreRole(w));
    return ColorNumber(c.red()) | ColorNumber(c.green()) << 8 | ColorNumber(c.blue()) << 16;
}

void setBackColor(QWidget *w, ColorNumber n)
{
    w->setProperty(backProperty, QVariant::fromValue(n));
    QPalette p = w->palette();
    p.setColor(backRole(w), toQColor(n, w));
    w->setPalette(p);
    // A plain child widget does not paint its Window colour unless told to; a line edit draws its
    // own Base.
    if (backRole(w) == QPalette::Window)
        w->setAutoFillBackground(true);
}

ColorNumber backColor(const QWidget *w)
{
    const QVariant v = w->property(backProperty);
    if (v.isValid())
        return v.value<ColorNumber>();
    const QColor c = w->palette().color(backRole(w));
    return ColorNumber(c.red()) | ColorNumber(c.green()) << 8 | ColorNumber(c.blue()) << 16;
}

} // namespace ui
