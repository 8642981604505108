// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Each fault a real disk can give the score file and the rules file, made for real: the
// player gets a clear message, every stored score is kept, no call waits on a FIFO or runs
// on (the window would freeze), and no read goes past the files' limits.
#include "game/form1.h"
#include "rules/rulesfile.h"
#include "scores/form3.h"
#include "scores/ranking.h"
#include "scores/scorefile.h"
#include "scripted.h"

#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

constexpr qint64 twoGB = qint64(2) << 30;
// What a call may read besides the file itself (Qt's own start-up reads and the like).
constexpr qint64 slack = 1 << 20;

ScoreTable table(int variant)
{
    ScoreTable t;
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            t.names[level][rank] = variant == 0 ? QStringLiteral("保存済み%1-%2").arg(level).arg(rank)
                                                : QStringLiteral("新しい記録%1").arg(rank);
            t.scores[level][rank] = variant == 0 ? 1000 * (4 - level) - 10 * rank : -rank;
        }
    }
    return t;
}

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size(), qPrintable(path));
}

// Bytes this process has read so far, by every read call of every thread.
qint64 bytesReadSoFar()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    }
    return 0;
}

struct Cost
{
    qint64 bytesRead = 0;
    bool blocked = false; // waited on a FIFO until the watchdog opened its other end
};

// Runs `call` under a watchdog. A call that waits on `fifo` for 3 s would have frozen the
// window: the watchdog opens the FIFO's other end so it can return, and says so. Any call
// still running after 30 s stops the program with a message rather than hang the suite.
template <typename Call>
Cost run(Call &&call, const QString &fifo = QString())
{
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool blocked = false;
    const QByteArray fifoPath = native(fifo);
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (!fifoPath.isEmpty() && !finished.wait_for(lock, 3s, [&] { return done; })) {
            blocked = true;
            for (int i = 0; i < 100; ++i) {
                const int fd = ::open(fifoPath.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    ::close(fd);
                    break;
                }
                lock.unlock();
                std::this_thread::sleep_for(50ms);
                lock.lock();
            }
        }
        if (!finished.wait_for(lock, 30s, [&] { return done; })) {
            std::fprintf(stderr, "FAIL: a call has run for over 30 s: the window would be frozen\n");
            std::abort();
        }
    });
    const qint64 before = bytesReadSoFar();
    call();
    Cost cost;
    cost.bytesRead = bytesReadSoFar() - before;
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    finished.notify_all();
    watchdog.join();
    cost.blocked = blocked;
    return cost;
}

int fileType(const QString &path, bool followLinks)
{
    struct stat st;
    const int r = followLinks ? ::stat(native(path).constData(), &st) : ::lstat(native(path).constData(), &st);
    return r == 0 ? int(st.st_mode & S_IFMT) : -1;
}

} // namespace

class TestFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scoreNameTakenByNoFile_data();
    void scoreNameTakenByNoFile();
    void storedScoresOutliveAFailedWrite_data();
    void storedScoresOutliveAFailedWrite();
    void hugeScoreFileIsReadOnlyUpToItsLimit_data();
    void hugeScoreFileIsReadOnlyUpToItsLimit();
    void linkToRegularFileIsWrittenThrough();
    void rulesFileFaults_data();
    void rulesFileFaults();

private:
    // One error box naming the file, in Japanese but for the file names, giving `reason`
    // and `outcome`; the boxes are then forgotten.
    void expectOneMessage(const QString &reason = QString(), const QString &outcome = QString());
    // Ends a game on Normal with `score` as the game does: the file is read, a name asked
    // for when the score enters, the file saved, the ranking window shown (and closed).
    void endGame(qint32 score);
    // Opens the ranking window from the menu, as the player does, and closes it.
    void openRanking();
    QStringList errorBoxes() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDir;
    std::unique_ptr<testing::ScriptedServices> m_services;
    std::unique_ptr<Form1> m_form;
    int m_socket = -1;
    QString m_unlock; // a path whose permissions cleanup() gives back
};

void TestFaults::initTestCase()
{
    if (::geteuid() == 0)
        QSKIP("runs only as an unprivileged user (run-unprivileged.sh): as root permissions do not "
              "bind, and a fault could replace a device node of the machine");
    testing::setUpTestApplication();
    m_startDir = QDir::currentPath();
    // Fonts and the ranking window's first opening read files of their own: done once here,
    // so what a case measures is the score file's reading alone.
    init();
    endGame(1);
    cleanup();
}

void TestFaults::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
    m_services = std::make_unique<testing::ScriptedServices>();
    m_form = std::make_unique<Form1>(m_services->services);
    m_form->Timer1.setInterval(1500);
}

void TestFaults::cleanup()
{
    m_form.reset();
    m_services.reset();
    QDir::setCurrent(m_startDir);
    if (!m_unlock.isEmpty())
        ::chmod(native(m_unlock).constData(), 0755);
    m_unlock.clear();
    if (m_socket >= 0)
        ::close(m_socket);
    m_socket = -1;
    // The shared tmpfs is emptied for the next case.
    if (const QByteArray full = qgetenv("DREB_FAULT_FULL"); !full.isEmpty()) {
        QDir dir(QString::fromLocal8Bit(full));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
    }
    if (const QByteArray source = qgetenv("DREB_FAULT_READONLY_SOURCE"); !source.isEmpty()) {
        QDir dir(QString::fromLocal8Bit(source));
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
            dir.remove(name);
    }
    m_dir.reset();
}

void TestFaults::endGame(qint32 score)
{
    m_form->state.score = score;
    m_services->dialogs.answers = {QStringLiteral("新しい記録")};
    Form3 &form3 = m_form->form3();
    const auto closed = testing::onNextModal([&form3](QWidget *) { form3.Command1->click(); });
    m_form->RecordScore();
    QVERIFY2(*closed, "the ranking window did not open");
}

void TestFaults::openRanking()
{
    Form3 &form3 = m_form->form3();
    const auto closed = testing::onNextModal([&form3](QWidget *) { form3.Command1->click(); });
    m_form->メニューランキング_Click();
    QVERIFY2(*closed, "the ranking window did not open");
}

QStringList TestFaults::errorBoxes() const
{
    QStringList texts;
    for (const auto &box : m_services->dialogs.boxes)
        if (box.kind == QLatin1String("error"))
            texts << box.text;
    return texts;
}

void TestFaults::expectOneMessage(const QString &reason, const QString &outcome)
{
    const QStringList boxes = errorBoxes();
    QCOMPARE(boxes.size(), 1);
    const QString text = boxes[0];
    QVERIFY2(text.contains(scorefile::fileName), qPrintable(text));
    QVERIFY2(text.contains(reason), qPrintable(text));
    QVERIFY2(text.contains(outcome), qPrintable(text));
    QString rest = text;
    rest.remove(scorefile::backupName).remove(scorefile::fileName).remove(QStringLiteral("Dreb Game"));
    QVERIFY2(!rest.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))), qPrintable(text));
    m_services->dialogs.boxes.clear();
}

void TestFaults::scoreNameTakenByNoFile_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"directory", "FIFO", "link to a FIFO", "link to /dev/zero",
                             "link to /dev/urandom", "socket", "link to a directory"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A game's end and the ranking window both refuse it with a message, at once, reading
// nothing from it, and leave it as it was; no name is asked for a score that cannot be kept.
void TestFaults::scoreNameTakenByNoFile()
{
    QFETCH(QString, kind);
    const QString name = scorefile::fileName;
    QString fifo;
    if (kind == "directory") {
        QVERIFY(QDir().mkdir(name));
    } else if (kind == "FIFO" || kind == "link to a FIFO") {
        fifo = m_dir->filePath(kind == "FIFO" ? name : QStringLiteral("pipe"));
        QCOMPARE(::mkfifo(native(fifo).constData(), 0644), 0);
        if (kind != "FIFO")
            QVERIFY(QFile::link(QStringLiteral("pipe"), name));
    } else if (kind.startsWith("link to /dev/")) {
        QVERIFY(QFile::link(kind.mid(8), name));
    } else if (kind == "socket") {
        m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = native(m_dir->filePath(name));
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        QCOMPARE(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        QCOMPARE(::listen(m_socket, 1), 0);
    } else if (kind == "link to a directory") {
        QVERIFY(QDir().mkdir(QStringLiteral("elsewhere")));
        QVERIFY(QFile::link(QStringLiteral("elsewhere"), name));
    }
    const int typeBefore = fileType(name, false);

    Cost cost = run([&] { endGame(1000); }, fifo);
    QVERIFY2(!cost.blocked, "the game's end waited on the FIFO: the window would be frozen");
    QVERIFY2(cost.bytesRead < slack, qPrintable(QString::number(cost.bytesRead)));
    QCOMPARE(m_services->dialogs.boxes.size(), 1); // no name box
    expectOneMessage(scorefile::reasonFor(SystemError::posix(EISDIR)), QStringLiteral("今回の得点は記録されていません。"));

    cost = run([&] { openRanking(); }, fifo);
    QVERIFY2(!cost.blocked, "the ranking window waited on the FIFO: the window would be frozen");
    QVERIFY2(cost.bytesRead < slack, qPrintable(QString::number(cost.bytesRead)));
    expectOneMessage(scorefile::reasonFor(SystemError::posix(EISDIR)));
    QCOMPARE(fileType(name, false), typeBefore);
    if (kind == "link to a directory")
        QVERIFY(QDir(QStringLiteral("elsewhere")).isEmpty());
}

void TestFaults::storedScoresOutliveAFailedWrite_data()
{
    QTest::addColumn<QString>("fault");
    for (const char *fault : {"folder without write permission", "read-only bind mount", "full tmpfs",
                              "file-size limit", "file-size limit in a process started like the game",
                              "score file without read permission"})
        QTest::newRow(fault) << QString::fromLatin1(fault);
}

// A save that cannot be made says so and leaves the stored file as it was.
void TestFaults::storedScoresOutliveAFailedWrite()
{
    QFETCH(QString, fault);
    const QByteArray stored = scorefile::toBytes(table(0));
    QString folder = m_dir->path();
    if (fault == "read-only bind mount") {
        const QString source = QString::fromLocal8Bit(qgetenv("DREB_FAULT_READONLY_SOURCE"));
        if (source.isEmpty())
            QSKIP("no read-only bind mount: the machine refused the mount (or the test was not "
                  "started as root through run-unprivileged.sh); the folder without write "
                  "permission covers an unwritable folder");
        put(source + '/' + scorefile::fileName, stored);
        folder = QString::fromLocal8Bit(qgetenv("DREB_FAULT_READONLY"));
    } else if (fault == "full tmpfs") {
        folder = QString::fromLocal8Bit(qgetenv("DREB_FAULT_FULL"));
        if (folder.isEmpty())
            QSKIP("no tmpfs: the machine refused the mount (or the test was not started as root "
                  "through run-unprivileged.sh); the file-size limit covers a full disk");
        put(folder + '/' + scorefile::fileName, stored);
        // Filled up to the last block.
        QFile filler(folder + QStringLiteral("/filler"));
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size()) {
        }
        filler.close();
    } else {
        put(scorefile::fileName, stored);
    }
    QVERIFY(QDir::setCurrent(folder));
    const QString path = folder + '/' + scorefile::fileName;

    struct rlimit oldLimit{};
    if (fault == "folder without write permission") {
        m_unlock = folder;
        QCOMPARE(::chmod(native(folder).constData(), 0555), 0);
    } else if (fault == "score file without read permission") {
        m_unlock = path;
        QCOMPARE(::chmod(native(path).constData(), 0), 0);
    } else if (fault == "file-size limit") {
        // Past the limit a write fails with EFBIG (the signal it would also raise is ignored).
        ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &oldLimit);
        struct rlimit small = oldLimit;
        small.rlim_cur = 100;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }

    if (fault == "file-size limit in a process started like the game") {
        // The limit and the signal's default action are set in the child alone: nothing in
        // this test ignores the signal, so the process survives only if its start-up does.
        QProcess game;
        game.setProgram(QStringLiteral(SAVE_AT_LIMIT));
        game.setWorkingDirectory(folder);
        game.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_DFL);
            struct rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 100;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        game.start();
        QVERIFY2(game.waitForFinished(120000), "the saving process did not end");
        const QString said = QString::fromUtf8(game.readAllStandardOutput() + game.readAllStandardError());
        QVERIFY2(game.exitStatus() == QProcess::NormalExit,
                 qPrintable(QStringLiteral("ended by a signal: %1").arg(said)));
        QCOMPARE(game.exitCode(), 1);
        QCOMPARE(said.count(QStringLiteral("error: ")), 1);
        QVERIFY2(said.contains(scorefile::fileName), qPrintable(said));
        QVERIFY2(said.contains(scorefile::reasonFor(SystemError::posix(EFBIG))), qPrintable(said));
    } else {
        // A score above every stored one, so a name is asked unless the file cannot be read.
        const Cost cost = run([&] { endGame(5000); });
        if (fault == "file-size limit")
            ::setrlimit(RLIMIT_FSIZE, &oldLimit);
        QVERIFY(cost.bytesRead < scorefile::readLimit + slack);
        // The reason and the outcome each fault gives the player.
        const QHash<QString, int> error{{QStringLiteral("folder without write permission"), EACCES},
                                        {QStringLiteral("read-only bind mount"), EROFS},
                                        {QStringLiteral("full tmpfs"), ENOSPC},
                                        {QStringLiteral("file-size limit"), EFBIG},
                                        {QStringLiteral("score file without read permission"), EACCES}};
        if (fault == "score file without read permission") {
            QCOMPARE(m_services->dialogs.boxes.size(), 1); // no name box
            expectOneMessage(QStringLiteral("読み込めませんでした。") + scorefile::reasonFor(SystemError::posix(EACCES)),
                             QStringLiteral("今回の得点は記録されていません。"));
            openRanking();
            expectOneMessage(scorefile::reasonFor(SystemError::posix(EACCES)));
            QCOMPARE(::chmod(native(path).constData(), 0644), 0);
        } else {
            expectOneMessage(QStringLiteral("書き込めませんでした。") + scorefile::reasonFor(SystemError::posix(error.value(fault))),
                             QStringLiteral("今回の得点は記録されていません。これまでの記録はそのまま残っています。"));
        }
    }

    QCOMPARE(contents(path), stored);
    const scorefile::Parsed read = ReadScoreFile();
    QVERIFY2(!read.fault.failed(), qPrintable(read.problem));
    QCOMPARE(read.table, table(0));
}

void TestFaults::hugeScoreFileIsReadOnlyUpToItsLimit_data()
{
    QTest::addColumn<bool>("scoresFirst");
    QTest::newRow("sparse 2 GB file") << false;
    QTest::newRow("score file followed by 2 GB of nothing") << true;
}

// Neither reading nor saving reads past 64 KiB of a 2 GB file; stored scores at its head are
// read, and a file with none is reported.
void TestFaults::hugeScoreFileIsReadOnlyUpToItsLimit()
{
    QFETCH(bool, scoresFirst);
    const QString name = scorefile::fileName;
    {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (scoresFirst)
            f.write(scorefile::toBytes(table(0)));
        QVERIFY(f.resize(twoGB));
    }

    Cost cost = run([&] { openRanking(); });
    QVERIFY2(cost.bytesRead < scorefile::readLimit + slack, qPrintable(QString::number(cost.bytesRead)));
    if (scoresFirst)
        QCOMPARE(errorBoxes(), QStringList());
    else
        expectOneMessage();

    cost = run([&] { endGame(5000); });
    QVERIFY2(cost.bytesRead < scorefile::readLimit + slack,
             qPrintable(QStringLiteral("a game's end read %1 bytes of the old file").arg(cost.bytesRead)));
    ScoreTable expected = scoresFirst ? table(0) : ScoreTable();
    ranking::insert(expected, 1, QStringLiteral("新しい記録"), 5000);
    QCOMPARE(contents(name), scorefile::toBytes(expected));
    if (scoresFirst) {
        QCOMPARE(errorBoxes(), QStringList());
    } else {
        // The 2 GB original is kept whole under the backup name: as a second name, not a copy.
        expectOneMessage(QString(), QStringLiteral("「Dreb-得点.DAT.bak」として残してあります。"));
        QCOMPARE(QFileInfo(scorefile::backupName).size(), twoGB);
    }
}

// A player who made the score file a link to a file elsewhere finds the scores there.
void TestFaults::linkToRegularFileIsWrittenThrough()
{
    QVERIFY(QDir().mkdir(QStringLiteral("elsewhere")));
    put(QStringLiteral("elsewhere/scores.DAT"), scorefile::toBytes(table(0)));
    QVERIFY(QFile::link(QStringLiteral("elsewhere/scores.DAT"), scorefile::fileName));

    run([&] { endGame(5000); });
    QCOMPARE(errorBoxes(), QStringList());
    QCOMPARE(fileType(scorefile::fileName, false), int(S_IFLNK));
    ScoreTable expected = table(0);
    ranking::insert(expected, 1, QStringLiteral("新しい記録"), 5000);
    QCOMPARE(contents(QStringLiteral("elsewhere/scores.DAT")), scorefile::toBytes(expected));
    QCOMPARE(ReadScoreFile().table, expected);
}

void TestFaults::rulesFileFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("status"); // -1: any
    QTest::addColumn<int>("sections");
    QTest::newRow("directory") << "directory" << int(rules::ReadResult::Unreadable) << 0;
    QTest::newRow("FIFO") << "FIFO" << int(rules::ReadResult::Unreadable) << 0;
    QTest::newRow("link to /dev/zero") << "link to /dev/zero" << -1 << 0;
    QTest::newRow("link to /dev/urandom") << "link to /dev/urandom" << -1 << -1;
    QTest::newRow("sparse 2 GB file") << "sparse" << int(rules::ReadResult::Ok) << 0;
    QTest::newRow("rules followed by 2 GB of nothing") << "tail" << int(rules::ReadResult::Ok) << 2;
    QTest::newRow("no read permission") << "permission" << int(rules::ReadResult::Unreadable) << 0;
}

// The rules window reads its file at every opening: never waiting, never past the limit.
void TestFaults::rulesFileFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, status);
    QFETCH(int, sections);
    const QString name = rules::fileName;
    QString fifo;
    if (fault == "directory") {
        QVERIFY(QDir().mkdir(name));
    } else if (fault == "FIFO") {
        fifo = m_dir->filePath(name);
        QCOMPARE(::mkfifo(native(fifo).constData(), 0644), 0);
    } else if (fault.startsWith("link to /dev/")) {
        QVERIFY(QFile::link(fault.mid(8), name));
    } else {
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (fault == "tail")
            f.write("#one\r\nfirst\r\n#two\r\nsecond\r\n");
        QVERIFY(f.resize(twoGB));
        f.close();
        if (fault == "permission") {
            QVERIFY(f.resize(10));
            QCOMPARE(::chmod(native(name).constData(), 0), 0);
        }
    }

    rules::ReadResult result;
    const Cost cost = run([&] { result = rules::readRulesFile(name); }, fifo);
    QVERIFY2(!cost.blocked, "reading waited on the FIFO: the window would be frozen");
    QVERIFY2(cost.bytesRead < rules::maxFileBytes + slack, qPrintable(QString::number(cost.bytesRead)));
    if (status >= 0)
        QCOMPARE(int(result.status), status);
    if (sections >= 0)
        QCOMPARE(result.sections.titles.size(), sections);
    if (fault == "tail")
        QCOMPARE(result.sections.texts.last(), QStringLiteral(" two\r\nsecond"));
}

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
