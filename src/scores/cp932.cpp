// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/cp932.h"

// Qt's "windows-31j" agrees with the Windows table on every double-byte code, but not at
// its edges: it swaps the controls 0x1A, 0x1C and 0x7F (IBM style), gives U+001A for bad
// bytes, holds a final lead byte back and writes 0xFC 0xFC for what it cannot encode. So
// the single bytes follow our own rule, and Qt's double-byte table is copied at build time
// into the tables below (cp932tablegen.cpp), as converting at run time costs milliseconds.
namespace cp932 {

namespace generated {
// U+FFFD where a code is not assigned. One row per lead byte, 0x81 to 0x9F then 0xE0 to
// 0xFC; one column per trail byte from 0x40.
extern const char16_t toUnicode[60][192];
// The code Windows writes for each character: 0x100 plus the byte for a single byte,
// the two bytes above 0x1FF, 0 where code page 932 has none.
extern const quint16 fromUnicode[0x10000];
} // namespace generated

namespace {

constexpr char16_t replacement = u'\uFFFD';

bool isLead(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrail(uchar b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

char16_t doubleByte(uchar lead, uchar trail)
{
    return generated::toUnicode[lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F][trail - 0x40];
}

} // namespace

QString decode(QByteArrayView bytes, bool *ok)
{
    QString text;
    text.reserve(bytes.size());
    appendDecoded(text, bytes, ok);
    return text;
}

void appendDecoded(QString &text, QByteArrayView bytes, bool *ok)
{
    // Never more characters than bytes: written straight into the string, then cut to size.
    const qsizetype start = text.size();
    text.resize(start + bytes.size());
    char16_t *const first = reinterpret_cast<char16_t *>(text.data()) + start;
    char16_t *out = first;
    const auto *in = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = in + bytes.size();
    bool good = true;
    while (in != end) {
        const uchar b = *in++;
        if (b < 0x80) {
            *out++ = b;
        } else if (b >= 0xA1 && b <= 0xDF) {
            *out++ = char16_t(0xFF61 + (b - 0xA1)); // half-width katakana
        } else if (isLead(b) && in != end && isTrail(*in)) {
            const char16_t c = doubleByte(b, *in++);
            good = good && c != replacement;
            *out++ = c;
        } else {
            // A stray byte, or a lead byte without its trail byte: the next byte, if any,
            // starts afresh, so one broken character costs no more than itself.
            good = false;
            *out++ = replacement;
        }
    }
    text.resize(start + (out - first));
    if (ok)
        *ok = good;
}

QByteArray encode(QStringView text, bool *ok)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    appendEncoded(bytes, text, ok);
    return bytes;
}

void appendEncoded(QByteArray &bytes, QStringView text, bool *ok)
{
    // Never more than two bytes a character: written straight into the array, then cut.
    const qsizetype start = bytes.size();
    bytes.resize(start + 2 * text.size());
    char *const first = bytes.data() + start;
    char *out = first;
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    bool good = true;
    while (in != end) {
        const char16_t c = *in++;
        // One look-up a character, as a name can be long.
        if (const quint16 code = generated::fromUnicode[c]; code > 0x1FF) {
            *out++ = char(code >> 8);
            *out++ = char(code & 0xFF);
        } else if (code != 0) {
            *out++ = char(code & 0xFF);
        } else {
            // Nothing outside the basic plane is in code page 932: one "?" for a pair.
            if (QChar::isHighSurrogate(c) && in != end && QChar::isLowSurrogate(*in))
                ++in;
            good = false;
            *out++ = '?';
        }
    }
    bytes.resize(start + (out - first));
    if (ok)
        *ok = good;
}

} // namespace cp932
