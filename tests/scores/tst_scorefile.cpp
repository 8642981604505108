// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/platformfile.h"
#include "scores/scorefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// Checks the score file's byte layout, its reading and its replacement on disk, against a real
// file system. The first tests go straight through scorefile::toBytes and fromBytes and compare
// with fixtures; the later ones put files, links, limits or locks into a temporary folder and then
// call ReadScoreFile and WriteScoreFile, mostly through saveTable. Those two take no path, so the
// process's current folder is the shared state: init moves into a new folder before a test and
// cleanup moves out and deletes it. Some tests also change the effective user or a resource limit
// of the whole process, and must put it back before they end. The last tests look at the wording
// of the messages and need no file.
Q_DECLARE_METATYPE(ScoreTable)

char *toString(const ScoreTable &t)
{
    // Qt Test picks this overload up by its argument type, so a failed QCOMPARE of two tables
    // prints their contents and not just that they differ.
    QStringList lines;
    // Levels run from 1 to 3 and ranks from 1 to 5, used directly as indices; slot 0 is skipped
    // here as in the other loops.
    for (int level = 1; level <= 3; ++level)
        for (int rank = 1; rank <= 5; ++rank)
            lines << QStringLiteral("%1/%2 [%3] %4").arg(level).arg(rank).arg(t.names[level][rank]).arg(t.scores[level][rank]);
    // The caller gets a copy of its own: qPrintable's buffer is gone at the end of the statement,
    // and Qt Test frees the result with delete[].
    return qstrdup(qPrintable(lines.join(QStringLiteral("; "))));
}

namespace {

// The tests meet the game's file through this relative name, so it resolves to the temporary
// folder once init has made that the current one.
const QString fileName = QStringLiteral("Dreb-得点.DAT");

// The table written by hand into fixtures/sample.DAT (with Python's own cp932 codec).
ScoreTable sampleTable()
{
    // Covers what the layout could spoil: outer spaces, commas, quotes, a backslash, empty names
    // between filled ones, and both ends of the 32-bit range. Any change here needs the same
    // change in the fixture, since the two are compared byte for byte.
    ScoreTable t;
    const QList<std::pair<QString, qint32>> entries = {
        {QStringLiteral("ドレブ太郎"), 1200}, {QStringLiteral("～－∥￢①㈱"), 800}, {QString(), 0},
        {QStringLiteral("  空白 "), -35}, {QStringLiteral("ｱｲｳ,\"q\""), INT32_MIN},
        {QStringLiteral("Hanako"), INT32_MAX}, {QStringLiteral("ⅰⅱ≒"), 300}, {QStringLiteral("A\\B"), 200},
        {QString(), 0}, {QStringLiteral("Unknown"), 0},
        {QStringLiteral("鬼"), 50}, {QString(), 0}, {QString(), 0}, {QString(), 0}, {QString(), 0},
    };
    for (int i = 0; i < 15; ++i) {
        t.names[1 + i / 5][1 + i % 5] = entries[i].first;
        t.scores[1 + i / 5][1 + i % 5] = entries[i].second;
    }
    return t;
}

QByteArray readAll(const QString &path)
{
    // A file that cannot be opened gives a marker text instead of no bytes, so that it is never
    // mistaken for an empty file and shows up in the failure output.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// Tests call this while the temporary folder is current, so FIXTURES has to be an absolute path,
// and a string literal for the two to join.
QByteArray sampleBytes() { return readAll(QStringLiteral(FIXTURES "/sample.DAT")); }

QList<QByteArray> linesOf(const QByteArray &bytes)
{
    // A text that ends in a line feed splits into one empty piece too many at the end; that piece
    // is dropped so that the sample gives exactly its 34 lines.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    // One byte is cut from every line without a look at it, so this is for CR LF text alone: with
    // bare line feeds it would eat the last character of each line.
    for (QByteArray &l : lines)
        l.chop(1); // the CR
    return lines;
}

QByteArray joinLines(const QList<QByteArray> &lines, const QByteArray &end = "\r\n")
{
    // The end goes after every line, the last one too, which makes this the inverse of linesOf
    // when the default end is used.
    QByteArray bytes;
    for (const QByteArray &l : lines)
        bytes += l + end;
    return bytes;
}

// The sample with line `number` (from 1) replaced.
QByteArray sampleWithLine(int number, const QByteArray &line)
{
    QList<QByteArray> lines = linesOf(sampleBytes());
    lines[number - 1] = line;
    return joinLines(lines);
}

// Saves `table` as it is, through the game's save: whatever the file held is replaced.
scorefile::Written saveTable(const ScoreTable &table)
{
    // The table handed to the lambda is the one just read from disk. Overwriting it drops the old
    // scores, but the reading still took place, so the result's `read` part tells what state the
    // old file was in.
    return WriteScoreFile([&table](ScoreTable &t) { t = table; });
}

using Kind = scorefile::Fault::Kind;

void writeFile(const QString &path, const QByteArray &bytes)
{
    // A failed check in here returns from this helper and not from the test that called it: the
    // failure is recorded, while the test goes on to its next line. The bytes are flushed when the
    // QFile goes out of scope.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// As root, permission bits do not stop a write: the test acts as "nobody" meanwhile.
class ReadOnlyFolder
{
public:
    // The folder loses its write bits first, while the process still has its own rights over it;
    // after the switch of user the chmod would be refused.
    explicit ReadOnlyFolder(const QString &dir) : m_dir(QFile::encodeName(dir))
    {
        ::chmod(m_dir.constData(), 0555);
        // Only the effective user changes. The real user stays root, which is what lets the
        // destructor switch back.
        if (::geteuid() == 0)
            m_wasRoot = ::seteuid(65534) == 0;
    }
    ~ReadOnlyFolder()
    {
        if (m_wasRoot)
            (void)::seteuid(0);
        ::chmod(m_dir.constData(), 0755);
    }

private:
    // Kept as encoded bytes, the form chmod takes, because the destructor needs the path again.
    QByteArray m_dir;
    // True only if the switch of user succeeded, so the destructor does not try to go back from a
    // switch that never happened.
    bool m_wasRoot = false;
};

} // namespace

// Qt Test finds the slots by name and runs a `_data` slot once before its partner, then the
// partner once per row, with init and cleanup around every row. The `_data` slots themselves run
// outside init, so they build their rows from fixtures and literals and touch no file in the
// temporary folder.
class TestScoreFile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void scoreLineLayout_data();
    void scoreLineLayout();
    void writerMatchesHandMadeFixture();
    void windowsFileWithNecAndIbmRowsIsSavedAsWindowsSavesIt();
    void roundTrip_data();
    void roundTrip();
    void cleanName_data();
    void cleanName();
    void readerTolerates_data();
    void readerTolerates();
    void readerReportsAndKeepsWhatItCould_data();
    void readerReportsAndKeepsWhatItCould();

    void missingFileStartsEmptyAndFirstWriteCreatesIt();
    void unreadableOriginalIsKeptBesideBeforeOverwrite_data();
    void unreadableOriginalIsKeptBesideBeforeOverwrite();
    void goodFileIsReplacedWithoutBackup();
    void readsNoFurtherThan64KiB();
    void readOnlyFolderKeepsOldFile();
    void writeFailingHalfWayKeepsOldFile();
    void onlyRegularFilesAreReadOrWritten_data();
    void onlyRegularFilesAreReadOrWritten();
    void linkToRegularFileIsWrittenThrough();
    void playersFilesBesideTheScoreFileAreNeverTouched_data();
    void playersFilesBesideTheScoreFileAreNeverTouched();
    void leftoversOfKilledSavesAreCleared_data();
    void leftoversOfKilledSavesAreCleared();
    void aBackupIsNeverReplaced();
    void aSaveWaitsForAnotherCopysLock();
    void aLockLeftByAKilledCopyIsTakenOver();
    void messagesHaveNoEnglish();
    void aSaveKeptForTheVisitOnlyIsToldSo_data();
    void aSaveKeptForTheVisitOnlyIsToldSo();

private:
    // A pointer, so that each test can have a new folder and cleanup can delete it at a moment of
    // its own choosing, after leaving it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDir;
};

// Every test, and every row of one, starts in an empty folder of its own, so nothing a save leaves
// behind can reach the next.
void TestScoreFile::init()
{
    m_startDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    // QTemporaryDir makes its folder for the owner alone. The mode set next lets other users enter
    // and read it, which readOnlyFolderKeepsOldFile needs when it runs as root and reads the table
    // as another user.
    QVERIFY(m_dir->isValid());
    ::chmod(QFile::encodeName(m_dir->path()).constData(), 0755);
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

// Also runs after a failed test. The folder is left before it is deleted; otherwise the process
// would stand in a folder that no longer exists, and the next init would have no valid path to
// remember.
void TestScoreFile::cleanup()
{
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

// The sign takes a column of its own: a space for zero and above, a minus below, and one space
// after the digits in both cases. So 120 becomes five bytes and -35 becomes four.
void TestScoreFile::scoreLineLayout_data()
{
    QTest::addColumn<qint32>("score");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("positive") << 120 << QByteArray(" 120 ");
    QTest::newRow("zero") << 0 << QByteArray(" 0 ");
    QTest::newRow("negative") << -35 << QByteArray("-35 ");
    QTest::newRow("32-bit top") << INT32_MAX << QByteArray(" 2147483647 ");
    QTest::newRow("32-bit bottom") << INT32_MIN << QByteArray("-2147483648 ");
}

void TestScoreFile::scoreLineLayout()
{
    QFETCH(qint32, score);
    QFETCH(QByteArray, line);
    QCOMPARE(scorefile::scoreLine(score), line);
}

void TestScoreFile::writerMatchesHandMadeFixture()
{
    // Checks writer and reader each against bytes from another tool. A round trip alone would pass
    // if both shared the same mistake, since the two errors would cancel out.
    const QByteArray fixture = sampleBytes();
    QCOMPARE(scorefile::toBytes(sampleTable()), fixture);
    const scorefile::Parsed parsed = scorefile::fromBytes(fixture);
    QVERIFY2(parsed.problem.isEmpty(), qPrintable(parsed.problem));
    QCOMPARE(parsed.table, sampleTable());
}

// A file Windows wrote with characters of its duplicated rows (NEC row 13, NEC-selected IBM
// extensions): read whole, and written back with Windows' own code for each character. The
// browser build's end-to-end test takes this file in and checks the copy it gives back against
// the second fixture.
void TestScoreFile::windowsFileWithNecAndIbmRowsIsSavedAsWindowsSavesIt()
{
    const scorefile::Parsed parsed =
        scorefile::fromBytes(readAll(QStringLiteral(FIXTURES "/windows-nec-ibm.DAT")));
    QVERIFY2(parsed.problem.isEmpty(), qPrintable(parsed.problem));
    // Slot 0 of a level is no rank, so the list starts one past begin() and holds the five names
    // of level 1.
    const QStringList names{parsed.table.names[1].begin() + 1, parsed.table.names[1].end()};
    QCOMPARE(names, QStringList({QStringLiteral("①㍾№テスト"), QStringLiteral("髙橋"), QStringLiteral("纊子"),
                                 QStringLiteral("ⅰⅱ"), QStringLiteral("∵まる")}));
    QCOMPARE(scorefile::toBytes(parsed.table), readAll(QStringLiteral(FIXTURES "/windows-nec-ibm.saved.DAT")));
}

void TestScoreFile::roundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("score");
    QTest::addColumn<QString>("readBack");

    // For names that must come back exactly as they went in; the rows that lose something spell
    // out both sides themselves.
    const auto row = [](const char *title, const QString &name, qint32 score) {
        QTest::newRow(title) << name << score << name;
    };
    row("code page 932 extensions", QStringLiteral("～－∥￢①㈱ⅰ≒ｱﾝ"), 10);
    row("empty name", QString(), 0);
    row("leading and trailing spaces", QStringLiteral("  たろう  "), 5);
    row("only spaces", QStringLiteral("  "), 1);
    row("commas and quotes", QStringLiteral("a,\"b\",'c'"), -1);
    row("backslash and tilde", QStringLiteral("\\~"), 7);
    row("32-bit top", QStringLiteral("max"), INT32_MAX);
    row("32-bit bottom", QStringLiteral("min"), INT32_MIN);
    // The two halves of a line break vanish without a space in their place. Were they written, the
    // name would take up two lines and push all later lines out of step.
    QTest::newRow("line break dropped") << QStringLiteral("A\r\nB") << 3 << QStringLiteral("AB");
    // One question mark per character and not per UTF-16 unit: the emoji is a surrogate pair, so
    // four units give three marks.
    QTest::newRow("no code page 932 code: question mark") << QStringLiteral("¥€😀") << 3 << QStringLiteral("???");
}

void TestScoreFile::roundTrip()
{
    QFETCH(QString, name);
    QFETCH(qint32, score);
    QFETCH(QString, readBack);
    ScoreTable table = sampleTable();
    table.names[2][3] = name;
    table.scores[2][3] = score;

    const QByteArray bytes = scorefile::toBytes(table);
    // 34 is the title plus three levels of one header and five pairs: 1 + 3 × (1 + 10). The same
    // count for CR LF on the next line proves that no line feed stands alone.
    QCOMPARE(bytes.count('\n'), 34);
    QCOMPARE(bytes.count("\r\n"), 34);
    const scorefile::Parsed parsed = scorefile::fromBytes(bytes);
    QVERIFY2(parsed.problem.isEmpty(), qPrintable(parsed.problem));
    // The one slot where the text may differ from what was saved; all other entries must come back
    // untouched.
    table.names[2][3] = readBack;
    QCOMPARE(parsed.table, table);
}

void TestScoreFile::cleanName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("clean");
    QTest::newRow("line breaks and tab") << QStringLiteral("a\r\nb\tc\n") << QStringLiteral("abc");
    // QStringLiteral takes its length from the array, so the NUL is a character inside the name
    // and does not end it.
    QTest::newRow("NUL, DEL and C1") << QStringLiteral("a\u0000b\u007Fc\u0085") << QStringLiteral("abc");
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029") << QStringLiteral("ab");
    QTest::newRow("spaces kept") << QStringLiteral("  x　") << QStringLiteral("  x　");
    // The limit is 1000 characters, and what lies beyond it is cut without a mark.
    QTest::newRow("long paste cut") << QString(1500, QChar('a')) << QString(1000, QChar('a'));
    // A character beyond the basic plane counts once and is never cut in half.
    QTest::newRow("pair at the limit kept") << QString(999, QChar('a')) + QString::fromUcs4(U"😀b")
                                            << QString(999, QChar('a')) + QString::fromUcs4(U"😀");
}

void TestScoreFile::cleanName()
{
    QFETCH(QString, name);
    QFETCH(QString, clean);
    // In the row with the pair, 999 letters and one emoji are 1000 characters but 1001 UTF-16
    // units. A limit counted in units would split the pair, and one that gave way by a character
    // would let the b through.
    QCOMPARE(scorefile::cleanName(name), clean);
}

void TestScoreFile::readerTolerates_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint32>("firstScore");

    QByteArray otherTexts = sampleWithLine(1, "My scores");
    otherTexts = joinLines([&] {
        QList<QByteArray> l = linesOf(otherTexts);
        l[1] = "Block one";
        l[12] = "";
        l[23] = "\x83\x75\x83\x8D\x83\x62\x83\x4E 3";
        return l;
    }());
    QTest::newRow("other title and header texts") << otherTexts << 1200;
    QTest::newRow("spaces and tabs around the number") << sampleWithLine(4, "   42\t  ") << 42;
    QTest::newRow("no space at all") << sampleWithLine(4, "42") << 42;
    QTest::newRow("leading zeros") << sampleWithLine(4, " 0042 ") << 42;
    // What Python's cp932 codec writes for ⅰⅱ; Windows writes the IBM row (0xFA40...).
    QTest::newRow("NEC-selected duplicate codes") << sampleWithLine(16, "\xEE\xEF\xEE\xF0\x81\xE0") << 1200;
    QTest::newRow("lines after 34") << sampleBytes() + "extra\r\n 99 \r\n\x80\x80" << 1200;
    QTest::newRow("LF-only line ends") << joinLines(linesOf(sampleBytes()), "\n") << 1200;
    QTest::newRow("last line without its line end") << sampleBytes().chopped(2) << 1200;
}

void TestScoreFile::readerTolerates()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint32, firstScore);
    const scorefile::Parsed parsed = scorefile::fromBytes(bytes);
    QVERIFY2(parsed.problem.isEmpty(), qPrintable(parsed.problem));
    ScoreTable expected = sampleTable();
    // Rows that change something other than the first score pass 1200, the sample's own value, so
    // this line changes nothing for them.
    expected.scores[1][1] = firstScore;
    QCOMPARE(parsed.table, expected);
    // The next write puts the fixed layout back.
    QCOMPARE(scorefile::toBytes(parsed.table), scorefile::toBytes(expected));
}

void TestScoreFile::readerReportsAndKeepsWhatItCould_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ScoreTable>("expected");
    QTest::addColumn<QString>("mentions");

    ScoreTable truncated = sampleTable();
    // 20 lines: level 2 up to the name of rank 4 (line 20).
    truncated.scores[2][4] = 0;
    truncated.names[2][5].clear();
    truncated.scores[2][5] = 0;
    for (int rank = 1; rank <= 5; ++rank) {
        truncated.names[3][rank].clear();
        truncated.scores[3][rank] = 0;
    }
    QTest::newRow("truncated file") << joinLines(linesOf(sampleBytes()).mid(0, 20)) << truncated
                                    << QStringLiteral("20 行");
    // No bytes count as 0 lines and are a problem. A file that does not exist is not:
    // missingFileStartsEmptyAndFirstWriteCreatesIt expects no problem there.
    QTest::newRow("empty file") << QByteArray() << ScoreTable() << QStringLiteral("0 行");

    ScoreTable secondZero = sampleTable();
    secondZero.scores[1][2] = 0;
    QTest::newRow("score line with no number") << sampleWithLine(6, " abc ") << secondZero << QStringLiteral("6 行目");
    // Text after the number spoils the whole line: the result is 0 and not the 800 in front of it.
    QTest::newRow("score line with text after the number") << sampleWithLine(6, " 800 points") << secondZero
                                                          << QStringLiteral("6 行目");
    // One more than the largest 32-bit value. It is reported and read as 0, neither wrapped round
    // to a negative score nor held at the limit; the next row does the same at the lower end.
    QTest::newRow("number beyond 32 bits") << sampleWithLine(6, " 2147483648 ") << secondZero
                                           << QStringLiteral("6 行目");
    QTest::newRow("number below 32 bits") << sampleWithLine(6, "-2147483649 ") << secondZero
                                          << QStringLiteral("6 行目");
    // Forty digits exceed 64 bits as well, so a reader that collects digits in a wider integer
    // must notice the overflow too.
    QTest::newRow("very long number") << sampleWithLine(6, QByteArray(40, '9')) << secondZero
                                      << QStringLiteral("6 行目");

    // A byte with no meaning in the code page turns into U+FFFD in the name. The rest of the name
    // and its score are kept, and the line is reported.
    ScoreTable badName = sampleTable();
    badName.names[1][1] = QStringLiteral("Taro\uFFFD");
    QTest::newRow("name bytes not code page 932") << sampleWithLine(3, "Taro\x80") << badName
                                                  << QStringLiteral("3 行目");

    QByteArray binary;
    // The bytes run through all 256 values again and again, with each line feed replaced by 0, so
    // the 3000 bytes form a single line. That line is the title, which leaves the table empty.
    for (int i = 0; i < 3000; ++i)
        binary += char(i % 256 == '\n' ? 0 : i % 256);
    QTest::newRow("binary without line ends") << binary << ScoreTable() << QStringLiteral("1 行");
}

void TestScoreFile::readerReportsAndKeepsWhatItCould()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ScoreTable, expected);
    QFETCH(QString, mentions);
    const scorefile::Parsed parsed = scorefile::fromBytes(bytes);
    QVERIFY2(parsed.problem.contains(mentions), qPrintable(parsed.problem));
    // The text already names the backup file, so the player learns where the original goes before
    // a save moves it there.
    QVERIFY(parsed.problem.contains(QStringLiteral("Dreb-得点.DAT.bak")));
    QCOMPARE(parsed.table, expected);
}

void TestScoreFile::missingFileStartsEmptyAndFirstWriteCreatesIt()
{
    // No file is the normal state of a first start: `existed` is false, and neither a problem nor
    // an entry is reported.
    const scorefile::Parsed parsed = ReadScoreFile();
    QVERIFY2(parsed.problem.isEmpty(), qPrintable(parsed.problem));
    QVERIFY(!parsed.existed);
    QCOMPARE(parsed.table, ScoreTable());

    const scorefile::Written written = saveTable(sampleTable());
    QCOMPARE(written.fault.kind, Kind::None);
    // `read` describes the file as the save found it, so it stays false although the file exists
    // by now.
    QVERIFY(!written.read.existed);
    QCOMPARE(readAll(fileName), sampleBytes());
    // Listing hidden files as well shows that neither the lock file nor the temporary file
    // outlives the save.
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
    QCOMPARE(ReadScoreFile().table, sampleTable());
    QVERIFY(ReadScoreFile().existed);
}

void TestScoreFile::unreadableOriginalIsKeptBesideBeforeOverwrite_data()
{
    QTest::addColumn<QByteArray>("original");
    // Twelve lines are the title and the whole of level 1, so here a file with good entries is
    // kept as well as one with none.
    QTest::newRow("truncated") << joinLines(linesOf(sampleBytes()).mid(0, 12));
    QTest::newRow("garbage score") << sampleWithLine(10, "ten");
    // Larger than the 64 KiB the reader looks at: the backup has to hold the whole original, not
    // just the part that was read.
    QTest::newRow("binary, 200 KiB") << QByteArray(200 * 1024, '\xFF');
}

void TestScoreFile::unreadableOriginalIsKeptBesideBeforeOverwrite()
{
    QFETCH(QByteArray, original);
    writeFile(fileName, original);
    QVERIFY(!ReadScoreFile().problem.isEmpty());
    const scorefile::Written written = saveTable(sampleTable());
    QCOMPARE(written.fault.kind, Kind::None);
    // The two faults are separate: the one under `read` tells that the old file was damaged, while
    // the one above it tells that the save itself went well.
    QCOMPARE(written.read.fault.kind, Kind::Malformed);
    QCOMPARE(written.keptAs, scorefile::backupName);
    QCOMPARE(readAll(scorefile::backupName), original);
    QCOMPARE(readAll(fileName), sampleBytes());
}

// The new file takes the old one's place with its permissions, whatever the umask.
void TestScoreFile::goodFileIsReplacedWithoutBackup()
{
    // Another title and a line past the 34th are lost in the rewriting, but they are no damage, so
    // no backup is made for them.
    writeFile(fileName, sampleWithLine(1, "Old title") + "a line after 34\r\n");
    // A mode that a usual umask would not give a new file: with 022 it would come out as 0644, so
    // 0666 afterwards means the old permissions were carried over.
    QVERIFY(::chmod(QFile::encodeName(fileName).constData(), 0666) == 0);
    ScoreTable table = sampleTable();
    table.scores[3][2] = 7;
    const scorefile::Written written = saveTable(table);
    QCOMPARE(written.fault.kind, Kind::None);
    QVERIFY(written.keptAs.isEmpty());
    QVERIFY(!QFile::exists(QStringLiteral("Dreb-得点.DAT.bak")));
    QCOMPARE(readAll(fileName), scorefile::toBytes(table));
    struct stat st;
    QVERIFY(::stat(QFile::encodeName(fileName).constData(), &st) == 0);
    // The mask removes the file type bits and leaves the permissions together with the set-id and
    // sticky bits.
    QCOMPARE(st.st_mode & 07777, mode_t(0666));
}

void TestScoreFile::readsNoFurtherThan64KiB()
{
    // A good file with a long tail reads as usual: nothing after line 34 counts.
    writeFile(fileName, sampleBytes() + QByteArray(1 << 20, 'x'));
    QCOMPARE(ReadScoreFile().problem, QString());
    // A first name past 64 KiB leaves the 34 lines incomplete within what is read.
    writeFile(fileName, sampleWithLine(3, QByteArray(70 * 1024, 'A')));
    const scorefile::Parsed parsed = ReadScoreFile();
    QVERIFY(!parsed.problem.isEmpty());
    QCOMPARE(parsed.table.names[1][1].size(), 64 * 1024 - 39); // after lines 1 and 2
}

void TestScoreFile::readOnlyFolderKeepsOldFile()
{
    writeFile(fileName, sampleBytes());
    // Declared outside the block so that it can be checked after the folder is writable again.
    scorefile::Fault fault;
    {
        // The block bounds the time as another user. Should the check inside fail and return, the
        // destructor still restores user and permissions before cleanup runs.
        ReadOnlyFolder readOnly(m_dir->path());
        fault = saveTable(ScoreTable()).fault;
        // Reading needs no right to write: the old table must still come back while the folder
        // refuses the save.
        QCOMPARE(ReadScoreFile().table, sampleTable());
    }
    QCOMPARE(fault.kind, Kind::CannotWrite);
    QCOMPARE(fault.error, SystemError::posix(EACCES));
    QCOMPARE(readAll(fileName), sampleBytes());
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

// A disk that fills up during the write: only the first 100 bytes go out, and that
// half-written file never takes the old one's place.
void TestScoreFile::writeFailingHalfWayKeepsOldFile()
{
    writeFile(fileName, sampleBytes());
    rlimit old{};
    QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
    // The signal's default action would end the test process. With it ignored, a write past the
    // limit fails with EFBIG and the save can report it.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    rlimit small = old;
    small.rlim_cur = 100;
    QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
    // The fault is stored and checked further down, after limit and signal handler are back; a
    // check that returned here would leave the 100-byte limit on all later tests.
    const scorefile::Fault fault = saveTable(ScoreTable()).fault;
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(fault.kind, Kind::CannotWrite);
    QCOMPARE(fault.error, SystemError::posix(EFBIG));
    QCOMPARE(readAll(fileName), sampleBytes());
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

void TestScoreFile::onlyRegularFilesAreReadOrWritten_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory") << QStringLiteral("directory");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
    QTest::newRow("link to a FIFO") << QStringLiteral("link to fifo");
    QTest::newRow("link to a directory") << QStringLiteral("link to directory");
    QTest::newRow("link to a device") << QStringLiteral("link to device");
    QTest::newRow("socket") << QStringLiteral("socket");
}

// A FIFO would block the game when opened; a device or directory is no score file. Each is
// refused and left as it is.
void TestScoreFile::onlyRegularFilesAreReadOrWritten()
{
    QFETCH(QString, kind);
    const QByteArray name = QFile::encodeName(fileName);
    // Stays -1 for the kinds that need no socket, so the end of the test knows whether there is a
    // descriptor to close.
    int socketFd = -1;
    if (kind == QLatin1String("directory")) {
        QVERIFY(QDir().mkdir(fileName));
    } else if (kind == QLatin1String("fifo")) {
        QVERIFY(::mkfifo(name.constData(), 0644) == 0);
    } else if (kind == QLatin1String("link to fifo")) {
        QVERIFY(::mkfifo("pipe", 0644) == 0);
        // The target is relative and so is resolved from the folder the link is in. For the links,
        // the type that counts is that of the file they lead to.
        QVERIFY(QFile::link(QStringLiteral("pipe"), fileName));
    } else if (kind == QLatin1String("link to directory")) {
        QVERIFY(QDir().mkdir(QStringLiteral("folder")));
        QVERIFY(QFile::link(QStringLiteral("folder"), fileName));
    } else if (kind == QLatin1String("link to device")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), fileName));
    } else {
        // Binding a Unix socket to a path is what creates the socket file; nobody has to listen on
        // it.
        socketFd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure was zeroed above and the copy leaves out its last byte, so the path always
        // ends in a NUL.
        std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
        QVERIFY(::bind(socketFd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    }
    struct stat before;
    // lstat looks at the link itself. With stat, a link replaced by something else could go
    // unnoticed, or its target be compared instead.
    QVERIFY(::lstat(name.constData(), &before) == 0);

    const scorefile::Parsed parsed = ReadScoreFile();
    QCOMPARE(parsed.fault.kind, Kind::NotAFile);
    QCOMPARE(parsed.table, ScoreTable());
    // The refusal shows up in the save's own reading step, so the sample table must not reach the
    // disk.
    QCOMPARE(saveTable(sampleTable()).read.fault.kind, Kind::NotAFile);

    struct stat after;
    QVERIFY(::lstat(name.constData(), &after) == 0);
    QCOMPARE(after.st_mode, before.st_mode);
    // The same inode number shows that the entry was left alone and not removed and made anew with
    // the same type.
    QCOMPARE(after.st_ino, before.st_ino);
    if (socketFd >= 0)
        ::close(socketFd);
}

void TestScoreFile::linkToRegularFileIsWrittenThrough()
{
    QVERIFY(QDir().mkdir(QStringLiteral("elsewhere")));
    writeFile(QStringLiteral("elsewhere/real.DAT"), sampleBytes());
    QVERIFY(QFile::link(QStringLiteral("elsewhere/real.DAT"), fileName));
    QCOMPARE(ReadScoreFile().table, sampleTable());

    QCOMPARE(saveTable(ScoreTable()).fault.kind, Kind::None);
    // A rename onto the link's own name would have turned it into a plain file and left the real
    // one with the old scores. The link must survive and its target hold the new bytes.
    QVERIFY(QFileInfo(fileName).isSymLink());
    QCOMPARE(readAll(QStringLiteral("elsewhere/real.DAT")), scorefile::toBytes(ScoreTable()));
}

void TestScoreFile::playersFilesBesideTheScoreFileAreNeverTouched_data()
{
    QTest::addColumn<QString>("name"); // empty: the name Qt's own temporary file takes
    const QString dat = fileName;
    const QString bak = scorefile::backupName;
    QTest::newRow("a .backup copy") << dat + ".backup";
    QTest::newRow("a dated copy") << dat + ".261213";
    QTest::newRow("six random letters after the dot") << dat + ".aB3xYz";
    QTest::newRow(".old") << dat + ".old";
    QTest::newRow(".bak.<word>") << bak + ".mycopy";
    QTest::newRow(".bak.new") << bak + ".new";
    QTest::newRow("six letters after the backup's dot") << bak + ".Qw9Rt2";
    QTest::newRow("Qt's temporary form") << QString();
    // The rows from here on each miss the form of a save's temporary file by one trait: the score
    // file's name, `.dreb-game-save-`, six letters or digits, `.tmp`. Clearing has to match all of
    // it, not just the start.
    QTest::newRow("the game's form, five letters") << dat + ".dreb-game-save-abcde.tmp";
    QTest::newRow("the game's form, another ending") << dat + ".dreb-game-save-abcdef.txt";
    QTest::newRow("the game's form, not letters") << dat + ".dreb-game-save-ab-def.tmp";
    QTest::newRow("the game's form of another file") << QStringLiteral("Other.DAT.dreb-game-save-abcdef.tmp");
}

// A player keeps copies beside the score file under names of their own: a real save,
// even one of a malformed file, leaves each as it was.
void TestScoreFile::playersFilesBesideTheScoreFileAreNeverTouched()
{
    QFETCH(QString, name);
    if (name.isEmpty()) {
        // Without a placeholder in its template, QTemporaryFile adds a dot and six random
        // characters. Auto-removal is off because the file must still be there when this object is
        // gone.
        QTemporaryFile qtNamed(fileName);
        qtNamed.setAutoRemove(false);
        QVERIFY(qtNamed.open());
        name = QFileInfo(qtNamed.fileName()).fileName();
    }
    const QByteArray mine = "the player's own copy\r\n";
    writeFile(name, mine);
    // A good file and then a one-line, malformed one: the second round also makes a backup, which
    // is where the names that begin like the backup's could be hit.
    for (const QByteArray &stored : {sampleBytes(), QByteArray("Dreb Game\r\n")}) {
        writeFile(fileName, stored);
        QCOMPARE(saveTable(sampleTable()).fault.kind, Kind::None);
        QCOMPARE(readAll(name), mine);
        QCOMPARE(readAll(fileName), sampleBytes());
    }
}

void TestScoreFile::leftoversOfKilledSavesAreCleared_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("removed");
    // The exact form a save gives its temporary file. All four rows use it, so what decides is the
    // kind and the owner of the entry, not its name.
    const QString own = fileName + ".dreb-game-save-aB3xYz.tmp";
    QTest::newRow("a save's own temporary file") << own << "file" << true;
    QTest::newRow("a folder of that name") << own << "folder" << false;
    QTest::newRow("a link of that name") << own << "link" << false;
    QTest::newRow("another user's file of that name") << own << "foreign" << false;
}

// A save killed between writing its temporary file and renaming it leaves that file behind;
// the next save removes it, but only a file of this user: never a link or folder.
void TestScoreFile::leftoversOfKilledSavesAreCleared()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    if (kind == "folder") {
        QVERIFY(QDir().mkdir(name));
    } else if (kind == "link") {
        writeFile(QStringLiteral("target"), "kept");
        QVERIFY(QFile::link(QStringLiteral("target"), name));
    } else {
        writeFile(name, "half a save");
    }
    if (kind == "foreign") {
        // Run as root, the save would be able to delete the other user's file; it stays only if
        // the owner is compared, not because the system refuses.
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        QCOMPARE(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
    }
    writeFile(fileName, scorefile::toBytes(ScoreTable())); // leftovers go only beside a score file
    QCOMPARE(saveTable(sampleTable()).fault.kind, Kind::None);
    struct stat st;
    // lstat fails once the entry itself is gone, whatever its type, and a link counts as present
    // even if its target were missing.
    QCOMPARE(::lstat(QFile::encodeName(name).constData(), &st) != 0, removed);
    if (kind == "link")
        QCOMPARE(readAll(QStringLiteral("target")), QByteArray("kept"));
    QCOMPARE(readAll(fileName), sampleBytes());
}

// A second malformed file is kept under the next free name: the first backup, or a
// player's file of the next name, stays as it was.
void TestScoreFile::aBackupIsNeverReplaced()
{
    const QByteArray first = "Dreb Game\r\nfirst broken file\r\n";
    const QByteArray second = "Dreb Game\r\nsecond broken file\r\n";
    const QByteArray players = "the player's own file\r\n";
    writeFile(fileName, first);
    // Sets the scene: the first broken file takes the plain backup name, and the player's file put
    // down next takes name 2.
    QCOMPARE(saveTable(sampleTable()).keptAs, scorefile::backupName);
    writeFile(scorefile::backupNameAt(2), players);
    writeFile(fileName, second);
    const scorefile::Written written = saveTable(sampleTable());
    QCOMPARE(written.fault.kind, Kind::None);
    // Names 1 and 2 are both in use, by a backup and by a file that is not the game's, so the
    // search has to go on to 3.
    QCOMPARE(written.keptAs, scorefile::backupNameAt(3));
    QCOMPARE(readAll(scorefile::backupName), first);
    QCOMPARE(readAll(scorefile::backupNameAt(2)), players);
    QCOMPARE(readAll(scorefile::backupNameAt(3)), second);
    QCOMPARE(readAll(fileName), sampleBytes());
}

// While another copy of the game holds the lock, a save waits, then gives up and writes
// nothing; once the lock is free, it saves.
void TestScoreFile::aSaveWaitsForAnotherCopysLock()
{
    writeFile(fileName, sampleBytes());
    {
        // A lock object in this same process plays the other copy: the save is shut out all the
        // same, so ownership goes by object and not by process. The end of the block frees the
        // lock for the second save.
        platformfile::Lock other;
        QCOMPARE(other.lock(scorefile::lockName, 0).kind, platformfile::Lock::Result::Locked);
        const scorefile::Written written = saveTable(ScoreTable());
        // Giving up has a kind of its own, apart from CannotWrite, and the old bytes must still be
        // in place.
        QCOMPARE(written.fault.kind, Kind::Busy);
        QCOMPARE(readAll(fileName), sampleBytes());
    }
    QCOMPARE(saveTable(ScoreTable()).fault.kind, Kind::None);
    QCOMPARE(readAll(fileName), scorefile::toBytes(ScoreTable()));
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{fileName});
}

// A copy killed while it held the lock leaves the lock file behind; the next save takes
// it over at once.
void TestScoreFile::aLockLeftByAKilledCopyIsTakenOver()
{
    writeFile(fileName, sampleBytes());
    // The child takes the lock and ends. `_exit` runs no destructors or exit handlers, so the lock
    // file stays and the test framework's state, copied by the fork, is not wound up twice.
    const pid_t child = ::fork();
    if (child == 0) {
        auto *lock = new platformfile::Lock; // never let go: its file stays as a kill leaves it
        ::_exit(lock->lock(scorefile::lockName, 0).kind == platformfile::Lock::Result::Locked ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // The exit code tells whether the child really got the lock; without that, the save below
    // would prove nothing about taking one over.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(QFile::exists(scorefile::lockName));
    QCOMPARE(saveTable(ScoreTable()).fault.kind, Kind::None);
    QCOMPARE(readAll(fileName), scorefile::toBytes(ScoreTable()));
}

// Every message the player can get about the file, in every combination: no English in
// them but the file names.
void TestScoreFile::messagesHaveNoEnglish()
{
    // Ten kinds times nine error codes make 90 faults. Paired as read and write faults with four
    // outcomes each, they give 90 × (1 + 90 × 4) = 32490 messages, including pairs that no real
    // save would produce.
    QList<scorefile::Fault> faults;
    for (Kind kind : {Kind::None, Kind::NotAFile, Kind::CannotRead, Kind::Malformed, Kind::CannotKeepOriginal,
                      Kind::CannotWrite, Kind::ReadOnly, Kind::Busy, Kind::LockTaken, Kind::LockReadOnly})
        for (int error : {0, EACCES, EROFS, ENOSPC, EDQUOT, EFBIG, EISDIR, ETXTBSY, EIO})
            faults.append({kind, SystemError::posix(error), QStringLiteral("3 行目に得点の数字がありません")});
    QStringList messages;
    for (const scorefile::Fault &read : faults) {
        messages << scorefile::readMessage(read);
        for (const scorefile::Fault &write : faults) {
            for (int outcome = 0; outcome < 4; ++outcome) {
                scorefile::GameEnd end;
                end.read.fault = read;
                end.written.read.fault = read;
                // The outcome number packs the cases: odd ones had a file before, 2 and 3 asked
                // for a name, and 3 alone entered the score.
                end.written.read.existed = outcome & 1;
                end.written.fault = write;
                end.written.keptAs = scorefile::backupNameAt(2);
                end.written.changed = true;
                end.asked = outcome >= 2;
                end.entered = outcome == 3;
                messages << scorefile::gameEndMessage(end);
            }
        }
    }
    for (QString text : messages) {
        // Longer names go first. The score file's name is the beginning of the backup's, so
        // removing it earlier would leave `.bak` behind, and those letters would fail the check
        // below.
        text.remove(scorefile::backupNameAt(2)).remove(scorefile::backupName).remove(scorefile::lockName);
        text.remove(scorefile::fileName);
        text.remove(QStringLiteral("Dreb Game"));
        QVERIFY2(!text.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
    }
}

void TestScoreFile::aSaveKeptForTheVisitOnlyIsToldSo_data()
{
    QTest::addColumn<bool>("forTheVisit"); // written where nothing keeps it past the page
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("entered");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<bool>("told");
    // Of the five rows, this is the one that must warn: the score was entered, the save worked,
    // and the table lasts no longer than the page.
    QTest::newRow("the score entered, kept for the visit only") << true << true << true << false << true;
    QTest::newRow("the score entered, kept for good") << false << true << true << false << false;
    QTest::newRow("no score entered: the table did not change") << true << true << false << false << false;
    QTest::newRow("a game on a level that asked nothing") << true << false << false << false << false;
    QTest::newRow("the save failed: told as such instead") << true << true << true << true << false;
}

// A table a browser keeps only in the page must not read as saved for good.
void TestScoreFile::aSaveKeptForTheVisitOnlyIsToldSo()
{
    QFETCH(bool, forTheVisit);
    QFETCH(bool, asked);
    QFETCH(bool, entered);
    QFETCH(bool, failed);
    QFETCH(bool, told);
    const QString forVisit = QStringLiteral("ページを閉じると消えます。");
    scorefile::GameEnd end;
    end.read.existed = end.written.read.existed = true;
    end.written.changed = true;
    // A failed save wrote nothing, so it cannot also count as written for the visit; the fault is
    // told in its place.
    end.written.onlyForThisVisit = forTheVisit && !failed;
    if (failed)
        end.written.fault = {Kind::CannotWrite, SystemError::browser(SystemError::StorageFull), QString()};
    end.asked = asked;
    end.entered = entered;
    const QString message = scorefile::gameEndMessage(end);
    QCOMPARE(message.contains(forVisit), told);
    if (told)
        QVERIFY2(message.startsWith(QStringLiteral("今回の得点は記録しましたが、")) && message.contains(QStringLiteral("「得点ファイルを保存…」")),
                 qPrintable(message));

    // A file taken in: the same, whenever it went in.
    scorefile::Taken taken;
    // Taking in a file has no question and no entered score, so here the warning depends on the
    // save alone: rows with no score entered expect it too if the save worked for the visit.
    taken.name = QStringLiteral("mine.DAT");
    taken.written.changed = true;
    taken.written.onlyForThisVisit = forTheVisit && !failed;
    taken.written.fault = end.written.fault;
    QCOMPARE(scorefile::takenMessage(taken).contains(forVisit), forTheVisit && !failed);
}

// Starts a QCoreApplication without a GUI, so these tests need no display.
QTEST_GUILESS_MAIN(TestScoreFile)
#include "tst_scorefile.moc"
