// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Plays games at Super Hard one after another through the real window with the real timer
// and clock, for the given minutes: it answers every question, presses the hazard buttons at
// random, gives a name when asked and closes the ranking window. It prints the memory in use
// at the start and the end and the number of games.
// Usage: soak MINUTES
#include "game/form1.h"
#include "ui/app.h"
#include "ui/systemservices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <random>

namespace {

// Resident memory in KiB.
long residentKiB(const char *field = "VmRSS:")
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The real boxes would wait for a person: these answer at once and count the games.
class SoakDialogs : public ui::Dialogs
{
public:
    int games = 0;
    int names = 0;
    int otherMessages = 0;
    void errorBox(QWidget *, const QString &text, const QString &title) override
    {
        if (title == QStringLiteral("Ｍｉｓｓ！")) {
            ++games;
        } else {
            ++otherMessages;
            std::fprintf(stderr, "message: %s\n", qPrintable(text));
        }
    }
    QString inputBox(QWidget *, const QString &, const QString &) override
    {
        ++names;
        return QStringLiteral("耐久%1").arg(names);
    }
    void beep() override {}
};

template <typename W>
W *child(QWidget *window, const char *name)
{
    return window->findChild<W *>(QString::fromLatin1(name));
}

} // namespace

int main(int argc, char *argv[])
{
    ui::setUpProcess();
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    const double minutes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 10;
    QTemporaryDir folder;
    if (!folder.isValid() || !QDir::setCurrent(folder.path()))
        return 2;

    ui::SystemClock clock;
    ui::SystemRandom random;
    SoakDialogs dialogs;
    ui::SystemEvents events;
    ui::Services services{clock, random, dialogs, events};
    Form1 form(services);
    form.show();

    std::mt19937 player(12345);
    QElapsedTimer elapsed;
    elapsed.start();
    const qint64 until = qint64(minutes * 60000);
    long rssStart = -1;
    long rssAfterFirstGame = -1;
    int answers = 0;
    int presses = 0;
    bool superHard = false;

    // The player: every 40 ms, a look at the screen and at most one action. The action is
    // posted, not run here: it may open a modal window or pause, and a timer does not fire
    // again until its handler returns.
    QTimer hand;
    auto act = [&] {
        if (rssAfterFirstGame < 0 && dialogs.games == 1)
            rssAfterFirstGame = residentKiB();
        if (QWidget *modal = QApplication::activeModalWidget()) {
            if (modal->objectName() == QStringLiteral("Form2")) {
                child<QRadioButton>(modal, "Option1(3)")->setChecked(true);
                child<QPushButton>(modal, "Command1")->click();
                superHard = form.Timer1.interval() == 500;
            } else if (QPushButton *ok = child<QPushButton>(modal, "Command1")) {
                ok->click(); // the ranking window
            }
            return;
        }
        if (form.state.phase == phase::title) {
            if (!superHard) {
                form.メニュー設定_Click();
            } else if (elapsed.elapsed() >= until) {
                hand.stop();
                app.quit();
            } else if (form.ボタン解答->isEnabled()) {
                if (rssStart < 0)
                    rssStart = residentKiB();
                form.ボタン解答->click();
            }
            return;
        }
        const int roll = int(player() % 100);
        if (roll < 30 && form.ボタン解答->isEnabled()) {
            form.テキスト答え->setText(QString::number(form.state.answer));
            ++answers;
            form.ボタン解答->click();
        } else if (roll < 90) {
            // A hazard button; not every press helps, so games still end.
            ++presses;
            switch (player() % 5) {
            case 0:
                form.ボタン対策1[1 + int(player() % 2)]->click();
                break;
            case 1:
                form.ボタン対策2[1 + int(player() % 2)]->click();
                break;
            case 2:
                form.ボタン対策3->click();
                break;
            case 3:
                form.ボタン対策4[1 + int(player() % 4)]->click();
                break;
            default:
                if (form.ボタン対策5->isEnabled())
                    form.ボタン対策5->click();
                break;
            }
        }
    };
    QObject::connect(&hand, &QTimer::timeout, [&] { QTimer::singleShot(0, &app, act); });
    hand.start(40);
    app.exec();

    const long rssEnd = residentKiB();
    std::printf("soak: %.1f minutes at Super Hard, %d games, %d answers, %d button presses, %d other messages\n",
                elapsed.elapsed() / 60000.0, dialogs.games, answers, presses, dialogs.otherMessages);
    std::printf("soak: RSS at start %ld KiB, after the first game %ld KiB, at the end %ld KiB (peak %ld KiB)\n",
                rssStart, rssAfterFirstGame, rssEnd, residentKiB("VmHWM:"));
    return dialogs.games > 0 && dialogs.otherMessages == 0 ? 0 : 1;
}
