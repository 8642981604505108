// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What Enter does in every window of the game, by the control that has the focus.
#include "easygame.h"
#include "game/form1.h"
#include "rules/thelp.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

class TestEnterKey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void enterPressesTheFocusedButtonElseTheDefault_data();
    void enterPressesTheFocusedButtonElseTheDefault();
};

void TestEnterKey::enterPressesTheFocusedButtonElseTheDefault_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("held"); // a repeat of a held-down key
    QTest::addColumn<QString>("presses"); // empty: nothing

    const int enter = Qt::Key_Return;
    const int keypad = Qt::Key_Enter;
    auto row = [](const char *name, const char *window, const char *focus, int key, bool held, const char *presses) {
        QTest::newRow(name) << QString::fromUtf8(window) << QString::fromUtf8(focus) << key << held
                            << QString::fromUtf8(presses);
    };
    // Form1: ボタン解答 is the default button; "pause" is a game with it disabled.
    row("title, answer box: start", "title", "テキスト答え", enter, false, "ボタン解答");
    row("title, keypad Enter in the answer box: start", "title", "テキスト答え", keypad, false, "ボタン解答");
    row("title, start button: start", "title", "ボタン解答", enter, false, "ボタン解答");
    row("game, answer box: judge", "game", "テキスト答え", enter, false, "ボタン解答");
    row("game, answer button: judge", "game", "ボタン解答", enter, false, "ボタン解答");
    row("game, cooling option: judge", "game", "ボタン対策2(2)", enter, false, "ボタン解答");
    row("game, climb: climb, no judging", "game", "ボタン対策1(1)", enter, false, "ボタン対策1(1)");
    row("game, keypad Enter on down: down", "game", "ボタン対策4(4)", keypad, false, "ボタン対策4(4)");
    row("game, alarm release: release", "game", "ボタン対策3", enter, false, "ボタン対策3");
    row("game, jam release: release", "game", "ボタン対策5", enter, false, "ボタン対策5");
    row("game, held Enter in the answer box: nothing", "game", "テキスト答え", enter, true, "");
    row("game, held Enter on climb: nothing", "game", "ボタン対策1(1)", enter, true, "");
    row("pause, answer box: nothing", "pause", "テキスト答え", enter, false, "");
    row("pause, climb: climb", "pause", "ボタン対策1(1)", enter, false, "ボタン対策1(1)");
    // Form2: OK is the default button.
    row("Form2, OK: OK", "Form2", "Command1", enter, false, "Command1");
    row("Form2, an option: OK", "Form2", "Option1(3)", enter, false, "Command1");
    row("Form2, keypad Enter on an option: OK", "Form2", "Option1(3)", keypad, false, "Command1");
    row("Form2, Cancel: Cancel", "Form2", "Command2", enter, false, "Command2");
    row("Form2, held Enter on an option: nothing", "Form2", "Option1(3)", enter, true, "");
    // Form3, Form4 and THELP have no default button.
    row("Form3, 了解: close", "Form3", "Command1", enter, false, "Command1");
    row("Form3, keypad Enter on 了解: close", "Form3", "Command1", keypad, false, "Command1");
    row("Form3, an option: nothing", "Form3", "Option1(1)", enter, false, "");
    row("Form3, the list: nothing", "Form3", "List1", enter, false, "");
    row("Form4, 了解: close", "Form4", "Command1", enter, false, "Command1");
    row("Form4, keypad Enter on 了解: close", "Form4", "Command1", keypad, false, "Command1");
    row("THELP, 閉じる: close", "THELP", "ボタン閉じる", enter, false, "ボタン閉じる");
    row("THELP, the section list: nothing", "THELP", "Combo1", enter, false, "");
}

void TestEnterKey::enterPressesTheFocusedButtonElseTheDefault()
{
    QFETCH(QString, window);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, held);
    QFETCH(QString, presses);

    testing::FolderGame g;
    g.s.clock.step = 0.25; // keeps a judging pause short
    QStringList pressed;
    bool openAfter = false;
    // Focuses the control on the open window `w`, then presses the key.
    auto pressOn = [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        for (QPushButton *b : w->findChildren<QPushButton *>())
            QObject::connect(b, &QPushButton::clicked, b, [&pressed, b] { pressed << b->objectName(); });
        auto *target = w->findChild<QWidget *>(focus);
        QVERIFY2(target, qPrintable(focus));
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        if (held) {
            QKeyEvent repeat(QEvent::KeyPress, key, modifiers, QStringLiteral("\r"), true);
            QApplication::sendEvent(target, &repeat);
        } else {
            QTest::keyClick(target, Qt::Key(key), modifiers);
        }
        openAfter = w->isVisible();
        if (openAfter && w != &g.form)
            w->close();
    };

    if (window == "title" || window == "game" || window == "pause") {
        if (window != "title") {
            g.form.StartGame();
            g.form.Timer1.setEnabled(false); // no real tick in between
            g.form.ボタン対策5->setEnabled(true);
            g.form.ボタン解答->setEnabled(window == "game");
        }
        g.form.show();
        pressOn(&g.form);
    } else if (window == "THELP") {
        g.form.メニュー説明_Click();
        pressOn(g.form.thelp().window());
        QTRY_VERIFY(!g.form.thelp().isOpen());
    } else {
        const auto ran = testing::onNextModal(pressOn);
        if (window == "Form2")
            g.form.メニュー設定_Click();
        else if (window == "Form3")
            g.form.メニューランキング_Click();
        else
            g.form.メニューバージョン_Click();
        QVERIFY(*ran);
        // Each of these windows' buttons closes it.
        QCOMPARE(openAfter, presses.isEmpty());
    }
    QCOMPARE(pressed, presses.isEmpty() ? QStringList() : QStringList{presses});
}

QTEST_MAIN(TestEnterKey)
#include "tst_enterkey.moc"
