// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"
#include "scores/form3.h"
#include "scores/scorefile.h"
#include "easygame.h"
#include "scripted.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// Runs the game form against a score file on the disk and checks what the player is told, what the
// file holds afterwards and what the ranking window shows. A case writes the starting file, sets
// the timer interval (which selects the level) and the score, scripts the answers to the dialogs,
// and arms a watcher for the ranking window. Only then does it call the form, because the ranking
// is modal and the call comes back once the watcher has closed it. The watcher's notes, the
// recorded dialog boxes and the bytes of the file are then compared with the expected table.
// Registering ScoreTable as a metatype lets whole tables be columns of test data.
Q_DECLARE_METATYPE(ScoreTable)

namespace {

// Ranks in a ScoreTable count from 1 while the lists count from 0, so scores[0] becomes rank 1.
// Both lists need five entries; only an empty name list is allowed instead, and gives p1 to p5.
// Other levels keep the default values.
ScoreTable withLevel(int level, const QList<qint32> &scores, const QStringList &names = {})
{
    ScoreTable t;
    for (int rank = 1; rank <= 5; ++rank) {
        t.scores[level][rank] = scores[rank - 1];
        t.names[level][rank] = names.isEmpty() ? QStringLiteral("p%1").arg(rank) : names[rank - 1];
    }
    return t;
}

// A file that cannot be opened gives a null array, which compares equal to an empty one. A missing
// file, or a folder under that name, therefore reads as no bytes and does not fail here.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The initial values mean that nothing was seen: opened stays false if the watcher never met the
// ranking window, and option stays -1 if no level button was checked.
struct RankingSeen
{
    bool opened = false;
    int option = -1;
    QStringList lines;
};

// Closes the next ranking window with OK, noting what it showed.
std::shared_ptr<RankingSeen> closeNextRanking(Form3 &form3)
{
    auto seen = std::make_shared<RankingSeen>();
    // The record is shared between the caller and the watcher, so it lives as long as either needs
    // it. Form3 is held by reference only and must outlive the watcher.
    testing::onNextModal([&form3, seen](QWidget *w) {
        // Some other modal window is left alone and noted as nothing, so opened stays false and
        // the caller's check fails.
        if (w != form3.window())
            return;
        seen->opened = true;
        for (int i = 0; i < 3; ++i)
            if (form3.Option1[i]->isChecked())
                seen->option = i;
        for (int i = 0; i < form3.List1->count(); ++i)
            seen->lines << form3.List1->item(i)->text();
        // The click comes last because it ends the modal window, and with it the blocking call
        // under test; the lists have to be read before that.
        form3.Command1->click();
    });
    return seen;
}

// Builds the ranking's text separately from the window's own code: a score of 500 under the name
// p1 is expected as "p1：500点". All five ranks are listed, including those with no name and a score
// of 0.
QStringList linesOf(const ScoreTable &t, int level)
{
    QStringList lines;
    for (int rank = 1; rank <= 5; ++rank)
        lines << t.names[level][rank] + QStringLiteral("：%1点").arg(t.scores[level][rank]);
    return lines;
}

} // namespace

// Qt Test pairs each test slot with the slot of the same name ending in _data and runs it once per
// row. init and cleanup surround every row, so no row sees the files, dialogs or settings of the
// one before.
class TestRecordScore : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void init();
    void cleanup();

    void recordsAndShowsTheLevel_data();
    void recordsAndShowsTheLevel();
    void easyReadsTheFileAndDoesNothingElse();
    void failedWriteIsToldAndTheGameGoesOn();
    void gameEndTellsOnceAboutTheScoreFile_data();
    void gameEndTellsOnceAboutTheScoreFile();
    void anotherCopySavingMeanwhileLosesNoScore_data();
    void anotherCopySavingMeanwhileLosesNoScore();
    void rankingFromTheMenuTellsOnce();
    void openRankingWindowIsRefreshedInPlace();
    void scoreFileTakenInReplacesTheTableOnlyWhenReadable_data();
    void scoreFileTakenInReplacesTheTableOnlyWhenReadable();

private:
    std::unique_ptr<testing::FolderGame> m_game;
};

void TestRecordScore::init()
{
    // A new game per row also means an empty list of recorded boxes, which the checks on box
    // counts rely on.
    m_game = std::make_unique<testing::FolderGame>();
    ::chmod(QFile::encodeName(m_game->dir.path()).constData(), 0755);
}

void TestRecordScore::cleanup()
{
    // Watchers hold references into the game's Form3, so they are disarmed before the game is
    // destroyed. One left over from a failed row could otherwise act on a form that is gone.
    testing::disarmModalWatchers();
    m_game.reset();
}

void TestRecordScore::recordsAndShowsTheLevel_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<ScoreTable>("before");
    QTest::addColumn<qint32>("score");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<ScoreTable>("after"); // the table written and shown
    QTest::addColumn<bool>("asked");

    // An equal score ranks below those already there: 200 goes under the two earlier 200s to rank
    // 4, 150 moves down to rank 5 and 100 drops out.
    QTest::newRow("Hard: 200 settles below the earlier 200s")
        << 1000 << withLevel(2, {300, 200, 200, 150, 100}) << 200 << QStringList{QStringLiteral("Hanako")}
        << withLevel(2, {300, 200, 200, 200, 150}, {"p1", "p2", "p3", "Hanako", "p4"}) << true;
    QTest::newRow("Normal: empty answer or cancel is Unknown")
        << 1500 << ScoreTable() << 10 << QStringList{QString()}
        << withLevel(1, {10, 0, 0, 0, 0}, {"Unknown", "", "", "", ""}) << true;
    // On an empty table a score of 0 ties with all five zeros and so lands on rank 5, still inside
    // the table, which is why the name is asked. Spaces count as a name, unlike an empty answer.
    QTest::newRow("Normal: a name of two spaces is kept")
        << 1500 << ScoreTable() << 0 << QStringList{QStringLiteral("  ")}
        << withLevel(1, {0, 0, 0, 0, 0}, {"", "", "", "", "  "}) << true;
    // Control characters are removed before the test for an empty name, so this answer ends up the
    // same as no answer.
    QTest::newRow("Normal: a name of control characters only is Unknown")
        << 1500 << ScoreTable() << 7 << QStringList{QStringLiteral("\t\r\n")}
        << withLevel(1, {7, 0, 0, 0, 0}, {"Unknown", "", "", "", ""}) << true;
    // Each name has a line of its own in the file, so a line break kept inside one would shift
    // every line after it.
    QTest::newRow("Normal: a pasted line break is dropped")
        << 1500 << ScoreTable() << 5 << QStringList{QStringLiteral("Ta\r\nro\t")}
        << withLevel(1, {5, 0, 0, 0, 0}, {"Taro", "", "", "", ""}) << true;
    // Negative scores are compared as ordinary numbers: -15 beats the fifth, -20, but not the
    // fourth, -10, so it replaces rank 5 only.
    QTest::newRow("Super Hard: negative score on a negative fifth")
        << 500 << withLevel(3, {0, 0, 0, -10, -20}) << -15 << QStringList{QStringLiteral("neg")}
        << withLevel(3, {0, 0, 0, -10, -15}, {"p1", "p2", "p3", "p4", "neg"}) << true;
    // 99 is under the fifth score of 100, so no name box may open. No answer is scripted for one
    // either.
    QTest::newRow("Normal: below the fifth, not asked, still rewritten")
        << 1500 << withLevel(1, {500, 400, 300, 200, 100}) << 99 << QStringList()
        << withLevel(1, {500, 400, 300, 200, 100}) << false;
}

void TestRecordScore::recordsAndShowsTheLevel()
{
    QFETCH(int, interval);
    QFETCH(ScoreTable, before);
    QFETCH(qint32, score);
    QFETCH(QStringList, answers);
    QFETCH(ScoreTable, after);
    QFETCH(bool, asked);

    // A hand-edited title: the rewrite brings the fixed layout back even when nothing changed.
    QByteArray file = scorefile::toBytes(before);
    // The reader has to accept the changed title without complaint: the count of boxes below
    // leaves room for the name box only, so an error about the file would fail the row.
    file.replace("Dreb Game", "My scores");
    {
        QFile f(scorefile::fileName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    m_game->form.Timer1.setInterval(interval);
    m_game->form.state.score = score;
    m_game->s.dialogs.answers = answers;
    // Armed before the call, since RecordScore does not return while the ranking window is open.
    const auto seen = closeNextRanking(m_game->form.form3());

    m_game->form.RecordScore();

    QCOMPARE(m_game->s.dialogs.boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(m_game->s.dialogs.boxes[0].kind, QStringLiteral("input"));
        QCOMPARE(m_game->s.dialogs.boxes[0].text,
                 QStringLiteral("あなたの得点は、上位５位に入りました。\r\n名前を入力してください。"));
        QCOMPARE(m_game->s.dialogs.boxes[0].title, QStringLiteral("Dreb Game"));
    }
    QCOMPARE(readAll(scorefile::fileName), scorefile::toBytes(after));
    QVERIFY(seen->opened);
    // The interval selects the level: 1500 gives 4 - 3 = 1 (Normal), 1000 gives 2 (Hard) and 500
    // gives 3 (Super Hard). The option buttons count from 0, hence level - 1 below.
    const int level = 4 - interval / 500;
    QCOMPARE(seen->option, level - 1);
    QCOMPARE(seen->lines, linesOf(after, level));
    // Recording must leave the game's own score as it was.
    QCOMPARE(m_game->form.state.score, score);
}

void TestRecordScore::easyReadsTheFileAndDoesNothingElse()
{
    const QByteArray broken("Dreb Game\r\nnot a score file\r\n");
    {
        QFile f(scorefile::fileName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(broken);
    }
    // By the same sum 2000 gives level 0, which has no table in the file. The score is high enough
    // to enter any table, so its absence comes from the level alone.
    m_game->form.Timer1.setInterval(2000);
    m_game->form.state.score = 100000;
    // Only there to fail the test rather than hang it, should a window open.
    const auto opened = testing::onNextModal([](QWidget *w) { w->close(); }, 50);

    m_game->form.RecordScore();

    QVERIFY(!*opened);
    // The file was read (its fault was told), and is otherwise left alone.
    QCOMPARE(m_game->s.dialogs.boxes.size(), 1);
    QCOMPARE(m_game->s.dialogs.boxes[0].kind, QStringLiteral("error"));
    QCOMPARE(readAll(scorefile::fileName), broken);
    // A malformed file is backed up only when it is about to be rewritten, and on this level
    // nothing is written.
    QVERIFY(!QFile::exists(scorefile::backupName));
}

void TestRecordScore::failedWriteIsToldAndTheGameGoesOn()
{
    const ScoreTable before = withLevel(1, {500, 400, 300, 200, 100});
    // The file has to be in place before the folder loses its write permission below. Mode 0555
    // still allows reading, so the table can be loaded and shown.
    QVERIFY(testing::putScoreFile(before));
    m_game->form.Timer1.setInterval(1500);
    m_game->form.state.score = 1000;
    m_game->s.dialogs.answers = {QStringLiteral("Taro")};
    const auto seen = closeNextRanking(m_game->form.form3());

    ::chmod(QFile::encodeName(m_game->dir.path()).constData(), 0555);
    // As root, permission bits do not stop a write: act as "nobody" meanwhile.
    const bool wasRoot = ::geteuid() == 0 && ::seteuid(65534) == 0;
    m_game->form.RecordScore();
    // The user id is restored first: "nobody" does not own the folder and could not give it back
    // its write permission, which cleanup needs to remove the files.
    if (wasRoot)
        QVERIFY(::seteuid(0) == 0);
    ::chmod(QFile::encodeName(m_game->dir.path()).constData(), 0755);

    // The name box comes first and the error second, because the write is tried only after the
    // player has answered.
    QCOMPARE(m_game->s.dialogs.boxes.size(), 2);
    QCOMPARE(m_game->s.dialogs.boxes[1].kind, QStringLiteral("error"));
    QVERIFY2(m_game->s.dialogs.boxes[1].text.contains(QStringLiteral("書き込めませんでした")),
             qPrintable(m_game->s.dialogs.boxes[1].text));
    QCOMPARE(readAll(scorefile::fileName), scorefile::toBytes(before));
    // The ranking shows what the file still holds.
    QVERIFY(seen->opened);
    QCOMPARE(seen->lines, linesOf(before, 1));
}

void TestRecordScore::gameEndTellsOnceAboutTheScoreFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<qint32>("score"); // on Normal, whose table holds 500 to 100
    QTest::addColumn<bool>("asked");
    // An empty message means that no error box may open at all.
    QTest::addColumn<QString>("message");

    const QString rebuilt = QStringLiteral("元のファイルは「Dreb-得点.DAT.bak」として残してあります。");
    QTest::newRow("the name taken by a folder: nothing asked or written")
        << "folder" << 1000 << false
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」を使えません。同じ名前のフォルダーまたはデバイスがあります。\r\n"
                          "今回の得点は記録されていません。"
                          "この名前のフォルダーなどを移すか名前を変えると、得点を記録できるようになります。");
    // One line holds no entries, so the table is rebuilt from nothing and 1000 takes its first
    // place.
    QTest::newRow("a one-line file, the score enters")
        << "one line" << 1000 << true
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」の内容が正しくありません（1 行しかありません。34 行必要です）。\r\n"
                          "読み取れた記録をもとにファイルを作り直し、今回の得点も記録しました。")
               + rebuilt;
    // The score of 50 stays out only because Normal's five entries, 500 to 100, are still read
    // from the cut file. Had they been lost, 50 would have entered an empty table and the name
    // would have been asked.
    QTest::newRow("a file cut after Normal, the score stays out")
        << "cut after Normal" << 50 << false
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」の内容が正しくありません（12 行しかありません。34 行必要です）。\r\n"
                          "読み取れた記録をもとにファイルを作り直しました。")
               + rebuilt;
    QTest::newRow("a write cut short by the file-size limit, the score enters")
        << "file-size limit" << 1000 << true
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」に書き込めませんでした。ファイルの大きさが上限を超えてしまいます。\r\n"
                          "今回の得点は記録されていません。これまでの記録はそのまま残っています。");
    QTest::newRow("a folder without write permission, the score stays out")
        << "read-only folder" << 50 << false
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」に書き込めませんでした。"
                          "このファイルまたはフォルダーにアクセスする権限がありません。\r\n"
                          "今回の得点は上位５位に入っていないので、記録は変わりません。これまでの記録はそのまま残っています。");
    QTest::newRow("a first save into a folder without write permission: no records to keep")
        << "read-only folder, no file" << 1000 << true
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」に書き込めませんでした。"
                          "このファイルまたはフォルダーにアクセスする権限がありません。\r\n"
                          "今回の得点は記録されていません。");
    QTest::newRow("a read-only score file, the score enters: the file is kept as it is")
        << "read-only file" << 1000 << true
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」は読み取り専用になっているため、書き換えませんでした。\r\n"
                          "今回の得点は記録されていません。これまでの記録はそのまま残っています。");
    // 50 would not change the table, so the refused write costs the player nothing and is passed
    // over in silence.
    QTest::newRow("a read-only score file, the score stays out: nothing to tell")
        << "read-only file" << 50 << false << QString();
    QTest::newRow("the lock's name taken by a folder: nothing written")
        << "lock folder" << 1000 << true
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」に書き込めませんでした。同じフォルダーの"
                          "「Dreb-得点.DAT.dreb-game-lock」が Dreb Game の使えるファイルではないため、"
                          "ほかに起動している Dreb Game と順番に書き込むことができません。\r\n"
                          "今回の得点は記録されていません。これまでの記録はそのまま残っています。\r\n"
                          "この名前のフォルダーなどを移すか名前を変えると、得点を記録できるようになります。");
    // The backup made before the write is removed again: no backup is named or left.
    QTest::newRow("a one-line file and a write cut short: no backup left")
        << "one line, file-size limit" << 1000 << true
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」の内容が正しくありません（1 行しかありません。34 行必要です）。\r\n"
                          "得点記録ファイル「Dreb-得点.DAT」に書き込めませんでした。ファイルの大きさが上限を超えてしまいます。\r\n"
                          "今回の得点は記録されていません。元のファイルはそのまま残っています。");
    QTest::newRow("a one-line file and a player's file under the backup name: the next name is used")
        << "one line, backup taken" << 1000 << true
        << QStringLiteral("得点記録ファイル「Dreb-得点.DAT」の内容が正しくありません（1 行しかありません。34 行必要です）。\r\n"
                          "読み取れた記録をもとにファイルを作り直し、今回の得点も記録しました。"
                          "元のファイルは「Dreb-得点.DAT.bak.2」として残してあります。");
}

// One box says what went wrong and what it means for the game's score; the ranking window
// that follows reads the same file and does not say it again.
void TestRecordScore::gameEndTellsOnceAboutTheScoreFile()
{
    QFETCH(QString, fault);
    QFETCH(qint32, score);
    QFETCH(bool, asked);
    QFETCH(QString, message);

    const ScoreTable stored = withLevel(1, {500, 400, 300, 200, 100});
    const QByteArray storedBytes = scorefile::toBytes(stored);
    // The line end after the title does not begin a second line: the message for this file counts
    // one.
    QByteArray lines = "Dreb Game\r\n";
    if (fault == "cut after Normal") { // the title, Normal's header and its five entries
        lines.clear();
        // Splitting at the line feed leaves the carriage return on each piece, so adding the line
        // feed back restores the exact bytes. Twelve lines are the title, one header and five
        // entries of two lines each; the whole file has 1 + 3 × 11 = 34.
        for (const QByteArray &line : storedBytes.split('\n').mid(0, 12))
            lines += line + '\n';
    }
    const QByteArray players = "the player's own file\r\n";
    if (fault == "folder") {
        QVERIFY(QDir().mkdir(scorefile::fileName));
    } else if (fault != "read-only folder, no file") {
        QFile f(scorefile::fileName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The prefix test covers all three faults that begin with "one line"; the remaining faults
        // start from a well-formed file.
        f.write(fault.startsWith("one line") || fault == "cut after Normal" ? lines : storedBytes);
    }
    // Done after the contents are written, since a file of mode 0444 could not be opened for
    // writing by an ordinary user.
    if (fault == "read-only file")
        QCOMPARE(::chmod(QFile::encodeName(scorefile::fileName).constData(), 0444), 0);
    else if (fault == "lock folder")
        QVERIFY(QDir().mkdir(scorefile::lockName));
    if (fault == "one line, backup taken") {
        QFile f(scorefile::backupName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(players);
    }
    // For a folder or a missing file this is null, and the comparison after the save then says
    // that there is still nothing readable under the name.
    const QByteArray before = readAll(scorefile::fileName);
    m_game->form.Timer1.setInterval(1500);
    m_game->form.state.score = score;
    m_game->s.dialogs.answers = {QStringLiteral("Taro")};
    const auto seen = closeNextRanking(m_game->form.form3());

    // Limit, signal handler and user id belong to the whole process, so their old values are kept
    // here to be put back after the call.
    rlimit oldLimit{};
    void (*oldHandler)(int) = nullptr;
    bool wasRoot = false;
    if (fault.endsWith("file-size limit")) {
        // Past the limit a write fails with EFBIG (the signal it would also raise is ignored).
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(::getrlimit(RLIMIT_FSIZE, &oldLimit) == 0);
        rlimit small = oldLimit;
        // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the
        // soft one again. The table must be longer than these 100 bytes for the write to fail.
        small.rlim_cur = 100;
        QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    } else if (fault.startsWith("read-only folder")) {
        ::chmod(QFile::encodeName(m_game->dir.path()).constData(), 0555);
        // As root, permission bits do not stop a write: act as "nobody" meanwhile.
        wasRoot = ::geteuid() == 0 && ::seteuid(65534) == 0;
    }
    m_game->form.RecordScore();
    // Put back before any comparison: a failed QCOMPARE leaves the function at once, and the limit
    // or user id would then carry over into the following rows.
    if (fault.endsWith("file-size limit")) {
        ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        std::signal(SIGXFSZ, oldHandler);
    } else if (fault.startsWith("read-only folder")) {
        if (wasRoot)
            QVERIFY(::seteuid(0) == 0);
        ::chmod(QFile::encodeName(m_game->dir.path()).constData(), 0755);
    }

    QStringList kinds;
    QStringList errors;
    for (const auto &box : m_game->s.dialogs.boxes) {
        kinds << box.kind;
        if (box.kind == QLatin1String("error"))
            errors << box.text;
    }
    QCOMPARE(kinds.contains(QStringLiteral("input")), asked);
    // Comparing the whole list catches a second telling as well as a wrong text, including one
    // from the ranking window, which reads the same file again.
    QCOMPARE(errors, message.isEmpty() ? QStringList() : QStringList{message});
    QVERIFY(seen->opened);
    // In these cases nothing was replaced, so the old contents must be there unchanged and no
    // backup may remain.
    if (fault == "folder" || fault.endsWith("file-size limit") || fault.startsWith("read-only") || fault == "lock folder") {
        QCOMPARE(readAll(scorefile::fileName), before);
        QVERIFY(!QFile::exists(scorefile::backupName));
    } else if (fault == "one line, backup taken") {
        QCOMPARE(readAll(scorefile::backupName), players);
        // The player's file keeps the first backup name, and the malformed original goes under the
        // second.
        QCOMPARE(readAll(scorefile::backupNameAt(2)), before);
    } else {
        QCOMPARE(readAll(scorefile::backupName), before);
    }
}

void TestRecordScore::anotherCopySavingMeanwhileLosesNoScore_data()
{
    QTest::addColumn<QList<qint32>>("othersScores"); // Normal, as the other copy saved it
    QTest::addColumn<QStringList>("othersNames");
    QTest::addColumn<ScoreTable>("after");
    QTest::addColumn<QString>("message");
    // 350 goes below 400 into rank 4 of the other copy's table, 300 moves to rank 5 and 200 drops
    // out. Saving the table read before the name box would have lost the 450.
    QTest::newRow("both scores fit: both are kept")
        << QList<qint32>{500, 450, 400, 300, 200} << QStringList{"p1", "Other", "p2", "p3", "p4"}
        << withLevel(1, {500, 450, 400, 350, 300}, {"p1", "Other", "p2", "Taro", "p3"}) << QString();
    // 350 would be third in the table read at first, so the name is asked, but it is under the
    // fifth score, 400, of the table found at the time of saving.
    QTest::newRow("the other copy's scores push this one out: told, and theirs kept")
        << QList<qint32>{500, 450, 420, 410, 400} << QStringList{"p1", "O1", "O2", "O3", "p2"}
        << withLevel(1, {500, 450, 420, 410, 400}, {"p1", "O1", "O2", "O3", "p2"})
        << QStringLiteral("名前の入力中に、ほかに起動している Dreb Game が得点を記録しました。\r\n"
                          "今回の得点は上位５位に入っていないので、記録は変わりません。");
}

// Two copies of the game in one folder: the other one saves while this one's name box is
// open. The save goes into the file as it is then, so neither copy's score is lost.
void TestRecordScore::anotherCopySavingMeanwhileLosesNoScore()
{
    QFETCH(QList<qint32>, othersScores);
    QFETCH(QStringList, othersNames);
    QFETCH(ScoreTable, after);
    QFETCH(QString, message);
    QVERIFY(testing::putScoreFile(withLevel(1, {500, 400, 300, 200, 100})));
    m_game->form.Timer1.setInterval(1500);
    m_game->form.state.score = 350;
    m_game->s.dialogs.answers = {QStringLiteral("Taro")};
    m_game->s.dialogs.whileOpen = [&](const testing::ScriptedDialogs::Box &box) {
        // Only the name box triggers the other copy's save. Without this test an error box later
        // on would write the file again and hide what this copy saved.
        if (box.kind == QLatin1String("input"))
            QVERIFY(testing::putScoreFile(withLevel(1, othersScores, othersNames)));
    };
    const auto seen = closeNextRanking(m_game->form.form3());

    m_game->form.RecordScore();

    QStringList errors;
    for (const auto &box : m_game->s.dialogs.boxes)
        if (box.kind == QLatin1String("error"))
            errors << box.text;
    QCOMPARE(errors, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(readAll(scorefile::fileName), scorefile::toBytes(after));
    QVERIFY(seen->opened);
    QCOMPARE(seen->lines, linesOf(after, 1));
}

void TestRecordScore::rankingFromTheMenuTellsOnce()
{
    QVERIFY(QDir().mkdir(scorefile::fileName));
    const auto seen = closeNextRanking(m_game->form.form3());
    m_game->form.メニューランキング_Click();
    QVERIFY(seen->opened);
    QCOMPARE(m_game->s.dialogs.boxes.size(), 1);
    // No game has ended here, so the message has no sentence about the fate of a score, unlike the
    // one for the same fault at a game's end.
    QCOMPARE(m_game->s.dialogs.boxes[0].text,
             QStringLiteral("得点記録ファイル「Dreb-得点.DAT」を使えません。同じ名前のフォルダーまたはデバイスがあります。\r\n"
                            "この名前のフォルダーなどを移すか名前を変えると、得点を記録できるようになります。"));
}

// Opened from the menu during a game, the ranking window stays the only one when the game
// ends behind it, and shows the new entry on the level just played.
void TestRecordScore::openRankingWindowIsRefreshedInPlace()
{
    QVERIFY(testing::putScoreFile(withLevel(1, {500, 400, 300, 200, 100})));
    m_game->form.Timer1.setInterval(1500);
    Form3 &form3 = m_game->form.form3();
    // Filled in by the watcher while the window is open and compared after it has closed.
    QStringList linesAfterGame;
    int optionAfterGame = -1;
    int rankingWindows = 0;
    // This runs while the menu click further down is still waiting for the ranking window, so the
    // game ends inside that window's modal loop.
    const auto ran = testing::onNextModal([&](QWidget *w) {
        QWidget *const window = form3.window();
        QCOMPARE(w, window);
        // Moves the selection away from Normal, so that finding Normal selected afterwards proves
        // that the game's end switched it back.
        form3.Option1[2]->click(); // the player looks at Super Hard meanwhile
        m_game->form.state.phase = phase::playing;
        m_game->form.Timer1.setEnabled(true);
        m_game->form.state.score = 450;
        m_game->s.dialogs.answers = {QStringLiteral("Late")};

        // This has to return with the first window still open. A second modal ranking would block
        // here, and the checks below would not be reached.
        m_game->form.GameOver(GameOverReason::Ceiling);

        QVERIFY(form3.isOpen());
        QCOMPARE(form3.window(), window);
        // Counts the visible top-level windows by object name, each true comparison adding 1; a
        // second ranking window would make it 2.
        for (QWidget *top : QApplication::topLevelWidgets())
            rankingWindows += top->objectName() == QLatin1String("Form3") && top->isVisible();
        for (int i = 0; i < 3; ++i)
            if (form3.Option1[i]->isChecked())
                optionAfterGame = i;
        for (int i = 0; i < form3.List1->count(); ++i)
            linesAfterGame << form3.List1->item(i)->text();
        // Closes the window so that the menu click below can return.
        form3.Command1->click();
    });
    m_game->form.メニューランキング_Click();

    // A failed check inside the watcher leaves only the watcher, so this and the values it noted
    // are checked again out here.
    QVERIFY(*ran);
    QCOMPARE(rankingWindows, 1);
    QCOMPARE(optionAfterGame, 0);
    // 450 settles between 500 and 400 at rank 2, and the old fifth score, 100, drops out.
    QCOMPARE(linesAfterGame,
             linesOf(withLevel(1, {500, 450, 400, 300, 200}, {"p1", "Late", "p2", "p3", "p4"}), 1));
    QCOMPARE(m_game->form.state.phase, phase::title);
    QVERIFY(!m_game->form.Timer1.isEnabled());
}

void TestRecordScore::scoreFileTakenInReplacesTheTableOnlyWhenReadable_data()
{
    QTest::addColumn<QByteArray>("kept");   // the file there before (none when null)
    QTest::addColumn<QByteArray>("taken");  // the file the player brings
    QTest::addColumn<bool>("answerYes");    // to the question, when one is asked
    QTest::addColumn<QByteArray>("after");  // the file there after
    QTest::addColumn<bool>("asked");        // whether the player was asked before the table went
    QTest::addColumn<QString>("message");   // the box's text, when one opens
    QTest::addColumn<int>("outcome");

    using Outcome = scorefile::Taken::Outcome;
    // The two tables use different levels, Normal and Super Hard, so a merge of the two would show
    // in the bytes as clearly as a failed replacement.
    const ScoreTable mine = withLevel(1, {900, 800, 700, 600, 500}, {"a", "b", "c", "d", "e"});
    const ScoreTable theirs = withLevel(3, {5, 4, 3, 2, 1});
    const QByteArray broken("Dreb Game\r\nnot a score file\r\n");
    // Readable, but with another title than the game writes. Finding the plain bytes of the same
    // table afterwards shows that the file was written anew from what was read, not copied.
    QByteArray lax = scorefile::toBytes(theirs);
    lax.replace("Dreb Game", "My scores");

    QTest::newRow("a good file replaces the table once the player agrees, in the game's own layout")
        << scorefile::toBytes(mine) << lax << true << scorefile::toBytes(theirs) << true << QString()
        << int(Outcome::Kept);
    QTest::newRow("the player says no: the table kept stays as it was")
        << scorefile::toBytes(mine) << lax << false << scorefile::toBytes(mine) << true << QString()
        << int(Outcome::Declined);
    // The scripted answer is No, yet the table is taken in, which shows that no question decided
    // it.
    QTest::newRow("no table kept yet: nothing to ask")
        << QByteArray() << lax << false << scorefile::toBytes(theirs) << false << QString() << int(Outcome::Kept);
    QTest::newRow("a malformed table there is kept under a backup name")
        << broken << scorefile::toBytes(theirs) << true << scorefile::toBytes(theirs) << true
        << QStringLiteral("読み込んだ記録を保存しました。それまでのファイルは内容が正しくなかったため、「%1」として残してあります。")
               .arg(scorefile::backupName)
        << int(Outcome::Kept);
    // The reason is taken from the reader itself, so this row checks that it is passed on and not
    // how it is worded.
    QTest::newRow("a file the reader refuses leaves the table as it was, unasked")
        << scorefile::toBytes(mine) << broken << true << scorefile::toBytes(mine) << false
        << QStringLiteral("「mine.DAT」は得点記録ファイルとして読み込めませんでした（%1）。\r\n保存されている記録は変わりません。")
               .arg(scorefile::fromBytes(broken).fault.detail)
        << int(Outcome::Unreadable);
}

void TestRecordScore::scoreFileTakenInReplacesTheTableOnlyWhenReadable()
{
    QFETCH(QByteArray, kept);
    QFETCH(QByteArray, taken);
    QFETCH(bool, answerYes);
    QFETCH(QByteArray, after);
    QFETCH(bool, asked);
    QFETCH(QString, message);
    QFETCH(int, outcome);
    // Null stands for no file at all, so the name is left free.
    if (!kept.isNull()) {
        QFile f(scorefile::fileName);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(kept);
    }
    m_game->s.dialogs.answerYes = answerYes;
    // The ranking window is expected only when the table was taken in; a declined or unreadable
    // file must open none.
    const bool rankingShown = outcome == int(scorefile::Taken::Outcome::Kept);
    // Armed only for a ranking window that should open; otherwise a window that opened is closed
    // and fails the test rather than hanging it.
    const auto seen = rankingShown ? closeNextRanking(m_game->form.form3()) : std::make_shared<RankingSeen>();
    const auto unexpected = rankingShown ? nullptr : testing::onNextModal([](QWidget *w) { w->close(); }, 50);

    QCOMPARE(int(m_game->form.TakeScoreFile(taken, QStringLiteral("mine.DAT"))), outcome);

    QCOMPARE(readAll(scorefile::fileName), after);
    // A copy, so that the question can be taken off the front and whatever remains be compared
    // with the expected message.
    QList<testing::ScriptedDialogs::Box> boxes = m_game->s.dialogs.boxes;
    if (asked) {
        QVERIFY(!boxes.isEmpty());
        const testing::ScriptedDialogs::Box question = boxes.takeFirst();
        QCOMPARE(question.kind, QStringLiteral("question"));
        // It names the file, what No does, and the page's button that keeps a copy first.
        for (const char *part : {"「mine.DAT」", "置き換えます", "「いいえ」を選ぶと、保存されている記録はそのまま残ります。",
                                 "「得点ファイルを保存…」"})
            QVERIFY2(question.text.contains(QString::fromUtf8(part)), part);
    }
    QCOMPARE(boxes.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty())
        QCOMPARE(boxes[0].text, message);
    // Where there was no file, `kept` is null and the missing backup reads as empty too, so the
    // comparison holds whatever the reader says of no bytes.
    if (scorefile::fromBytes(kept).fault.failed() && rankingShown)
        QCOMPARE(readAll(scorefile::backupName), kept);
    // Where no ranking is expected, `seen` is a fresh record that no watcher fills, so it stays
    // false; the second watcher, checked below, covers that case.
    QCOMPARE(seen->opened, rankingShown);
    if (unexpected)
        QVERIFY(!*unexpected);
}

// The forms are widgets and need the QApplication that this macro creates. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestRecordScore)
#include "tst_recordscore.moc"
