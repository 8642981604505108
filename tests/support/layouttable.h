// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <utility>

class QMenuBar;
class QWidget;

// One table per window pins every control: place and size in twips, caption, access key,
// font, colour and tooltip. A test declares the columns, adds a row per control and checks
// the current row against the open window.
namespace testing {

inline constexpr qint64 defaultColor = -1;

struct ControlRow
{
    ControlRow(QRect twips, QString caption = {}, QString accessKey = {}, QString font = {}, double points = 0,
               bool bold = false, qint64 color = defaultColor, QString tip = {})
        : twips(twips), caption(std::move(caption)), accessKey(std::move(accessKey)), font(std::move(font)),
          points(points), bold(bold), color(color), tip(std::move(tip))
    {
    }

    QRect twips;       // left, top, width, height; a width or height below 0 is not pinned
    QString caption;   // text, title or caption as set, "&" included; the window's title for the window
    QString accessKey; // the letter Alt presses the control with; empty when none
    QString font;      // the layout's font name; empty for the window's default font
    double points;
    bool bold;
    qint64 color;      // the text colour number; defaultColor for the window's own
    QString tip;
};

void addControlColumns();
void addControlRow(const char *name, const ControlRow &row);
// Checks the current row on the open window. A row named after the window pins its title and
// client area, and fails on any control of the window that has no row in the table. Labels
// may be up to 4 px larger than laid out, to hold their captions in the stand-in fonts;
// everything else sits exactly.
void verifyControlRow(QWidget *window);

// Fails on each control of `window` whose name is not in `rows`, an unnamed one included. The
// controls are the widgets on its client area (a main window's central widget), and those in
// a frame on it; the inner parts of a control, the menu bar and the status bar are not.
void verifyEveryControlHasARow(QWidget *window, const QStringList &rows);

// The menu bar, one line per entry in order: objectName, caption, "(check)" on a ticked item,
// "[shortcut]" on one with a key of its own; items of a menu indented, a separator as "-".
QStringList menuTree(const QMenuBar *bar);

} // namespace testing
