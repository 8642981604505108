// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The code page 932 layer: bytes to text and back, text to bytes and back.
#include "fuzzcheck.h"
#include "scores/cp932.h"

#include <QList>

namespace {

// Code page 932 lists some characters twice (the NEC row 0x87 and the NEC-selected IBM rows
// 0xED and 0xEE repeat characters found elsewhere, and so do a few codes of row 0xFA); the
// encoder writes one code for each, as Windows does. These are the leads of such repeats.
bool repeatLead(uchar b) { return b == 0x87 || b == 0xED || b == 0xEE || b == 0xFA; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, qsizetype(size));
    bool decoded = false;
    const QString text = cp932::decode(bytes, &decoded);
    if (decoded) {
        // Bytes that decode without error encode back to the same bytes, but for a repeated
        // character, which comes back as the same character under its other code.
        bool encoded = false;
        const QByteArray again = cp932::encode(text, &encoded);
        FUZZ_CHECK(encoded);
        FUZZ_CHECK(again.size() == bytes.size());
        FUZZ_CHECK(cp932::decode(again) == text);
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const uchar b = uchar(bytes[i]);
            const bool doubleByte = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            if (doubleByte) {
                if (bytes.sliced(i, 2) != QByteArrayView(again).sliced(i, 2))
                    FUZZ_CHECK(repeatLead(b));
                ++i;
            } else {
                FUZZ_CHECK(again[i] == char(b));
            }
        }
    } else {
        FUZZ_CHECK(text.contains(QChar(u'\uFFFD')));
    }

    // Any text: what encodes without loss decodes to the same text; what does not, to the
    // same text with "?" for each character that code page 932 lacks.
    QString utf16;
    for (size_t i = 0; i + 1 < size; i += 2)
        utf16.append(QChar(char16_t(data[i] | data[i + 1] << 8)));
    bool encoded = false;
    const QByteArray written = cp932::encode(utf16, &encoded);
    bool readBack = false;
    const QString back = cp932::decode(written, &readBack);
    FUZZ_CHECK(readBack);
    if (encoded)
        FUZZ_CHECK(back == utf16);
    const QList<uint> points = utf16.toUcs4();
    FUZZ_CHECK(back.size() == points.size());
    for (qsizetype i = 0; i < back.size(); ++i)
        FUZZ_CHECK(back[i].unicode() == points[i] || back[i] == u'?');
    return 0;
}
