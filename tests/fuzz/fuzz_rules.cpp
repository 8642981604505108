// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The rules file splitter on any bytes.
#include "fuzzcheck.h"
#include "rules/rulesfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    const rules::Sections sections = rules::splitSections(bytes);

    // One section for each line whose first byte is "#", so any file with a header line
    // gives at least one; whatever bytes come before or inside a line cannot add or hide one.
    qsizetype headers = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '#' && (i == 0 || bytes[i - 1] == '\n'))
            ++headers;
    }
    FUZZ_CHECK(sections.titles.size() == headers);
    FUZZ_CHECK(sections.texts.size() == sections.titles.size());

    for (qsizetype i = 0; i < sections.titles.size(); ++i) {
        const QString &title = sections.titles[i];
        const QString &text = sections.texts[i];
        FUZZ_CHECK(title.startsWith(u' '));
        FUZZ_CHECK(!title.contains(u'\n'));
        FUZZ_CHECK(text.startsWith(title));
        // After its title, a text goes on only with a new line.
        FUZZ_CHECK(text.size() == title.size() || QStringView(text).sliced(title.size()).startsWith(u"\r\n"));
    }
    return 0;
}
