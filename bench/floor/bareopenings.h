// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The bare Qt widgets the game's windows are timed against (bench_windows): each is built
// from standard controls only, with the game's texts, fonts and sizes, at every opening, and
// opened and closed the same way the game's window is. Nothing of the game is linked.

#include "barewindow.h"
#include "windowopening.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QInputDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>
#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace bare {

// The family and size the game's windows use, so both sides draw the same glyphs.
inline QFont gameFont(double points, bool bold = false)
{
    // Labels here are placed with fixed pixel sizes, so a change of family or size also changes
    // how their text fits and wraps.
    QFont f(QStringLiteral("IPAPGothic"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Sets the default for the whole program: widgets without a setFont of their own take these 9
// points, while headings, the ranking list and the rules text override it.
inline void useGameFont() { QApplication::setFont(gameFont(9)); }

// Works on a copy of the widget's palette and changes only the WindowText role, the one a label
// draws its text with, so its other colours stay as they were.
inline void setTextColor(QWidget *w, Qt::GlobalColor color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

// As a game shows the main window, and as the title screen shows it again.
inline void showPlaying(const TitleControls &t)
{
    // The struct is const but holds pointers, so the controls themselves change. All values are
    // fixed: no timer or game state stands behind them.
    t.question->setText(QStringLiteral("12+34"));
    t.question2->setText(QStringLiteral("の答えは？"));
    t.answerLabel->show();
    t.answer->setText(QString());
    t.start->setText(QStringLiteral("解答(&A)"));
    for (QAbstractButton *b : t.hazards)
        b->setEnabled(true);
    t.status->setText(QStringLiteral("現在得点:０点"));
    t.mark->setText(QStringLiteral("○"));
    setTextColor(t.lamp, Qt::red);
    setTextColor(t.temperature, Qt::blue);
}

// Sets every control that showPlaying touches back to its title state. Keep the two in step: a
// control changed in only one of them would differ from the second round on.
inline void showTitle(const TitleControls &t)
{
    t.question->setText(QStringLiteral("Dreb Game"));
    t.question2->setText(QStringLiteral("For Windows95"));
    t.answer->setText(QStringLiteral("作：ドレブ工房"));
    t.answerLabel->hide();
    t.start->setText(QStringLiteral("開始(&S)"));
    for (QAbstractButton *b : t.hazards)
        b->setEnabled(false);
    t.status->setText(QStringLiteral("ＩＭＥを切ってから「開始(S)」を選んで下さい。"));
    t.mark->clear();
    setTextColor(t.lamp, Qt::green);
    setTextColor(t.temperature, Qt::darkYellow);
}

// Hands the widget back with its own type, so building, placing and further setup fit in one
// expression. Positions are pixels inside the parent, with no layout. A name is given where
// button() or findChild looks the widget up later, and is left empty otherwise.
template <class W>
W *at(W *w, const char *name, int x, int y, int width, int height)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(x, y, width, height);
    return w;
}

inline void fixedDialog(QDialog &d, const QString &title, int width, int height)
{
    // This name is how timeOpenings recognises the newly opened window, so each dialog built
    // through here must keep it.
    d.setObjectName(QStringLiteral("bare"));
    d.setWindowTitle(title);
    // CustomizeWindowHint drops the default title bar, so only the title, system menu and close
    // button listed here are asked for.
    d.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                     | Qt::WindowCloseButtonHint);
    d.setFixedSize(width, height);
}

inline void difficulty(QWidget *owner)
{
    // Lives on the stack: exec() returns once the dialog closes, and the dialog goes with all its
    // children. Each opening therefore pays for building everything again.
    QDialog d(owner);
    fixedDialog(d, QStringLiteral("難易度の設定"), 303, 217);
    auto *ok = at(new QPushButton(QStringLiteral("&OK"), &d), "close", 208, 88, 81, 25);
    ok->setDefault(true);
    ok->setToolTip(QStringLiteral("このダイアログ・ボックスを閉じ、設定を有効にします。"));
    at(new QLabel(QStringLiteral("注意"), &d), "", 8, 8, 41, 17)->setFont(gameFont(12));
    at(new QLabel(QStringLiteral("ゲームを始める前に、必ずＩＭＥ（もしくはＡＴＯＫ）を切っておいてください。"), &d), "", 8,
       32, 257, 25)
        ->setWordWrap(true);
    auto *group = at(new QGroupBox(QStringLiteral("ゲームレベルの設定"), &d), "", 8, 80, 169, 121);
    const char16_t *options[] = {u"イージー(&E)", u"ノーマル(&N)", u"ハード(&H)", u"おに(&S)"};
    for (int i = 0; i < 4; ++i) {
        // Rows stand 24 pixels apart: i = 0 to 3 gives y = 24, 48, 72 and 96, and the last ends at
        // 113 within the group's 121. Sharing the group as parent makes the buttons exclusive.
        auto *option = at(new QRadioButton(QString::fromUtf16(options[i]), group), "", 16, 24 + 24 * i, 81, 17);
        option->setToolTip(QStringLiteral("普通のモードです。"));
        option->setChecked(i == 1);
    }
    at(new QPushButton(QStringLiteral("&Cancel"), &d), "cancel", 208, 120, 81, 25);
    // Rejecting ends exec() below. The closing step in timeOpenings clicks this button, found by
    // the same name.
    QObject::connect(d.findChild<QPushButton *>(QStringLiteral("cancel")), &QPushButton::clicked, &d, &QDialog::reject);
    d.exec();
}

inline void ranking(QWidget *owner)
{
    QDialog d(owner);
    fixedDialog(d, QStringLiteral("ランキング表示"), 312, 235);
    auto *title = at(new QLabel(QStringLiteral("得点ランキング"), &d), "", 8, 8, 185, 33);
    title->setFont(gameFont(20.25));
    auto *ok = at(new QPushButton(QStringLiteral("了解(&P)"), &d), "close", 216, 16, 81, 25);
    // Push buttons in a QDialog are auto-default unless told otherwise; this keeps Enter from
    // picking the button that way.
    ok->setAutoDefault(false);
    at(new QRadioButton(QStringLiteral("ノーマル(&N)"), &d), "", 16, 56, 81, 17)->setChecked(true);
    at(new QRadioButton(QStringLiteral("ハード(&H)"), &d), "", 112, 56, 73, 17);
    at(new QRadioButton(QStringLiteral("おに(&S)"), &d), "", 200, 56, 73, 17);
    auto *list = at(new QListWidget(&d), "", 8, 88, 289, 130);
    list->setFont(gameFont(15.75));
    // Gives 999 down to 995 points. The rows are made up here and not read from the file
    // saveScores writes, so the list looks the same at both ranking openings.
    for (int rank = 1; rank <= 5; ++rank)
        list->addItem(QStringLiteral("ベンチ：%1点").arg(1000 - rank));
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::reject);
    d.exec();
}

inline void version(QWidget *owner)
{
    QDialog d(owner);
    fixedDialog(d, QStringLiteral("バージョン情報"), 233, 159);
    at(new QLabel(QStringLiteral("Dreb Game"), &d), "", 8, 8, 113, 25)->setFont(gameFont(15.75, true));
    at(new QLabel(QStringLiteral("For Windows95"), &d), "", 128, 16, 89, 17);
    auto *line = at(new QFrame(&d), "", 0, 40, 233, 1);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    at(new QLabel(QStringLiteral("作：ドレブ工房"), &d), "", 8, 56, 113, 17);
    at(new QLabel(QStringLiteral("バージョン 1.0"), &d), "", 8, 72, 113, 17);
    at(new QLabel(QStringLiteral("このゲームは C++ と Qt を使って作られています。"), &d), "", 8, 112, 209, 41)
        ->setWordWrap(true);
    auto *ok = at(new QPushButton(QStringLiteral("了解(&P)"), &d), "close", 160, 56, 65, 25);
    ok->setAutoDefault(false);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::reject);
    // Sounds before exec() shows the dialog, so its cost comes ahead of the first paint.
    QApplication::beep();
    d.exec();
}

// A main window with a menu bar, a list of titles and a text box, filled from the rules
// file at every opening; returns it shown, to be closed through its button.
inline QMainWindow *rules(const QString &file)
{
    // On the heap and without a parent, because show() returns at once and the window outlives
    // this call. It deletes itself on closing, so a caller that keeps the pointer needs a
    // QPointer.
    auto *w = new QMainWindow;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->setObjectName(QStringLiteral("bare"));
    w->setWindowTitle(QStringLiteral("ルールの説明"));
    auto *client = new QWidget(w);
    w->setCentralWidget(client);
    auto *combo = at(new QComboBox(client), "", 8, 8, 257, 24);
    combo->setFont(gameFont(12));
    auto *close = at(new QPushButton(QStringLiteral("閉じる(&C)"), client), "close", 272, 8, 73, 25);
    auto *text = at(new QPlainTextEdit(client), "", 8, 40, 337, 257);
    text->setReadOnly(true);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("IPAGothic"));
    mono.setPointSize(12);
    text->setFont(mono);
    auto *line = at(new QFrame(client), "", 0, 0, 361, 1);
    line->setFrameShape(QFrame::HLine);
    w->menuBar()->addAction(QStringLiteral("閉じる(&C)"));
    QMenu *sizes = w->menuBar()->addMenu(QStringLiteral("表示サイズ(&S)"));
    for (const char16_t *caption : {u"小さい(9ピクセル)&S", u"普通(12ピクセル)&N", u"大きい(16ピクセル)&L"})
        sizes->addAction(QString::fromUtf16(caption))->setCheckable(true);

    QFile f(file);
    // Stays empty when the file cannot be opened; the window then still opens, with no titles and
    // no text.
    QString all;
    if (f.open(QIODevice::ReadOnly))
        all = QStringDecoder("Shift_JIS")(f.readAll());
    QStringList titles, texts;
    // A line starting with # opens a section: without its # it becomes both the title and the
    // first line of the text. Later lines are appended to the last section, and lines before the
    // first # are dropped. For example x, #A, one, #B gives the titles A and B with the texts "A,
    // line break, one" and "B".
    for (const QString &l : all.split(QStringLiteral("\r\n"))) {
        if (l.startsWith(QLatin1Char('#'))) {
            titles << l.mid(1);
            texts << l.mid(1);
        } else if (!texts.isEmpty()) {
            texts.last() += QStringLiteral("\r\n") + l;
        }
    }
    combo->addItems(titles);
    // value(0) yields an empty string when no section was found, where indexing would be out of
    // range.
    text->setPlainText(texts.value(0));
    QObject::connect(close, &QPushButton::clicked, w, &QWidget::close);
    // The menu bar takes its height from the window, so it is added on top to leave the controls
    // their 310 pixels.
    w->resize(358, 310 + w->menuBar()->sizeHint().height());
    w->show();
    return w;
}

// The game's score file after `games` games at Normal that each made the top five, in its
// layout and code page.
inline QByteArray scoreFileBytes(int games)
{
    QString text = QStringLiteral("Dreb Game 得点記録ファイル\r\n");
    for (int level = 1; level <= 3; ++level) {
        text += QStringLiteral("ブロック%1\r\n").arg(level);
        for (int rank = 1; rank <= 5; ++rank) {
            // Only the first block gets entries, the newest game on top. With games = 2, rank 1
            // has 1001 and rank 2 has 1000, while ranks 3 to 5 get an empty name and 0. From five
            // games on all ranks are filled: 7 games give 1006 down to 1002.
            const bool entered = level == 1 && rank <= games;
            text += (entered ? QStringLiteral("ベンチ") : QString()) + QStringLiteral("\r\n");
            text += QStringLiteral(" %1 \r\n").arg(entered ? 1000 + games - rank : 0);
        }
    }
    return QStringEncoder("Shift_JIS")(text);
}

// The save after the name, as durable as the game's: the whole new file on the disk before
// it takes the old one's name (QSaveFile), then the folder's entry.
inline void saveScores(const QString &folder)
{
    // Counts saves over the life of the process, so each save writes the file as it would stand
    // one game later.
    static int games = 0;
    QSaveFile file(folder + QStringLiteral("/Dreb-得点.DAT"));
    // The chain stops at the first failure, so commit() replaces the old file only after a
    // successful write.
    bool saved = file.open(QIODevice::WriteOnly) && file.write(scoreFileBytes(++games)) >= 0 && file.commit();
#ifndef Q_OS_WIN // Windows opens no folder to flush (the game writes its rename through instead)
    // A rename is recorded in the folder, so the folder itself needs an fsync before the new name
    // is sure to survive a crash.
    const int dir = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    saved = saved && dir >= 0 && ::fsync(dir) == 0;
    if (dir >= 0)
        ::close(dir);
#endif
    // Ends the whole program, since an opening timed without its save would not be comparable.
    // bench_windows sees the exit code and stops too.
    if (!saved) {
        std::fprintf(stderr, "dreb-floor: cannot save a score file in %s\n", qPrintable(folder));
        std::exit(1);
    }
}

// One call spans all four steps of the last scenario: each box blocks here in its own event loop
// until a later step closes it. The save sits between the name box and the ranking, so its disk
// wait falls on the ranking's opening.
inline void gameOver(QMainWindow &window, const TitleControls &title, const QString &scoreFolder)
{
    // Gone when it closes, as QMessageBox::critical's box is.
    {
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Ｍｉｓｓ！"),
                        QStringLiteral("あなたは熱射病にかかりました。\nゲームオーバーです。"), QMessageBox::Ok, &window);
        box.exec();
    }
    // The entered name is not used; the score file carries a fixed one.
    QInputDialog::getText(&window, QStringLiteral("Dreb Game"),
                          QStringLiteral("あなたの得点は、上位５位に入りました。\n名前を入力してください。"));
    saveScores(scoreFolder);
    ranking(&window);
    showTitle(title);
}

inline QAbstractButton *button(QWidget *window, const char *name)
{
    // A null window, as when no modal dialog is open, ends the program just like a missing button.
    auto *b = window ? window->findChild<QAbstractButton *>(QLatin1String(name)) : nullptr;
    if (!b) {
        std::fprintf(stderr, "dreb-floor: no %s button on the open window\n", name);
        std::exit(1);
    }
    return b;
}

// Times the openings as bench_windows does for the game and writes the samples to `out`.
inline int timeOpenings(QMainWindow &window, TitleControls title, const char *out, int rounds, const char *rulesFile)
{
    const QString rulesPath = QString::fromLocal8Bit(rulesFile);
    // Beside the game's own folder, so both save to the same disk, but never over its file.
    QTemporaryDir scoreFolder(QDir::currentPath() + QStringLiteral("/floor-XXXXXX"));
    if (!scoreFolder.isValid()) {
        std::fprintf(stderr, "dreb-floor: cannot make a folder in %s\n", qPrintable(QDir::currentPath()));
        return 1;
    }
    QAction level, rank, about, help;
    QObject::connect(&level, &QAction::triggered, &window, [&] { difficulty(&window); });
    QObject::connect(&rank, &QAction::triggered, &window, [&] { ranking(&window); });
    QObject::connect(&about, &QAction::triggered, &window, [&] { version(&window); });
    QPointer<QMainWindow> rulesWindow;
    QObject::connect(&help, &QAction::triggered, &window, [&] { rulesWindow = rules(rulesPath); });
    auto bareNamed = [](QWidget *w) { return w->objectName() == QLatin1String("bare"); };
    auto closeModal = [] { button(QApplication::activeModalWidget(), "close")->click(); };

    const std::vector<opening::Scenario> scenarios{
        {{"difficulty dialog", [&] { level.trigger(); }, bareNamed},
         {"", [] { button(QApplication::activeModalWidget(), "cancel")->click(); }, nullptr}},
        {{"ranking window", [&] { rank.trigger(); }, bareNamed}, {"", closeModal, nullptr}},
        {{"version dialog", [&] { about.trigger(); }, bareNamed}, {"", closeModal, nullptr}},
        {{"rules window", [&] { help.trigger(); }, bareNamed}, {"", [&] { button(rulesWindow, "close")->click(); }, nullptr}},
        {
            {"game-over box", [&] { gameOver(window, title, scoreFolder.path()); }, [](QWidget *w) { return qobject_cast<QMessageBox *>(w); },
             [&] { showPlaying(title); }},
            opening::nameBoxAfterGameOver(),
            opening::rankingAfterName(bareNamed),
            // The box closed, and the keyboard given back to the window under it, as a desktop
            // does (the offscreen platform does not): the game gives it back itself, in the same
            // step, and its window paints with the focus in it.
            {"title screen after the last box",
             [&] {
                 closeModal();
                 window.activateWindow();
                 if (!window.isActiveWindow())
                     QApplication::setActiveWindow(&window);
             },
             [&](QWidget *w) { return w == &window; }},
        },
    };
    opening::Driver driver(&window);
    const opening::Samples samples = driver.run(scenarios, rounds);
    QFile file(QString::fromLocal8Bit(out));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(QJsonDocument(opening::toJson(samples)).toJson()) < 0) {
        std::fprintf(stderr, "dreb-floor: cannot write %s\n", out);
        return 1;
    }
    return 0;
}

} // namespace bare
