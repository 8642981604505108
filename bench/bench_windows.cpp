// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a player waits for most: a window opening. Each window of the game is opened the way
// a player opens it (the menu item, the tick that ends a game, the OK of the box before),
// in-process on the real windows and boxes, and timed to the end of its first paint; the
// same bare Qt widgets are opened the same way in the floor program, in turns with the game.
#include "benchresult.h"
#include "diskwait.h"
#include "windowopening.h"

#include "dialogs/form2.h"
#include "dialogs/form4.h"
#include "game/form1.h"
#include "rules/thelp.h"
#include "scores/form3.h"
#include "ui/app.h"
#include "ui/systemservices.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QJsonDocument>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

namespace {

// Counted rounds per turn, four turns each, in the order floor, game, game, floor twice, so a
// change of load on the machine falls on both alike.
constexpr int roundsPerTurn = 5;
constexpr int turns = 4;

// The windows in the order of the table, with the floor's bare widget beside each.
const struct
{
    const char *step;
    const char *bare;
} windows[] = {
    {"difficulty dialog", "QDialog"},
    {"ranking window", "QDialog"},
    {"version dialog", "QDialog"},
    {"rules window", "QMainWindow"},
    {"game-over box", "QMessageBox"},
    {"name box after a game over", "QInputDialog"},
    {"ranking window after the name", "QDialog"},
    {"title screen after the last box", "QMainWindow"},
};

bool named(QWidget *w, const char *name) { return w->objectName() == QLatin1String(name); }

std::vector<opening::Scenario> scenarios(Form1 &form)
{
    // Held by the steps themselves: they run long after this function has returned.
    auto games = std::make_shared<int>(0);
    return {
        {{"difficulty dialog", [&form] { form.メニュー設定->trigger(); }, [](QWidget *w) { return named(w, "Form2"); }},
         {"", [&form] { form.form2().Command2->click(); }, nullptr}},
        {{"ranking window", [&form] { form.メニューランキング->trigger(); }, [](QWidget *w) { return named(w, "Form3"); }},
         {"", [&form] { form.form3().Command1->click(); }, nullptr}},
        {{"version dialog", [&form] { form.メニューバージョン->trigger(); }, [](QWidget *w) { return named(w, "Form4"); }},
         {"", [&form] { form.form4().Command1->click(); }, nullptr}},
        {{"rules window", [&form] { form.メニュー説明->trigger(); }, [](QWidget *w) { return named(w, "THELP"); }},
         {"", [&form] { form.thelp().ボタン閉じる->click(); }, nullptr}},
        {
            {"game-over box", [&form] { form.Tick(); }, [](QWidget *w) { return qobject_cast<QMessageBox *>(w); },
             // A game at Normal whose next tick ends it, with a score that makes the top five.
             [&form, games] {
                 form.StartGame();
                 form.state.temperature = 40;
                 form.state.score = 1000 + (*games)++;
             }},
            opening::nameBoxAfterGameOver(),
            opening::rankingAfterName([](QWidget *w) { return named(w, "Form3"); }),
            {"title screen after the last box", [&form] { form.form3().Command1->click(); },
             [&form](QWidget *w) { return w == &form; }},
        },
    };
}

opening::Samples floorTurn(const QString &floor, const QString &rulesFile, const QString &out)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(floor, {QStringLiteral("--windows"), out, QString::number(roundsPerTurn), rulesFile});
    // Under valgrind a turn takes as long as it takes.
    const int waitMs = RUNNING_ON_VALGRIND ? -1 : 300000;
    if (!process.waitForFinished(waitMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_windows: %s --windows failed\n", qPrintable(floor));
        std::exit(1);
    }
    QFile file(out);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_windows: the floor wrote no %s\n", qPrintable(out));
        std::exit(1);
    }
    return opening::fromJson(QJsonDocument::fromJson(file.readAll()).object());
}

// Each wait less its disk wait.
std::vector<double> withoutDiskWait(const std::vector<double> &waits, const std::vector<double> &disk)
{
    std::vector<double> rest;
    for (size_t i = 0; i < waits.size() && i < disk.size(); ++i)
        rest.push_back(waits[i] - disk[i]);
    return rest;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ui::setUpApplication(app);
    opening::hushSizeHintWarnings();
    const QString floor = QCoreApplication::applicationDirPath() + QStringLiteral("/floor/dreb-floor");
    // The results file is named before the bench moves to the folder it plays in.
    QByteArray out = argc > 1 ? QFile::encodeName(QFileInfo(QFile::decodeName(argv[1])).absoluteFilePath()) : QByteArray();
    char *outArgs[] = {argv[0], out.data()};
    const QString rulesFile = QStringLiteral(DREB_RULES_FILE);

    // The game keeps its files in the folder it runs in: a fresh one, with the rules file.
    QTemporaryDir folder;
    if (!folder.isValid() || !QFile::copy(rulesFile, folder.filePath(QStringLiteral("Dreb-HLP.TXT")))
        || !QDir::setCurrent(folder.path())) {
        std::fprintf(stderr, "bench_windows: cannot set up a folder to play in\n");
        return 1;
    }

    Form1 form(ui::systemServices());
    form.show();
    const std::vector<opening::Scenario> plays = scenarios(form);

    BenchResult result(QStringLiteral("windows"));
    opening::Driver driver(&form);
    opening::Samples game, bare;
    const QString floorOut = folder.filePath(QStringLiteral("floor.json"));
    for (int turn = 0; turn < turns; ++turn) {
        if (turn % 2 == 0)
            bare.append(floorTurn(floor, rulesFile, floorOut));
        game.append(driver.run(plays, roundsPerTurn));
        if (turn % 2 == 1)
            bare.append(floorTurn(floor, rulesFile, floorOut));
    }

    std::printf("%-32s %-12s %7s %7s %6s  %7s %7s %6s  %7s %7s  %13s %6s  goal\n", "window opening (ms)",
                "bare widget", "game", "bare", "ratio", "CPU", "bare", "ratio", "first", "bare", "disk game/bare",
                "rest");
    bool allOk = true;
    for (const auto &w : windows) {
        const QString name = QString::fromUtf8(w.step);
        const double g = opening::median(game.counted[name]);
        const double b = opening::median(bare.counted[name]);
        const double ratio = b > 0 ? g / b : 0;
        const double gc = opening::median(game.cpu[name]);
        const double bc = opening::median(bare.cpu[name]);
        const double cpuRatio = bc > 0 ? gc / bc : 0;
        const double gd = opening::median(game.disk[name]);
        const double bd = opening::median(bare.disk[name]);
        const bool disk = gd > 0 || bd > 0;
        // What is left of each wait without its disk wait: the window's own part, which the
        // goal is about where both sides wait for the disk first.
        const double gr = opening::median(withoutDiskWait(game.counted[name], game.disk[name]));
        const double br = opening::median(withoutDiskWait(bare.counted[name], bare.disk[name]));
        const double restRatio = br > 0 ? gr / br : 0;
        const bool ok = disk ? gr < 16.7 && restRatio <= 1.2 : g < 16.7 && ratio <= 1.2;
        allOk = allOk && ok;
        std::printf("%-32s %-12s %7.2f %7.2f %5.2fx  %7.2f %7.2f %5.2fx  %7.2f %7.2f  %13s %6s  %s\n", w.step, w.bare, g,
                    b, ratio, gc, bc, cpuRatio, game.first[name], bare.first[name],
                    disk ? qPrintable(QStringLiteral("%1/%2").arg(gd, 0, 'f', 2).arg(bd, 0, 'f', 2)) : "",
                    disk ? qPrintable(QStringLiteral("%1x").arg(restRatio, 0, 'f', 2)) : "", ok ? "ok" : "MISSED");
        const QString bareName = QStringLiteral("open %1: bare %2").arg(name, QLatin1String(w.bare));
        const double limitMs = disk ? 0 : 16.7;
        const double limitRatio = disk ? 0 : 1.2;
        result.add(QStringLiteral("open %1: game median").arg(name), g, QStringLiteral("ms"), limitMs);
        result.add(bareName + QStringLiteral(" median"), b, QStringLiteral("ms"));
        result.add(QStringLiteral("open %1: ratio").arg(name), ratio, QStringLiteral("x"), limitRatio);
        if (disk) {
            result.add(QStringLiteral("open %1: game disk wait median").arg(name), gd, QStringLiteral("ms"));
            result.add(bareName + QStringLiteral(" disk wait median"), bd, QStringLiteral("ms"));
            result.add(QStringLiteral("open %1: game median without the disk wait").arg(name), gr, QStringLiteral("ms"),
                       16.7);
            result.add(bareName + QStringLiteral(" median without the disk wait"), br, QStringLiteral("ms"));
            result.add(QStringLiteral("open %1: ratio without the disk wait").arg(name), restRatio, QStringLiteral("x"),
                       1.2);
        }
        result.detail(QStringLiteral("open %1: game CPU median").arg(name), gc, QStringLiteral("ms"));
        result.detail(bareName + QStringLiteral(" CPU median"), bc, QStringLiteral("ms"));
        result.detail(QStringLiteral("open %1: game first opening").arg(name), game.first[name], QStringLiteral("ms"));
        result.detail(bareName + QStringLiteral(" first opening"), bare.first[name], QStringLiteral("ms"));
    }
    std::printf("window openings: median of %d each (first: the very first opening); CPU: the process's CPU time in "
                "the wait; disk: of the wait, the time in fsync and fdatasync (both sides save the same score file "
                "as durably before that window); rest: the ratio of the waits without it; goal: under 16.7 ms and "
                "within 1.2x the bare widget, without the disk wait where there is one: %s\n",
                turns * roundsPerTurn, allOk ? "ok" : "MISSED");
    std::fflush(stdout);
    return result.write(argc > 1 ? 2 : 1, outArgs);
}
