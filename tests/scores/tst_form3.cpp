// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/form3.h"

#include "game/form1.h"
#include "easygame.h"
#include "layouttable.h"
#include "scripted.h"
#include "ui/fonts.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Gives each level its own names and scores, so a list filled from the wrong level cannot pass.
// Level 2, rank 3 becomes H3 with 2000 - 300 = 1700.
ScoreTable levelsTable()
{
    ScoreTable t;
    // Levels count from 1, so the question mark only fills index 0.
    const QString prefix = QStringLiteral("?NHS");
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            t.names[level][rank] = prefix[level] + QString::number(rank);
            t.scores[level][rank] = 1000 * level - 100 * rank;
        }
    }
    return t;
}

// Builds the five lines the window should show for a level, top rank first, such as H3：1700点 from
// levelsTable.
QStringList linesOf(const ScoreTable &t, int level)
{
    QStringList lines;
    for (int rank = 1; rank <= 5; ++rank)
        lines << t.names[level][rank] + QStringLiteral("：%1点").arg(t.scores[level][rank]);
    return lines;
}

QStringList shown(const Form3 &f)
{
    QStringList lines;
    for (int i = 0; i < f.List1->count(); ++i)
        lines << f.List1->item(i)->text();
    return lines;
}

// Returns the index of the checked option, which is the level less one, or -1 when none is
// checked.
int checkedOption(const Form3 &f)
{
    for (int i = 0; i < 3; ++i)
        if (f.Option1[i]->isChecked())
            return i;
    return -1;
}

} // namespace

// Drives the ranking window through a game made anew for each test row. Most tests put a score
// file in place first, then open the window with openRanking and compare its list with the lines
// expected from that table.
class TestForm3 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void init();
    void cleanup();

    void everyControlAsLaidOut_data();
    void everyControlAsLaidOut();
    void opensOnTheTimersLevel_data();
    void opensOnTheTimersLevel();
    void optionsRefillFromTheTableReadAtOpening();
    void rankingLines();
    void missingFileShowsEmptyEntries();
    void onlyOkCloses();

private:
    // Opens the ranking window from the menu, runs `inside` on it and closes it with OK.
    void openRanking(const std::function<void()> &inside);

    std::unique_ptr<testing::FolderGame> m_game;
};

void TestForm3::init()
{
    // Qt Test calls init before each data row, so a timer interval set by one row does not carry
    // over to the next.
    m_game = std::make_unique<testing::FolderGame>();

}

void TestForm3::cleanup()
{
    // The game is destroyed here and not left to the next init, where the new one would be built
    // before the old one went.
    m_game.reset();
}

// The callback must be in place before the menu call, which comes back only once the window is
// closed. A failed check inside the passed function leaves just that function, so OK is still
// clicked.
void TestForm3::openRanking(const std::function<void()> &inside)
{
    Form3 &form3 = m_game->form.form3();
    const auto ran = testing::onNextModal([&](QWidget *w) {
        QCOMPARE(w, form3.window());
        inside();
        form3.Command1->click();
    });
    m_game->form.メニューランキング_Click();
    // If no modal window had appeared, none of the checks in the callback would have run, and the
    // test would pass without this line.
    QVERIFY(*ran);
    QVERIFY(!form3.isOpen());
}

void TestForm3::everyControlAsLaidOut_data()
{
    using testing::addControlRow;
    testing::addControlColumns();
    addControlRow("Form3", {QRect(-1, -1, 4680, 3525), QStringLiteral("ランキング表示")});
    addControlRow("Label1", {QRect(120, 120, 2775, 495), QStringLiteral("得点ランキング"), {}, ui::msPGothic, 20.25, false,
                             0xC00000});
    addControlRow("Command1", {QRect(3240, 240, 1215, 375), QStringLiteral("了解(&P)"), QStringLiteral("P")});
    addControlRow("Option1(0)", {QRect(240, 840, 1215, 255), QStringLiteral("ノーマル(&N)"), QStringLiteral("N")});
    addControlRow("Option1(1)", {QRect(1680, 840, 1095, 255), QStringLiteral("ハード(&H)"), QStringLiteral("H")});
    addControlRow("Option1(2)", {QRect(3000, 840, 1095, 255), QStringLiteral("おに(&S)"), QStringLiteral("S")});
    addControlRow("List1", {QRect(120, 1320, 4335, 1950), QString(), {}, ui::msPGothic, 15.75});
}

void TestForm3::everyControlAsLaidOut()
{
    Form3 &form3 = m_game->form.form3();
    // Shown modeless, the window leaves control with the test, which can wait until it is on
    // screen before comparing the row.
    form3.showModeless(&m_game->form);
    QVERIFY(QTest::qWaitForWindowExposed(form3.window()));
    testing::verifyControlRow(form3.window());
    form3.close();
}

void TestForm3::opensOnTheTimersLevel_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("level");
    // The table has no level for the slowest timer, so intervals 2000 and 1500 both lead to level
    // 1.
    QTest::newRow("Easy shows Normal") << 2000 << 1;
    QTest::newRow("Normal") << 1500 << 1;
    QTest::newRow("Hard") << 1000 << 2;
    QTest::newRow("Super Hard") << 500 << 3;
}

void TestForm3::opensOnTheTimersLevel()
{
    QFETCH(int, interval);
    QFETCH(int, level);
    QVERIFY(testing::putScoreFile(levelsTable()));
    // File and interval are set before the window opens, because opening it reads the table and
    // picks the level.
    m_game->form.Timer1.setInterval(interval);
    Form3 &f = m_game->form.form3();
    openRanking([&] {
        QCOMPARE(f.window()->windowTitle(), QStringLiteral("ランキング表示"));
        // Options count from 0 and levels from 1: an interval of 1000 checks option 1, shows level
        // 2 and begins with H1：1900点.
        QCOMPARE(checkedOption(f), level - 1);
        QCOMPARE(int(f.shownLevel), level);
        QCOMPARE(shown(f), linesOf(levelsTable(), level));
    });
    QVERIFY(m_game->s.dialogs.boxes.isEmpty());
}

void TestForm3::optionsRefillFromTheTableReadAtOpening()
{
    QVERIFY(testing::putScoreFile(levelsTable()));
    Form3 &f = m_game->form.form3();
    openRanking([&] {
        // A change on disk shows only at the next opening.
        QVERIFY(testing::putScoreFile(ScoreTable()));
        // The window opens on level 1 here, so starting with the last option makes every click a
        // real change of level.
        f.Option1[2]->click();
        QCOMPARE(shown(f), linesOf(levelsTable(), 3));
        f.Option1[1]->click();
        QCOMPARE(shown(f), linesOf(levelsTable(), 2));
        f.Option1[0]->click();
        QCOMPARE(shown(f), linesOf(levelsTable(), 1));
    });
    // The second opening reads the emptied file and shows five entries without a name and with 0
    // points.
    openRanking([&] { QCOMPARE(shown(f), linesOf(ScoreTable(), 1)); });
}

// Names appear exactly as stored, with outer spaces kept and an empty name leaving only the colon.
// The entries are not sorted for display: the 0 at rank 5 stays below the lowest 32-bit score.
void TestForm3::rankingLines()
{
    ScoreTable t;
    t.names[1][1] = QStringLiteral("ABC");
    t.scores[1][1] = 120;
    t.scores[1][2] = 0;
    t.names[1][3] = QStringLiteral(" 負け ");
    t.scores[1][3] = -35;
    t.scores[1][4] = INT32_MIN;
    QVERIFY(testing::putScoreFile(t));
    Form3 &f = m_game->form.form3();
    openRanking([&] {
        QCOMPARE(shown(f), (QStringList{QStringLiteral("ABC：120点"), QStringLiteral("：0点"),
                                        QStringLiteral(" 負け ：-35点"), QStringLiteral("：-2147483648点"),
                                        QStringLiteral("：0点")}));
    });
}

// An absent score file counts as an empty table: no message box appears, and looking at the
// ranking does not create the file.
void TestForm3::missingFileShowsEmptyEntries()
{
    Form3 &f = m_game->form.form3();
    openRanking([&] { QCOMPARE(shown(f), QStringList(5, QStringLiteral("：0点"))); });
    QVERIFY(m_game->s.dialogs.boxes.isEmpty());
    QVERIFY(!QFile::exists(scorefile::fileName));
}

void TestForm3::onlyOkCloses()
{
    Form3 &f = m_game->form.form3();
    const auto ran = testing::onNextModal([&](QWidget *w) {
        // Key presses are meant for the active window, so the test waits for activation before
        // sending any.
        QVERIFY(QTest::qWaitForWindowActive(w));
        QTest::keyClick(w, Qt::Key_Escape); // Enter on each control: tst_enterkey
        QVERIFY(w->isVisible());
        // The spy starts before the key press so that the click cannot slip by uncounted.
        QSignalSpy ok(f.Command1, &QPushButton::clicked);
        QTest::keyClick(w, Qt::Key_P, Qt::AltModifier);
        // An access key presses the button visibly first: the click comes a moment later.
        if (!QTest::qWaitFor([&] { return ok.count() == 1; })) { // never hang the test
            // Closing the window by hand lets the menu call below return; QFAIL alone would only
            // leave this callback.
            f.close();
            QFAIL("Alt+P did not press OK");
        }
    });
    m_game->form.メニューランキング_Click();
    QVERIFY(*ran);
    QVERIFY(!f.isOpen());
}

// The forms are widgets and need a full QApplication, unlike the tests that run without a GUI.
QTEST_MAIN(TestForm3)
#include "tst_form3.moc"
