// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"
#include "easygame.h"
#include "layouttable.h"
#include "scripted.h"
#include "ui/colors.h"
#include "ui/drawbox.h"
#include "ui/label.h"
#include "ui/statusbar.h"
#include "ui/twips.h"

#include <QAction>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtTest>

namespace {
// The title screen's status text, compared both right after construction and after ResetToTitle.
const QString titleStatus = QStringLiteral("ＩＭＥを切ってから「開始(S)」を選んで下さい。");

// Takes its text by value because remove changes the string in place. The ampersand marks the
// access key and is not drawn, so a caption measured with it would come out too wide.
QString plainCaption(QString text) { return text.remove(QLatin1Char('&')); }

// What an input method asks before it composes into a widget.
bool acceptsInputMethod(QWidget *w)
{
    // The event goes straight to the widget, which writes its reply into the query. If no reply is
    // written, the value is an invalid QVariant, and toBool turns that into false.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(w, &query);
    return query.value(Qt::ImEnabled).toBool();
}
} // namespace

// Tests the main window through its public controls and its GameState. QtTest calls init and
// cleanup around every test function and every data row, so each starts from a newly built form
// and nothing a row changes reaches the next one. The slots ending in _data supply the rows for
// the slot of the same name.
class TestForm1 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void init();
    void cleanup();

    void clientAreaIs420By402Pixels();
    void controlsSitWhereTheLayoutPutsThem_data();
    void controlsSitWhereTheLayoutPutsThem();
    void menusInOrderWithTheirCaptions();
    void menuAccessKeysChooseTheirItems_data();
    void menuAccessKeysChooseTheirItems();
    void titleScreenAfterStart();
    void resetToTitleRestoresStateAndLeavesTheRestAlone();
    void captionsFitTheirBoxes();
    void enterOnTheTitleScreenClicksTheStartButton();
    void enterDoesNothingWhileTheButtonIsDisabledOrTheKeyRepeats();
    void accessKeysDoWhatTheirCaptionsSay_data();
    void accessKeysDoWhatTheirCaptionsSay();
    void helpMenuWinsAltHDuringAGame();
    void closingByTheFrameStopsTheTimerAndWritesNothing();
    void quitFromANestedEventLoopRunsNothingAfterIt_data();
    void quitFromANestedEventLoopRunsNothingAfterIt();

private:
    void playingLook();
    void verifyStartingState();

    // Filled while the data function runs, which is before the first row is tested, so the "Form1"
    // row can already see the full list.
    QStringList m_layoutRows; // the rows of controlsSitWhereTheLayoutPutsThem
    // Owns the form, the scripted services and the folder. The three raw pointers below point into
    // it, so they hold good from init to cleanup and must not be kept longer.
    std::unique_ptr<testing::FolderGame> game;
    testing::ScriptedServices *s = nullptr;
    Form1 *form = nullptr;
    QTemporaryDir *dir = nullptr;
};

void TestForm1::init()
{
    game = std::make_unique<testing::FolderGame>();
    s = &game->s;
    form = &game->form;
    dir = &game->dir;
    // Set before a test body runs, so it also covers tests whose clicks reach the judging code.
    s->clock.step = 0.25; // keeps any pause short
}

void TestForm1::cleanup()
{
    // QtTest calls this after a failed test as well, so the form and its folder go away either
    // way.
    game.reset();
}

void TestForm1::clientAreaIs420By402Pixels()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The menu bar's height depends on font and style, so it is taken off before comparing with a
    // fixed number.
    const int below = form->height() - form->menuBar()->height();
    QCOMPARE(form->width(), 420);
    // The 402 pixels are the 5655 twips of the client area, 377 pixels at 15 twips each, plus the
    // 25 pixels of the status panel checked below.
    QCOMPARE(below, 402);
    QCOMPARE(form->パネル->height(), 25);
    QCOMPARE(form->パネル->geometry().top() - form->menuBar()->height(), ui::twipsToPixels(5655));
}

void TestForm1::controlsSitWhereTheLayoutPutsThem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips"); // below 0: placed or sized by code, not pinned here
    // The list belongs to the test object, not to one run of this function, so old names are
    // dropped before new ones are added.
    m_layoutRows.clear();
    // Adds the test row and its name together, so a new control needs one line here to be both
    // measured and counted as covered.
    const auto row = [this](const char *name, int l, int t, int w, int h) {
        QTest::newRow(name) << QString::fromUtf8(name) << QRect(l, t, w, h);
        m_layoutRows << QString::fromUtf8(name);
    };
    // The window's own row: every control on the client area has a row here.
    row("Form1", 0, 0, 6300, 5655);
    // The question sizes itself to its caption; its second half follows its right edge.
    row("ラベル問題文", 120, 120, -1, -1);
    row("ラベル問題文2", -1, 360, 1695, 255);
    row("ラベル答え", 120, 720, 375, 255);
    row("テキスト答え", 600, 720, 2415, 375);
    row("ボタン解答", 3120, 720, 855, 375);
    row("ボタン対策5", 4080, 720, 1095, 375);
    row("ラベル判定", 5280, 240, 855, 855);
    row("Label5", 120, 1320, 2655, 255);
    row("高度計", 120, 1680, 1335, 1401);
    row("ボタン対策1(1)", 1560, 1920, 975, 375);
    row("ボタン対策1(2)", 1560, 2400, 975, 375);
    row("Label6", 3000, 1320, 3255, 255);
    row("ラベル温度", 3120, 1800, 615, 615);
    row("Label8", 3840, 2160, 855, 255);
    row("ボタン対策2(1)", 3240, 2520, 1575, 255);
    row("ボタン対策2(2)", 3240, 2880, 1575, 255);
    row("Label9", 120, 3360, 2415, 375);
    row("ラベル警報", 240, 3840, 1095, 1095);
    row("ボタン対策3", 1440, 3840, 1215, 375);
    row("ラベル難易度表示", 240, 5040, 2415, 495);
    row("Label11", 3000, 3360, 2895, 255);
    row("現在位置", 3000, 3720, 1800, 1800);
    row("ボタン対策4(1)", 5160, 3960, 735, 375);
    row("ボタン対策4(2)", 4920, 4320, 615, 375);
    row("ボタン対策4(3)", 5520, 4320, 615, 375);
    row("ボタン対策4(4)", 5160, 4680, 735, 375);
    // Lines are one pixel thick; they run past the right edge and are cut off there.
    row("Line1", 0, 0, 6375, 15);
    row("Line2", 0, 1200, 6375, 15);
    row("Line3", 0, 3240, 6375, 15);
    // Runs from 1200 down by 4455, which ends at 5655, the bottom edge of the client area.
    row("Line4", 2880, 1200, 15, 4455);
}

void TestForm1::controlsSitWhereTheLayoutPutsThem()
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    // The window's row is handled apart: findChild searches the children and would not return the
    // form itself, and the form's own size includes the menu bar. The central widget has the size
    // to compare, and the list of rows is checked against its controls here.
    if (name == form->objectName()) {
        QCOMPARE(form->centralWidget()->size(), ui::twipsSize(twips.width(), twips.height()));
        testing::verifyEveryControlHasARow(form, m_layoutRows);
        return;
    }
    // Finds by object name at any depth. Members of a control array carry their index in the name,
    // as in ボタン対策1(2).
    auto *w = form->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));
    const QRect laidOut = ui::twipsRect(twips.x(), twips.y(), twips.width(), twips.height());
    if (dynamic_cast<ui::Label *>(w)) {
        // A label may grow by a few pixels to hold its caption in the stand-in font.
        const int x = twips.x() >= 0 ? laidOut.x() : form->ラベル問題文->geometry().right() + 1;
        // QRect::right() is the last pixel inside the rectangle, hence the added 1 in x. A
        // question at x 8 that is 100 wide has its right at 107, and its second half must start at
        // 108.
        QCOMPARE(w->pos(), QPoint(x, laidOut.y()));
        // A width of -1 skips this check. For ラベル問題文2 the 1695 twips are 113 pixels, so 113 to 117
        // pass.
        if (twips.width() >= 0)
            QVERIFY2(w->width() >= laidOut.width() && w->width() <= laidOut.width() + 4,
                     qPrintable(QString::number(w->width())));
        if (twips.height() >= 0)
            QVERIFY2(w->height() >= laidOut.height() && w->height() <= laidOut.height() + 4,
                     qPrintable(QString::number(w->height())));
        return;
    }
    // Everything that is not a label must match to the pixel. ボタン解答, for example, has to be at
    // 208, 48 with a size of 57 by 25.
    QCOMPARE(w->geometry(), laidOut);
}

void TestForm1::menusInOrderWithTheirCaptions()
{
    // No item has a key of its own: only the access keys of the captions.
    const QStringList expected{
        QStringLiteral("メニューゲーム ゲーム(&G)"),
        QStringLiteral("  メニュー開始 ゲーム開始(&S)"),
        QStringLiteral("  区分腺11 -"),
        QStringLiteral("  メニュー設定 難易度の設定(&C)"),
        QStringLiteral("  メニューランキング 最高得点ランキング(&R)"),
        QStringLiteral("  区分腺12 -"),
        QStringLiteral("  メニュー終了 Dreb Game の終了(&Q)"),
        QStringLiteral("メニューヘルプ ヘルプ(&H)"),
        QStringLiteral("  メニュー説明 ルールの説明(&C)"),
        QStringLiteral("  区分腺21 -"),
        QStringLiteral("  メニューバージョン バージョン情報(&A)"),
    };
    // An entry is the object name, a blank and the caption with its access key; the items of a
    // menu are indented by two blanks and a separator shows as "-". Comparing the whole list
    // checks the order too.
    QCOMPARE(testing::menuTree(form->menuBar()), expected);
}

void TestForm1::menuAccessKeysChooseTheirItems_data()
{
    QTest::addColumn<int>("menuKey");
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("itemKey");
    QTest::newRow("G then S: start") << int(Qt::Key_G) << QStringLiteral("メニュー開始") << int(Qt::Key_S);
    QTest::newRow("G then C: difficulty") << int(Qt::Key_G) << QStringLiteral("メニュー設定") << int(Qt::Key_C);
    QTest::newRow("G then R: ranking") << int(Qt::Key_G) << QStringLiteral("メニューランキング") << int(Qt::Key_R);
    QTest::newRow("G then Q: quit") << int(Qt::Key_G) << QStringLiteral("メニュー終了") << int(Qt::Key_Q);
    // C is used in both menus. The two do not clash because the second key goes to the menu that
    // the first one opened.
    QTest::newRow("H then C: rules") << int(Qt::Key_H) << QStringLiteral("メニュー説明") << int(Qt::Key_C);
    QTest::newRow("H then A: version") << int(Qt::Key_H) << QStringLiteral("メニューバージョン") << int(Qt::Key_A);
}

// Opens a menu by its Alt key, then chooses an item by its letter alone. Since disconnect returns
// false when there was nothing to cut, verifying it also proves that the form was listening to
// this item.
void TestForm1::menuAccessKeysChooseTheirItems()
{
    QFETCH(int, menuKey);
    QFETCH(QString, item);
    QFETCH(int, itemKey);
    auto *action = form->findChild<QAction *>(item);
    QVERIFY(action);
    // Only the key is under test: the window's own handler (a dialog, the quit) stays out.
    QVERIFY(QObject::disconnect(action, &QAction::triggered, form, nullptr));
    QSignalSpy chosen(action, &QAction::triggered);
    form->show();
    // Access keys work in the active window, so being visible is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(form));

    QTest::keyClick(form, Qt::Key(menuKey), Qt::AltModifier);
    // The menu is found as the parent of the action, which must therefore be created as a child of
    // the menu it appears in.
    QMenu *menu = qobject_cast<QMenu *>(action->parent());
    QVERIFY(menu);
    QTRY_VERIFY(menu->isVisible());
    // Sent to the popup rather than the form, and without Alt, which an open menu does not need.
    QTest::keyClick(menu, Qt::Key(itemKey));
    QTRY_COMPARE(chosen.count(), 1);
    QTRY_VERIFY(!menu->isVisible());
}

void TestForm1::titleScreenAfterStart()
{
    // A failed check inside this helper returns from the helper alone: the test is marked as
    // failed, but the lines below still run.
    verifyStartingState();
    // Checked here and not in the helper, because ResetToTitle leaves the last answer in place.
    // Zero is what a new form starts with.
    QCOMPARE(form->state.answer, qint16(0));
    // Building the form reseeds once; the test of ResetToTitle counts on this and expects 2 after
    // its own call.
    QCOMPARE(s->random.reseeds, 1);

    QCOMPARE(form->windowTitle(), QStringLiteral("Dreb Game for Windows95"));
    QCOMPARE(form->ラベル問題文->text(), QStringLiteral("Dreb Game"));
    QCOMPARE(ui::foreColor(form->ラベル問題文), 0xC000C0u);
    QCOMPARE(form->ラベル問題文2->text(), QStringLiteral("For Windows95"));
    // The second half begins on the pixel after the question ends, so the two read as one line
    // whatever width the font gives the first.
    QCOMPARE(form->ラベル問題文2->x(), form->ラベル問題文->x() + form->ラベル問題文->width());
    QCOMPARE(form->ラベル問題文2->y(), ui::twipsToPixels(360));
    QVERIFY(form->answerLocked());
    QVERIFY(!form->テキスト答え->text().isEmpty());
    // Locked or not, the answer box never takes composition: Enter must judge at once.
    QVERIFY(!acceptsInputMethod(form->テキスト答え));
    // The form is not shown in this test, so isVisible would be false for all its controls.
    // isHidden tells whether the label itself was hidden.
    QVERIFY(form->ラベル答え->isHidden());
    QCOMPARE(form->ボタン解答->text(), QStringLiteral("開始(&S)"));
    QVERIFY(form->ボタン解答->isEnabled());
    QVERIFY(!form->ボタン対策5->isEnabled());
    // Control arrays are indexed from 1, matching the numbers in their object names.
    for (int i : {1, 2})
        QVERIFY(!form->ボタン対策1[i]->isEnabled() && !form->ボタン対策2[i]->isEnabled());
    QVERIFY(!form->ボタン対策3->isEnabled());
    for (int i : {1, 2, 3, 4})
        QVERIFY(!form->ボタン対策4[i]->isEnabled());
    // The first option is the chosen one even while the whole group is disabled.
    QVERIFY(form->ボタン対策2[1]->isChecked());
    QCOMPARE(form->ラベル判定->text(), QString());
    QCOMPARE(ui::foreColor(form->ラベル警報), 0xFF00u);
    QCOMPARE(form->ラベル温度->text(), QStringLiteral("23"));
    QCOMPARE(ui::foreColor(form->ラベル温度), 0x80FFu);
    QCOMPARE(form->ラベル難易度表示->text(), QStringLiteral("Normal"));
    QCOMPARE(form->パネル->text(), titleStatus);
    QVERIFY(!form->パネル->timeText().isEmpty());
    // The interval goes with the level, not with the title screen: a reset does not put it back to
    // 1500.
    QCOMPARE(form->Timer1.interval(), 1500);
    QVERIFY(!form->Timer1.isEnabled());
    for (QAction *a : {form->メニュー開始, form->メニュー設定, form->メニューランキング, form->メニュー終了, form->メニュー説明,
                       form->メニューバージョン})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    QVERIFY(form->区分腺11->isSeparator() && form->区分腺12->isSeparator() && form->区分腺21->isSeparator());
    QVERIFY(form->高度計->shapes().isEmpty() && form->現在位置->shapes().isEmpty());
    QCOMPARE(form->高度計->backColor(), 0xFFFFC0u);
    QCOMPARE(form->現在位置->backColor(), 0xC0FFFFu);
}

// Every field of GameState but answer, as ResetToTitle leaves it.
void TestForm1::verifyStartingState()
{
    const GameState &st = form->state;
    QCOMPARE(st.phase, QStringLiteral("タイトル"));
    QCOMPARE(st.score, 0);
    // QCOMPARE compares floats approximately, so a rounding difference in the last digits would
    // pass.
    QCOMPARE(st.altitude, 700.0f);
    QCOMPARE(st.climbing, false);
    QCOMPARE(st.temperature, qint16(23));
    QCOMPARE(st.heaterStep, qint16(1));
    QCOMPARE(st.dotX, qint16(900));
    QCOMPARE(st.dotY, qint16(900));
    QVERIFY(st.movingRight && st.movingDown);
    QCOMPARE(st.jamCountdown, qint16(60));
    // The colours are kept as decimal text and compared as text, so the same number written in
    // another way would fail.
    const QStringList colours{"16711680", "65280", "16711935", "16776960", "0",
                              "8421504",  "65535", "16777215", "65280",    "255"};
    // The state's array counts from 1 and the list from 0, hence the shift by one.
    for (int i = 1; i <= 10; ++i)
        QCOMPARE(st.alarmColors[i], colours[i - 1]);
}

// What a game may leave behind, to see what ResetToTitle puts back and what it leaves.
void TestForm1::playingLook()
{
    // The values set here differ from the starting ones, so a field that ResetToTitle forgets
    // shows up as a failure. Keep that so when adding a field or changing a starting value.
    GameState &st = form->state;
    st.phase = QStringLiteral("ゲーム中");
    st.answer = 42;
    st.altitude = 1300;
    st.climbing = true;
    st.temperature = 40;
    st.heaterStep = -1;
    st.dotX = 100;
    st.dotY = 1700;
    st.movingRight = false;
    st.movingDown = false;
    st.jamCountdown = -10;
    st.score = -345;
    // "1" is not among the ten starting colours, so a single entry that was not restored is
    // noticed.
    st.alarmColors.fill(QStringLiteral("1"));
    form->Timer1.setInterval(1000);
    form->Timer1.setEnabled(true);
    form->ラベル難易度表示->setText(QStringLiteral("Hard"));
    form->ラベル温度->setText(QStringLiteral("40"));
    ui::setForeColor(form->ラベル温度, 0xFF0000);
    // The options exclude each other, so this also clears the first one, and the reset has to move
    // the choice back.
    form->ボタン対策2[2]->setChecked(true);
    ui::setForeColor(form->ラベル警報, 0xFF);
    form->EnableHazardControls();
    form->setAnswerLocked(false);
    form->ラベル答え->show();
    form->ボタン解答->setText(QStringLiteral("解答(&A)"));
    // Disabled as it is while an answer is being judged. The reset is expected to leave it so.
    form->ボタン解答->setEnabled(false);
    form->ラベル判定->setText(QStringLiteral("×"));
    ui::setForeColor(form->ラベル判定, 0xFF);
    ui::setForeColor(form->テキスト答え, 0xFF);
    form->メニュー開始->setEnabled(false);
    form->メニュー設定->setEnabled(false);
    form->パネル->setText(QStringLiteral("現在得点：-345点"));
    // the jam look
    ui::setBackColor(form->テキスト答え, 0);
    ui::setForeColor(form->ラベル問題文, ui::buttonFace);
    form->ボタン対策5->setEnabled(true);
    // One line across the full 1335 twips of the box, at the altitude set above. It gives the
    // later test exactly one shape to count.
    form->高度計->line(0, 1300, 1335, 1300, 0xFF);
}

void TestForm1::resetToTitleRestoresStateAndLeavesTheRestAlone()
{
    // Nothing runs between these two calls, so the timer that playingLook starts gets no tick
    // before the reset.
    playingLook();
    form->ResetToTitle();

    verifyStartingState();
    const GameState &st = form->state;
    // One reseed from building the form in init and one from the call above.
    QCOMPARE(s->random.reseeds, 2);
    QVERIFY(!form->Timer1.isEnabled());
    QVERIFY(form->answerLocked());
    QVERIFY(form->ラベル答え->isHidden());
    QCOMPARE(form->ボタン解答->text(), QStringLiteral("開始(&S)"));
    for (int i : {1, 2, 3, 4})
        QVERIFY(!form->ボタン対策4[i]->isEnabled());
    QVERIFY(!form->ボタン対策3->isEnabled());
    QVERIFY(form->ボタン対策2[1]->isChecked() && !form->ボタン対策2[2]->isChecked());
    QCOMPARE(ui::foreColor(form->ラベル温度), 0x80FFu);
    QCOMPARE(ui::foreColor(form->ラベル警報), 0xFF00u);
    QCOMPARE(form->ラベル判定->text(), QString());
    QCOMPARE(form->パネル->text(), titleStatus);
    QVERIFY(form->メニュー開始->isEnabled() && form->メニュー設定->isEnabled());

    // Left alone: the level, the last temperature shown, the jam look, the colours and the
    // enabled state that judging restores itself, the drawings, and the answer.
    QCOMPARE(form->Timer1.interval(), 1000);
    QCOMPARE(form->ラベル難易度表示->text(), QStringLiteral("Hard"));
    // The label and the state part here: the state is back at 23 while the label goes on showing
    // 40.
    QCOMPARE(form->ラベル温度->text(), QStringLiteral("40"));
    QCOMPARE(ui::backColor(form->テキスト答え), 0u);
    QCOMPARE(ui::foreColor(form->ラベル問題文), ui::buttonFace);
    // A new form has this button disabled, so a title screen reached by a reset can differ from
    // the first one.
    QVERIFY(form->ボタン対策5->isEnabled());
    QCOMPARE(ui::foreColor(form->テキスト答え), 0xFFu);
    QCOMPARE(ui::foreColor(form->ラベル判定), 0xFFu);
    QVERIFY(!form->ボタン解答->isEnabled());
    QCOMPARE(form->高度計->shapes().size(), 1);
    // This is why verifyStartingState does not look at the answer.
    QCOMPARE(st.answer, qint16(42));
}

// Measures each caption in the font in use and compares it with the room its control has. Wrapped
// labels are checked by height, all other captions by the width of a single line.
void TestForm1::captionsFitTheirBoxes()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    const auto client = form->centralWidget()->findChildren<QWidget *>();
    for (QWidget *w : client) {
        QString text;
        int room = w->width();
        int rows = 1;
        if (auto *label = dynamic_cast<ui::Label *>(w)) {
            // The question takes its width from its caption and so has no fixed room to exceed.
            if (label == form->ラベル問題文 || label->text().isEmpty())
                continue;
            text = label->text();
            // The contents rectangle leaves out the frame, where no text is drawn.
            room = label->contentsRect().width();
            if (label->wordWrap()) {
                // The 1000 is just a height generous enough to wrap in. The result's height is
                // what the wrapped text needs at this width.
                const QRect need = label->fontMetrics().boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, text);
                QVERIFY2(need.height() <= label->height(), qPrintable(w->objectName()));
                continue;
            }
        } else if (auto *button = qobject_cast<QPushButton *>(w)) {
            text = plainCaption(button->text());
            // A button of 855 twips is 57 pixels wide, which leaves 51 for its caption.
            room -= 6; // the button's bevel
        } else if (auto *option = qobject_cast<QRadioButton *>(w)) {
            text = plainCaption(option->text());
            QStyleOptionButton opt;
            opt.initFrom(option);
            // The style says where the text of a radio button begins. What lies left of that holds
            // the round mark and its gap, and is taken off the room.
            room -= option->style()->subElementRect(QStyle::SE_RadioButtonContents, &opt, option).left();
        } else {
            // Controls without a caption, such as the answer box, have nothing to measure.
            continue;
        }
        const int need = w->fontMetrics().horizontalAdvance(text);
        QVERIFY2(need <= room * rows,
                 qPrintable(QStringLiteral("%1: %2 px for %3 px").arg(w->objectName()).arg(need).arg(room)));
    }
}

void TestForm1::enterOnTheTitleScreenClicksTheStartButton()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QSignalSpy clicked(form->ボタン解答, &QPushButton::clicked);
    // The casts give both entries one type; a braced list of two different pointer types would not
    // compile in this loop.
    for (QWidget *focus : {static_cast<QWidget *>(form->テキスト答え), static_cast<QWidget *>(form->ボタン解答)}) {
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
    }
    QTest::keyClick(form->テキスト答え, Qt::Key_Enter);
    // Return in the answer box, Return on the button itself, and the keypad's Enter in the answer
    // box count one click each.
    QCOMPARE(clicked.count(), 3);
}

void TestForm1::enterDoesNothingWhileTheButtonIsDisabledOrTheKeyRepeats()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QSignalSpy clicked(form->ボタン解答, &QPushButton::clicked);
    form->ボタン解答->setEnabled(false);
    QTest::keyClick(form->テキスト答え, Qt::Key_Return);
    QCOMPARE(clicked.count(), 0);

    // Enabled again, so that the repeat flag is the one reason left for the next key to do
    // nothing.
    form->ボタン解答->setEnabled(true);
    // Built by hand because the last argument marks the event as an auto-repeat, while keyClick
    // sends a fresh press. sendEvent delivers it before returning, so the count can be checked at
    // once.
    QKeyEvent held(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(form->テキスト答え, &held);
    QCOMPARE(clicked.count(), 0);
}

void TestForm1::accessKeysDoWhatTheirCaptionsSay_data()
{
    QTest::addColumn<QString>("control");
    // A negative value means that the key is pressed on the title screen; the test takes the sign
    // off again before pressing.
    QTest::addColumn<int>("key");
    QTest::newRow("answer A") << QStringLiteral("ボタン解答") << int(Qt::Key_A);
    QTest::newRow("climb U") << QStringLiteral("ボタン対策1(1)") << int(Qt::Key_U);
    QTest::newRow("descend D") << QStringLiteral("ボタン対策1(2)") << int(Qt::Key_D);
    // The heating option has no row here although its caption names H: Alt+H opens the help menu,
    // which helpMenuWinsAltHDuringAGame covers.
    QTest::newRow("cooling C") << QStringLiteral("ボタン対策2(2)") << int(Qt::Key_C);
    QTest::newRow("alarm release R") << QStringLiteral("ボタン対策3") << int(Qt::Key_R);
    QTest::newRow("up N") << QStringLiteral("ボタン対策4(1)") << int(Qt::Key_N);
    QTest::newRow("left W") << QStringLiteral("ボタン対策4(2)") << int(Qt::Key_W);
    QTest::newRow("right E") << QStringLiteral("ボタン対策4(3)") << int(Qt::Key_E);
    QTest::newRow("down S") << QStringLiteral("ボタン対策4(4)") << int(Qt::Key_S);
    QTest::newRow("jam release L") << QStringLiteral("ボタン対策5") << int(Qt::Key_L);
    QTest::newRow("start S on the title screen") << QStringLiteral("ボタン解答") << -int(Qt::Key_S);
}

void TestForm1::accessKeysDoWhatTheirCaptionsSay()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    const bool onTitle = key < 0;
    if (!onTitle) {
        // The captions and enabled states of a game, without starting one.
        form->EnableHazardControls();
        // On the title screen this button has S as its access key. Left like that, it would claim
        // Alt+S together with ボタン対策4(4), which is enabled by now.
        form->ボタン解答->setText(QStringLiteral("解答(&A)"));
        form->ボタン対策5->setEnabled(true);
    }
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    // Looked up by the common base class because the cooling option is a radio button and the
    // others are push buttons.
    auto *button = form->findChild<QAbstractButton *>(control);
    QVERIFY(button);
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    // Judging and starting are not what this test is about.
    if (button == form->ボタン解答)
        form->state.phase = QStringLiteral("none");
    QTest::keyClick(form, Qt::Key(std::abs(key)), Qt::AltModifier);
    // An access key presses the button visibly first, so the click comes a moment later.
    QTRY_COMPARE(clicked.count(), 1);
}

void TestForm1::helpMenuWinsAltHDuringAGame()
{
    // Enables the heating option, so that two controls really compete for Alt+H.
    form->EnableHazardControls();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QSignalSpy heating(form->ボタン対策2[1], &QAbstractButton::clicked);
    QTest::keyClick(form, Qt::Key_H, Qt::AltModifier);
    QTRY_VERIFY(form->メニューヘルプ->isVisible());
    QCOMPARE(heating.count(), 0);
    // The caption must still offer H; otherwise the menu would win for lack of a rival and the
    // test would prove nothing.
    QVERIFY(form->ボタン対策2[1]->text().contains(QStringLiteral("(&H)")));
    // An open popup takes the keyboard, so it is closed before the next access key is tried.
    form->メニューヘルプ->close();

    QTest::keyClick(form, Qt::Key_G, Qt::AltModifier);
    QTRY_VERIFY(form->メニューゲーム->isVisible());
    form->メニューゲーム->close();
}

void TestForm1::closingByTheFrameStopsTheTimerAndWritesNothing()
{
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // A game under way with points on the board: the state in which closing might be taken for the
    // end of a game and lead to a score being saved.
    form->state.phase = QStringLiteral("ゲーム中");
    form->state.score = 120;
    form->Timer1.setEnabled(true);
    QVERIFY(form->close());
    QVERIFY(!form->Timer1.isEnabled());
    QVERIFY(form->unloaded());
    // Runs the event loop for a moment, so that anything the close has put off until later gets
    // its chance to happen before the checks below.
    QTest::qWait(50);
    // The folder starts empty and must stay so, hidden files aside.
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(s->dialogs.boxes.isEmpty());
}

void TestForm1::quitFromANestedEventLoopRunsNothingAfterIt_data()
{
    // Passed to the probe as its first argument, which picks the nested loop to quit from. The
    // strings must match those in its main.
    QTest::addColumn<QString>("mode");
    QTest::newRow("inside a pause that processes events") << QStringLiteral("pause");
    QTest::newRow("under a box modal to another window") << QStringLiteral("modal-elsewhere");
}

// Quitting ends the process, so it is tried in a separate program. That program turns a normal
// return from its event loop into exit code 3 and prints a line at each place that should not be
// reached. Exit code 0 with no output therefore means that the process ended at the quit itself.
void TestForm1::quitFromANestedEventLoopRunsNothingAfterIt()
{
    QFETCH(QString, mode);
    QProcess probe;
    // Makes this test's folder the current one, so a file that the probe writes under a relative
    // path is found by the last check.
    probe.setWorkingDirectory(dir->path());
    probe.start(QStringLiteral(QUIT_PROBE), {mode});
    // In pause mode the probe's nested loop gives up after 2 seconds, well inside this limit. In
    // the other mode a quit that does nothing leaves the box open, and this wait is what fails.
    QVERIFY(probe.waitForFinished(10000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), QString());
    QCOMPARE(QDir(dir->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

// Supplies main with a QApplication and runs the slots of the class. The include after it brings
// in the code that moc makes for a Q_OBJECT class declared in a source file.
QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
