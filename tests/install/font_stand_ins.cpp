// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints, for each Windows font the layout names, the family Qt actually draws it with:
// "windows name<TAB>family", one a line.
#include "ui/fonts.h"

#include <QFontInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    for (const QString &name : {ui::msPGothic, ui::msGothic, ui::timesNewRoman})
        std::printf("%s\t%s\n", qUtf8Printable(name), qUtf8Printable(QFontInfo(ui::font(name, 9)).family()));
    return 0;
}
