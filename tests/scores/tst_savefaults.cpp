// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score file on the disk through each system's own file layer (posixfile.cpp or
// winfile.cpp): the same bytes everywhere, and the faults Windows makes that Linux does not.
// tst_scorefile makes the POSIX faults.
#include "scores/platformfile.h"
#include "scores/scorefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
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
    void malformedOriginalIsKeptAsBackup();
    void everyBackupNameTakenIsSaidInWords();
    void savesInAFolderPastTheOldPathLimit();
    void onlyTheGamesOwnLeftoversAreCleared();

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
    QTest::addColumn<QString>("reason"); // in the player's message; empty: any reason

    const QString inUse = QStringLiteral("ファイルがほかのプログラムで開かれています。");
    QTest::newRow("a folder in the file's place") << "folder" << scorefile::reasonFor(platformfile::notAFileError());
#ifdef Q_OS_WIN
    QTest::newRow("open in a program that shares nothing") << "held, no sharing" << inUse;
    QTest::newRow("open in a program that lets others only read") << "held, read sharing" << QString();
    QTest::newRow("a read-only file")
        << "read-only" << QStringLiteral("このファイルまたはフォルダーにアクセスする権限がありません。");
#endif
}

void TestSaveFaults::faultsKeepTheOldFileWhole()
{
    QFETCH(QString, fault);
    QFETCH(QString, reason);

    const QByteArray before = linuxBytes();
    if (fault == "folder")
        QVERIFY(QDir().mkdir(scorefile::fileName));
    else
        writeFile(scorefile::fileName, before);
    scorefile::Written written;
    {
#ifdef Q_OS_WIN
        const QString name = QDir::current().absoluteFilePath(scorefile::fileName);
        std::unique_ptr<HeldOpen> held;
        if (fault == "held, no sharing")
            held = std::make_unique<HeldOpen>(name, GENERIC_READ | GENERIC_WRITE, 0);
        else if (fault == "held, read sharing")
            held = std::make_unique<HeldOpen>(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ);
        else if (fault == "read-only")
            QVERIFY(SetFileAttributesW(reinterpret_cast<const wchar_t *>(name.utf16()), FILE_ATTRIBUTE_READONLY));
        QVERIFY(!held || held->isOpen());
#endif
        written = saveTable(otherTable());
    }
    QVERIFY(written.read.fault.failed() || written.fault.failed());
    scorefile::GameEnd end;
    end.read = written.read;
    end.written = written;
    end.asked = end.entered = true;
    const QString message = scorefile::gameEndMessage(end);
    QVERIFY2(message.contains(QStringLiteral("今回の得点は記録されていません。")), qPrintable(message));
    if (!reason.isEmpty())
        QVERIFY2(message.contains(reason), qPrintable(message));
    if (fault == "folder") {
        QVERIFY(QFileInfo(scorefile::fileName).isDir());
    } else {
        QCOMPARE(readAll(scorefile::fileName), before);
#ifdef Q_OS_WIN
        SetFileAttributesW(reinterpret_cast<const wchar_t *>(scorefile::fileName.utf16()), FILE_ATTRIBUTE_NORMAL);
#endif
    }
    // Nothing of the failed save is left beside it.
    QCOMPARE(QDir().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{scorefile::fileName});
}

void TestSaveFaults::malformedOriginalIsKeptAsBackup()
{
    // Kept by a second name (a hard link) where the file system has them, by a copy where not.
    const QByteArray original("no score file\r\n");
    writeFile(scorefile::fileName, original);
    const scorefile::Written written = saveTable(otherTable());
    QVERIFY2(!written.fault.failed(), qPrintable(QStringLiteral("error %1").arg(written.fault.error)));
    QCOMPARE(written.keptAs, scorefile::backupName);
    QCOMPARE(readAll(scorefile::backupName), original);
    QCOMPARE(ReadScoreFile().table, otherTable());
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
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden).size(), scorefile::backupNamesMax + 1);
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
    const scorefile::Written written = saveTable(otherTable());
    QVERIFY2(!written.fault.failed(), qPrintable(QStringLiteral("error %1").arg(written.fault.error)));
    QCOMPARE(readAll(scorefile::backupName), original);
    QCOMPARE(ReadScoreFile().table, otherTable());
    QCOMPARE(QDir().entryList(QDir::Files | QDir::Hidden), (QStringList{scorefile::fileName, scorefile::backupName}));
}

void TestSaveFaults::onlyTheGamesOwnLeftoversAreCleared()
{
    const QString leftover = scorefile::fileName + QStringLiteral(".dreb-game-save-AbC123.tmp");
    const QStringList players = {scorefile::fileName + QStringLiteral(".dreb-game-save-AbC12.tmp"),
                                 scorefile::fileName + QStringLiteral(".tmp"), scorefile::backupName};
    writeFile(leftover, "half a save");
    for (const QString &name : players)
        writeFile(name, "the player's");
    QCOMPARE(saveTable(otherTable()).fault.kind, scorefile::Fault::Kind::None);
    QVERIFY(!QFile::exists(leftover));
    for (const QString &name : players)
        QCOMPARE(readAll(name), QByteArray("the player's"));
}

QTEST_GUILESS_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
