// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scripted.h"
#include "ui/colors.h"
#include "ui/controlarray.h"
#include "ui/drawbox.h"
#include "ui/fonts.h"
#include "ui/form.h"
#include "ui/label.h"
#include "ui/modal.h"
#include "ui/systemservices.h"
#include "ui/timer.h"
#include "ui/twips.h"

#include <QAction>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRawFont>
#include <QTextLayout>
#include <QWindow>
#include <QtTest>

// Exercises the ui layer on real Qt widgets: units, colours, fonts, self-sizing labels, drawing,
// forms, and the way keyboard focus moves when boxes close. A slot whose name ends in _data fills
// a table, and QtTest runs the slot of the same name once per row, with columns fetched by name
// and type. A test of a modal box arms its watcher with onNextModal first, because the call that
// opens the box returns only once the box is closed. The watcher acts inside the box and copies
// out what is checked afterwards. The tests share the application set up at the start, and with it
// Qt's record of the active window and focus widget.
class TestUi : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this slot by its name, once and before the first test, so the fonts are in
    // place before any slot asks for one.
    void initTestCase() { testing::setUpTestApplication(); }

    void twipsConvertBothWays_data();
    void twipsConvertBothWays();
    void colourNumbersReadBackAsWritten_data();
    void colourNumbersReadBackAsWritten();
    void colourNumbersMapRedToTheLowByte();
    void buttonFaceIsTheWindowBackground();
    void fontStandInsHoldJapaneseGlyphs_data();
    void fontStandInsHoldJapaneseGlyphs();
    void glyphsAStandInLacksComeFromAnotherFont_data();
    void glyphsAStandInLacksComeFromAnotherFont();
    void autoSizeLabelFollowsItsCaptionHoweverItIsSet_data();
    void autoSizeLabelFollowsItsCaptionHoweverItIsSet();
    void grownLabelHoldsItsCaptionInItsOwnFontAndWidth_data();
    void grownLabelHoldsItsCaptionInItsOwnFontAndWidth();
    void drawBoxDrawsInTwipsAndClips();
    void controlArrayDeliversTheMemberIndex();
    void timerIntervalChangeNeitherStartsNorStops();
    void formRunsLoadAtEveryOpeningAndDestroysControlsOnClose();
    void modelessShowOfAnOpenFormOnlyBringsItToTheFront();
    void dialogIgnoresEscape();
    void ownerTakesTheKeyboardBackAfterAModalBox_data();
    void ownerTakesTheKeyboardBackAfterAModalBox();
    void boxesInARowGiveTheKeyboardBackOnlyAfterTheLast();
    void accessKeyReachesAWindowQtLeftInactive();
    void keyClaimEndsOnceTheSystemGivesTheFocusBack();
    void boxesHaveAFixedSizeAndOnlyACloseButton_data();
    void boxesHaveAFixedSizeAndOnlyACloseButton();
    void boxesShowAChosenNameAsItIs_data();
    void boxesShowAChosenNameAsItIs();
    void questionBoxAnswersNoUnlessYesIsChosen_data();
    void questionBoxAnswersNoUnlessYesIsChosen();
};

// The rows work at 15 twips to a pixel and pin rounding to the nearest: 1401 / 15 = 93.4 gives 93,
// 22 / 15 = 1.47 gives 1 and 23 / 15 = 1.53 gives 2. The negative row tells rounding from cutting
// off: -100 / 15 = -6.67 must give -7, where an integer division would give -6.
void TestUi::twipsConvertBothWays_data()
{
    QTest::addColumn<int>("twips");
    QTest::addColumn<int>("pixels");
    QTest::newRow("client width") << 6300 << 420;
    QTest::newRow("client height") << 6030 << 402;
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("one pixel") << 15 << 1;
    QTest::newRow("altimeter height rounds down") << 1401 << 93;
    QTest::newRow("to the nearer pixel, down") << 22 << 1;
    QTest::newRow("to the nearer pixel, up") << 23 << 2;
    QTest::newRow("negative") << -100 << -7;
}

void TestUi::twipsConvertBothWays()
{
    QFETCH(int, twips);
    QFETCH(int, pixels);
    QCOMPARE(ui::twipsToPixels(twips), pixels);
    // The way back is exact only for whole pixels: 1401 twips become 93 px, and 93 px are 1395
    // twips, so such rows check one direction only.
    if (twips % ui::twipsPerPixel == 0)
        QCOMPARE(ui::pixelsToTwips(pixels), twips);
}

void TestUi::colourNumbersReadBackAsWritten_data()
{
    QTest::addColumn<quint32>("number");
    QTest::newRow("red") << quint32(0xFF);
    QTest::newRow("black") << quint32(0);
    QTest::newRow("white") << quint32(0xFFFFFF);
    QTest::newRow("purple") << quint32(0xC000C0);
    QTest::newRow("light grey") << quint32(0xC0C0C0);
    // This number has its top byte set, so it cannot be rebuilt from the three bytes of a resolved
    // colour; reading it back needs the number itself to be remembered.
    QTest::newRow("button face") << quint32(0x8000000F);
}

void TestUi::colourNumbersReadBackAsWritten()
{
    QFETCH(quint32, number);
    // A label and a line edit are both tried because Qt paints them from different palette roles:
    // WindowText and Window for the label, Text and Base for the edit.
    QLabel label;
    QLineEdit edit;
    ui::setForeColor(&label, number);
    ui::setBackColor(&label, number);
    ui::setForeColor(&edit, number);
    ui::setBackColor(&edit, number);
    QCOMPARE(ui::foreColor(&label), number);
    QCOMPARE(ui::backColor(&label), number);
    QCOMPARE(ui::foreColor(&edit), number);
    QCOMPARE(ui::backColor(&edit), number);
}

void TestUi::colourNumbersMapRedToTheLowByte()
{
    QCOMPARE(ui::toQColor(0xFF), QColor(255, 0, 0));
    QCOMPARE(ui::toQColor(0xFF00), QColor(0, 255, 0));
    QCOMPARE(ui::toQColor(0xFF0000), QColor(0, 0, 255));
    // Traced by bytes: the low byte 0xFF is red 255, the next one 0x80 is green 128, and the third
    // is 0, so blue is 0.
    QCOMPARE(ui::toQColor(0x80FF), QColor(255, 128, 0));
    QLabel label;
    ui::setForeColor(&label, 0xC000C0);
    // 0xC000C0 reads the same with red and blue swapped, so this line says nothing about byte
    // order; it checks that the colour reached the palette role a label draws its text with.
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0xC0, 0, 0xC0));
}

void TestUi::buttonFaceIsTheWindowBackground()
{
    QWidget window;
    QPalette p = window.palette();
    p.setColor(QPalette::Window, QColor(10, 20, 30));
    // Window and Button get clearly different colours, so the check at the end can tell which of
    // the two the number is resolved to.
    p.setColor(QPalette::Button, QColor(200, 100, 50));
    window.setPalette(p);
    // The label is created as a child after the palette is set, so it inherits the window's
    // colours before its own text colour is changed.
    auto *label = new QLabel(QStringLiteral("x"), &window);
    ui::setForeColor(label, ui::buttonFace);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(10, 20, 30));
}

void TestUi::fontStandInsHoldJapaneseGlyphs_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("expected");
    QTest::newRow("proportional gothic") << ui::msPGothic << QStringLiteral("IPAPGothic");
    QTest::newRow("fixed gothic") << ui::msGothic << QStringLiteral("IPAGothic");
    QTest::newRow("serif") << ui::timesNewRoman << QStringLiteral("Liberation Serif");
}

void TestUi::fontStandInsHoldJapaneseGlyphs()
{
    QFETCH(QString, family);
    QFETCH(QString, expected);
    const QFont f = ui::font(family, 12);
    // QFontInfo describes the font that was really matched, while QFont::family would only repeat
    // the name asked for.
    QCOMPARE(QFontInfo(f).family(), expected);
    if (family == ui::timesNewRoman)
        return; // a Latin font: Japanese comes from the fallbacks
    const QRawFont raw = QRawFont::fromFont(f);
    for (const QChar c : QStringLiteral("得点記録ゲームオーバー℃＋－×÷○●"))
        QVERIFY2(raw.supportsCharacter(c), qPrintable(QStringLiteral("no glyph for ") + c));
}

// A player's name may hold what no Japanese font has (Arabic, say), and a Latin stand-in
// shows kanji: each is drawn from a font that has it, never as an empty box.
void TestUi::glyphsAStandInLacksComeFromAnotherFont_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("writingSystem");
    QTest::newRow("Arabic in the proportional gothic") << ui::msPGothic << QStringLiteral("\u0628\u062A") << int(QFontDatabase::Arabic);
    QTest::newRow("Arabic in the fixed gothic") << ui::msGothic << QStringLiteral("\u0628\u062A") << int(QFontDatabase::Arabic);
    QTest::newRow("kanji in the serif") << ui::timesNewRoman << QStringLiteral("得点") << int(QFontDatabase::Japanese);
}

void TestUi::glyphsAStandInLacksComeFromAnotherFont()
{
    QFETCH(QString, family);
    QFETCH(QString, text);
    QFETCH(int, writingSystem);
    // With no installed font for the script there is nothing to fall back on, so the row is
    // skipped and not failed.
    if (QFontDatabase::families(QFontDatabase::WritingSystem(writingSystem)).isEmpty())
        QSKIP("no font of this system has that writing system");
    // The text is laid out without a widget. Laying out a line is what picks the fonts, and the
    // glyph runs then name the font used for each stretch of text.
    QTextLayout layout(text, ui::font(family, 12));
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    // Without this check a layout that produced no glyphs would pass, as the loops below would
    // have nothing to look at.
    QVERIFY(!runs.isEmpty());
    for (const QGlyphRun &run : runs) {
        // Glyph index 0 is the one a font shows for a character it lacks, the empty box.
        for (const quint32 glyph : run.glyphIndexes())
            QVERIFY2(glyph != 0, qPrintable(QStringLiteral("an empty box from ") + run.rawFont().familyName()));
    }
}

void TestUi::autoSizeLabelFollowsItsCaptionHoweverItIsSet_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("shown"); // the window is on screen
    // Two states times six ways of changing the label make twelve rows, each named after both.
    for (bool shown : {true, false}) {
        for (const char *how : {"Label::setText", "QLabel::setText", "QLabel::setNum", "a larger font",
                                "while hidden", "given a parent later"}) {
            QTest::addRow("%s, %s", how, shown ? "shown" : "not shown yet") << QString::fromUtf8(how) << shown;
        }
    }
}

// The width is read right after the change, with no event processed in between: code places
// the next control by it at once.
void TestUi::autoSizeLabelFollowsItsCaptionHoweverItIsSet()
{
    QFETCH(QString, how);
    QFETCH(bool, shown);
    QWidget window;
    window.resize(600, 200);
    // In the row that sets the parent late, the label starts without one and is put into the
    // window only after its caption has changed.
    auto *label = new ui::Label(QStringLiteral("1+1"), how == "given a parent later" ? nullptr : &window);
    label->setAutoSize(true);
    // A label beside it without auto-size keeps the size it was given.
    auto *fixed = new ui::Label(QStringLiteral("fixed"), &window);
    fixed->setGeometry(0, 100, 30, 20);
    if (shown) {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    // Taken after auto-size is switched on, so this is the fitted size for "1+1" and a fair base
    // for the growth check.
    const QSize before = label->size();
    QVERIFY(before.width() > 0);

    const QString longer = QStringLiteral("12345 × 67890 − 2468");
    QString caption = longer;
    // QLabel::setText is not virtual, so a call through this pointer runs QLabel's own version,
    // the way code that knows just a QLabel would. The label has to notice the change without its
    // own setter being called.
    QLabel *plain = label;
    if (how == "Label::setText") {
        label->setText(longer);
    } else if (how == "QLabel::setText") {
        plain->setText(longer);
    } else if (how == "QLabel::setNum") {
        plain->setNum(1234567890);
        caption = QStringLiteral("1234567890");
    } else if (how == "a larger font") {
        QFont f = label->font();
        f.setPointSizeF(f.pointSizeF() * 3);
        label->setFont(f);
        // Here the caption stays and the font triples, so the width is compared with the same
        // three characters in the larger font.
        caption = QStringLiteral("1+1");
    } else if (how == "while hidden") {
        label->hide();
        plain->setText(longer);
    } else {
        plain->setText(longer);
        label->setParent(&window);
    }
    // The label without auto-size gets the long caption too, through the base class, and its
    // geometry must stay as set.
    static_cast<QLabel *>(fixed)->setText(longer);

    // The metrics come from the label's present font, so in the font row the needed width is
    // already that of the tripled size.
    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(caption),
             qPrintable(QStringLiteral("%1 px for a caption of %2 px")
                            .arg(label->width())
                            .arg(label->fontMetrics().horizontalAdvance(caption))));
    QVERIFY(label->width() > before.width());
    QVERIFY(label->height() >= label->fontMetrics().height());
    // Equality with the size hint bounds the size from above as well; the checks before it would
    // also accept a label that grew too far.
    QCOMPARE(label->size(), label->sizeHint());
    QCOMPARE(fixed->geometry(), QRect(0, 100, 30, 20));

    // And back: a shorter caption narrows it again.
    plain->setText(QStringLiteral("1"));
    // Compared with the width of the caption just replaced, so a label that can only grow fails
    // here.
    QVERIFY(label->width() < label->fontMetrics().horizontalAdvance(caption));
    QCOMPARE(label->size(), label->sizeHint());
}

void TestUi::grownLabelHoldsItsCaptionInItsOwnFontAndWidth_data()
{
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("one line") << false;
    QTest::newRow("wrapped") << true;
}

// Each caption is measured once and the measure kept: one kept for the same caption in
// another font, or wrapped at another width, must not size this label.
void TestUi::grownLabelHoldsItsCaptionInItsOwnFontAndWidth()
{
    QFETCH(bool, wrapped);
    const QString caption = QStringLiteral("このゲームは C++ と Qt を使って作られています。");
    QWidget window;
    // The second pass changes just the font size, the third just the width, so a measure kept from
    // the first would be wrong for both. The last repeats the first, when a kept measure may be
    // used and must still fit. Unwrapped, the width column is not used and only the font size
    // differs.
    for (const auto &[points, room] : {std::pair{9.0, 120}, {18.0, 120}, {9.0, 60}, {9.0, 120}}) {
        auto *label = new ui::Label(caption, &window);
        label->setWordWrap(wrapped);
        label->setFont(ui::font(ui::msPGothic, points));
        // The label starts 1 px high, and 1 px wide when unwrapped, so the size checked below can
        // only come from growToFit.
        label->resize(wrapped ? room : 1, 1);
        label->growToFit({caption});
        const QFontMetrics metrics = label->fontMetrics();
        // A wrapped label keeps its width and grows downwards. The 10000 px tall rectangle leaves
        // the measured height free, so it is the height the wrapped lines need at that width.
        if (wrapped)
            QCOMPARE(label->height(), metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, caption).height());
        else
            QCOMPARE(label->width(), metrics.horizontalAdvance(caption));
    }
}

void TestUi::drawBoxDrawsInTwipsAndClips()
{
    ui::DrawBox box;
    // 1800 twips are 120 px, so all pixel positions below are the twips values divided by 15.
    box.resize(ui::twipsSize(1800, 1800));
    // The low byte is red, so 0xC0FFFF is red 0xFF, green 0xFF and blue 0xC0, the colour expected
    // below wherever nothing is drawn.
    box.setBackColor(0xC0FFFF);
    box.setFillColor(ui::red);
    box.setFillSolid(true);
    box.line(0, 750, 1800, 750, ui::red);
    box.circle(0, 0, 50, ui::red); // only a quarter lies inside
    // The centre falls at pixel 60, 60 and the radius of 50 twips is about 3.3 px, so the dot
    // touches neither the line at 50 nor the background sample at 80.
    box.circle(900, 900, 50, ui::red);
    const QImage img = box.grab().toImage();
    QCOMPARE(img.size(), QSize(120, 120));
    QCOMPARE(QColor(img.pixel(60, 50)), QColor(Qt::red));   // the line at 750 twips = 50 px
    QCOMPARE(QColor(img.pixel(60, 60)), QColor(Qt::red));   // the dot's centre, filled
    QCOMPARE(QColor(img.pixel(1, 1)), QColor(Qt::red));     // the quarter dot in the corner
    QCOMPARE(QColor(img.pixel(60, 80)), QColor(0xFF, 0xFF, 0xC0));
    // Clearing must drop the stored shapes and leave the background colour: the pixel that lay on
    // the red line now shows the background.
    box.cls();
    QVERIFY(box.shapes().isEmpty());
    QCOMPARE(QColor(box.grab().toImage().pixel(60, 50)), QColor(0xFF, 0xFF, 0xC0));
}

void TestUi::controlArrayDeliversTheMemberIndex()
{
    QWidget parent;
    ui::ControlArray<QPushButton> buttons;
    // The indexes have gaps on purpose, so a handler given a position (0, 1, 2) in place of the
    // index would fail.
    for (int i : {9, 12, 16})
        buttons.add(i, new QPushButton(&parent));
    QList<int> clicked;
    // One handler is connected for all the members added before it, and it gets the index each was
    // added under.
    buttons.connect(&QPushButton::clicked, [&](int index) { clicked << index; });
    buttons[12]->click();
    buttons[16]->click();
    buttons[9]->click();
    QCOMPARE(clicked, (QList<int>{12, 16, 9}));
    // Reading an index that was never added gives a null pointer.
    QCOMPARE(buttons[3], nullptr);
}

void TestUi::timerIntervalChangeNeitherStartsNorStops()
{
    ui::Timer timer;
    timer.setInterval(1500);
    QVERIFY(!timer.isEnabled());
    // A stopped timer must stay stopped when its interval changes, and below a running one must go
    // on running with the new interval.
    timer.setInterval(500);
    QVERIFY(!timer.isEnabled());
    timer.setEnabled(true);
    timer.setInterval(1000);
    QVERIFY(timer.isEnabled());
    QCOMPARE(timer.interval(), 1000);
    timer.setEnabled(false);
    QVERIFY(!timer.isEnabled());
}

namespace {
// A minimal form for the tests below. It counts its openings and notes the label's text as load()
// finds it, which tells whether the controls were built anew.
class CountingForm : public ui::Form
{
public:
    int loads = 0;
    // A QPointer turns null when its widget is destroyed, so the tests can ask whether the
    // controls are gone without touching freed memory.
    QPointer<QLabel> label;
    QString shown;

protected:
    QWidget *build(QWidget *owner) override
    {
        // The label is a child of the dialog, so it lives exactly as long as the window that is
        // returned.
        auto *w = new ui::Dialog(owner);
        label = new QLabel(QStringLiteral("fresh"), w);
        return w;
    }
    void load() override
    {
        ++loads;
        // Reads the label that build() makes, so it relies on build() having run first in each
        // opening.
        shown = label->text();
    }
};
} // namespace

void TestUi::formRunsLoadAtEveryOpeningAndDestroysControlsOnClose()
{
    CountingForm form;
    for (int opening = 1; opening <= 2; ++opening) {
        const auto ran = testing::onNextModal([&](QWidget *) {
            QVERIFY(form.isOpen());
            // Leaves a mark on the first opening's controls; had they been kept, the second load()
            // would note this text in place of "fresh".
            form.label->setText(QStringLiteral("changed by the player"));
            form.close();
        });
        form.showModal(nullptr);
        QVERIFY(*ran);
        QCOMPARE(form.loads, opening);
        QCOMPARE(form.shown, QStringLiteral("fresh"));
        // Read straight after showModal returns, with no events processed in between: by then the
        // window and its controls must already be gone.
        QVERIFY(!form.isOpen());
        QVERIFY(form.label.isNull());
    }
}

void TestUi::modelessShowOfAnOpenFormOnlyBringsItToTheFront()
{
    CountingForm form;
    form.showModeless(nullptr);
    QWidget *first = form.window();
    QVERIFY(first && first->isVisible());
    form.showModeless(nullptr);
    // The same window pointer and a load count still at 1 show that the second call built and
    // loaded nothing.
    QCOMPARE(form.window(), first);
    QCOMPARE(form.loads, 1);
    form.close();
    // A modeless form is given time to go: QTRY_VERIFY runs the event loop while it waits, so the
    // next showModeless really is a new opening.
    QTRY_VERIFY(!form.isOpen());
    form.showModeless(nullptr);
    QCOMPARE(form.loads, 2);
    form.close();
}

void TestUi::dialogIgnoresEscape()
{
    ui::Dialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A plain QDialog closes itself on Escape by rejecting.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
    // 0 is also the value of QDialog::Rejected, so this line alone would not show that Escape was
    // ignored; the visibility check does.
    QCOMPARE(dialog.result(), 0);
}

// Under kwin_x11 a click on the blocked window while a box is open leaves Qt with no active
// window once the box closes; the rows make that state by hand.
void TestUi::ownerTakesTheKeyboardBackAfterAModalBox_data()
{
    QTest::addColumn<bool>("qtLosesTheActiveWindow");
    QTest::addColumn<bool>("focusLost");
    QTest::newRow("plain close") << false << false;
    QTest::newRow("no active window when the box closes") << true << false;
    QTest::newRow("no active window and no focus widget") << true << true;
}

void TestUi::ownerTakesTheKeyboardBackAfterAModalBox()
{
#ifdef Q_OS_WIN
    QSKIP("Windows gives the keyboard back to the owner of a closed box itself; nothing of ours runs there");
#endif
    QFETCH(bool, qtLosesTheActiveWindow);
    QFETCH(bool, focusLost);
    QWidget owner;
    auto *first = new QLineEdit(&owner);
    auto *second = new QLineEdit(&owner);
    second->move(0, 40);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    // The focus goes to the second field, so a return that merely picked the window's first field
    // would be noticed.
    second->setFocus();

    CountingForm form;
    // The lost state is made inside the box, just before it closes, because that is the moment the
    // return of the keyboard has to cope with.
    const auto ran = testing::onNextModal([&](QWidget *) {
        if (focusLost)
            second->clearFocus();
        // This alters Qt's own record of the active window and leaves the system's focus where it
        // is.
        if (qtLosesTheActiveWindow)
            QApplication::setActiveWindow(nullptr);
        form.close();
    });
    form.showModal(&owner);
    QVERIFY(*ran);
    // Checked without waiting, so the owner must be active by the time showModal returns. In the
    // last row the focus widget must also have been remembered from before it was cleared.
    QVERIFY(owner.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), second);
    Q_UNUSED(first);
}

// At a game's end each box took the keyboard back for its window, which lost it again to the
// next box at once and was repainted twice in the gap.
void TestUi::boxesInARowGiveTheKeyboardBackOnlyAfterTheLast()
{
#ifdef Q_OS_WIN
    QSKIP("Windows gives the keyboard back to the owner of a closed box itself; nothing of ours runs there");
#endif
    QWidget owner;
    auto *first = new QLineEdit(&owner);
    auto *second = new QLineEdit(&owner);
    second->move(0, 40);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    second->setFocus();
    {
        // While this object lives, closing a box does not hand the keyboard back; its destructor
        // does so at the end of the block. The form is declared after it and so is destroyed
        // before that happens.
        const ui::KeyboardReturn keyboardBack(&owner);
        CountingForm form;
        for (int box = 1; box <= 2; ++box) {
            const auto ran = testing::onNextModal([&](QWidget *) { form.close(); });
            form.showModal(&owner);
            QVERIFY(*ran);
            // Holds after the second box too, as the block has not ended yet.
            QVERIFY(!owner.isActiveWindow());
        }
    }
    QVERIFY(owner.isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), second);
    Q_UNUSED(first);
}

// Under kwin_x11 the window already holds the X focus when the box closes: no focus event
// comes, and Qt later drops the activation it was given.
void TestUi::accessKeyReachesAWindowQtLeftInactive()
{
#ifdef Q_OS_WIN
    QSKIP("Windows gives the keyboard back to the owner of a closed box itself; nothing of ours runs there");
#endif
    QWidget owner;
    auto *box = new QLineEdit(&owner);
    auto *menuKey = new QAction(&owner);
    // An action's shortcut works by default only while its window is active, so a triggered action
    // proves that the key press made the window active first.
    menuKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    owner.addAction(menuKey);
    QSignalSpy triggered(menuKey, &QAction::triggered);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    box->setFocus();
    CountingForm form;
    testing::onNextModal([&](QWidget *) {
        // The system will not report the window's activation.
        owner.windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus);
        form.close();
    });
    form.showModal(&owner);
    // Lets events that the closing box left behind run before the activation is dropped by hand,
    // so that they cannot undo it.
    QCoreApplication::processEvents();

    QApplication::setActiveWindow(nullptr);
    QTest::keyClick(box, Qt::Key_G, Qt::AltModifier);
    QCOMPARE(triggered.count(), 1);
    // The key must arrive as the shortcut and must not be typed into the field as a letter as
    // well.
    QCOMPARE(box->text(), QString());
}

// What makes a window active on a key is there only until the system itself has given a
// window of the program the focus again after the box: from then on Qt knows where the
// keyboard is, and a window it calls inactive stays so.
void TestUi::keyClaimEndsOnceTheSystemGivesTheFocusBack()
{
#ifdef Q_OS_WIN
    QSKIP("Windows gives the keyboard back to the owner of a closed box itself; nothing of ours runs there");
#endif
    QWidget owner;
    auto *box = new QLineEdit(&owner);
    auto *menuKey = new QAction(&owner);
    menuKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_G));
    owner.addAction(menuKey);
    QSignalSpy triggered(menuKey, &QAction::triggered);
    owner.show();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    box->setFocus();
    CountingForm form;
    testing::onNextModal([&](QWidget *) { form.close(); });
    form.showModal(&owner);
    // focusWindow follows what the system reports, unlike the active window that can be set by
    // hand, so this waits for the moment that ends the claim.
    QTRY_COMPARE(QGuiApplication::focusWindow(), owner.windowHandle());

    // Later Qt loses track of the keyboard for a reason of its own (here a window that had
    // the focus is gone), and a key reaches the window all the same.
    auto *gone = new QWidget;
    gone->show();
    QVERIFY(QTest::qWaitForWindowActive(gone));
    delete gone;
    QTRY_COMPARE(QGuiApplication::focusWindow(), nullptr);
    QApplication::setActiveWindow(nullptr);
    QTest::keyClick(box, Qt::Key_G, Qt::AltModifier);
    // The same key press as in the test before, with the opposite result: the window stays
    // inactive, so its shortcut does not fire.
    QCOMPARE(triggered.count(), 0);
    QVERIFY(!owner.isActiveWindow());
}

// A resizable box got a maximize button from the window manager (KDE's, for the name box).
void TestUi::boxesHaveAFixedSizeAndOnlyACloseButton_data()
{
    QTest::addColumn<bool>("nameBox");
    QTest::newRow("game-over box") << false;
    QTest::newRow("name box") << true;
}

void TestUi::boxesHaveAFixedSizeAndOnlyACloseButton()
{
    QFETCH(bool, nameBox);
    // The values are copied while the box is open, since its widget is no longer there to ask once
    // the call below has returned.
    QSize minimum, maximum;
    Qt::WindowFlags flags;
    const auto ran = testing::onNextModal([&](QWidget *box) {
        minimum = box->minimumSize();
        maximum = box->maximumSize();
        flags = box->windowFlags();
        box->close();
    });
    ui::SystemDialogs boxes;
    if (nameBox)
        boxes.inputBox(nullptr, QStringLiteral("名前を入力してください。"), QStringLiteral("Dreb Game"));
    else
        boxes.errorBox(nullptr, QStringLiteral("ゲームオーバーです。"), QStringLiteral("Ｍｉｓｓ！"));
    QVERIFY(*ran);
    // Equal minimum and maximum sizes are what keep the box from being resized.
    QCOMPARE(minimum, maximum);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
}

void TestUi::boxesShowAChosenNameAsItIs_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("name");
    QTest::newRow("error box, a link") << "error" << R"(<a href="https://example.invalid/">scores</a>.DAT)";
    QTest::newRow("error box, a picture") << "error" << R"(<img src="x"><b>bold</b>.DAT)";
    QTest::newRow("question box, a link") << "question" << R"(<a href="file:///etc/passwd">old</a>.DAT)";
}

// A file's name is the player's choice: the box shows it as it is, never as a link or markup,
// on every system (Qt takes a first line holding a tag as rich text).
void TestUi::boxesShowAChosenNameAsItIs()
{
    QFETCH(QString, box);
    QFETCH(QString, name);
    const QString text = QStringLiteral("「%1」は読み込めませんでした。").arg(name);
    QVERIFY(Qt::mightBeRichText(text)); // the fixture would be taken as rich text by default
    // Starts at the value that must not come out, so the test fails if the label is never found.
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    const auto ran = testing::onNextModal([&](QWidget *opened) {
        // The name QMessageBox gives its text label. If the lookup finds nothing, the text noted
        // stays empty and the comparison below fails.
        auto *label = opened->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        if (label) {
            format = label->textFormat();
            shown = label->text();
        }
        opened->close();
    });
    ui::SystemDialogs boxes;
    if (box == u"error")
        boxes.errorBox(nullptr, text, QStringLiteral("Dreb Game"));
    else
        boxes.questionBox(nullptr, text, QStringLiteral("Dreb Game"));
    QVERIFY(*ran);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
}

void TestUi::questionBoxAnswersNoUnlessYesIsChosen_data()
{
    QTest::addColumn<QString>("how"); // what the player does in the box
    QTest::addColumn<bool>("yes");
    QTest::newRow("Enter: the default is いいえ") << "enter" << false;
    QTest::newRow("Esc") << "escape" << false;
    QTest::newRow("the close box") << "close" << false;
    QTest::newRow("Y, the access key of はい") << "y" << true;
    QTest::newRow("a click on はい") << "click yes" << true;
}

// Each row answers the real box in one way, and the value returned by the blocking call is
// compared. All ways of leaving without choosing はい must count as no.
void TestUi::questionBoxAnswersNoUnlessYesIsChosen()
{
    QFETCH(QString, how);
    QFETCH(bool, yes);
    QStringList buttons;
    const auto ran = testing::onNextModal([&](QWidget *opened) {
        // The captions are noted before anything is pressed, while the buttons still exist.
        for (QPushButton *b : opened->findChildren<QPushButton *>())
            buttons << b->text();
        if (how == u"enter")
            QTest::keyClick(opened, Qt::Key_Return);
        else if (how == u"escape")
            QTest::keyClick(opened, Qt::Key_Escape);
        else if (how == u"close")
            opened->close();
        else if (how == u"y")
            QTest::keyClick(opened, Qt::Key_Y, Qt::AltModifier);
        else
            for (QPushButton *b : opened->findChildren<QPushButton *>())
                if (b->text().startsWith(QStringLiteral("はい")))
                    b->click();
    });
    ui::SystemDialogs boxes;
    const bool answer = boxes.questionBox(nullptr, QStringLiteral("置き換えますか？"), QStringLiteral("Dreb Game"));
    QVERIFY(*ran);
    QCOMPARE(answer, yes);
    // Sorted because the order of the child buttons is not what is tested; い comes before は in
    // code order, which gives the list expected below.
    buttons.sort();
    QCOMPARE(buttons, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
}

// Creates the application object and runs the slots. The moc output is included after it because a
// Q_OBJECT class defined in a source file needs its generated code in the same translation unit.
QTEST_MAIN(TestUi)
#include "tst_ui.moc"
