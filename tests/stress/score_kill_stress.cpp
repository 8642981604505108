// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Kills a process at random moments while it saves the score file, and reads the file after
// each kill: it must always hold one of the two tables being written, whole.
//
//   score_kill_stress write DIR PROGRESS   writes two tables to DIR's score file in turn, for
//                                          ever, counting its saves in the file PROGRESS
//   score_kill_stress test KILLS   starts the writer and kills it KILLS times
//   score_kill_stress check DIR    reads DIR's score file; prints its table, fails if unreadable
#include "scores/scorefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Saves `table` as the game's save does; a save that fails is never expected here.
void save(const ScoreTable &table)
{
    const scorefile::Written written = WriteScoreFile([&table](ScoreTable &t) { t = table; });
    if (written.fault.failed() || written.read.fault.failed()) {
        std::fprintf(stderr, "unexpected fault: %d (error %d) %s\n", int(written.fault.kind), int(written.fault.error.code),
                     qPrintable(written.read.problem));
        std::_Exit(2);
    }
}

// Two tables that differ on every line and in length, so a mix or a short file shows.
ScoreTable table(bool second)
{
    ScoreTable t;
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            t.names[level][rank] = second ? QStringLiteral("B%1%2").arg(level).arg(rank)
                                          : QStringLiteral("記録の名前%1-%2・とても長い名前").arg(level).arg(rank);
            t.scores[level][rank] = second ? -(level * 10 + rank) : 1000000 * level + 1000 * rank;
        }
    }
    return t;
}

// Saves begun and saves ended, shared with the tester through a mapped file: after a kill
// it tells whether the writer was inside a save.
struct Progress
{
    volatile unsigned long begun;
    volatile unsigned long ended;
};

Progress *mapProgress(const char *path, bool create)
{
    const int fd = ::open(path, O_RDWR | (create ? O_CREAT | O_TRUNC : 0), 0600);
    if (fd < 0 || (create && ::ftruncate(fd, sizeof(Progress)) != 0))
        return nullptr;
    void *p = ::mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    return p == MAP_FAILED ? nullptr : static_cast<Progress *>(p);
}

int write(const char *dir, const char *progressPath)
{
    Progress *progress = mapProgress(progressPath, false);
    if (!progress || ::chdir(dir) != 0) {
        std::perror(dir);
        return 2;
    }
    const ScoreTable tables[2] = {table(false), table(true)};
    // The code page table is built at the first use; built here, every save is alike.
    scorefile::toBytes(tables[0]);
    // Tells the tester the loop is running.
    if (::write(STDOUT_FILENO, "R", 1) != 1)
        return 2;
    for (unsigned long n = 0;; ++n) {
        progress->begun = n + 1;
        save(tables[n % 2]);
        progress->ended = n + 1;
    }
}

// Prints a table one entry a line: level, rank, score, name.
void print(const ScoreTable &t)
{
    for (int level = 1; level <= 3; ++level)
        for (int rank = 1; rank <= 5; ++rank)
            std::printf("%d %d %d %s\n", level, rank, t.scores[level][rank], qPrintable(t.names[level][rank]));
}

int check(const char *dir)
{
    if (::chdir(dir) != 0) {
        std::perror(dir);
        return 2;
    }
    if (!QFile::exists(scorefile::fileName)) {
        std::printf("missing\n");
        return 1;
    }
    const scorefile::Parsed parsed = ReadScoreFile();
    if (!parsed.problem.isEmpty()) {
        std::printf("unreadable: %s\n", qPrintable(parsed.problem));
        return 1;
    }
    print(parsed.table);
    return 0;
}

// Every name in the folder but the score file's.
QStringList othersBeside(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.removeAll(scorefile::fileName);
    return names;
}

int test(int kills)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return 2;
    const QString path = dir.filePath(scorefile::fileName);
    const QByteArray bytes[2] = {scorefile::toBytes(table(false)), scorefile::toBytes(table(true))};
    {
        QFile seed(path);
        if (!seed.open(QIODevice::WriteOnly) || seed.write(bytes[0]) != bytes[0].size())
            return 2;
    }
    const unsigned seed = unsigned(std::chrono::steady_clock::now().time_since_epoch().count());
    std::mt19937 random(seed);
    // A save takes a few milliseconds (it reaches the disk before the rename); the moments
    // spread over several saves so every step of one is hit.
    std::uniform_int_distribution<int> moment(0, 8000);
    std::printf("seed %u, %d kills, folder %s\n", seed, kills, qPrintable(dir.path()));
    std::fflush(stdout);

    const QByteArray self = QFile::encodeName(QFileInfo("/proc/self/exe").symLinkTarget());
    const QByteArray folder = QFile::encodeName(dir.path());
    QTemporaryDir progressDir;
    const QByteArray progressPath = QFile::encodeName(progressDir.filePath(QStringLiteral("progress")));
    Progress *progress = mapProgress(progressPath.constData(), true);
    if (!progress)
        return 2;
    int seen[2] = {0, 0};
    int insideSave = 0;
    int leftovers = 0;
    int mostAtOnce = 0;
    QSet<QString> leftNames;
    unsigned long saves = 0;
    for (int k = 1; k <= kills; ++k) {
        int ready[2];
        if (::pipe(ready) != 0)
            return 2;
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(ready[1], STDOUT_FILENO);
            ::close(ready[0]);
            ::close(ready[1]);
            ::execl(self.constData(), self.constData(), "write", folder.constData(), progressPath.constData(), nullptr);
            std::_Exit(127);
        }
        ::close(ready[1]);
        progress->begun = 0;
        progress->ended = 0;
        char r = 0;
        const bool started = ::read(ready[0], &r, 1) == 1;
        ::close(ready[0]);
        if (started)
            ::usleep(useconds_t(moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!started || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL) {
            std::fprintf(stderr, "kill %d: the writer ended by itself (status %d)\n", k, status);
            return 1;
        }

        saves += progress->ended;
        if (progress->begun != progress->ended)
            ++insideSave;

        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "kill %d: the score file is missing\n", k);
            return 1;
        }
        const QByteArray now = file.readAll();
        const int which = now == bytes[0] ? 0 : now == bytes[1] ? 1 : -1;
        if (which < 0) {
            std::fprintf(stderr, "kill %d: the score file holds neither table (%lld bytes):\n%s\n", k,
                         qlonglong(now.size()), now.toHex(' ').constData());
            return 1;
        }
        ++seen[which];
        // A kill at the wrong moment of a save leaves its temporary file beside the score
        // file; the writer's next save clears it, so the folder must not fill up.
        const QStringList others = othersBeside(dir.path());
        for (const QString &name : others) {
            if (!leftNames.contains(name)) {
                leftNames.insert(name);
                ++leftovers;
            }
        }
        mostAtOnce = std::max(mostAtOnce, int(others.size()));
    }
    // One save as the game makes it clears whatever the last kills left.
    const QStringList beforeLast = othersBeside(dir.path());
    if (!QDir::setCurrent(dir.path()))
        return 2;
    save(table(false));
    if (const QStringList remaining = othersBeside(dir.path()); !remaining.isEmpty()) {
        std::fprintf(stderr, "after one more save, files beside the score file remain: %s\n",
                     qPrintable(remaining.join(QStringLiteral(", "))));
        return 1;
    }
    std::printf("%d kills, %d of them inside a save, %lu saves finished in all: the file was whole "
                "every time (first table %d times, second table %d times); %d kills left a "
                "temporary file beside it, at most %d there at once; one more save left none of "
                "the %d found after the last kill\n",
                kills, insideSave, saves, seen[0], seen[1], leftovers, mostAtOnce, int(beforeLast.size()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    const QByteArray mode = argc > 1 ? argv[1] : "";
    if (mode == "write" && argc == 4)
        return write(argv[2], argv[3]);
    if (mode == "check" && argc == 3)
        return check(argv[2]);
    if (mode == "test" && argc == 3)
        return test(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: %s write DIR PROGRESS | test KILLS | check DIR\n", argv[0]);
    return 2;
}
