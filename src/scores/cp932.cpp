// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/cp932.h"

// Qt's "windows-31j" agrees with the Windows table on every double-byte code, but not at
// its edges: it swaps the controls 0x1A, 0x1C and 0x7F (IBM style), gives U+001A for bad
// bytes, holds a final lead byte back and writes 0xFC 0xFC for what it cannot encode. So
// the single bytes are done here, and Qt's double-byte table is copied at build time into
// the tables below (cp932tablegen.cpp), as converting at run time costs milliseconds.
namespace cp932 {

namespace generated {
// U+FFFD where a code is not assigned. One row per lead byte, 0x81 to 0x9F then 0xE0 to
// 0xFC; one column per trail byte from 0x40.
extern const char16_t toUnicode[60][192];
// The code Windows writes for each character, 0 where it has no double-byte code.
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
    bool good = true;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            text.append(QChar(b));
        } else if (b >= 0xA1 && b <= 0xDF) {
            text.append(QChar(char16_t(0xFF61 + (b - 0xA1)))); // half-width katakana
        } else if (isLead(b) && i + 1 < bytes.size() && isTrail(uchar(bytes[i + 1]))) {
            const char16_t c = doubleByte(b, uchar(bytes[i + 1]));
            good = good && c != replacement;
            text.append(QChar(c));
            ++i;
        } else {
            // A stray byte, or a lead byte without its trail byte: the next byte, if any,
            // starts afresh, so one broken character costs no more than itself.
            good = false;
            text.append(QChar(replacement));
        }
    }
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
    bool good = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes.append(char(c));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            bytes.append(char(0xA1 + (c - 0xFF61)));
        } else if (const quint16 code = generated::fromUnicode[c]; code != 0) {
            bytes.append(char(code >> 8));
            bytes.append(char(code & 0xFF));
        } else {
            // Nothing outside the basic plane is in code page 932: one "?" for a pair.
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            good = false;
            bytes.append('?');
        }
    }
    if (ok)
        *ok = good;
}

} // namespace cp932
