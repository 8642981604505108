// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Two copies of the game saving into one folder, each in a process of its own, as players run
// them: the second save waits for the first and then enters its score into the table the first
// wrote; a copy killed in the middle of its save holds up no other.
#include "scores/ranking.h"
#include "scores/scorefile.h"

#include "scores/windowwait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// hold_score_lock, started in the current folder: it takes the lock, reads the file, prints
// "holding" and waits for a name on its input.
class Holder
{
public:
    explicit Holder(qint32 score)
    {
        m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/" HOLD_SCORE_LOCK));
        m_process.setArguments({QString::number(score)});
        m_process.setWorkingDirectory(QDir::currentPath());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start();
    }
    ~Holder()
    {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
    // True once it holds the lock; otherwise what it said.
    QString waitUntilHolding()
    {
        while (!m_said.contains("holding")) {
            if (!m_process.waitForReadyRead(60000))
                return QStringLiteral("no \"holding\" within a minute: %1, said: %2")
                    .arg(m_process.errorString(), QString::fromUtf8(m_said));
            m_said += m_process.readAllStandardOutput();
        }
        return QString();
    }
    // Gives the name, and goes on at once.
    void give(const QString &name)
    {
        m_process.write(name.toUtf8() + '\n');
        m_process.closeWriteChannel();
    }
    // Waits for the save to end: what it printed.
    QString end()
    {
        m_process.waitForFinished(60000);
        return QString::fromUtf8(m_said + m_process.readAllStandardOutput());
    }
    QString finish(const QString &name)
    {
        give(name);
        return end();
    }
    void kill()
    {
        m_process.kill();
        QVERIFY(m_process.waitForFinished(10000));
    }

private:
    QProcess m_process;
    QByteArray m_said;
};

// This copy's save on a thread of its own, so that the test can look on while it waits.
class Save
{
public:
    Save(const QString &name, qint32 score)
        : m_thread([this, name, score] {
              m_written = WriteScoreFile([&](ScoreTable &table) {
                  if (ranking::qualifies(table, 1, score))
                      ranking::insert(table, 1, name, score);
              });
              m_done = true;
          })
    {
    }
    ~Save()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool done() const { return m_done; }
    scorefile::Written result()
    {
        m_thread.join();
        return m_written;
    }

private:
    std::atomic<bool> m_done = false;
    scorefile::Written m_written;
    std::thread m_thread;
};

QStringList normalNames()
{
    const ScoreTable table = ReadScoreFile().table;
    return {table.names[1].begin() + 1, table.names[1].end()};
}

} // namespace

class TestSaveLock : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void aSaveWaitsForAnotherCopyThenGoesInAfterIt();
    void aCopyKilledWhileSavingHoldsUpNoOther();
    void aSaveOnTheWindowsThreadKeepsTheWindowAnswering();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDir;
};

void TestSaveLock::init()
{
    m_startDir = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestSaveLock::cleanup()
{
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

void TestSaveLock::aSaveWaitsForAnotherCopyThenGoesInAfterIt()
{
    Holder first(300);
    const QString notHolding = first.waitUntilHolding();
    QVERIFY2(notHolding.isEmpty(), qPrintable(notHolding));

    Save second(QStringLiteral("後の人"), 200);
    // It cannot end while the first holds the lock, however long it is given: had it
    // saved, the first would now write over its score.
    QTest::qWait(300);
    QVERIFY2(!second.done(), "the second copy saved while the first held the lock");

    const QString said = first.finish(QStringLiteral("先の人"));
    QVERIFY2(said.contains("saved"), qPrintable(said));
    const scorefile::Written written = second.result();
    QCOMPARE(written.fault.kind, scorefile::Fault::Kind::None);
    QCOMPARE(normalNames(), (QStringList{QStringLiteral("先の人"), QStringLiteral("後の人"), QString(), QString(),
                                         QString()}));
}

void TestSaveLock::aCopyKilledWhileSavingHoldsUpNoOther()
{
    Holder killed(300);
    const QString notHolding = killed.waitUntilHolding();
    QVERIFY2(notHolding.isEmpty(), qPrintable(notHolding));
    killed.kill();

    Save next(QStringLiteral("次の人"), 200);
    const scorefile::Written written = next.result();
    QCOMPARE(written.fault.kind, scorefile::Fault::Kind::None);
    QCOMPARE(normalNames(), (QStringList{QStringLiteral("次の人"), QString(), QString(), QString(), QString()}));
}

// A game's save runs on the window's thread, and may wait seconds for another copy's lock.
// The window goes on answering all the while (its timers run: the system sees it read its
// messages, and does not call it not responding) and shows the wait cursor. Here the other copy
// lets go only once the window has answered: a window that slept in the wait never would, and
// its save would give up.
void TestSaveLock::aSaveOnTheWindowsThreadKeepsTheWindowAnswering()
{
    Holder first(300);
    const QString notHolding = first.waitUntilHolding();
    QVERIFY2(notHolding.isEmpty(), qPrintable(notHolding));
    QWidget window;
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    bool answered = false;
    bool waitCursor = false;
    QTimer::singleShot(scorefile::savingShownAfterMs + 250, &window, [&] {
        answered = true;
        waitCursor = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        first.give(QStringLiteral("先の人"));
    });
    const scorefile::Written written = WriteScoreFile([](ScoreTable &table) {
        if (ranking::qualifies(table, 1, 200))
            ranking::insert(table, 1, QStringLiteral("後の人"), 200);
    });
    QVERIFY2(answered, "the window's thread did not answer while its save waited");
    QVERIFY2(waitCursor, "no wait cursor while the save waited");
    QCOMPARE(written.fault.kind, scorefile::Fault::Kind::None);
    QVERIFY(!QGuiApplication::overrideCursor());
    const QString said = first.end();
    QVERIFY2(said.contains("saved"), qPrintable(said));
    QCOMPARE(normalNames(), (QStringList{QStringLiteral("先の人"), QStringLiteral("後の人"), QString(), QString(),
                                         QString()}));
}

QTEST_MAIN(TestSaveLock)
#include "tst_savelock.moc"
