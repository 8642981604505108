// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/form2.h"

#include "game/form1.h"
#include "layouttable.h"
#include "scripted.h"
#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/label.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// The chosen level is judged from outside the dialog, by what it leaves in the main window: the
// interval of Timer1 and the text and colour of the level label. The dialog is opened again to see
// which option it then shows.
class TestForm2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void init();
    void cleanup();

    void firstOpeningShowsNormalWithFocusOnOk();
    void everyControlAsLaidOut_data();
    void everyControlAsLaidOut();
    void okAppliesTheChosenLevel_data();
    void okAppliesTheChosenLevel();
    void cancelAndCloseBoxChangeNothing_data();
    void cancelAndCloseBoxChangeNothing();
    void enterPressesOkEscDoesNothing_data();
    void enterPressesOkEscDoesNothing();
    void anAccessKeyChoosesBeforeTheNextKey_data();
    void anAccessKeyChoosesBeforeTheNextKey();

private:
    // Opens the dialog from the menu and runs `inside` on it; the dialog must be closed by then.
    void openDialog(const std::function<void(QWidget *)> &inside);
    // Gives the index of the checked option, 0 to 3 from Easy to Super Hard, or -1 if none is
    // checked.
    int checkedOption();

    std::unique_ptr<testing::ScriptedServices> m_services;
    std::unique_ptr<Form1> m_main;
};

// Runs before every data row as well as every test, so each starts from a new main window at
// Normal, interval 1500, whatever the row before has chosen.
void TestForm2::init()
{
    m_services = std::make_unique<testing::ScriptedServices>();
    m_main = std::make_unique<Form1>(m_services->services);
}

void TestForm2::cleanup()
{
    // The main window was built on the services, so it goes first.
    m_main.reset();
    m_services.reset();
}

// The callback is set up before the menu command, because the command does not return while the
// modal dialog is open. By the time openDialog returns, the dialog is closed and its effect on the
// main window can be read.
void TestForm2::openDialog(const std::function<void(QWidget *)> &inside)
{
    Form2 &form2 = m_main->form2();
    const auto ran = testing::onNextModal([&](QWidget *w) {
        QCOMPARE(w, form2.window());
        inside(w);
        // A failed QVERIFY or QCOMPARE inside the callback returns only from that callback, which
        // may leave the dialog open. Closing it here lets the menu command return, and the test
        // then fails instead of waiting.
        if (form2.isOpen() && w->isVisible()) { // never hang the test
            form2.close();
            QFAIL("the dialog stayed open");
        }
    });
    m_main->メニュー設定_Click();
    // Without this, a dialog that never appeared would skip all the checks in the callback
    // unnoticed.
    QVERIFY(*ran);
    QVERIFY(!form2.isOpen());
}

int TestForm2::checkedOption()
{
    for (int i = 0; i < 4; ++i)
        if (m_main->form2().Option1[i]->isChecked())
            return i;
    return -1;
}

void TestForm2::firstOpeningShowsNormalWithFocusOnOk()
{
    openDialog([&](QWidget *w) {
        // The application has a focus widget only while one of its windows is active, and the key
        // clicks below are sent to that widget.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QCOMPARE(w->windowTitle(), QStringLiteral("難易度の設定"));
        QCOMPARE(checkedOption(), 1);
        QCOMPARE(QApplication::focusWidget(), m_main->form2().Command1);
        // Tab runs from OK through the selected option to Cancel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // In a group of radio buttons Tab stops only at the checked one, so the three other
        // options are passed over.
        QCOMPARE(QApplication::focusWidget(), m_main->form2().Option1[1]);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_main->form2().Command2);
        m_main->form2().Command2->click();
    });
}

void TestForm2::everyControlAsLaidOut_data()
{
    using testing::addControlRow;
    testing::addControlColumns();
    addControlRow("Form2", {QRect(-1, -1, 4545, 3255), QStringLiteral("難易度の設定")});
    addControlRow("Label2", {QRect(120, 120, 615, 255), QStringLiteral("注意"), {}, ui::msPGothic, 12});
    addControlRow("Label1", {QRect(120, 480, 3855, 375),
                             QStringLiteral("ゲームを始める前に、必ずＩＭＥ（もしくはＡＴＯＫ）を切っておいてください。")});
    addControlRow("Frame1", {QRect(120, 1200, 2535, 1815), QStringLiteral("ゲームレベルの設定")});
    // Options sit inside the frame, placed from its corner.
    addControlRow("Option1(0)", {QRect(240, 360, 1215, 255), QStringLiteral("イージー(&E)"), QStringLiteral("E"), {}, 0,
                                 false, testing::defaultColor, QStringLiteral("簡単ですが、得点は記録されません。")});
    // The frame's corner is at (120, 1200), so this option's (240, 720) lies at (360, 1920) in the
    // dialog. The four options are 360 apart from top to bottom.
    addControlRow("Option1(1)", {QRect(240, 720, 1215, 255), QStringLiteral("ノーマル(&N)"), QStringLiteral("N"), {}, 0,
                                 false, testing::defaultColor, QStringLiteral("普通のモードです。")});
    addControlRow("Option1(2)", {QRect(240, 1080, 1095, 255), QStringLiteral("ハード(&H)"), QStringLiteral("H"), {}, 0,
                                 false, testing::defaultColor,
                                 QStringLiteral("ノーマルでは物足りない人のためのモードです。")});
    addControlRow("Option1(3)", {QRect(240, 1440, 855, 255), QStringLiteral("おに(&S)"), QStringLiteral("S"), {}, 0, false,
                                 testing::defaultColor, QStringLiteral("普通の人間にはお勧めできません。")});
    addControlRow("Command1", {QRect(3120, 1320, 1215, 375), QStringLiteral("&OK"), QStringLiteral("O"), {}, 0, false,
                               testing::defaultColor, QStringLiteral("このダイアログ・ボックスを閉じ、設定を有効にします。")});
    addControlRow("Command2", {QRect(3120, 1800, 1215, 375), QStringLiteral("&Cancel"), QStringLiteral("C"), {}, 0, false,
                               testing::defaultColor, QStringLiteral("このダイアログ・ボックスを閉じ、設定を無効にします。")});
}

void TestForm2::everyControlAsLaidOut()
{
    Form2 &form2 = m_main->form2();
    // Opened modeless, so the checks can run here without a callback. Each row opens the dialog
    // afresh and checks one control.
    form2.showModeless(m_main.get());
    QVERIFY(QTest::qWaitForWindowExposed(form2.window()));
    testing::verifyControlRow(form2.window());
    form2.close();
}

void TestForm2::okAppliesTheChosenLevel_data()
{
    QTest::addColumn<int>("option"); // -1: OK on the level the dialog opened with
    QTest::addColumn<int>("interval");
    QTest::addColumn<QString>("caption");
    // Red is in the low byte, so 0xFF0000 is blue, 0xFF red and 0xFFFF yellow.
    QTest::addColumn<uint>("color");
    QTest::newRow("Easy") << 0 << 2000 << QStringLiteral("Easy") << 0xFF0000u;
    // Same results as choosing Normal by hand: OK has to write the colour even when the level has
    // not changed.
    QTest::newRow("Normal untouched turns the label black") << -1 << 1500 << QStringLiteral("Normal") << 0u;
    QTest::newRow("Normal chosen turns the label black") << 1 << 1500 << QStringLiteral("Normal") << 0u;
    QTest::newRow("Hard") << 2 << 1000 << QStringLiteral("Hard") << 0xFFu;
    QTest::newRow("Super Hard") << 3 << 500 << QStringLiteral("Super Hard") << 0xFFFFu;
}

void TestForm2::okAppliesTheChosenLevel()
{
    QFETCH(int, option);
    QFETCH(int, interval);
    QFETCH(QString, caption);
    QFETCH(uint, color);
    // A desktop theme whose text is grey: the label's default colour is then not black, so
    // only a colour the OK button really writes can pass.
    ui::Label *label = m_main->ラベル難易度表示;
    QPalette theme = label->palette();
    theme.setColor(QPalette::WindowText, QColor(0x60, 0x60, 0x60));
    label->setPalette(theme);
    // Makes sure of the starting point: if the label already had the expected colour, the check
    // after OK would prove nothing. The grey 0x606060 differs from all the colours in the table.
    QVERIFY(ui::foreColor(label) != color);

    openDialog([&](QWidget *) {
        if (option >= 0)
            m_main->form2().Option1[option]->click();
        m_main->form2().Command1->click();
    });
    // Read after the dialog has closed, as OK may change the main window up to that moment.
    QCOMPARE(m_main->Timer1.interval(), interval);
    QCOMPARE(label->text(), caption);
    QCOMPARE(ui::foreColor(label), color);
    // Compares the palette the label is painted with, besides the value foreColor reports.
    QCOMPARE(label->palette().color(QPalette::WindowText), ui::toQColor(color));
    // Setting a level changes the timer's interval but must not start the game's clock.
    QVERIFY(!m_main->Timer1.isEnabled());
    // The next opening shows the level now in force.
    openDialog([&](QWidget *) {
        // With -1 nothing was clicked, so the dialog must still show Normal, which is option 1.
        QCOMPARE(checkedOption(), option < 0 ? 1 : option);
        m_main->form2().Command2->click();
    });
}

void TestForm2::cancelAndCloseBoxChangeNothing_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

void TestForm2::cancelAndCloseBoxChangeNothing()
{
    QFETCH(bool, closeBox);
    // Taken from the label and not written as a number, because the colour before any OK can come
    // from the desktop theme.
    const uint colorBefore = ui::foreColor(m_main->ラベル難易度表示);
    openDialog([&](QWidget *w) {
        // Super Hard is far from the Normal in force, so a choice that slipped through would show
        // as interval 500 instead of 1500.
        m_main->form2().Option1[3]->click();
        if (closeBox)
            w->close();
        else
            m_main->form2().Command2->click();
    });
    QCOMPARE(m_main->Timer1.interval(), 1500);
    QCOMPARE(m_main->ラベル難易度表示->text(), QStringLiteral("Normal"));
    QCOMPARE(ui::foreColor(m_main->ラベル難易度表示), colorBefore);
    // The dropped choice must not linger in the option buttons either: the next opening shows
    // Normal again.
    openDialog([&](QWidget *) {
        QCOMPARE(checkedOption(), 1);
        m_main->form2().Command2->click();
    });
}

void TestForm2::enterPressesOkEscDoesNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("onOption"); // else on OK; Cancel has had the focus first
    QTest::addColumn<bool>("pressesOk");
    QTest::newRow("Enter on OK") << int(Qt::Key_Return) << false << true;
    QTest::newRow("Enter on an option") << int(Qt::Key_Return) << true << true;
    QTest::newRow("keypad Enter on an option") << int(Qt::Key_Enter) << true << true;
    QTest::newRow("Esc on OK") << int(Qt::Key_Escape) << false << false;
    QTest::newRow("Esc on an option") << int(Qt::Key_Escape) << true << false;
}

void TestForm2::enterPressesOkEscDoesNothing()
{
    QFETCH(int, key);
    QFETCH(bool, onOption);
    QFETCH(bool, pressesOk);
    openDialog([&](QWidget *w) {
        Form2 &form2 = m_main->form2();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Choosing Super Hard first makes the outcome visible at the end: 500 if OK was pressed,
        // 1500 if not.
        form2.Option1[3]->click();
        // OK stays the default button after Cancel has had the focus.
        form2.Command2->setFocus();
        form2.Command1->setFocus();
        // With the focus on an option, Enter can reach OK only through its being the default
        // button.
        if (onOption)
            form2.Option1[3]->setFocus();
        // Made after the setup clicks and just before the key, so it counts only presses of OK
        // that the key causes.
        QSignalSpy ok(form2.Command1, &QPushButton::clicked);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(ok.count(), pressesOk ? 1 : 0);
        // Esc must leave the dialog on screen, so it is closed with Cancel here; otherwise
        // openDialog would report that it stayed open.
        if (!pressesOk) {
            QVERIFY(w->isVisible());
            form2.Command2->click();
        }
    });
    QCOMPARE(m_main->Timer1.interval(), pressesOk ? 500 : 1500);
}

void TestForm2::anAccessKeyChoosesBeforeTheNextKey_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("interval");
    // Alt+E picks option 0, interval 2000, and Alt+S option 3, interval 500. Neither is the Normal
    // the dialog opens with, so an access key that came too late would leave 1500.
    QTest::newRow("Alt+E, Enter: Easy") << int(Qt::Key_E) << 2000;
    QTest::newRow("Alt+S, Enter: Super Hard") << int(Qt::Key_S) << 500;
}

void TestForm2::anAccessKeyChoosesBeforeTheNextKey()
{
    QFETCH(int, key);
    QFETCH(int, interval);
    openDialog([&](QWidget *w) {
        QVERIFY(QTest::qWaitForWindowActive(w));
        // Enter straight after the access key, as a quick typist sends them: no time between.
        QTest::keyClick(w, Qt::Key(key), Qt::AltModifier);
        // Checked with no event loop turn in between: the option has to be chosen by the time the
        // key click returns.
        QCOMPARE(checkedOption(), key == Qt::Key_E ? 0 : 3);
        // The focus widget is asked for anew, since an access key can move the focus.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    // Shows that Enter applied the new choice and not the level the dialog opened with.
    QCOMPARE(m_main->Timer1.interval(), interval);
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
