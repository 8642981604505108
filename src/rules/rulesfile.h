// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

// The rules file: plain code page 932 text whose sections open with a "#" line. Only the
// splitting lives here; the rules window keeps the tables and shows them.
namespace rules {

inline const QString fileName = QStringLiteral("Dreb-HLP.TXT");

// A rules text is a few kilobytes; anything beyond this is not read.
inline constexpr qint64 maxFileBytes = 2 * 1024 * 1024;

// Sections in file order. A title is the header line with its "#" turned into a space; a
// text is the title, then each line of the section after a CR LF, with no CR LF at the end.
struct Sections
{
    QStringList titles;
    QStringList texts;
};

// Lines end with CR LF or LF alone; a last line without a line end is read, and a line end
// at the very end adds no empty line. Lines before the first header are dropped; a file
// without any header gives no section.
Sections splitSections(QByteArrayView bytes);

struct ReadResult
{
    enum Status { Ok, Missing, Unreadable } status = Missing;
    Sections sections;
};

// Reads and splits the file at `path`. A file longer than maxFileBytes is read up to its
// last whole line within the limit.
ReadResult readRulesFile(const QString &path);

} // namespace rules
