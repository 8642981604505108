// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/scorefile.h"

#include "scores/cp932.h"
#include "scores/posixfile.h"
#include "ui/services.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <charconv>

namespace scorefile {

namespace {

const QString titleText = QStringLiteral("Dreb Game 得点記録ファイル");
const QString headerText = QStringLiteral("ブロック");
constexpr int lineCount = 34;
// The most a backup copy takes of an unreadable file when it cannot be linked.
constexpr qint64 backupCopyLimit = 512 * 1024;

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

using posixfile::errorNow;
using posixfile::isRegularOrMissing;
using posixfile::ReadFile;

// Keeps the current file as backupName when it is not a good score file, before it is
// replaced. Says why when the copy could not be made. It reads the file again rather than
// trust the game's earlier read: the name prompt stands between the two, and another copy
// of the game may have replaced the file meanwhile.
Fault keepUnreadableOriginal()
{
    ReadFile source;
    int error = 0;
    switch (source.open(fileName, &error)) {
    case ReadFile::Opened::Missing:
        return Fault();
    case ReadFile::Opened::NotRegular:
        return fault(Fault::Kind::NotAFile, posixfile::notAFileError());
    case ReadFile::Opened::Failed:
        return fault(Fault::Kind::CannotRead, error);
    case ReadFile::Opened::Ok:
        break;
    }
    QByteArray head;
    if (!source.readUpTo(readLimit, &head))
        return fault(Fault::Kind::CannotRead, errorNow());
    if (!fromBytes(head).fault.failed())
        return Fault();

    const auto cannotKeep = [](int error) { return fault(Fault::Kind::CannotKeepOriginal, error); };
    if (!isRegularOrMissing(backupName))
        return cannotKeep(posixfile::notAFileError());
    // A second name for the same bytes keeps them whole without reading them: the save
    // that follows puts a new file in place and leaves the old one under this name.
    if (posixfile::linkAs(QFileInfo(fileName).canonicalFilePath(), backupName))
        return Fault();

    // No hard link here (another file system, say): copy, but never more than a bounded
    // amount, so a huge file cannot hold the game up.
    QSaveFile backup(backupName);
    posixfile::clearError();
    if (!backup.open(QIODevice::WriteOnly))
        return cannotKeep(errorNow());
    if (!source.rewind())
        return cannotKeep(errorNow());
    QByteArray original;
    if (!source.readUpTo(backupCopyLimit, &original))
        return cannotKeep(errorNow());
    posixfile::clearError();
    if (backup.write(original) != original.size() || !backup.flush() || !backup.commit())
        return cannotKeep(errorNow());
    return Fault();
}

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

Parsed load()
{
    ReadFile file;
    int error = 0;
    Parsed parsed;
    switch (file.open(fileName, &error)) {
    case ReadFile::Opened::Missing:
        return parsed;
    case ReadFile::Opened::NotRegular:
        parsed.fault = fault(Fault::Kind::NotAFile, posixfile::notAFileError());
        parsed.problem = readMessage(parsed.fault);
        return parsed;
    case ReadFile::Opened::Failed:
        parsed.fault = fault(Fault::Kind::CannotRead, error);
        parsed.problem = readMessage(parsed.fault);
        return parsed;
    case ReadFile::Opened::Ok:
        break;
    }
    QByteArray bytes;
    if (!file.readUpTo(readLimit, &bytes)) {
        error = errorNow();
        parsed.fault = fault(Fault::Kind::CannotRead, error);
        parsed.problem = readMessage(parsed.fault);
        return parsed;
    }
    // Lines after the 34th are ignored in any case, so a long tail is no fault as such.
    return fromBytes(bytes);
}

namespace {

// A save killed half-way leaves its temporary file (QSaveFile's "<name>.XXXXXX") beside the
// score file or its backup. Each save clears such leftovers of its own: only names of that
// pattern, only regular files of this user; a link or a folder of that name stays.
void removeOwnLeftovers()
{
    const QByteArray prefixes[] = {QFile::encodeName(fileName) + '.', QFile::encodeName(backupName) + '.'};
    posixfile::removeOwnFiles([&prefixes](QByteArrayView name) {
        return std::any_of(std::begin(prefixes), std::end(prefixes), [name](const QByteArray &prefix) {
            const QByteArrayView tail = name.startsWith(prefix) ? name.sliced(prefix.size()) : QByteArrayView();
            return tail.size() == 6 && std::all_of(tail.begin(), tail.end(), [](char c) {
                       return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
                   });
        });
    });
}

} // namespace

Fault write(const ScoreTable &table)
{
    removeOwnLeftovers();
    if (!isRegularOrMissing(fileName))
        return fault(Fault::Kind::NotAFile, posixfile::notAFileError());
    if (const Fault kept = keepUnreadableOriginal(); kept.failed())
        return kept;
    // QSaveFile writes a temporary file and renames it over the old one only when all of
    // it was written: a crash or a full disk leaves the old file whole. A link is followed
    // and its target replaced.
    QSaveFile file(fileName);
    posixfile::clearError();
    if (!file.open(QIODevice::WriteOnly))
        return fault(Fault::Kind::CannotWrite, errorNow());
    const QByteArray bytes = toBytes(table);
    // Qt 6.4's commit() misses a write cut short at its final flush (a full disk) and
    // renames the half-written file into place: flush first, and commit only when it all
    // went out. Without a commit the temporary file is removed.
    posixfile::clearError();
    if (file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
        return fault(Fault::Kind::CannotWrite, errorNow());
    return Fault();
}

QString save(const ScoreTable &table) { return writeMessage(write(table)); }

} // namespace scorefile

ScoreTable ReadScoreFile(ui::Dialogs &dialogs, QWidget *parent)
{
    const scorefile::Parsed parsed = scorefile::load();
    if (parsed.fault.failed())
        dialogs.errorBox(parent, parsed.problem, scorefile::messageTitle);
    return parsed.table;
}

bool WriteScoreFile(const ScoreTable &table, ui::Dialogs &dialogs, QWidget *parent)
{
    const QString problem = scorefile::save(table);
    if (!problem.isEmpty())
        dialogs.errorBox(parent, problem, scorefile::messageTitle);
    return problem.isEmpty();
}
