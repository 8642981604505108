// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score file on the disk through each system's own file layer (posixfile.cpp or
// winfile.cpp): the same bytes everywhere, and the faults Windows makes that Linux does not.
// tst_scorefile makes the POSIX faults.
#include "scores/platformfile.h"
#include "scores/scorefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_WIN
#include <QTimer>
#include <windows.h>
// after windows.h
#include <aclapi.h>
#include <sddl.h>
#else
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// What the Linux build writes for the hand-made table (tst_scorefile checks that).
QByteArray linuxBytes() { return readAll(QStringLiteral(FIXTURES "/sample.DAT")); }

scorefile::Written saveTable(const ScoreTable &table)
{
    return WriteScoreFile([&table](ScoreTable &t) { t = table; });
}

// The folder's entries. On Windows the lock file stays for good once made (winfile.cpp says
// why): it is no leftover of a save.
QStringList entries()
{
    QStringList names = QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
#ifdef Q_OS_WIN
    names.removeAll(scorefile::lockName);
#endif
    return names;
}

QString gameEndMessageOf(const scorefile::Written &written)
{
    scorefile::GameEnd end;
    end.read = written.read;
    end.written = written;
    end.asked = true;
    end.entered = written.changed;
    return scorefile::gameEndMessage(end);
}

// Marks `name` read-only as a player would: the read-only attribute, or no write bit.
bool setReadOnly(const QString &name, bool on)
{
#ifdef Q_OS_WIN
    return SetFileAttributesW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(name).utf16()),
                              on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
    return ::chmod(QFile::encodeName(name).constData(), on ? 0444 : 0644) == 0;
#endif
}

const QByteArray malformed("no score file\r\n");

ScoreTable otherTable()
{
    ScoreTable t;
    t.names[2][1] = QStringLiteral("別の人");
    t.scores[2][1] = 77;
    return t;
}

#ifdef Q_OS_WIN
// The score file as another program holds it: opened with `share` as the only sharing allowed.
class HeldOpen
{
public:
    HeldOpen(const QString &name, DWORD access, DWORD share)
        : m_handle(CreateFileW(reinterpret_cast<const wchar_t *>(name.utf16()), access, share, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            CloseHandle(m_handle);
    }
    bool isOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_handle;
};
#endif

} // namespace

class TestSaveFaults : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void savedBytesAreTheLinuxBuildsBytes();
    void faultsKeepTheOldFileWhole_data();
    void faultsKeepTheOldFileWhole();
    void noSaveWithoutTheLock_data();
    void noSaveWithoutTheLock();
    void readOnlyScoreFileIsKeptAsItIs_data();
    void readOnlyScoreFileIsKeptAsItIs();
    void markedReadOnlyWhileSavingIsToldAsReadOnly();
    void malformedOriginalIsKeptAsBackup();
    void backupCopyIsWholeOrNone_data();
    void backupCopyIsWholeOrNone();
    void everyBackupNameTakenIsSaidInWords();
    void savesInAFolderPastTheOldPathLimit();
    void onlyTheGamesOwnLeftoversAreCleared();
    void aReplaceCutShortIsFinishedByTheNextSave_data();
    void aReplaceCutShortIsFinishedByTheNextSave();
#ifdef Q_OS_WIN
    void saveKeepsTheFilesAttributesAndAccessList();
    void aBriefHoldIsWaitedOutWithTheWindowAnswering_data();
    void aBriefHoldIsWaitedOutWithTheWindowAnswering();
#endif

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDir;
};

void TestSaveFaults::init()
{
    m_startDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestSaveFaults::cleanup()
{
    setReadOnly(scorefile::fileName, false);
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

void TestSaveFaults::savedBytesAreTheLinuxBuildsBytes()
{
    const scorefile::Parsed sample = scorefile::fromBytes(linuxBytes());
    QVERIFY2(sample.problem.isEmpty(), qPrintable(sample.problem));
    QCOMPARE(saveTable(sample.table).fault.kind, scorefile::Fault::Kind::None);
    // No text-mode line ends, no byte order mark, nothing of the system's code page.
    QCOMPARE(readAll(scorefile::fileName), linuxBytes());
    QCOMPARE(ReadScoreFile().table, sample.table);
}

void TestSaveFaults::faultsKeepTheOldFileWhole_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("isMalformed"); // a backup is made before the write, and must go again
    QTest::addColumn<QString>("reason");   // in the player's message

    QTest::newRow("a folder in the file's place")
        << "folder" << false << scorefile::reasonFor(platformfile::notAFileError());
#ifdef Q_OS_WIN
    // An editor, a virus scanner or a sync client that holds the file: Windows will not
    // replace it, and the player is told so, not that permission is lacking.
    const QString inUse = QStringLiteral("ファイルがほかのプログラムで開かれています。");
    QTest::newRow("open in a program that shares nothing") << "held, no sharing" << false << inUse;
    QTest::newRow("open in a program that lets others only read") << "held, read sharing" << false << inUse;
    QTest::newRow("malformed, open in a program that lets others only read")
        << "held, read sharing" << true << inUse;
#elif !defined(Q_OS_WASM) // the browser has no file-size limit to set
    const QString tooLarge = scorefile::reasonFor(SystemError::posix(EFBIG));
    QTest::newRow("a write that fails half-way") << "file-size limit" << false << tooLarge;
    QTest::newRow("malformed, a write that fails half-way") << "file-size limit" << true << tooLarge;
#endif
}

void TestSaveFaults::faultsKeepTheOldFileWhole()
{
    QFETCH(QString, fault);
    QFETCH(bool, isMalformed);
    QFETCH(QString, reason);

    const QByteArray before = isMalformed ? malformed : linuxBytes();
    if (fault == "folder")
        QVERIFY(QDir().mkdir(scorefile::fileName));
    else
        writeFile(scorefile::fileName, before);
    // Twice: each failed save used to leave a backup of its own behind.
    for (int save = 1; save <= 2; ++save) {
        scorefile::Written written;
        {
#ifdef Q_OS_WIN
            const QString name = QDir::current().absoluteFilePath(scorefile::fileName);
            std::unique_ptr<HeldOpen> held;
            if (fault == "held, no sharing")
                held = std::make_unique<HeldOpen>(name, GENERIC_READ | GENERIC_WRITE, 0);
            else if (fault == "held, read sharing")
                held = std::make_unique<HeldOpen>(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
            QVERIFY(!held || held->isOpen());
            written = saveTable(otherTable());
#else
            rlimit old{};
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            if (fault == "file-size limit") {
                QVERIFY(::getrlimit(RLIMIT_FSIZE, &old) == 0);
                rlimit small = old;
                small.rlim_cur = 100;
                QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            }
            written = saveTable(otherTable());
            if (fault == "file-size limit")
                ::setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
#endif
        }
        QVERIFY(written.read.fault.failed() || written.fault.failed());
        QVERIFY(written.keptAs.isEmpty());
        const QString message = gameEndMessageOf(written);
        QVERIFY2(message.contains(QStringLiteral("今回の得点は記録されていません。")), qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // No backup was kept, and none is suggested.
        QVERIFY2(!message.contains(scorefile::backupName), qPrintable(message));
        if (fault == "folder")
            QVERIFY(QFileInfo(scorefile::fileName).isDir());
        else
            QCOMPARE(readAll(scorefile::fileName), before);
        // Nothing of the failed save is left beside it.
        QCOMPARE(entries(), QStringList{scorefile::fileName});
    }
}

void TestSaveFaults::noSaveWithoutTheLock_data()
{
    QTest::addColumn<QString>("taker");
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a read-only file") << "read-only file";
#ifndef Q_OS_WIN
    QTest::newRow("a link") << "link";
#endif
}

// The lock's name taken by something no copy of the game can lock: two copies could then save
// at once and one score be lost, so none saves, and the player is told what to move.
void TestSaveFaults::noSaveWithoutTheLock()
{
#ifdef Q_OS_WASM
    QSKIP("in the browser the game's tabs take turns under the page's lock, not a lock file");
#endif
    QFETCH(QString, taker);
    writeFile(scorefile::fileName, linuxBytes());
    if (taker == "folder") {
        QVERIFY(QDir().mkdir(scorefile::lockName));
    } else if (taker == "read-only file") {
        writeFile(scorefile::lockName, "the player's");
        QVERIFY(setReadOnly(scorefile::lockName, true));
    } else {
        writeFile(QStringLiteral("elsewhere"), "the player's");
        QVERIFY(QFile::link(QStringLiteral("elsewhere"), scorefile::lockName));
    }
    const scorefile::Written written = saveTable(otherTable());
    if (taker == "read-only file")
        setReadOnly(scorefile::lockName, false);
    // A read-only lock file is told as read-only: renaming it is not what the player needs.
    const bool readOnly = taker == "read-only file";
    QCOMPARE(written.fault.kind, readOnly ? scorefile::Fault::Kind::LockReadOnly : scorefile::Fault::Kind::LockTaken);
    QVERIFY(!written.changed);
    QCOMPARE(readAll(scorefile::fileName), linuxBytes());
    const QString message = gameEndMessageOf(written);
    for (const QString &said :
         {scorefile::lockName, QStringLiteral("今回の得点は記録されていません。"),
          readOnly ? QStringLiteral("読み取り専用を外すと、得点を記録できるようになります。")
                   : QStringLiteral("名前を変えると、得点を記録できるようになります。")})
        QVERIFY2(message.contains(said), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("名前の入力中に")), qPrintable(message));
    if (taker != "folder")
        QCOMPARE(readAll(taker == "link" ? QStringLiteral("elsewhere") : scorefile::lockName), QByteArray("the player's"));
}

void TestSaveFaults::readOnlyScoreFileIsKeptAsItIs_data()
{
    QTest::addColumn<bool>("isMalformed");
    QTest::newRow("a good file") << false;
    QTest::newRow("a malformed file") << true;
}

// A player or a teacher who marks the file read-only means it to stay: the same on every
// system (Windows would refuse to replace it; Linux would not, and as root nothing would).
void TestSaveFaults::readOnlyScoreFileIsKeptAsItIs()
{
    QFETCH(bool, isMalformed);
    const QByteArray before = isMalformed ? malformed : linuxBytes();
    writeFile(scorefile::fileName, before);
    QVERIFY(setReadOnly(scorefile::fileName, true));

    const scorefile::Written written = saveTable(otherTable());
    QCOMPARE(written.fault.kind, scorefile::Fault::Kind::ReadOnly);
    QCOMPARE(readAll(scorefile::fileName), before);
    // Nothing beside it either: no backup, no lock, no half a save.
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
             QStringList{scorefile::fileName});
    const QString message = gameEndMessageOf(written);
    QVERIFY2(message.contains(QStringLiteral("「Dreb-得点.DAT」は読み取り専用になっているため、書き換えませんでした。")),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("今回の得点は記録されていません。")), qPrintable(message));
    QVERIFY2(!message.contains(scorefile::backupName), qPrintable(message));
    QCOMPARE(message.count(QStringLiteral("\r\n")), isMalformed ? 2 : 1); // one message, its lines

    // With no score of this game at stake and nothing wrong with the file, the file simply
    // stays as it was meant to: nothing to tell at every game's end.
    scorefile::GameEnd end;
    end.read = end.written.read = written.read;
    end.written.fault = written.fault;
    QCOMPARE(scorefile::gameEndMessage(end).isEmpty(), !isMalformed);
}

// Marked read-only after the save read it under the lock, as a player or a sync client may:
// told as read-only (Windows would refuse the replace with "access denied", which the player
// would read as "no permission"), and the file stays as it was.
void TestSaveFaults::markedReadOnlyWhileSavingIsToldAsReadOnly()
{
    writeFile(scorefile::fileName, linuxBytes());
    bool marked = false;
    const scorefile::Written written = WriteScoreFile([&marked](ScoreTable &table) {
        marked = setReadOnly(scorefile::fileName, true);
        table = otherTable();
    });
    QVERIFY(marked);
    QCOMPARE(written.fault.kind, scorefile::Fault::Kind::ReadOnly);
    QCOMPARE(readAll(scorefile::fileName), linuxBytes());
    QCOMPARE(entries(), QStringList{scorefile::fileName});
    const QString message = gameEndMessageOf(written);
    QVERIFY2(message.contains(QStringLiteral("読み取り専用になっているため")), qPrintable(message));
}

void TestSaveFaults::malformedOriginalIsKeptAsBackup()
{
    // Kept by a second name (a hard link) where the file system has them and Windows is not the
    // system, by a copy where not.
    const QByteArray original("no score file\r\n");
    writeFile(scorefile::fileName, original);
    const scorefile::Written written = saveTable(otherTable());
    QVERIFY2(!written.fault.failed(), qPrintable(QStringLiteral("error %1").arg(written.fault.error.code)));
    QCOMPARE(written.keptAs, scorefile::backupName);
    QCOMPARE(readAll(scorefile::backupName), original);
    QCOMPARE(ReadScoreFile().table, otherTable());
}

void TestSaveFaults::backupCopyIsWholeOrNone_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<int>("taken"); // backup names the player already uses
    QTest::newRow("a small file") << qint64(15) << 0;
    QTest::newRow("a small file, first names taken") << qint64(15) << 2;
    QTest::newRow("a file as large as a copy may be") << scorefile::copyLimit << 0;
    QTest::newRow("a file too large to copy") << scorefile::copyLimit + 1 << 0;
}

// Where there are no hard links (FAT and exFAT, the browser's file system), the malformed
// file is kept by a copy: the whole file, under a name of its own only once all of it is on the
// disk, or no copy at all. A cut copy would pass for the player's old file.
void TestSaveFaults::backupCopyIsWholeOrNone()
{
    QFETCH(qint64, size);
    QFETCH(int, taken);
    QByteArray original(qsizetype(size), 'x');
    original.replace(0, malformed.size(), malformed);
    writeFile(scorefile::fileName, original);
    for (int number = 1; number <= taken; ++number)
        writeFile(scorefile::backupNameAt(number), "the player's");

    QString keptAs;
    const scorefile::Fault fault = scorefile::keepByCopy(scorefile::fileName, 1, &keptAs);
    QStringList expected{scorefile::fileName};
    for (int number = 1; number <= taken; ++number)
        expected << scorefile::backupNameAt(number);
    if (size > scorefile::copyLimit) {
        QCOMPARE(fault.kind, scorefile::Fault::Kind::CannotKeepOriginal);
        QVERIFY2(fault.detail.contains(QStringLiteral("大きすぎて")), qPrintable(fault.detail));
        QVERIFY(keptAs.isEmpty());
    } else {
        QVERIFY2(!fault.failed(), qPrintable(scorefile::reasonFor(fault.error)));
        QCOMPARE(keptAs, scorefile::backupNameAt(taken + 1));
        QVERIFY(readAll(keptAs) == original);
        expected << keptAs;
    }
    QVERIFY(readAll(scorefile::fileName) == original);
    for (int number = 1; number <= taken; ++number)
        QCOMPARE(readAll(scorefile::backupNameAt(number)), QByteArray("the player's"));
    // No copy under a name of the save's own form is left either way.
    expected.sort();
    QStringList left = entries();
    left.sort();
    QCOMPARE(left, expected);
}

void TestSaveFaults::everyBackupNameTakenIsSaidInWords()
{
    // The player's own files under every backup name: none is replaced, the malformed file
    // stays, and the message says why in words, not as a system's error number.
    const QByteArray original("no score file\r\n");
    writeFile(scorefile::fileName, original);
    for (int number = 1; number <= scorefile::backupNamesMax; ++number)
        writeFile(scorefile::backupNameAt(number), QByteArray::number(number));
    const scorefile::Written written = saveTable(otherTable());
    QCOMPARE(written.fault.kind, scorefile::Fault::Kind::CannotKeepOriginal);
    scorefile::GameEnd end;
    end.read = written.read;
    end.written = written;
    end.asked = end.entered = true;
    const QString message = scorefile::gameEndMessage(end);
    QVERIFY2(message.contains(QStringLiteral("「Dreb-得点.DAT.bak」から「Dreb-得点.DAT.bak.999」までの名前がすべて使われています。")),
             qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("エラー")), qPrintable(message));
    QCOMPARE(readAll(scorefile::fileName), original);
    for (int number : {1, 2, 500, scorefile::backupNamesMax})
        QCOMPARE(readAll(scorefile::backupNameAt(number)), QByteArray::number(number));
    QCOMPARE(entries().size(), scorefile::backupNamesMax + 1);
}

void TestSaveFaults::savesInAFolderPastTheOldPathLimit()
{
    // A folder whose own path is just under 260 characters (MAX_PATH, the most a current
    // folder may have): the file's names in it are all past that. Windows refuses such names
    // unless they are given in the long form; Wine takes them either way.
    QString folder = QDir::currentPath();
    while (folder.size() < 245)
        folder += QStringLiteral("/深いフォルダー");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir::setCurrent(folder));
    QVERIFY2(QDir::currentPath().size() >= 245, qPrintable(QDir::currentPath()));

    const QByteArray original("no score file\r\n");
    writeFile(scorefile::fileName, original);
    // The folder alone is under the limit, a leftover's name in it past it: cleared all the same.
    writeFile(scorefile::fileName + QStringLiteral(".dreb-game-save-Deep01.tmp"), "half a save");
    const scorefile::Written written = saveTable(otherTable());
    QVERIFY2(!written.fault.failed(), qPrintable(QStringLiteral("error %1").arg(written.fault.error.code)));
    QCOMPARE(readAll(scorefile::backupName), original);
    QCOMPARE(ReadScoreFile().table, otherTable());
    QCOMPARE(entries(), (QStringList{scorefile::fileName, scorefile::backupName}));
}

void TestSaveFaults::onlyTheGamesOwnLeftoversAreCleared()
{
    const QString leftover = scorefile::fileName + QStringLiteral(".dreb-game-save-AbC123.tmp");
    QStringList players = {scorefile::fileName + QStringLiteral(".dreb-game-save-AbC12.tmp"),
                           scorefile::fileName + QStringLiteral(".tmp"), scorefile::backupName};
    // Windows compares names without case: a leftover is one in any case, where Linux would
    // see another name.
    const QString otherCase = QStringLiteral("dreb-得点.dat.DREB-GAME-SAVE-xyz789.TMP");
#ifdef Q_OS_WIN
    writeFile(otherCase, "half a save");
#else
    players << otherCase;
#endif
    writeFile(leftover, "half a save");
    for (const QString &name : players)
        writeFile(name, "the player's");
    writeFile(scorefile::fileName, linuxBytes()); // leftovers go only beside a score file
    QCOMPARE(saveTable(otherTable()).fault.kind, scorefile::Fault::Kind::None);
    QVERIFY(!QFile::exists(leftover));
#ifdef Q_OS_WIN
    QVERIFY(!QFile::exists(otherCase));
#endif
    for (const QString &name : players)
        QCOMPARE(readAll(name), QByteArray("the player's"));
}

namespace {

ScoreTable tableOf(const QString &name, qint32 score)
{
    ScoreTable t;
    t.names[1][1] = name;
    t.scores[1][1] = score;
    return t;
}

} // namespace

void TestSaveFaults::aReplaceCutShortIsFinishedByTheNextSave_data()
{
    QTest::addColumn<QByteArrayList>("leftovers"); // oldest first
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<int>("taken"); // the leftover that becomes the score file, or -1

    const QByteArray first = scorefile::toBytes(tableOf(QStringLiteral("前の人"), 100));
    const QByteArray second = scorefile::toBytes(tableOf(QStringLiteral("後の人"), 200));
    const QByteArray half = second.left(second.size() / 2);
    QTest::newRow("no score file, the new one whole beside it") << QByteArrayList{first} << false << 0;
    QTest::newRow("no score file, two whole: the newest") << QByteArrayList{first, second} << false << 1;
    QTest::newRow("no score file, the newest cut short: the whole one") << QByteArrayList{first, half} << false << 0;
    QTest::newRow("no score file, half a save only") << QByteArrayList{half} << false << -1;
    QTest::newRow("no score file, a backup's copy only") << QByteArrayList{malformed} << false << -1;
    QTest::newRow("a score file beside a whole one: the file stays") << QByteArrayList{second} << true << -1;
}

// On FAT and exFAT (most USB sticks) Windows replaces a file by a delete and a rename; a stick
// pulled between the two leaves no score file and the whole new one under a name of the save's
// own. The next save finishes that replace before anything else, rather than clear the only
// copy of every score and start a table of one.
void TestSaveFaults::aReplaceCutShortIsFinishedByTheNextSave()
{
    QFETCH(QByteArrayList, leftovers);
    QFETCH(bool, fileThere);
    QFETCH(int, taken);

    if (fileThere)
        writeFile(scorefile::fileName, linuxBytes());
    QStringList names;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < leftovers.size(); ++i) {
        names << scorefile::fileName + QStringLiteral(".dreb-game-save-Cut00%1.tmp").arg(i);
        writeFile(names.last(), leftovers[i]);
        QFile file(names.last());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(now.addSecs(-100 + 10 * i), QFileDevice::FileModificationTime));
    }

    ScoreTable seen;
    const auto save = [&seen] {
        return WriteScoreFile([&seen](ScoreTable &table) {
            seen = table;
            table.names[2][1] = QStringLiteral("今回の人");
            table.scores[2][1] = 50;
        });
    };
    const scorefile::Written written = save();
    QCOMPARE(written.fault.kind, scorefile::Fault::Kind::None);
    ScoreTable expected;
    if (taken >= 0)
        expected = scorefile::fromBytes(leftovers[taken]).table;
    else if (fileThere)
        expected = scorefile::fromBytes(linuxBytes()).table;
    QCOMPARE(seen, expected);
    expected.names[2][1] = QStringLiteral("今回の人");
    expected.scores[2][1] = 50;
    QCOMPARE(ReadScoreFile().table, expected);

    // Leftovers go only beside a score file: without one, a leftover may be all there is.
    QStringList left = entries();
    left.sort();
    QStringList kept{scorefile::fileName};
    if (taken < 0 && !fileThere)
        kept << names;
    kept.sort();
    QCOMPARE(left, kept);
    QCOMPARE(save().fault.kind, scorefile::Fault::Kind::None);
    QCOMPARE(entries(), QStringList{scorefile::fileName});
}

#ifdef Q_OS_WIN
namespace {

// The file's own access list in a form to compare: its text in SDDL.
QString accessListOf(const QString &name)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(reinterpret_cast<const wchar_t *>(name.utf16()), SE_FILE_OBJECT,
                              DACL_SECURITY_INFORMATION, nullptr, nullptr, nullptr, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return QStringLiteral("<no access list>");
    wchar_t *text = nullptr;
    QString sddl = QStringLiteral("<no text>");
    if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
        sddl = QString::fromWCharArray(text);
        LocalFree(text);
    }
    LocalFree(descriptor);
    return sddl;
}

} // namespace

// A save puts a new file in place of the old: it keeps what the player set on the old one,
// as Windows' own ReplaceFileW would, a hidden attribute and an access list of its own.
void TestSaveFaults::saveKeepsTheFilesAttributesAndAccessList()
{
    writeFile(scorefile::fileName, linuxBytes());
    const auto *name = reinterpret_cast<const wchar_t *>(scorefile::fileName.utf16());
    QVERIFY(SetFileAttributesW(name, FILE_ATTRIBUTE_HIDDEN));
    // Only the owner and the system may use it, inherited nothing.
    PSECURITY_DESCRIPTOR own = nullptr;
    QVERIFY(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(A;;FA;;;OW)(A;;FA;;;SY)", SDDL_REVISION_1,
                                                                 &own, nullptr));
    BOOL present = FALSE, defaulted = FALSE;
    PACL dacl = nullptr;
    QVERIFY(GetSecurityDescriptorDacl(own, &present, &dacl, &defaulted));
    const DWORD set = SetNamedSecurityInfoW(const_cast<wchar_t *>(name), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, dacl, nullptr);
    LocalFree(own);
    const QString before = accessListOf(scorefile::fileName);

    QCOMPARE(saveTable(otherTable()).fault.kind, scorefile::Fault::Kind::None);
    QCOMPARE(ReadScoreFile().table, otherTable());
    QVERIFY(GetFileAttributesW(name) & FILE_ATTRIBUTE_HIDDEN);
    if (set != ERROR_SUCCESS)
        QSKIP("this system keeps no access list of a file's own");
    QCOMPARE(accessListOf(scorefile::fileName), before);
}
#endif

#ifdef Q_OS_WIN
void TestSaveFaults::aBriefHoldIsWaitedOutWithTheWindowAnswering_data()
{
    QTest::addColumn<DWORD>("share");
    QTest::newRow("a program that shares nothing: the read waits") << DWORD(0);
    QTest::newRow("a program that lets others read: the replace waits") << DWORD(FILE_SHARE_READ);
}

// A virus scanner or an indexer opens a file just written for a look, for a moment. Every step
// of the save waits it out, within the save's time for such holds, and the score goes in. The
// save runs on the window's thread (the lock is free), which goes on answering as it waits:
// here the program lets go only from a timer of that thread, which a thread asleep in its wait
// would never run before the save gave up.
void TestSaveFaults::aBriefHoldIsWaitedOutWithTheWindowAnswering()
{
    QFETCH(DWORD, share);
    writeFile(scorefile::fileName, linuxBytes());
    auto held = std::make_unique<HeldOpen>(QDir::current().absoluteFilePath(scorefile::fileName), GENERIC_READ, share);
    QVERIFY(held->isOpen());
    bool answered = false;
    QObject timers; // takes the timer with it, had the save ended without it
    QTimer::singleShot(400, &timers, [&] {
        answered = true;
        held.reset();
    });
    const scorefile::Written written = saveTable(otherTable());
    QVERIFY2(answered, "the window's thread did not answer while the save waited");
    QCOMPARE(written.read.fault.kind, scorefile::Fault::Kind::None);
    QCOMPARE(written.fault.kind, scorefile::Fault::Kind::None);
    QCOMPARE(ReadScoreFile().table, otherTable());
    QCOMPARE(entries(), QStringList{scorefile::fileName});
}
#endif

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
