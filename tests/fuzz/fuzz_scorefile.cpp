// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The score file reader on any bytes, and our writer's round trip on any table.
#include "fuzzcheck.h"
#include "scores/cp932.h"
#include "scores/scorefile.h"

namespace {

// A table from the input: names of any UTF-16 code units (controls, lone surrogates and
// characters code page 932 lacks included), now and then a very long one; any 32-bit scores.
ScoreTable tableFrom(FuzzInput &in)
{
    ScoreTable table;
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            const int length = in.byte();
            QString name;
            if (length >= 250) {
                name.fill(QChar(char16_t(in.u16())), (length - 249) * 400);
            } else {
                name.reserve(length % 24);
                for (int i = 0; i < length % 24; ++i)
                    name.append(QChar(char16_t(in.u16())));
            }
            table.names[level][rank] = name;
            table.scores[level][rank] = qint32(in.u32());
        }
    }
    return table;
}

bool writableAsItStands(const ScoreTable &table)
{
    QByteArray scratch;
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            // Cleaning first: it looks at no more than the limit of a long name.
            const QString &name = table.names[level][rank];
            if (scorefile::cleanName(name) != name)
                return false;
            bool ok = false;
            scratch.clear();
            cp932::appendEncoded(scratch, name, &ok);
            if (!ok)
                return false;
        }
    }
    return true;
}

// What our writer writes reads back without a problem, is written again byte for byte,
// keeps every score, and keeps every name that the file can hold as it stands.
void checkRoundTrip(const ScoreTable &table)
{
    const QByteArray bytes = scorefile::toBytes(table);
    FUZZ_CHECK(bytes.size() <= scorefile::readLimit);
    FUZZ_CHECK(bytes.count('\n') == 34);
    const scorefile::Parsed back = scorefile::fromBytes(bytes);
    FUZZ_CHECK(back.problem.isEmpty());
    FUZZ_CHECK(back.table.scores == table.scores);
    // A table read back unchanged is written the same by the same call: the rest is
    // asked only when the file could not hold the names as they stand.
    if (!(back.table == table)) {
        FUZZ_CHECK(scorefile::toBytes(back.table) == bytes);
        FUZZ_CHECK(!writableAsItStands(table));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Any bytes give a table, and either no problem or a message that names the file.
    const scorefile::Parsed parsed = scorefile::fromBytes(QByteArrayView(data, qsizetype(size)));
    if (!parsed.problem.isEmpty())
        FUZZ_CHECK(parsed.problem.contains(scorefile::fileName));
    checkRoundTrip(parsed.table);

    FuzzInput in(data, size);
    checkRoundTrip(tableFrom(in));
    return 0;
}
