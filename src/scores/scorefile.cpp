// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/scorefile.h"

#include "scores/cp932.h"
#include "scores/platformfile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <charconv>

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

Fault fault(Fault::Kind kind, int error = 0) { return {kind, error, QString()}; }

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
            parsed.fault = {Fault::Kind::Malformed, 0, detail.arg(QString::number(line))};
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

bool isSaveLeftover(QStringView name, QStringView of)
{
    const QStringView middle = u".dreb-game-save-";
    const QStringView end = u".tmp";
    if (!name.startsWith(of) || !name.endsWith(end))
        return false;
    const QStringView rest = name.sliced(of.size(), name.size() - of.size() - end.size());
    if (!rest.startsWith(middle) || rest.size() != middle.size() + 6)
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
using platformfile::errorNow;
using platformfile::ReadFile;

namespace {

// Opens the file and reads its head; Ok only when `*parsed` holds what it read.
bool readInto(ReadFile &file, Parsed *parsed)
{
    int error = 0;
    switch (file.open(scorefile::fileName, &error)) {
    case ReadFile::Opened::Missing:
        return false;
    case ReadFile::Opened::NotRegular:
        parsed->fault = fault(Fault::Kind::NotAFile, platformfile::notAFileError());
        break;
    case ReadFile::Opened::Failed:
        parsed->fault = fault(Fault::Kind::CannotRead, error);
        break;
    case ReadFile::Opened::Ok: {
        QByteArray bytes;
        if (!file.readUpTo(scorefile::readLimit, &bytes)) {
            parsed->fault = fault(Fault::Kind::CannotRead, errorNow());
            break;
        }
        // Lines after the 34th are ignored in any case, so a long tail is no fault as such.
        *parsed = scorefile::fromBytes(bytes);
        parsed->existed = true;
        return true;
    }
    }
    parsed->existed = true;
    parsed->problem = scorefile::readMessage(parsed->fault);
    return false;
}

// The most a backup copy takes of a malformed file when it cannot be linked.
constexpr qint64 backupCopyLimit = 512 * 1024;

// Keeps the malformed file `original` (open in `source`) under the first free backup name
// before it is written over; never replaces a file that is there. A second name for the
// same bytes keeps them whole without reading them: the save that follows puts a new file
// in place and leaves the old one under that name.
Fault keepOriginal(ReadFile &source, const QString &original, QString *keptAs)
{
    const auto cannotKeep = [](int error) { return fault(Fault::Kind::CannotKeepOriginal, error); };
    for (int number = 1; number <= scorefile::backupNamesMax; ++number) {
        const QString name = scorefile::backupNameAt(number);
        switch (platformfile::linkNew(original, name)) {
        case platformfile::Linked::Ok:
            *keptAs = name;
            return Fault();
        case platformfile::Linked::Taken:
            continue;
        case platformfile::Linked::Failed:
            break;
        }
        // No hard link here (another file system, or one without links): a copy, but never
        // more than a bounded amount, so a huge file cannot hold the game up.
        platformfile::NewFile copy;
        int error = 0;
        switch (copy.create(name, QString(), &error)) {
        case platformfile::NewFile::Created::Taken:
            continue;
        case platformfile::NewFile::Created::Failed:
            return cannotKeep(error);
        case platformfile::NewFile::Created::Ok:
            break;
        }
        QByteArray bytes;
        platformfile::clearError();
        if (!source.rewind() || !source.readUpTo(backupCopyLimit, &bytes) || !copy.write(bytes) || !copy.finish())
            return cannotKeep(errorNow());
        *keptAs = name;
        return Fault();
    }
    // Every backup name is the player's: said as such, not as a system error number.
    Fault taken = cannotKeep(0);
    taken.detail = QStringLiteral("「%1」から「%2」までの名前がすべて使われています。")
                       .arg(scorefile::backupNameAt(1), scorefile::backupNameAt(scorefile::backupNamesMax));
    return taken;
}

// Writes `bytes` to a new file of the game's own name beside `target` and puts it in place of
// `target` only once all of it is on the disk: a crash, a full disk or a kill leaves the old
// file whole.
Fault replaceWhole(const QString &target, const QByteArray &bytes)
{
    platformfile::NewFile file;
    for (int attempt = 0;; ++attempt) {
        QString random(6, Qt::Uninitialized);
        constexpr char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
        for (QChar &c : random)
            c = letters[QRandomGenerator::system()->bounded(62)];
        const QString name = target + QStringLiteral(".dreb-game-save-") + random + QStringLiteral(".tmp");
        int error = 0;
        const auto created = file.create(name, target, &error);
        if (created == platformfile::NewFile::Created::Ok)
            break;
        if (created == platformfile::NewFile::Created::Failed || attempt == 100)
            return fault(Fault::Kind::CannotWrite, error);
    }
    platformfile::clearError();
    if (!file.write(bytes) || !file.finish())
        return fault(Fault::Kind::CannotWrite, errorNow());
    if (!platformfile::replace(file.name(), target)) {
        const int error = errorNow();
        QFile::remove(file.name());
        return fault(Fault::Kind::CannotWrite, error);
    }
    return Fault();
}

} // namespace

Parsed ReadScoreFile()
{
    ReadFile file;
    Parsed parsed;
    readInto(file, &parsed);
    return parsed;
}

Written WriteScoreFile(const std::function<void(ScoreTable &)> &change)
{
    Written written;
    const QString target = platformfile::resolved(scorefile::fileName);
    const QString folder = QFileInfo(target).absolutePath();

    // Two copies of the game in one folder each read, add their score and write: one at a
    // time, or the later would write over the earlier one's score. Where no lock can be made
    // at all (a read-only folder, a full disk), nothing can be written either, and the save
    // goes on to say why.
    platformfile::Lock lock;
    if (lock.lock(folder + u'/' + scorefile::lockName, scorefile::lockWaitMs) == platformfile::Lock::Result::Busy) {
        written.read = ReadScoreFile();
        written.fault = fault(Fault::Kind::Busy);
        return written;
    }

    platformfile::removeOwnFiles(folder, [name = QFileInfo(target).fileName()](QStringView entry) {
        return scorefile::isSaveLeftover(entry, name);
    });

    // Read again just before the write: another copy may have saved while this one asked
    // for a name.
    ReadFile original;
    const bool read = readInto(original, &written.read);
    if (written.read.fault.unreadable())
        return written;
    ScoreTable table = written.read.table;
    change(table);
    if (read && written.read.fault.failed()) {
        written.fault = keepOriginal(original, target, &written.keptAs);
        if (written.fault.failed())
            return written;
    }
    written.fault = replaceWhole(target, scorefile::toBytes(table));
    return written;
}
