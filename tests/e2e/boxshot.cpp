// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Shows the game's own error box with the text and title given, saves a picture of it and
// closes it, so a test can tell which text the real program's box shows by comparing.
// Usage: boxshot TEXT TITLE OUT.png  (CR LF in TEXT breaks lines, as in the game)
#include "ui/app.h"
#include "ui/systemservices.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: boxshot TEXT TITLE OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    const QString text = QString::fromUtf8(argv[1]).replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    const QString out = QString::fromLocal8Bit(argv[3]);
    bool saved = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        poll.stop();
        // Let it paint once on the screen, then take the same pixels.
        QTimer::singleShot(300, box, [&, box] {
            saved = box->grab().save(out);
            box->close();
        });
    });
    poll.start(20);
    ui::SystemDialogs().errorBox(nullptr, text, QString::fromUtf8(argv[2]));
    return saved ? 0 : 1;
}
