// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/scorefile.h"

#include "scores/cp932.h"
#include "scores/platformfile.h"
#include "scores/windowwait.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

namespace scorefile {

namespace {

const QString titleText = QStringLiteral("Dreb Game 得点記録ファイル");
const QString headerText = QStringLiteral("ブロック");
constexpr int lineCount = 34;

int nameLine(int level, int rank) { return 3 + 11 * (level - 1) + 2 * (rank - 1); }

bool isSpace(char c) { return c == ' ' || c == '\t'; }

// A score line: spaces, an optional minus sign, digits, spaces.
bool parseScore(QByteArrayView line, qint32 *value, bool *tooBig)
{
    qsizetype i = 0;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    const bool negative = i < line.size() && line[i] == '-';
    if (negative)
        ++i;
    const qsizetype digitsFrom = i;
    qint64 magnitude = 0;
    *tooBig = false;
    for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (line[i] - '0');
        if (magnitude > qint64(1) << 31) {
            *tooBig = true;
            magnitude = qint64(1) << 32; // stays out of range however many digits follow
        }
    }
    if (i == digitsFrom)
        return false;
    while (i < line.size() && isSpace(line[i]))
        ++i;
    if (i != line.size())
        return false;
    const qint64 v = negative ? -magnitude : magnitude;
    if (v < INT32_MIN || v > INT32_MAX) {
        *tooBig = true;
        return false;
    }
    *value = qint32(v);
    return true;
}

// " 120 ", " 0 ", "-35 ": a leading space stands where a minus sign would be.
void appendScoreLine(QByteArray &bytes, qint32 score)
{
    char text[16] = " ";
    char *const end = std::to_chars(score >= 0 ? text + 1 : text, text + sizeof text - 1, score).ptr;
    *end = ' ';
    bytes.append(text, end + 1 - text);
}

Fault fault(Fault::Kind kind, SystemError error = {}) { return {kind, error, QString()}; }

} // namespace

QByteArray scoreLine(qint32 score)
{
    QByteArray line;
    appendScoreLine(line, score);
    return line;
}

QString cleanName(const QString &name)
{
    // One test a character, as a name can be long.
    static_assert(QChar::Symbol_Other < 32, "every category fits the mask");
    constexpr quint32 removedCategories = 1u << QChar::Other_Control
                                          | 1u << QChar::Separator_Line
                                          | 1u << QChar::Separator_Paragraph;
    const auto removed = [](QChar c) { return ((removedCategories >> c.category()) & 1u) != 0; };
    // Most names are clean already: they are kept as they are, without a copy.
    if (name.size() <= nameLimit && std::none_of(name.cbegin(), name.cend(), removed))
        return name;
    // Written straight into the copy, then cut to size.
    QString clean(name.size(), Qt::Uninitialized);
    QChar *out = clean.data();
    const QChar *in = name.cbegin();
    const QChar *const end = name.cend();
    int characters = 0;
    while (in != end && characters < nameLimit) {
        const QChar c = *in++;
        if (c.isHighSurrogate() && in != end && in->isLowSurrogate()) {
            *out++ = c;
            *out++ = *in++;
            ++characters;
        } else if (!removed(c)) {
            *out++ = c;
            ++characters;
        }
    }
    clean.resize(out - clean.cbegin());
    return clean;
}

QByteArray toBytes(const ScoreTable &table)
{
    // One buffer for the whole file, without a temporary per line.
    const QByteArrayView crlf("\r\n");
    QByteArray bytes;
    // Room for the titles, the scores and every name at two bytes a character, so the
    // buffer is not moved while it grows.
    qsizetype room = 512;
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank)
            room += 2 * std::min<qsizetype>(table.names[level][rank].size(), 2 * nameLimit);
    }
    bytes.reserve(room);
    cp932::appendEncoded(bytes, titleText);
    bytes += crlf;
    for (int level = 1; level <= 3; ++level) {
        cp932::appendEncoded(bytes, headerText);
        bytes += char('0' + level);
        bytes += crlf;
        for (int rank = 1; rank <= 5; ++rank) {
            cp932::appendEncoded(bytes, cleanName(table.names[level][rank]));
            bytes += crlf;
            appendScoreLine(bytes, table.scores[level][rank]);
            bytes += crlf;
        }
    }
    return bytes;
}

Parsed fromBytes(QByteArrayView bytes)
{
    // CR LF ends a line; a bare LF is taken as well (a file copied through a Unix tool),
    // and so is a last line without any line end.
    std::array<QByteArrayView, lineCount> lines;
    int lineTotal = 0;
    qsizetype from = 0;
    while (from < bytes.size() && lineTotal < lineCount) {
        qsizetype lf = bytes.indexOf('\n', from);
        const qsizetype end = lf < 0 ? bytes.size() : lf;
        QByteArrayView line = bytes.sliced(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        lines[lineTotal++] = line;
        from = lf < 0 ? bytes.size() : lf + 1;
    }

    Parsed parsed;
    // Only the first problem is told: the others are not even put into words.
    auto report = [&parsed](QStringView detail, qsizetype line) {
        if (!parsed.fault.failed())
            parsed.fault = {Fault::Kind::Malformed, {}, detail.arg(QString::number(line))};
    };
    if (lineTotal < lineCount)
        report(u"%1 行しかありません。34 行必要です", lineTotal);
    // The title and block headers hold nothing the game needs: any text is accepted there.
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            const int nameAt = nameLine(level, rank);
            if (nameAt <= lineTotal) {
                bool ok = true;
                parsed.table.names[level][rank] = cp932::decode(lines[nameAt - 1], &ok);
                if (!ok)
                    report(u"%1 行目の名前に Shift_JIS でない文字があります", nameAt);
            }
            if (nameAt + 1 <= lineTotal) {
                bool tooBig = false;
                qint32 score = 0;
                if (parseScore(lines[nameAt], &score, &tooBig))
                    parsed.table.scores[level][rank] = score;
                else if (tooBig)
                    report(u"%1 行目の得点が大きすぎます", nameAt + 1);
                else
                    report(u"%1 行目に得点の数字がありません", nameAt + 1);
            }
        }
    }
    parsed.problem = readMessage(parsed.fault);
    return parsed;
}

QString backupNameAt(int number)
{
    return number <= 1 ? backupName : backupName + QLatin1Char('.') + QString::number(number);
}

bool isSaveLeftover(QStringView name, QStringView of, Qt::CaseSensitivity cs)
{
    const QStringView middle = u".dreb-game-save-";
    const QStringView end = u".tmp";
    if (!name.startsWith(of, cs) || !name.endsWith(end, cs))
        return false;
    const QStringView rest = name.sliced(of.size(), name.size() - of.size() - end.size());
    if (!rest.startsWith(middle, cs) || rest.size() != middle.size() + 6)
        return false;
    const QStringView random = rest.sliced(middle.size());
    return std::all_of(random.begin(), random.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    });
}

} // namespace scorefile

using scorefile::Fault;
using scorefile::Parsed;
using scorefile::Written;
using scorefile::fault;
using platformfile::Contents;
using platformfile::Outcome;

namespace {

// Reads the file's head into `*parsed`; `*readOnly` tells whether it is marked read-only.
void readInto(const QString &name, Parsed *parsed, bool *readOnly = nullptr)
{
    const Contents contents = platformfile::readWhole(name, scorefile::readLimit);
    switch (contents.opened) {
    case Contents::Opened::Missing:
        return;
    case Contents::Opened::NotRegular:
        parsed->fault = fault(Fault::Kind::NotAFile, contents.error);
        break;
    case Contents::Opened::Failed:
        parsed->fault = fault(Fault::Kind::CannotRead, contents.error);
        break;
    case Contents::Opened::Ok:
        // Lines after the 34th are ignored in any case, so a long tail is no fault as such.
        *parsed = scorefile::fromBytes(contents.bytes);
        if (readOnly)
            *readOnly = contents.readOnly;
        break;
    }
    parsed->existed = true;
    parsed->problem = scorefile::readMessage(parsed->fault);
}

// A name of the save's own form beside `target`: "<target>.dreb-game-save-XXXXXX.tmp".
QString ownName(const QString &target)
{
    QString random(6, Qt::Uninitialized);
    constexpr char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (QChar &c : random)
        c = letters[QRandomGenerator::system()->bounded(62)];
    return target + QStringLiteral(".dreb-game-save-") + random + QStringLiteral(".tmp");
}

Outcome<platformfile::NewFile::Created> createOwn(platformfile::NewFile &file, const QString &target)
{
    for (int attempt = 0;; ++attempt) {
        const auto created = file.create(ownName(target), target);
        if (created.kind != platformfile::NewFile::Created::Taken || attempt == 100)
            return created;
    }
}

// On FAT and exFAT (most USB sticks) a replace is a delete and then a rename: a stick pulled
// or the power cut between the two leaves no score file, and the whole new one under a
// leftover's name. That one takes the file's place, the newest when several are whole; half a
// save or a backup's copy is no whole score file, and is not taken. True when one was.
bool finishCutReplace(const QString &target, const QStringList &leftovers, QString *taken)
{
    QString newest;
    QDateTime newestTime;
    for (const QString &name : leftovers) {
        const Contents contents = platformfile::readWhole(name, scorefile::readLimit);
        if (contents.opened != Contents::Opened::Ok || !contents.whole
            || scorefile::fromBytes(contents.bytes).fault.failed())
            continue;
        const QDateTime modified = QFileInfo(name).fileTime(QFileDevice::FileModificationTime);
        if (newest.isEmpty() || modified > newestTime || (modified == newestTime && name > newest)) {
            newest = name;
            newestTime = modified;
        }
    }
    if (newest.isEmpty() || platformfile::renameNew(newest, target).kind != platformfile::Named::Ok)
        return false;
    *taken = newest;
    return true;
}

Fault cannotKeep(SystemError error) { return fault(Fault::Kind::CannotKeepOriginal, error); }

Fault allBackupNamesTaken()
{
    // Every backup name is the player's: said as such, not as a system error number.
    Fault taken = cannotKeep({});
    taken.detail = QStringLiteral("「%1」から「%2」までの名前がすべて使われています。")
                       .arg(scorefile::backupNameAt(1), scorefile::backupNameAt(scorefile::backupNamesMax));
    return taken;
}

// The first backup name that is free, or 0 when every one is taken.
int firstFreeBackup()
{
    for (int number = 1; number <= scorefile::backupNamesMax; ++number) {
        if (!QFileInfo::exists(scorefile::backupNameAt(number)) && !QFileInfo(scorefile::backupNameAt(number)).isSymLink())
            return number;
    }
    return 0;
}

// A whole copy of `original` under a name of the save's own form, on the disk.
Fault copyAside(const QString &original, QString *aside)
{
    const Contents contents = platformfile::readWhole(original, scorefile::copyLimit);
    if (contents.opened != Contents::Opened::Ok)
        return cannotKeep(contents.error);
    if (!contents.whole) {
        Fault tooLarge = cannotKeep({});
        tooLarge.detail = QStringLiteral("元のファイルが大きすぎて（%1 MB を超えています）、コピーを作れません。")
                              .arg(scorefile::copyLimit / (1024 * 1024));
        return tooLarge;
    }
    platformfile::NewFile copy;
    if (const auto created = createOwn(copy, original); created.kind != platformfile::NewFile::Created::Ok)
        return cannotKeep(created.error);
    if (const platformfile::Done written = copy.write(contents.bytes); !written.ok)
        return cannotKeep(written.error);
    if (const platformfile::Done finished = copy.finish(); !finished.ok)
        return cannotKeep(finished.error);
    *aside = copy.name();
    return Fault();
}

// Puts the malformed file `original` aside before it is written over, under a name of the
// save's own form: a second name for the same bytes keeps them whole without reading them, and
// where there are no hard links (or none may be made), a copy. It takes a backup name only once
// the replace went through (nameBackup): a save that fails, or a scanner that holds it, never
// leaves it under a name the clean-up does not know.
Fault putAside(const QString &original, QString *aside)
{
    SystemError taken;
    for (int attempt = 0; attempt <= 100; ++attempt) {
        const QString name = ownName(original);
        const Outcome<platformfile::Named> linked = platformfile::linkNew(original, name);
        switch (linked.kind) {
        case platformfile::Named::Ok:
            *aside = name;
            return Fault();
        case platformfile::Named::Taken:
            taken = linked.error;
            continue;
        case platformfile::Named::Failed:
            return copyAside(original, aside);
        }
    }
    return cannotKeep(taken);
}

// Gives the file put aside the first free backup name from `firstNumber` on; never replaces a
// file that is there.
Fault nameBackup(const QString &aside, int firstNumber, QString *keptAs)
{
    for (int number = std::max(firstNumber, 1); number <= scorefile::backupNamesMax; ++number) {
        const Outcome<platformfile::Named> renamed = platformfile::renameNew(aside, scorefile::backupNameAt(number));
        switch (renamed.kind) {
        case platformfile::Named::Ok:
            *keptAs = scorefile::backupNameAt(number);
            return Fault();
        case platformfile::Named::Taken:
            continue;
        case platformfile::Named::Failed:
            return cannotKeep(renamed.error);
        }
    }
    return allBackupNamesTaken();
}

// Writes `bytes` to a new file of the game's own name beside `target` and puts it in place of
// `target` only once all of it is on the disk: a crash, a full disk or a kill leaves the old
// file whole.
Fault replaceWhole(const QString &target, const QByteArray &bytes)
{
    // Marked read-only since it was read (the player, or a sync client, while this save ran).
    if (platformfile::isReadOnly(target))
        return fault(Fault::Kind::ReadOnly);
    platformfile::NewFile file;
    if (const auto created = createOwn(file, target); created.kind != platformfile::NewFile::Created::Ok)
        return fault(Fault::Kind::CannotWrite, created.error);
    if (const platformfile::Done written = file.write(bytes); !written.ok)
        return fault(Fault::Kind::CannotWrite, written.error);
    if (const platformfile::Done finished = file.finish(); !finished.ok)
        return fault(Fault::Kind::CannotWrite, finished.error);
    if (const platformfile::Done replaced = platformfile::replace(file.name(), target); !replaced.ok) {
        platformfile::removeMade(file.name());
        // Marked read-only while the save ran: told as such, not as a refusal of unknown cause.
        if (platformfile::isReadOnly(target))
            return fault(Fault::Kind::ReadOnly);
        return fault(Fault::Kind::CannotWrite, replaced.error);
    }
    return Fault();
}

} // namespace

Fault scorefile::keepByCopy(const QString &original, int firstNumber, QString *keptAs)
{
    QString aside;
    if (const Fault copied = copyAside(original, &aside); copied.failed())
        return copied;
    const Fault named = nameBackup(aside, firstNumber, keptAs);
    if (named.failed())
        platformfile::removeMade(aside);
    return named;
}

namespace {

Parsed readScoreFile()
{
    // Where each copy of the game holds a copy of the folder (a browser's tabs), another may have
    // saved since this one last looked: the table shown is the one kept now. Should that fail,
    // this copy's own folder is what there is.
    platformfile::refresh();
    Parsed parsed;
    readInto(scorefile::fileName, &parsed);
    return parsed;
}

Written writeLocked(const QString &target, const QString &folder, const std::function<void(ScoreTable &)> &change);

// The save, waiting at most `lockWaitMs` for another copy's lock: none when it was busy and
// there was to be no waiting.
std::optional<Written> writeScoreFile(const std::function<void(ScoreTable &)> &change, int lockWaitMs)
{
    Written written;
    const QString target = platformfile::resolved(scorefile::fileName);
    const QString folder = QFileInfo(target).absolutePath();
    // Nothing is written: what is told comes with the file as it is.
    const auto refuse = [&written](Fault why) {
        written.read = ReadScoreFile();
        if (!written.read.fault.unreadable())
            written.fault = why;
        return written;
    };

    // A file the player or a teacher marked read-only is meant to stay as it is; nothing
    // beside it is made either, not even the lock.
    if (platformfile::isReadOnly(target))
        return refuse(fault(Fault::Kind::ReadOnly));

    // Two copies of the game in one folder each read, add their score and write: one at a
    // time, or the later would write over the earlier one's score. No save goes ahead without
    // the lock. Where none can be made at all (a read-only folder, a full disk), no new file
    // could be written either, and the player is told why.
    platformfile::Lock lock;
    const Outcome<platformfile::Lock::Result> locked = lock.lock(folder + u'/' + scorefile::lockName, lockWaitMs);
    switch (locked.kind) {
    case platformfile::Lock::Result::Locked:
        break;
    case platformfile::Lock::Result::Busy:
        if (lockWaitMs == 0)
            return std::nullopt;
        return refuse(fault(Fault::Kind::Busy));
    case platformfile::Lock::Result::Taken:
        return refuse(fault(Fault::Kind::LockTaken));
    case platformfile::Lock::Result::ReadOnly:
        return refuse(fault(Fault::Kind::LockReadOnly));
    case platformfile::Lock::Result::Failed:
        return refuse(fault(Fault::Kind::CannotWrite, locked.error));
    }

    // Where a copy keeps its folder elsewhere (a browser's tab), another may have kept its own
    // since this one's refresh (where nothing orders their saves): this one then reads, changes
    // and writes again on the folder as now kept. Turns lost to others every time are told as
    // another copy holding the file.
    for (int turn = 1;; ++turn) {
        // Another copy may have saved since this one read the folder: its table is the one read
        // again. Without it, this save would put back a table older than the one kept.
        if (const SystemError error = platformfile::refresh(); error != SystemError{}) {
            // Told with the table this copy holds: asking the store again would only fail again.
            written = Written();
            readInto(target, &written.read);
            if (!written.read.fault.unreadable())
                written.fault = fault(Fault::Kind::CannotWrite, error);
            return written;
        }
        written = writeLocked(target, folder, change);
        if (written.fault.failed() || written.read.fault.unreadable() || !written.changed)
            break;
        const platformfile::Commit commit = platformfile::commit();
        if (commit.result == platformfile::Commit::Result::Kept)
            break;
        if (commit.result == platformfile::Commit::Result::ForThisVisit) {
            written.onlyForThisVisit = true;
            break;
        }
        // The folder is as kept again: a backup this save made went with the rest.
        written.keptAs.clear();
        if (commit.result == platformfile::Commit::Result::Failed) {
            written.fault = fault(Fault::Kind::CannotWrite, commit.error);
            break;
        }
        if (turn == scorefile::staleTurns) {
            written.fault = fault(Fault::Kind::Busy);
            break;
        }
    }
    // The original is still there, unchanged: a backup of it would only be clutter, and would
    // take the name the next save's backup should have.
    if (written.fault.failed() && !written.keptAs.isEmpty()) {
        platformfile::removeMade(written.keptAs);
        written.keptAs.clear();
    }
    return written;
}

// The save itself, under the lock and on the folder as kept now.
Written writeLocked(const QString &target, const QString &folder, const std::function<void(ScoreTable &)> &change)
{
    Written written;
    // From here on, the steps that wait out other programs' brief holds wait within one time
    // together, which the lock's wait is well beyond.
    const platformfile::Patience patience;
    QStringList leftovers = platformfile::leftovers(folder, [name = QFileInfo(target).fileName()](QStringView entry) {
        return scorefile::isSaveLeftover(entry, name, platformfile::nameCase());
    });

    // Read again just before the write: another copy may have saved while this one asked
    // for a name.
    bool readOnly = false;
    readInto(target, &written.read, &readOnly);
    if (QString taken; !written.read.existed && finishCutReplace(target, leftovers, &taken)) {
        leftovers.removeOne(taken);
        readInto(target, &written.read, &readOnly);
    }
    // Cleared only beside a score file: without one, a leftover may be all there is of it.
    if (written.read.existed)
        platformfile::removeLeftovers(leftovers);
    if (written.read.fault.unreadable())
        return written;
    if (readOnly) {
        written.fault = fault(Fault::Kind::ReadOnly);
        return written;
    }
    ScoreTable table = written.read.table;
    change(table);
    written.changed = true;
    QString aside;
    int firstFree = 0;
    if (written.read.existed && written.read.fault.failed()) {
        firstFree = firstFreeBackup();
        written.fault = firstFree == 0 ? allBackupNamesTaken() : putAside(target, &aside);
        if (written.fault.failed())
            return written;
    }
    written.fault = replaceWhole(target, scorefile::toBytes(table));
    if (!aside.isEmpty()) {
        // Should even the name fail (the player took every free name meanwhile, or a program
        // holds the copy past the wait), the new file stands and the message names the copy
        // where it is.
        if (!written.fault.failed()) {
            if (nameBackup(aside, firstFree, &written.keptAs).failed())
                written.keptAs = QFileInfo(aside).fileName();
        } else
            platformfile::removeMade(aside);
    }
    return written;
}

} // namespace

// The holder's brief-hold waits, with its reads and writes: a few hundred bytes each.
static_assert(scorefile::lockWaitMs >= 3 * platformfile::briefHoldsMs);

Parsed ReadScoreFile()
{
    const scorefile::WindowAnswers answers;
    return readScoreFile();
}

Written WriteScoreFile(const std::function<void(ScoreTable &)> &change)
{
    const scorefile::WindowAnswers answers;
#ifndef Q_OS_WASM
    // Most saves find the lock free and run straight through, with no thread to start. Only a
    // save that must wait for another copy waits on a thread of its own, the window answering.
    if (std::optional<Written> atOnce = writeScoreFile(change, 0))
        return *std::move(atOnce);
#endif
    Written written;
    scorefile::keepWindowAnswering([&] { written = *writeScoreFile(change, scorefile::lockWaitMs); });
    return written;
}
