// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/rulesfile.h"
#include "rules/thelp.h"
#include "game/form1.h"
#include "layouttable.h"
#include "scripted.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Code page 932 bytes of a few Japanese words, written out so the fixtures do not depend
// on the encoder under test elsewhere.
const QByteArray ruleSjis = "\x83\x8b\x81\x5b\x83\x8b"_ba; // ルール
const QByteArray hyojiSjis = "\x95\x5c\x8e\xa6"_ba;         // 表示: its trail byte is a backslash
const QByteArray fullWidthHash = "\x81\x94"_ba;              // ＃

QByteArray numberedSections(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += "#S" + QByteArray::number(i) + "\r\nline " + QByteArray::number(i) + "\r\n";
    return out;
}

// The loader puts a space where the header's hash was: "#S3" is listed as " S3".
QStringList numberedTitles(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << u" S"_s + QString::number(i);
    return out;
}

// A section's text opens with its own title, and its lines are joined by CR LF with none after the
// last: " S2\r\nline 2".
QStringList numberedTexts(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << u" S"_s + QString::number(i) + u"\r\nline "_s + QString::number(i);
    return out;
}

// Taking the whole list lets one comparison catch wrong order, missing entries and extra ones.
QStringList comboEntries(const QComboBox *combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// What the text box shows: Qt holds lines without their CR LF.
QString shown(const QString &text) { return QString(text).replace(u"\r\n"_s, u"\n"_s); }

} // namespace

// Tests of the rules window and the reader behind it. The file is looked up by a bare name in the
// current folder, so every test runs inside an empty temporary folder and writes the rules it
// needs before opening the window.
class TestTHELP : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loader_data();
    void loader();
    void oversizedFileIsReadUpToTheLimit();

    void everyControlAsLaidOut_data();
    void everyControlAsLaidOut();
    void menuBarInOrder();
    void textBoxSizedByTheRuleAtFirstOpening();
    void sayWhyWhenTheFileCannotBeRead_data();
    void sayWhyWhenTheFileCannotBeRead();

    void resizeRule_data();
    void resizeRule();
    void textBoxFollowsTheOuterSize_data();
    void textBoxFollowsTheOuterSize();

    void sizeItems_data();
    void sizeItems();
    void sectionChoiceMatchesTitle();
    void reopeningStartsAfresh();
    void secondMenuClickKeepsOneWindowWithoutReading();
    void altCClosesTheWindow_data();
    void altCClosesTheWindow();


private:
    void writeRules(const QByteArray &bytes);
    // Opens the window without blocking, so the test goes on while it shows. The result is null
    // when the window is not a QMainWindow.
    QMainWindow *open(THELP &help);

    // Held by pointer so that each test gets a new folder; resetting it deletes the folder with
    // whatever rules file it holds.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_oldCwd;
};

void TestTHELP::initTestCase() { testing::setUpTestApplication(); }

// Qt Test runs this before each test function and before each of its data rows, so no row sees a
// file that another one wrote.
void TestTHELP::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_oldCwd = QDir::currentPath();
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestTHELP::cleanup()
{
    // Leave the folder before it is deleted: Windows does not remove a folder that is some
    // process's current one.
    QDir::setCurrent(m_oldCwd);
    m_dir.reset();
}

void TestTHELP::writeRules(const QByteArray &bytes)
{
    QFile f(rules::fileName);
    // A test may write the file twice, and nothing of a longer first version may stay behind. Text
    // mode is left out on purpose of the fixtures: CR LF and bare LF must reach the disk exactly
    // as given.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QMainWindow *TestTHELP::open(THELP &help)
{
    help.showModeless(nullptr);
    return qobject_cast<QMainWindow *>(help.window());
}

void TestTHELP::loader_data()
{
    QTest::addColumn<QByteArrayList>("earlier"); // files of earlier openings, in order
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("texts");

    // Four lines come before the first header: "intro", an empty one, one with a full-width hash
    // and one whose hash is indented. Only an ASCII hash in the first column opens a section, so
    // the list starts at " A".
    QTest::newRow("lead-in lines, an empty one too, are dropped")
        << QByteArrayList{} << "intro\r\n\r\n" + fullWidthHash + "no header\r\n #indented\r\n#A\r\nx\r\n"_ba
        << QStringList{u" A"_s} << QStringList{u" A\r\nx"_s};
    QTest::newRow("first line is a header")
        << QByteArrayList{} << "#A\r\nx\r\n#B\r\ny\r\n"_ba << QStringList{u" A"_s, u" B"_s}
        << QStringList{u" A\r\nx"_s, u" B\r\ny"_s};
    QTest::newRow("last line without CR LF is read")
        << QByteArrayList{} << "#A\r\nx\r\n#B\r\ny"_ba << QStringList{u" A"_s, u" B"_s}
        << QStringList{u" A\r\nx"_s, u" B\r\ny"_s};
    // Lines are stored with CR LF whatever the file uses. The empty line before "#B" belongs to A,
    // and as its last line it shows up as the CR LF at the end of "x\r\n".
    QTest::newRow("LF-only line ends") << QByteArrayList{} << "lead\n#A\nx\n\n#B\ny\n"_ba
                                       << QStringList{u" A"_s, u" B"_s}
                                       << QStringList{u" A\r\nx\r\n"_s, u" B\r\ny"_s};
    // A title may be empty: only the space that replaces the hash is left, and with no lines
    // below, the text is that same space without a line end.
    QTest::newRow("hash alone") << QByteArrayList{} << "#\r\n"_ba << QStringList{u" "_s} << QStringList{u" "_s};
    // Only the first hash is replaced; the second is part of the title.
    QTest::newRow("two hashes, trailing spaces kept")
        << QByteArrayList{} << "##x  \r\n"_ba << QStringList{u" #x  "_s} << QStringList{u" #x  "_s};
    QTest::newRow("full-width hash and indented hash are text")
        << QByteArrayList{} << "#A\r\n" + fullWidthHash + "B\r\n #C\r\n"_ba << QStringList{u" A"_s}
        << QStringList{u" A\r\n＃B\r\n #C"_s};
    // A holds three lines after its title: empty, "x", empty. Joined by CR LF they give
    // "\r\n\r\nx\r\n" after " A", so empty lines count at both ends of a section.
    QTest::newRow("empty lines inside a section")
        << QByteArrayList{} << "#A\r\n\r\nx\r\n\r\n#B\r\n"_ba << QStringList{u" A"_s, u" B"_s}
        << QStringList{u" A\r\n\r\nx\r\n"_s, u" B"_s};
    QTest::newRow("header as the last line")
        << QByteArrayList{} << "#A\r\nx\r\n#B"_ba << QStringList{u" A"_s, u" B"_s}
        << QStringList{u" A\r\nx"_s, u" B"_s};
    QTest::newRow("Japanese in code page 932")
        << QByteArrayList{} << "#" + ruleSjis + "\r\n" + hyojiSjis + "\r\n"
        << QStringList{u" ルール"_s} << QStringList{u" ルール\r\n表示"_s};
    // A stray lead byte must neither crash nor swallow the line end after it.
    QTest::newRow("bytes not in code page 932 show as replacement characters")
        << QByteArrayList{} << "#A\r\nx\x81\r\ny\xa0\r\n"_ba << QStringList{u" A"_s}
        << QStringList{u" A\r\nx\uFFFD\r\ny\uFFFD"_s};
    // Ten, eleven and forty sections: the list has to grow with the file rather than stop at ten.
    QTest::newRow("exactly 10 sections") << QByteArrayList{} << numberedSections(10) << numberedTitles(10)
                                         << numberedTexts(10);
    QTest::newRow("11 sections, none dropped") << QByteArrayList{} << numberedSections(11) << numberedTitles(11)
                                               << numberedTexts(11);
    QTest::newRow("40 sections, none dropped") << QByteArrayList{} << numberedSections(40) << numberedTitles(40)
                                               << numberedTexts(40);
    // Without a header there is still one section, with empty title and text, so the list holds
    // one blank entry rather than none.
    QTest::newRow("no header on a first opening")
        << QByteArrayList{} << "just words\r\n"_ba << QStringList{QString()} << QStringList{QString()};
    QTest::newRow("empty file on a first opening")
        << QByteArrayList{} << QByteArray("") << QStringList{QString()} << QStringList{QString()};
    // The first file stores A and B. The second has no section, so the count drops to one while
    // the first stored section stays, and only A is listed.
    QTest::newRow("no header on a later opening shows what the earlier one stored")
        << QByteArrayList{"#A\r\na\r\n#B\r\nb\r\n"_ba} << "just words\r\n"_ba << QStringList{u" A"_s}
        << QStringList{u" A\r\na"_s};
    QTest::newRow("fewer sections than before: only the new ones listed")
        << QByteArrayList{numberedSections(12)} << "#Z\r\nz\r\n"_ba << QStringList{u" Z"_s}
        << QStringList{u" Z\r\nz"_s};
}

// One THELP object serves every opening in a row, because the last rows depend on what it keeps
// from one opening to the next.
void TestTHELP::loader()
{
    QFETCH(QByteArrayList, earlier);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, texts);

    THELP help;
    for (const QByteArray &bytes : earlier) {
        writeRules(bytes);
        open(help);
        help.close();
        // Closing may need the event loop to finish. The next opening has to find the window
        // closed, or the new file might not be read.
        QTRY_VERIFY(!help.isOpen());
    }
    writeRules(file);
    QVERIFY(open(help));

    QCOMPARE(comboEntries(help.Combo1), titles);
    QCOMPARE(help.Combo1->currentIndex(), 0);
    QCOMPARE(help.sectionCount, int(titles.size()));
    // Only the first sectionCount entries are compared; what the lists hold beyond that is not
    // part of the rule.
    QCOMPARE(help.sectionTitles.mid(0, help.sectionCount), titles);
    QCOMPARE(help.sectionTexts.mid(0, help.sectionCount), texts);
    QCOMPARE(help.Text1->toPlainText(), shown(texts.first()));
    help.close();
}

void TestTHELP::oversizedFileIsReadUpToTheLimit()
{
    // The window opens quickly on a huge file, and shows nothing past the limit.
    QByteArray big = "#A\r\n"_ba;
    // Each line is 101 bytes: 99 letters and CR LF.
    const QByteArray line = QByteArray(99, 'x') + "\r\n";
    // The loop ends with the size just above the limit, so the "#Beyond" header added next lies
    // wholly outside what may be read.
    while (big.size() <= rules::maxFileBytes)
        big += line;
    big += "#Beyond\r\n";
    writeRules(big);

    const rules::ReadResult read = rules::readRulesFile(rules::fileName);
    QCOMPARE(read.status, rules::ReadResult::Ok);
    QCOMPARE(read.sections.titles, QStringList{u" A"_s});
    // The text is ASCII, one byte to a character, so its length can be held against a limit in
    // bytes.
    QVERIFY(read.sections.texts.first().size() <= rules::maxFileBytes);
    // A line cut by the limit would leave fewer than 99 letters after the last line break, so the
    // text has to stop at the end of a whole line.
    QVERIFY(read.sections.texts.first().endsWith(QString(99, u'x')));
}

void TestTHELP::everyControlAsLaidOut_data()
{
    using testing::addControlRow;
    // Places and sizes are in twips, 15 to a pixel: the button's 1095 by 375 is 73 by 25 pixels. A
    // -1 stands where this table fixes no value, such as the size of the text box.
    testing::addControlColumns();
    addControlRow("THELP", {QRect(-1, -1, 5370, 4650), u"ルールの説明"_s});
    addControlRow("Combo1", {QRect(120, 120, 3855, 360), QString(), {}, ui::msPGothic, 12});
    // Alt+C belongs to the menu bar's 閉じる(&C), which does the same.
    addControlRow("ボタン閉じる", {QRect(4080, 120, 1095, 375), u"閉じる(&C)"_s});
    // Its size is the resize rule's (textBoxSizedByTheRuleAtFirstOpening).
    addControlRow("Text1", {QRect(120, 600, -1, -1), QString(), {}, ui::msGothic, 12});
    // One pixel high along the top; its right end follows the window's width.
    addControlRow("Line1", {QRect(0, 0, -1, 15), QString()});
}

void TestTHELP::everyControlAsLaidOut()
{
    writeRules("#A\r\na\r\n"_ba);
    THELP help;
    QMainWindow *w = open(help);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    testing::verifyControlRow(w);
    help.close();
}

void TestTHELP::menuBarInOrder()
{
    writeRules("#A\r\na\r\n"_ba);
    THELP help;
    QMainWindow *w = open(help);
    // Each entry is an object name and a caption, indented when it sits inside a menu. The middle
    // size is the one ticked at opening.
    const QStringList expected{
        u"メニュー閉じる 閉じる(&C)"_s,
        u"メニューサイズ 表示サイズ(&S)"_s,
        u"  サイズ(9) 小さい(9ピクセル)&S"_s,
        u"  サイズ(12) 普通(12ピクセル)&N (check)"_s,
        u"  サイズ(16) 大きい(16ピクセル)&L"_s,
    };
    QCOMPARE(testing::menuTree(w->menuBar()), expected);
    help.close();
}

void TestTHELP::textBoxSizedByTheRuleAtFirstOpening()
{
    writeRules("#A\r\na\r\n"_ba);
    THELP help;
    QMainWindow *w = open(help);
    // Works out the expected size anew at each call, since the frame may change once the window is
    // on screen. The rule counts in twips, so pixels are converted on the way in and back on the
    // way out.
    const auto ruled = [w] {
        const QSize outer = w->frameGeometry().size();
        const QSize box = THELP::textBoxSize(ui::pixelsToTwips(outer.width()), ui::pixelsToTwips(outer.height()));
        return ui::twipsSize(box.width(), box.height());
    };
    // The layout's own size would be wrong for any frame: the rule has to run.
    QVERIFY(ruled() != ui::twipsSize(5055, 3855));
    // As soon as the window shows, before any later event could size it.
    QCOMPARE(help.Text1->size(), ruled());
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(help.Text1->size(), ruled());
    help.close();
}

void TestTHELP::sayWhyWhenTheFileCannotBeRead_data()
{
    // In the messages below, %1 takes the path of the current folder.
    QTest::addColumn<bool>("folder"); // a folder by the file's name, else no file at all
    QTest::addColumn<QString>("message");
    QTest::newRow("missing") << false
                             << u"ルールの説明ファイル「Dreb-HLP.TXT」が、ゲームを実行しているフォルダーに見つかりません。\n\n"
                                "フォルダー：%1\n\n"
                                "このフォルダーに「Dreb-HLP.TXT」を置いてから、もう一度開いてください。"_s;
    QTest::newRow("a folder by that name") << true
                                           << u"ルールの説明ファイル「Dreb-HLP.TXT」を読み込めませんでした。\n\n"
                                              "フォルダー：%1\n\n"
                                              "ファイルが読み取りできるかどうか確かめてから、もう一度開いてください。"_s;
}

void TestTHELP::sayWhyWhenTheFileCannotBeRead()
{
    QFETCH(bool, folder);
    QFETCH(QString, message);
    // A folder by that name exists but cannot be read as a file, which has to give the other
    // message.
    if (folder)
        QVERIFY(QDir().mkdir(rules::fileName));
    THELP help;
    open(help);
    QCOMPARE(help.Text1->toPlainText(), message.arg(QDir::toNativeSeparators(QDir::currentPath())));
    // An unreadable file leaves the list empty, unlike a readable one without headers, which gives
    // one blank entry.
    QCOMPARE(help.Combo1->count(), 0);
    help.close();
}

void TestTHELP::resizeRule_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QSize>("box");
    // The width is the outer width less 500, the height the outer height less 1500: 5490 gives
    // 4990 and 2100 gives 600. One twip lower the height is 100, not 599.
    QTest::newRow("outer height 2100 gives 600") << QSize(5490, 2100) << QSize(4990, 600);
    QTest::newRow("outer height 2099 gives 100") << QSize(5490, 2099) << QSize(4990, 100);
    QTest::newRow("tall window") << QSize(9000, 7000) << QSize(8500, 5500);
    // The width stops at zero: 300 less 500 would be negative, which is no size for a widget.
    QTest::newRow("width 500 gives no width") << QSize(500, 3000) << QSize(0, 1500);
    QTest::newRow("narrower than 500 gives no width either") << QSize(300, 3000) << QSize(0, 1500);
}

void TestTHELP::resizeRule()
{
    QFETCH(QSize, outer);
    QFETCH(QSize, box);
    QCOMPARE(THELP::textBoxSize(outer.width(), outer.height()), box);
}

void TestTHELP::textBoxFollowsTheOuterSize_data()
{
    QTest::addColumn<QSize>("outerPixels");
    QTest::addColumn<QSize>("textPixels");
    // 140 pixels are 2100 twips, 139 are 2085.
    QTest::newRow("2100 twips high") << QSize(400, 140) << QSize(367, 40);
    // The box is 100 twips high here, 6.67 pixels, rounded to 7. The width: 400 pixels are 6000
    // twips, less 500 is 5500, or 366.67 pixels, rounded to 367.
    QTest::newRow("2085 twips high") << QSize(400, 139) << QSize(367, 7);
    QTest::newRow("large") << QSize(800, 600) << QSize(767, 500);
    // The list is 3855 twips wide, 257 pixels, so it does not fit in this window; the box still
    // follows the rule: 1800 less 500 is 1300 twips, 87 pixels.
    QTest::newRow("narrower than the list") << QSize(120, 400) << QSize(87, 300);
}

void TestTHELP::textBoxFollowsTheOuterSize()
{
    QFETCH(QSize, outerPixels);
    QFETCH(QSize, textPixels);
    writeRules("#A\r\na\r\n"_ba);
    THELP help;
    QMainWindow *w = open(help);
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Taken before the resize, to show below that the list and the button keep their place and
    // size.
    const QRect combo = help.Combo1->geometry();
    const QRect button = help.ボタン閉じる->geometry();

    // The rule reads the outer size, frame included; the offscreen platform draws a frame
    // too, so a rule that read the inner size would miss here.
    const QSize frame = w->frameGeometry().size() - w->size();
    QVERIFY(!frame.isEmpty());
    // resize() sets the size inside the frame, so the frame is taken off to reach the outer size
    // the row asks for.
    w->resize(outerPixels - frame);
    QTRY_COMPARE(w->frameGeometry().size(), outerPixels);
    QTRY_COMPARE(help.Text1->size(), textPixels);
    QCOMPARE(help.Text1->pos(), ui::twipsRect(120, 600, 0, 0).topLeft());
    QCOMPARE(help.Line1->width(), outerPixels.width() + 1);
    QCOMPARE(help.Combo1->geometry(), combo);
    QCOMPARE(help.ボタン閉じる->geometry(), button);

    // Minimising and restoring ends with the size the rule gives for the restored window.
    // Restoring needs not change the outer size (here it does not), so the box is put out of
    // shape first: only the rule, run for the change of state, gives it back its size.
    w->showMinimized();
    help.Text1->resize(10, 10);
    w->showNormal();
    QTRY_COMPARE(help.Text1->size(), textPixels);
    QCOMPARE(w->frameGeometry().size(), outerPixels);
    help.close();
}

void TestTHELP::sizeItems_data()
{
    // The index of a menu item is also the font size it sets.
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<int>("expected");
    QTest::newRow("large") << QList<int>{16} << 16;
    QTest::newRow("small") << QList<int>{9} << 9;
    // Triggering a ticked item unticks it first, so 12 stays ticked only if the handler sets the
    // tick again.
    QTest::newRow("the ticked one again changes nothing") << QList<int>{12} << 12;
    QTest::newRow("small twice stays ticked") << QList<int>{9, 9} << 9;
    QTest::newRow("large then normal") << QList<int>{16, 12} << 12;
}

void TestTHELP::sizeItems()
{
    QFETCH(QList<int>, chosen);
    QFETCH(int, expected);
    writeRules("#A\r\na\r\n#B\r\nb\r\n"_ba);
    THELP help;
    open(help);
    QCOMPARE(help.サイズ.indices(), (QList<int>{9, 12, 16}));
    // The second section is chosen first, so a size change that went back to the top of the list
    // would be noticed.
    help.Combo1->setCurrentIndex(1);

    for (int i : chosen)
        help.サイズ[i]->trigger(); // as a click: Qt flips the tick, then the handler runs

    // Exactly one item is ticked, whatever was chosen before it.
    for (int i : help.サイズ.indices())
        QCOMPARE(help.サイズ[i]->isChecked(), i == expected);
    QCOMPARE(help.Text1->font().pointSize(), expected);
    QCOMPARE(help.Combo1->currentIndex(), 1);
    QCOMPARE(help.Text1->toPlainText(), u" B\nb"_s);
    help.close();
}

void TestTHELP::sectionChoiceMatchesTitle()
{
    writeRules("lead\r\n#One\r\n1\r\n#Two\r\n2\r\n2b\r\n#Three\r\n"_ba);
    THELP help;
    open(help);
    QCOMPARE(help.Combo1->count(), 3);
    // Opening selects entry 0, so starting with 0 would change nothing and send no signal. In this
    // order every step is a real change.
    for (int p : {2, 0, 1}) {
        help.Combo1->setCurrentIndex(p);
        const QString title = help.Combo1->itemText(p);
        // The title is stored as the first line of its section's text, which ties the list entry
        // to what is shown.
        QCOMPARE(help.Text1->toPlainText().section(u'\n', 0, 0), title);
        QCOMPARE(help.Text1->toPlainText(), shown(help.sectionTexts[p]));
    }
    help.close();
}

void TestTHELP::reopeningStartsAfresh()
{
    writeRules("#One\r\n1\r\n#Two\r\n2\r\n"_ba);
    THELP help;
    QMainWindow *w = open(help);
    const QSize layoutSize = w->size();
    // Section, font size and window size are all moved away from their opening values, so that
    // anything carried over would show after the reopening.
    help.Combo1->setCurrentIndex(1);
    help.サイズ[16]->trigger();
    w->resize(layoutSize + QSize(100, 80));
    help.ボタン閉じる->click();
    QTRY_VERIFY(!help.isOpen());

    // The pointer is fetched again, as the window of the first opening need not be the one shown
    // now.
    w = open(help);
    QCOMPARE(help.Combo1->currentIndex(), 0);
    QCOMPARE(help.Text1->toPlainText(), u" One\n1"_s);
    QCOMPARE(help.Text1->font().pointSize(), 12);
    QVERIFY(help.サイズ[12]->isChecked());
    QVERIFY(!help.サイズ[9]->isChecked());
    QVERIFY(!help.サイズ[16]->isChecked());
    QCOMPARE(w->size(), layoutSize);
    help.close();
}

void TestTHELP::secondMenuClickKeepsOneWindowWithoutReading()
{
    writeRules("#First\r\nfirst\r\n"_ba);
    testing::ScriptedServices services;
    Form1 form(services.services);

    form.メニュー説明_Click();
    // A QPointer turns null if the window is destroyed, so the comparison after the second click
    // also proves that the first window is still alive.
    QPointer<QWidget> first = form.thelp().window();
    QVERIFY(first);
    // Minimised first, so the second click has to bring the window back and not merely leave it
    // alone.
    first->showMinimized();
    // The file changes while the window is open: "Second" in the text box would mean that the
    // click had read it again.
    writeRules("#Second\r\nsecond\r\n"_ba);

    form.メニュー説明_Click();
    QCOMPARE(form.thelp().window(), first.data());
    QVERIFY(!first->isMinimized());
    QVERIFY(first->isVisible());
    QCOMPARE(form.thelp().Text1->toPlainText(), u" First\nfirst"_s);
    int rulesWindows = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        rulesWindows += w->objectName() == u"THELP"_s && w->isVisible();
    QCOMPARE(rulesWindows, 1);
    form.thelp().close();
}

void TestTHELP::altCClosesTheWindow_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("focus in the text") << u"Text1"_s;
    QTest::newRow("focus on the list") << u"Combo1"_s;
    QTest::newRow("focus on the close button") << u"ボタン閉じる"_s;
}

void TestTHELP::altCClosesTheWindow()
{
    // The button and the menu-bar item both carry Alt+C; Qt does neither when two equal
    // shortcuts meet in one window.
    QFETCH(QString, focus);
    writeRules("#A\r\na\r\n"_ba);
    THELP help;
    QMainWindow *w = open(help);
    // Shortcuts of a window work only while it is active, so the key is not sent until activation
    // is confirmed.
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Found by object name, so the names in the data rows must be those the window gives its
    // controls.
    auto *target = w->findChild<QWidget *>(focus);
    QVERIFY(target);
    target->setFocus();

    QTest::keyClick(target, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!help.isOpen());
}

// Creates a QApplication before the tests run, which the widgets here need.
QTEST_MAIN(TestTHELP)
#include "tst_thelp.moc"
