// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/fonts.h"

#include <QFontDatabase>
#include <QSet>
#include <QStringList>
#include <QWidget>

#if !defined(Q_OS_WIN) && !defined(Q_OS_WASM)
#include <fontconfig/fontconfig.h>
#include <system_error>
#endif

namespace ui {
namespace {

QStringList candidates(const QString &windowsFamily)
{
#ifdef Q_OS_WIN
    // A Japanese Windows has the real fonts under their Japanese names, one of another
    // language with the Japanese fonts under their English ones. Without them, the Japanese
    // fonts every Windows since 8.1 ships stand in, then Meiryo (Vista to 8), then the IPA
    // fonts, for a player who installed them (and for Wine).
    if (windowsFamily == msPGothic)
        return {msPGothic, QStringLiteral("MS PGothic"), QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"),
                QStringLiteral("IPAPGothic")};
    // The fixed-pitch one keeps to fixed-pitch stand-ins (BIZ UDGothic ships since Windows 10).
    if (windowsFamily == msGothic)
        return {msGothic, QStringLiteral("MS Gothic"), QStringLiteral("BIZ UDGothic"), QStringLiteral("IPAGothic")};
    if (windowsFamily == timesNewRoman)
        return {timesNewRoman, QStringLiteral("Liberation Serif")};
#else
    if (windowsFamily == msPGothic)
        return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP"),
                QStringLiteral("VL PGothic"), QStringLiteral("TakaoPGothic")};
    if (windowsFamily == msGothic)
        return {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"), QStringLiteral("VL Gothic"),
                QStringLiteral("TakaoGothic"), QStringLiteral("IPAPGothic")};
    if (windowsFamily == timesNewRoman)
        return {QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"), QStringLiteral("DejaVu Serif")};
#endif
    return {};
}

// Japanese glyphs for text in a Latin stand-in (a kanji in a Times label, say). On Windows
// the IPA fonts come after its own, for a player who installed them (and for Wine).
#ifdef Q_OS_WIN
const QStringList japaneseFallbacks = {QStringLiteral("Yu Gothic UI"), QStringLiteral("Meiryo UI"),
                                       QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
#else
const QStringList japaneseFallbacks = {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")};
#endif

#if !defined(Q_OS_WIN) && !defined(Q_OS_WASM)
// The first of the families the system has, or none. Read from the list the font database
// holds already; asking it of each name would ask fontconfig to resolve each as an alias.
QString firstInstalled(const QStringList &families)
{
    static const QSet<QString> installed = [] {
        QSet<QString> names;
        for (QString name : QFontDatabase::families()) {
            // A family of one foundry is listed as "Family [Foundry]".
            if (const qsizetype bracket = name.indexOf(QLatin1String(" [")); bracket > 0)
                name.truncate(bracket);
            names.insert(name.toCaseFolded());
        }
        return names;
    }();
    for (const QString &family : families)
        if (installed.contains(family.toCaseFolded()))
            return family;
    return {};
}

// With fontconfig, a Japanese stand-in the system has is asked for alone. Given a list, Qt
// asks fontconfig for the fallbacks of the first once for each script of the text (Latin,
// kanji, kana), a sort of every font each, a sixth of the work before the first window maps;
// the rest of the list would only repeat the Japanese glyphs the stand-in has. A glyph it
// lacks (a name of the player's) still comes from fontconfig's fallbacks, asked for then.
bool keepFirstInstalledAlone(const QString &windowsFamily, QStringList &families)
{
    if (windowsFamily != msPGothic && windowsFamily != msGothic)
        return false;
    const QString installed = firstInstalled(families);
    if (installed.isEmpty())
        return false;
    families = {installed};
    return true;
}
#else
bool keepFirstInstalledAlone(const QString &, QStringList &) { return false; }
#endif

} // namespace

QFont font(const QString &windowsFamily, double pointSize, bool bold)
{
    // The stand-ins in order of preference; Qt takes the first one installed.
    QStringList families = candidates(windowsFamily);
    if (families.isEmpty())
        families << windowsFamily;
    if (!keepFirstInstalledAlone(windowsFamily, families)) {
        for (const QString &fb : japaneseFallbacks)
            if (!families.contains(fb))
                families << fb;
    }
    QFont f;
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont defaultFont() { return font(msPGothic, 9); }

void applyDefaultFont(QWidget *window) { window->setFont(defaultFont()); }

#if !defined(Q_OS_WIN) && !defined(Q_OS_WASM)
// FcInit parses every configuration file and reads the font caches: about a third of all the
// work before the first window maps. Qt calls it again when it first lists the fonts, and
// that call finds it done. A thread that cannot start leaves the reading to Qt.
FontConfigReader::FontConfigReader()
{
    try {
        m_thread = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
    }
}

void FontConfigReader::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
#else
FontConfigReader::FontConfigReader() = default;
void FontConfigReader::wait() {}
#endif

#ifndef Q_OS_WASM
// The system's fonts, whole: nothing to add or fetch.
void addFonts() {}
void needGlyphsFor(const QString &) {}
#endif

} // namespace ui
