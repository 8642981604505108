// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The real game's windows on a platform without a way to drive them from outside (native
// Wayland): opens the main window and then every other window through the main window's own
// menu commands, and prints what each shows: frame, size, the buttons its flags ask of the
// title bar, the rules window's text box against its resize rule. A command after each window
// opens (a screenshot tool) gets the window's name as its last argument.
// Usage: deskprobe FOLDER [SHOT-COMMAND...]   Exit status 1 when a check failed.
#include "game/form1.h"
#include "rules/thelp.h"
#include "ui/app.h"
#include "ui/systemservices.h"
#include "ui/twips.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

int failures = 0;
QStringList shotCommand;

void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool waitExposed(QWidget *w)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 10000) {
        if (w->windowHandle() && w->windowHandle()->isExposed())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return false;
}

void check(bool ok, const QString &what)
{
    std::printf("%s %s\n", ok ? "PASS" : "FAIL", qPrintable(what));
    std::fflush(stdout);
    if (!ok)
        ++failures;
}

QString buttons(Qt::WindowFlags f)
{
    QStringList b;
    if (f & Qt::WindowMinimizeButtonHint)
        b << QStringLiteral("minimize");
    if (f & Qt::WindowMaximizeButtonHint)
        b << QStringLiteral("maximize");
    if (f & Qt::WindowCloseButtonHint)
        b << QStringLiteral("close");
    return b.join(QLatin1Char('+'));
}

void shot(const QString &name)
{
    if (shotCommand.isEmpty())
        return;
    QProcess::execute(shotCommand.first(), shotCommand.mid(1) << name);
}

// What a window opened: exposed, framed, and asking only for the title-bar buttons it can use.
void describe(QWidget *w, const QString &name, bool mayMinimize)
{
    check(waitExposed(w), name + QStringLiteral(": opens"));
    settle(500);
    const QRect frame = w->frameGeometry();
    const QRect inner = w->geometry();
    const bool fixed = w->minimumSize() == w->maximumSize();
    const Qt::WindowFlags f = w->windowFlags();
    const QString asked = buttons(f);
    std::printf("  %s: outer %dx%d, inner %dx%d, %s, title-bar buttons asked: %s\n", qPrintable(name), frame.width(),
                frame.height(), inner.width(), inner.height(), fixed ? "fixed size" : "sizable", qPrintable(asked));
    check(frame.height() > inner.height(), name + QStringLiteral(": has a title bar"));
    if (fixed) {
        const bool ok = !(f & Qt::WindowMaximizeButtonHint) && bool(f & Qt::WindowMinimizeButtonHint) == mayMinimize;
        check(ok, name + QStringLiteral(": fixed, asks for %1").arg(asked));
    }
    shot(name);
}

// Opens a modal window from a menu command, describes it once shown, then closes it.
void modal(QAction *command, const QString &name, bool mayMinimize = false)
{
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || seen)
            return;
        seen = true;
        describe(m, name, mayMinimize);
        m->close();
    });
    poll.start(50);
    QTimer::singleShot(10000, [&] {
        if (QWidget *m = QApplication::activeModalWidget())
            m->close();
    });
    command->trigger();
    check(seen, name + QStringLiteral(": shown modally"));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    if (argc < 2) {
        std::fprintf(stderr, "usage: deskprobe FOLDER [SHOT-COMMAND...]\n");
        return 2;
    }
    QDir::setCurrent(QString::fromLocal8Bit(argv[1]));
    for (int i = 2; i < argc; ++i)
        shotCommand << QString::fromLocal8Bit(argv[i]);
    std::printf("  platform %s\n", qPrintable(QGuiApplication::platformName()));

    Form1 form(ui::systemServices());
    form.show();
    describe(&form, QStringLiteral("main"), true);

    form.メニュー説明->trigger();
    QWidget *rules = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("THELP") && w->isVisible())
            rules = w;
    check(rules, QStringLiteral("rules window: shown"));
    if (rules) {
        describe(rules, QStringLiteral("rules"), true);
        // The first layout, before any resize by the player: the rule on the framed size.
        auto *text = rules->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
        const QRect outer = rules->frameGeometry();
        const QSize want = THELP::textBoxSize(ui::pixelsToTwips(outer.width()), ui::pixelsToTwips(outer.height()));
        const QSize wantPx(ui::twipsToPixels(want.width()), ui::twipsToPixels(want.height()));
        check(text && text->size() == wantPx, QStringLiteral("rules: first layout's text box %1x%2, the rule on outer %3x%4 gives %5x%6")
                                                  .arg(text ? text->width() : -1)
                                                  .arg(text ? text->height() : -1)
                                                  .arg(outer.width())
                                                  .arg(outer.height())
                                                  .arg(wantPx.width())
                                                  .arg(wantPx.height()));
        rules->close();
    }

    modal(form.メニュー設定, QStringLiteral("difficulty"));
    modal(form.メニューランキング, QStringLiteral("ranking"));
    modal(form.メニューバージョン, QStringLiteral("version"));

    // The boxes: the game-over message and the name box.
    bool boxSeen = false, nameSeen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m)
            return;
        const bool input = m->inherits("QInputDialog");
        bool &seen = input ? nameSeen : boxSeen;
        if (seen)
            return;
        seen = true;
        describe(m, input ? QStringLiteral("name box") : QStringLiteral("message box"), false);
        m->close();
    });
    poll.start(50);
    ui::systemServices().dialogs.errorBox(&form, QStringLiteral("地面に激突しました。\r\nゲームオーバーです。"),
                                          QStringLiteral("Ｍｉｓｓ！"));
    ui::systemServices().dialogs.inputBox(
        &form, QStringLiteral("あなたの得点は、上位５位に入りました。\r\n名前を入力してください。"), QStringLiteral("Dreb Game"));
    check(boxSeen && nameSeen, QStringLiteral("message and name boxes shown"));
    std::printf("%s\n", failures ? "deskprobe: FAILED" : "deskprobe: all passed");
    return failures ? 1 : 0;
}
