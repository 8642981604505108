// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "rules/rulesfile.h"

#include "scores/cp932.h"

#include <QFile>
#include <QFileInfo>

namespace rules {

Sections splitSections(QByteArrayView bytes)
{
    Sections out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        if (end < 0)
            end = bytes.size();
        QByteArrayView raw = bytes.sliced(start, end - start);
        if (raw.endsWith('\r'))
            raw.chop(1);
        start = next;

        // Each line is decoded on its own, so a stray lead byte cannot swallow the line end.
        // Only an ASCII "#" as the very first character opens a section: not "＃", not " #".
        if (raw.startsWith('#')) {
            QString title = cp932::decode(raw);
            title[0] = u' ';
            out.titles.append(title);
            out.texts.append(title);
        } else if (!out.texts.isEmpty()) {
            // Straight onto the section's text, without a string of its own.
            QString &text = out.texts.last();
            text += u"\r\n";
            cp932::appendDecoded(text, raw);
        }
    }
    return out;
}

ReadResult readRulesFile(const QString &path)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.status = ReadResult::Missing;
        return result;
    }
    QFile file(path);
    // Only a regular file is read: opening a FIFO would wait for a writer and freeze the
    // window, and a device has no end.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.status = ReadResult::Unreadable;
        return result;
    }
    QByteArray bytes = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.status = ReadResult::Unreadable;
        return result;
    }
    if (bytes.size() > maxFileBytes) {
        // Cut at the last whole line, so no character is split in two.
        bytes.truncate(maxFileBytes);
        const qsizetype lastEnd = bytes.lastIndexOf('\n');
        bytes.truncate(lastEnd < 0 ? 0 : lastEnd + 1);
    }
    result.status = ReadResult::Ok;
    result.sections = splitSections(bytes);
    return result;
}

} // namespace rules
