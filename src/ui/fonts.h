// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>
#include <QString>

#include <thread>

class QWidget;

// The layout names Windows fonts; these map them to what the system has (on Windows, the
// fonts themselves where installed), so Japanese text never shows as boxes.
namespace ui {

inline const QString msPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString msGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString timesNewRoman = QStringLiteral("Times New Roman");

// The font for a Windows family name: its stand-ins in order of preference, then the
// Japanese Gothic fonts for glyphs a Latin stand-in lacks; Qt takes the first installed. With
// fontconfig, a Japanese one the system has is the font's one family.
QFont font(const QString &windowsFamily, double pointSize, bool bold = false);

// Every window's default font: the proportional Gothic at 9 points, the size the
// layout's boxes were drawn for.
QFont defaultFont();
void applyDefaultFont(QWidget *window);

// The fonts the game draws with, for the windows to come. On the desktop they are the
// system's; in the browser the page packs them cut down to the game's own characters, and
// they are taken in here, with a watch that brings the whole IPA PGothic before a window
// shows text of the player's that the cut-down fonts have no glyph for.
void addFonts();

// Text of the player's the game may show (the names of a score table): in the browser, the
// whole IPA PGothic is fetched and taken in first, and waited for, when a character of it has
// no glyph in the cut-down fonts. Nothing to do on the desktop.
void needGlyphsFor(const QString &text);

// Reads the system's font configuration on a thread of its own, begun before the application
// connects to the display: the first caption measured would otherwise read it then, on the
// way to the first window. wait() (or the end of the object) joins the thread; call it
// before any font is used. Nothing to read on Windows or in the browser.
class FontConfigReader
{
public:
    FontConfigReader();
    ~FontConfigReader() { wait(); }
    FontConfigReader(const FontConfigReader &) = delete;
    FontConfigReader &operator=(const FontConfigReader &) = delete;
    void wait();

private:
#if !defined(Q_OS_WIN) && !defined(Q_OS_WASM)
    std::thread m_thread;
#endif
};

} // namespace ui
