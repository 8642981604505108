// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the game's icons as hicolor PNGs, from the same drawing code the running game uses,
// so the desktop's icons and the windows' icons never drift apart.
// Usage: render-icons OUTDIR  ->  OUTDIR/<size>x<size>/apps/{dreb-game,dreb-game-rules}.png
#include "ui/icons.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <cstdio>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render-icons OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const struct
    {
        const char *name;
        QIcon icon;
    } icons[] = {{"dreb-game", ui::gameIcon()}, {"dreb-game-rules", ui::rulesIcon()}};
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
        if (!QDir().mkpath(dir))
            return 1;
        for (const auto &i : icons) {
            const QPixmap pm = i.icon.pixmap(QSize(size, size), 1.0);
            const QString file = QStringLiteral("%1/%2.png").arg(dir, QLatin1String(i.name));
            if (pm.size() != QSize(size, size) || !pm.save(file, "PNG")) {
                std::fprintf(stderr, "render-icons: cannot write %s\n", qPrintable(file));
                return 1;
            }
        }
    }
    return 0;
}
