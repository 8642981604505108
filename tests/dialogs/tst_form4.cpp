// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/form4.h"
#include "game/form1.h"
#include "layouttable.h"
#include "scripted.h"
#include "ui/fonts.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every text the dialog shows, with the control it sits in.
QStringList textsOf(QWidget *dialog)
{
    // The order here is the order of the expected list in the text test: title, labels, then
    // button. A control that isn't found yields "(missing)" in its entry, so the comparison names
    // it instead of dereferencing null.
    QStringList out{dialog->windowTitle()};
    for (const char *name : {"Label1", "Label2", "Label3(2)", "Label3(0)", "Label3(1)"}) {
        auto *label = dialog->findChild<QLabel *>(QString::fromUtf8(name));
        out << QString::fromUtf8(name) + u": "_s + (label ? label->text() : u"(missing)"_s);
    }
    auto *button = dialog->findChild<QPushButton *>(u"Command1"_s);
    out << u"Command1: "_s + (button ? button->text() : u"(missing)"_s);
    return out;
}

} // namespace

// Each test builds its own ScriptedServices and Form1, so beep counts start from zero and no
// dialog state carries over between cases.
class TestForm4 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void beepsOnceBeforeEachOpeningAndShowsTheSameTexts();
    void everyControlAsLaidOut_data();
    void everyControlAsLaidOut();
    void onlyItsButtonAndTheCloseBoxCloseIt();
};

void TestForm4::beepsOnceBeforeEachOpeningAndShowsTheSameTexts()
{
    testing::ScriptedServices services;
    Form1 form(services.services);
    QList<QStringList> seen;
    QList<int> beepsWhenShown;

    for (int opening = 1; opening <= 2; ++opening) {
        // Registered before the menu click because the dialog is inspected and closed while that
        // call runs; *ran is checked as soon as it returns.
        auto ran = testing::onNextModal([&](QWidget *dialog) {
            // Sampled while the dialog is up, which is what proves the order: a beep coming only
            // after closing would record 0 and 1 here, yet still satisfy the count checked after
            // each opening.
            beepsWhenShown << services.dialogs.beeps;
            seen << textsOf(dialog);
            dialog->findChild<QPushButton *>(u"Command1"_s)->click();
        });
        form.メニューバージョン_Click();
        QVERIFY(*ran);
        QCOMPARE(services.dialogs.beeps, opening);
        QVERIFY(!form.form4().isOpen());
    }

    QCOMPARE(beepsWhenShown, (QList<int>{1, 2}));
    const QStringList expected{u"バージョン情報"_s,
                               u"Label1: Dreb Game"_s,
                               u"Label2: For Windows95"_s,
                               u"Label3(2): 作：ドレブ工房"_s,
                               u"Label3(0): バージョン 1.0"_s,
                               u"Label3(1): このゲームは C++ と Qt を使って作られています。"_s,
                               u"Command1: 了解(&P)"_s};
    // value() gives an empty list for an absent index, so a missing opening fails the comparison
    // rather than reading out of range.
    QCOMPARE(seen.value(0), expected);
    QCOMPARE(seen.value(1), expected);
}

void TestForm4::everyControlAsLaidOut_data()
{
    using testing::addControlRow;
    testing::addControlColumns();
    // Positions and sizes are in units of 15 to a pixel, as the divider row shows: 3495 by 2385 is
    // 233 by 159 pixels.
    addControlRow("Form4", {QRect(-1, -1, 3495, 2385), u"バージョン情報"_s});
    addControlRow("Label1", {QRect(120, 120, 1695, 375), u"Dreb Game"_s, {}, ui::msPGothic, 15.75, true, 0xC00000});
    addControlRow("Label2", {QRect(1920, 240, 1335, 255), u"For Windows95"_s});
    // A one-pixel divider from 0, 600 to 3480, 600.
    addControlRow("Line1", {QRect(0, 600, 3495, 15), QString()});
    addControlRow("Label3(2)", {QRect(120, 840, 1695, 255), u"作：ドレブ工房"_s});
    addControlRow("Command1", {QRect(2400, 840, 975, 375), u"了解(&P)"_s, u"P"_s});
    addControlRow("Label3(0)", {QRect(120, 1080, 1695, 255), u"バージョン 1.0"_s});
    addControlRow("Label3(1)", {QRect(120, 1680, 3135, 615), u"このゲームは C++ と Qt を使って作られています。"_s});
}

void TestForm4::everyControlAsLaidOut()
{
    testing::ScriptedServices services;
    Form1 form(services.services);
    // Modeless, so control returns here with the window still open for the row check.
    form.form4().showModeless(&form);
    QVERIFY(QTest::qWaitForWindowExposed(form.form4().window()));
    testing::verifyControlRow(form.form4().window());
    form.form4().close();
}

void TestForm4::onlyItsButtonAndTheCloseBoxCloseIt()
{
    testing::ScriptedServices services;
    Form1 form(services.services);
    // Both flags start at the failing value, so a callback that never sets them cannot pass.
    bool openAfterKeys = false;
    bool buttonIsDefault = true;
    QStringList focusable;

    auto ran = testing::onNextModal([&](QWidget *dialog) {
        auto *button = dialog->findChild<QPushButton *>(u"Command1"_s);
        // Qt turns autoDefault on for buttons inside a QDialog, and either property would let
        // Enter press the button from elsewhere in the dialog.
        buttonIsDefault = button->isDefault() || button->autoDefault();
        for (QWidget *child : dialog->findChildren<QWidget *>())
            if (child->focusPolicy() != Qt::NoFocus)
                focusable << child->objectName();
        // Esc is not bound to the button (Enter on it: tst_enterkey).
        QTest::keyClick(dialog, Qt::Key_Escape);
        // Read before the close below, since afterwards it could not tell whether Esc had closed
        // the dialog.
        openAfterKeys = dialog->isVisible() && form.form4().isOpen();
        dialog->close(); // the title bar's close box
    });
    form.メニューバージョン_Click();

    QVERIFY(*ran);
    QVERIFY(openAfterKeys);
    QVERIFY(!buttonIsDefault);
    QCOMPARE(focusable, QStringList{u"Command1"_s});
    QTRY_VERIFY(!form.form4().isOpen());
    // One opening, one beep: neither Esc nor closing adds another.
    QCOMPARE(services.dialogs.beeps, 1);
}

QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
