// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The floor in the browser: the desktop floor's bare window (bench/floor/barewindow.h), linked
// and laid out as the game's page is, so `make web-bench` can time both the same way. It tells
// the console when its window shows, in the form the game's window log uses.
#include "barewindow.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>

namespace {

class ShowLog : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *widget = static_cast<QWidget *>(watched);
            std::fprintf(stderr, "dreb-floor: window shown: \"%s\"\n", qPrintable(widget->windowTitle()));
            std::fflush(stderr);
        }
        return false;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    bare::buildMainWindow(window);
    ShowLog log;
    window.installEventFilter(&log);

    QTimer timer;
    timer.setInterval(1500);

    window.show();
    return app.exec();
}
