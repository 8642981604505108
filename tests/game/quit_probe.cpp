// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Chooses "Dreb Game の終了(&Q)" from inside a nested event loop and reports, on standard
// output, anything that still runs after it. Run by tst_form1.
#include "game/form1.h"
#include "scripted.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    testing::setUpTestApplication();
    testing::ScriptedServices s;
    Form1 form(s.services);
    form.show();
    const QString mode = argc > 1 ? QString::fromLatin1(argv[1]) : QString();

    QTimer::singleShot(0, &form, [&] {
        if (mode == QLatin1String("pause")) {
            // A handler that processes events, as the pause after an answer does.
            QTimer::singleShot(20, &form, [&] { form.メニュー終了->trigger(); });
            QEventLoop loop;
            QTimer::singleShot(2000, &loop, &QEventLoop::quit);
            loop.exec();
            std::puts("after the nested loop");
        } else if (mode == QLatin1String("modal-elsewhere")) {
            // A box that is modal to another window only leaves the main window's menu usable.
            QWidget other;
            other.show();
            QMessageBox box(QMessageBox::Information, QStringLiteral("x"), QStringLiteral("y"), QMessageBox::Ok, &other);
            box.setWindowModality(Qt::WindowModal);
            QTimer::singleShot(20, &form, [&] { form.メニュー終了->trigger(); });
            box.exec();
            std::puts("after the box");
        }
        std::fflush(stdout);
    });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { std::puts("aboutToQuit ran"); });
    const int rc = app.exec();
    std::puts("after exec");
    return rc == 0 ? 3 : rc;
}
