#pragma once

#include <QFont>
#include <QString>

class QWidget;

// The layout names Windows fonts; these map them to fonts a Debian desktop has, so
// Japanese text never shows as boxes.
namespace ui {

inline const QString msPGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString msGothic = QStringLiteral("ＭＳ ゴシック");
inline const QString timesNewRoman = QStringLiteral("Times New Roman");

// Registers the stand-ins with QFont; safe to call more than once.
void installFontSubstitutes();

// The installed family that stands in for a Windows family name (the name itself when
// it is installed, or when no stand-in is).
QString standInFamily(const QString &windowsFamily);

QFont font(const QString &windowsFamily, double pointSize, bool bold = false);

// Every window's default font: the proportional Gothic at 9 points, the size the
// layout's boxes were drawn for.
QFont defaultFont();
void applyDefaultFont(QWidget *window);

} // namespace ui
