// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What Enter does in every window of the game, by the control that has the focus.
#include "easygame.h"
#include "game/form1.h"
#include "rules/thelp.h"

#include <QApplication>
#include <QLineEdit>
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
    QTest::addColumn<int>("modifiers"); // beside the keypad's own
    QTest::addColumn<bool>("held"); // a repeat of a held-down key
    QTest::addColumn<QString>("presses"); // empty: nothing

    const int enter = Qt::Key_Return;
    const int keypad = Qt::Key_Enter;
    const int none = Qt::NoModifier;
    auto row = [](const char *name, const char *window, const char *focus, int key, int modifiers, bool held,
                  const char *presses) {
        QTest::newRow(name) << QString::fromUtf8(window) << QString::fromUtf8(focus) << key << modifiers << held
                            << QString::fromUtf8(presses);
    };
    // Form1: ボタン解答 is the default button.
    row("title, answer box: start", "title", "テキスト答え", enter, none, false, "ボタン解答");
    row("title, keypad Enter in the answer box: start", "title", "テキスト答え", keypad, none, false, "ボタン解答");
    row("title, start button: start", "title", "ボタン解答", enter, none, false, "ボタン解答");
    row("game, answer box: judge", "game", "テキスト答え", enter, none, false, "ボタン解答");
    row("game, answer button: judge", "game", "ボタン解答", enter, none, false, "ボタン解答");
    row("game, cooling option: judge", "game", "ボタン対策2(2)", enter, none, false, "ボタン解答");
    row("game, climb: climb, no judging", "game", "ボタン対策1(1)", enter, none, false, "ボタン対策1(1)");
    row("game, keypad Enter on down: down", "game", "ボタン対策4(4)", keypad, none, false, "ボタン対策4(4)");
    row("game, alarm release: release", "game", "ボタン対策3", enter, none, false, "ボタン対策3");
    row("game, jam release: release", "game", "ボタン対策5", enter, none, false, "ボタン対策5");
    row("game, held Enter in the answer box: nothing", "game", "テキスト答え", enter, none, true, "");
    row("game, held Enter on climb: nothing", "game", "ボタン対策1(1)", enter, none, true, "");
    // Enter with Shift, Ctrl or Alt is no Enter, on a button or in the window.
    row("game, Shift+Enter on climb: nothing", "game", "ボタン対策1(1)", enter, Qt::ShiftModifier, false, "");
    row("game, Shift+keypad Enter on up: nothing", "game", "ボタン対策4(1)", keypad, Qt::ShiftModifier, false, "");
    row("game, Shift+Enter in the answer box: nothing", "game", "テキスト答え", enter, Qt::ShiftModifier, false, "");
    row("game, Ctrl+Enter on the answer button: nothing", "game", "ボタン解答", enter, Qt::ControlModifier, false, "");
    row("title, Alt+Enter in the answer box: nothing", "title", "テキスト答え", enter, Qt::AltModifier, false, "");
    // The pause after an answer, judged from `focus`: Enter in the answer box, a click on
    // the answer button or its access key; the key is pressed in the pause on whatever has the
    // focus then. Disabling the answer button must not hand the focus to a button Enter presses.
    row("pause, judged in the answer box: nothing", "pause", "テキスト答え", enter, none, false, "");
    row("pause, judged by a click on the answer button, jammed: nothing", "pause", "ボタン解答", enter, none, false,
        "");
    row("pause, judged by a click on the answer button: nothing", "pause, no jam", "ボタン解答", enter, none, false,
        "");
    row("pause, judged by Alt+A: nothing", "pause, no jam", "Alt+A", enter, none, false, "");
    row("pause, judged by Alt+A, keypad Enter: nothing", "pause", "Alt+A", keypad, none, false, "");
    // A button the player gives the focus in the pause still takes Enter: the buttons work then.
    row("pause, climb focused by the player: climb", "pause", "ボタン対策1(1)", enter, none, false, "ボタン対策1(1)");
    // Form2: OK is the default button.
    row("Form2, OK: OK", "Form2", "Command1", enter, none, false, "Command1");
    row("Form2, an option: OK", "Form2", "Option1(3)", enter, none, false, "Command1");
    row("Form2, keypad Enter on an option: OK", "Form2", "Option1(3)", keypad, none, false, "Command1");
    row("Form2, Cancel: Cancel", "Form2", "Command2", enter, none, false, "Command2");
    row("Form2, held Enter on an option: nothing", "Form2", "Option1(3)", enter, none, true, "");
    row("Form2, Shift+Enter on OK: nothing", "Form2", "Command1", enter, Qt::ShiftModifier, false, "");
    row("Form2, Ctrl+Enter on an option: nothing", "Form2", "Option1(3)", enter, Qt::ControlModifier, false, "");
    // Form3, Form4 and THELP have no default button.
    row("Form3, 了解: close", "Form3", "Command1", enter, none, false, "Command1");
    row("Form3, keypad Enter on 了解: close", "Form3", "Command1", keypad, none, false, "Command1");
    row("Form3, an option: nothing", "Form3", "Option1(1)", enter, none, false, "");
    row("Form3, the list: nothing", "Form3", "List1", enter, none, false, "");
    row("Form4, 了解: close", "Form4", "Command1", enter, none, false, "Command1");
    row("Form4, keypad Enter on 了解: close", "Form4", "Command1", keypad, none, false, "Command1");
    row("Form4, Shift+Enter on 了解: nothing", "Form4", "Command1", enter, Qt::ShiftModifier, false, "");
    row("THELP, 閉じる: close", "THELP", "ボタン閉じる", enter, none, false, "ボタン閉じる");
    row("THELP, the section list: nothing", "THELP", "Combo1", enter, none, false, "");
}

void TestEnterKey::enterPressesTheFocusedButtonElseTheDefault()
{
    QFETCH(QString, window);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, held);
    QFETCH(QString, presses);

    testing::FolderGame g;
    g.s.clock.step = 0.25; // keeps a judging pause short
    QStringList pressed;
    bool openAfter = false;
    const Qt::KeyboardModifiers withKey =
        Qt::KeyboardModifiers(modifiers) | (key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    auto pressKey = [&](QWidget *target) {
        if (held) {
            QKeyEvent repeat(QEvent::KeyPress, key, withKey, QStringLiteral("\r"), true);
            QApplication::sendEvent(target, &repeat);
        } else {
            QTest::keyClick(target, Qt::Key(key), withKey);
        }
    };
    auto recordClicks = [&](QWidget *w) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            QObject::connect(b, &QPushButton::clicked, b, [&pressed, b] { pressed << b->objectName(); });
    };
    // Focuses the control on the open window `w`, then presses the key.
    auto pressOn = [&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        recordClicks(w);
        auto *target = w->findChild<QWidget *>(focus);
        QVERIFY2(target, qPrintable(focus));
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        pressKey(target);
        openAfter = w->isVisible();
        if (openAfter && w != &g.form)
            w->close();
    };

    if (window.startsWith(QLatin1String("pause"))) {
        Form1 &f = g.form;
        f.StartGame();
        f.Timer1.setEnabled(false); // no real tick in between
        f.ボタン対策5->setEnabled(window == QLatin1String("pause")); // jammed
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        recordClicks(&f);
        bool inPause = false;
        QWidget *focusInPause = nullptr;
        g.s.events.onPass = [&] {
            if (inPause)
                return;
            inPause = true;
            QVERIFY(!f.ボタン解答->isEnabled());
            if (focus == QStringLiteral("ボタン対策1(1)"))
                f.ボタン対策1[1]->setFocus(Qt::TabFocusReason);
            focusInPause = QApplication::focusWidget();
            pressKey(focusInPause);
        };
        if (focus == QStringLiteral("テキスト答え") || focus == QStringLiteral("ボタン対策1(1)")) {
            f.テキスト答え->setFocus();
            QTest::keyClick(f.テキスト答え, Qt::Key_Return);
        } else if (focus == QStringLiteral("ボタン解答")) {
            QTest::mouseClick(f.ボタン解答, Qt::LeftButton);
        } else {
            f.テキスト答え->setFocus();
            QTest::keyClick(&f, Qt::Key_A, Qt::AltModifier); // the click comes a moment later
            QTRY_VERIFY(inPause);
        }
        QVERIFY(inPause);
        QTRY_VERIFY(f.ボタン解答->isEnabled()); // the pause is over
        // The click that judged is recorded when its handler, pause and all, has run.
        QCOMPARE(pressed, (presses.isEmpty() ? QStringList() : QStringList{presses}) << QStringLiteral("ボタン解答"));
        if (presses.isEmpty()) {
            QVERIFY2(focusInPause == f.テキスト答え,
                     qPrintable(focusInPause ? focusInPause->objectName() : QStringLiteral("no focus")));
        }
        // After the pause the next answer is typed where it always is.
        QCOMPARE(QApplication::focusWidget(), f.テキスト答え);
        return;
    }
    if (window == "title" || window == "game") {
        if (window != "title") {
            g.form.StartGame();
            g.form.Timer1.setEnabled(false); // no real tick in between
            g.form.ボタン対策5->setEnabled(true);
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
