#include "scores/cp932.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <bitset>
#include <memory>

// Qt's "windows-31j" agrees with the Windows table on every double-byte code, but not at
// its edges: it swaps the controls 0x1A, 0x1C and 0x7F (IBM style), gives U+001A for bad
// bytes, holds a final lead byte back and writes 0xFC 0xFC for what it cannot encode. So
// the single bytes are done here, and Qt's double-byte table is copied once into flat tables.
namespace cp932 {

namespace {

constexpr char16_t replacement = u'\uFFFD';
// Between the codes converted in one call: a byte that is neither a lead nor a trail byte
// and a character that encodes to itself, so no code can run into the next one.
constexpr char separator = '\n';

bool isLead(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrail(uchar b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

struct Tables
{
    // Double-byte codes by (lead << 8 | trail); U+FFFD where the code is not assigned.
    std::array<char16_t, 0x10000> toUnicode;
    // The code Windows writes for each character, 0 where it has no double-byte code.
    std::array<quint16, 0x10000> fromUnicode;
};

// Built once from Qt's table, each way in a single call: every code, then every character
// read, each followed by the separator. A fresh converter per call, as resetState() on an
// ICU converter leaves it unable to convert anything more.
const Tables &tables()
{
    static const auto built = [] {
        auto t = std::make_unique<Tables>();
        t->toUnicode.fill(replacement);
        t->fromUnicode.fill(0);

        QList<quint16> codes;
        QByteArray allCodes;
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            for (int trail = 0x40; trail <= 0xFC && isLead(uchar(lead)); ++trail) {
                if (!isTrail(uchar(trail)))
                    continue;
                codes.append(quint16(lead << 8 | trail));
                allCodes.append(char(lead)).append(char(trail)).append(separator);
            }
        }
        QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
        const QString decoded = decoder(allCodes);
        const auto read = QStringView(decoded).split(QChar(separator));
        // One piece per code and an empty one after the last separator, or the table
        // stays empty and every double byte reads as U+FFFD.
        if (read.size() == codes.size() + 1) {
            for (qsizetype i = 0; i < codes.size(); ++i) {
                const QStringView s = read[i];
                if (s.size() == 1 && s[0] != QChar(0x1A) && s[0] != QChar(replacement))
                    t->toUnicode[codes[i]] = s[0].unicode();
            }
        }

        // Where two codes read as one character (NEC and IBM rows), Qt's encoder says which
        // one is written; it is kept only if it reads back as that character.
        std::bitset<0x10000> listed;
        QString allCharacters;
        for (const quint16 code : std::as_const(codes)) {
            const char16_t c = t->toUnicode[code];
            if (c != replacement && !listed[c]) {
                listed[c] = true;
                allCharacters.append(QChar(c)).append(QChar(separator));
            }
        }
        QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
        const QByteArray written = encoder(allCharacters);
        qsizetype from = 0;
        for (qsizetype i = 0; i < allCharacters.size() && from < written.size(); i += 2) {
            const qsizetype end = written.indexOf(separator, from);
            if (end < 0)
                break;
            const char16_t c = allCharacters[i].unicode();
            const QByteArrayView w = QByteArrayView(written).sliced(from, end - from);
            if (w.size() == 2 && t->toUnicode[uchar(w[0]) << 8 | uchar(w[1])] == c)
                t->fromUnicode[c] = quint16(uchar(w[0]) << 8 | uchar(w[1]));
            from = end + 1;
        }
        return t;
    }();
    return *built;
}

} // namespace

QString decode(QByteArrayView bytes, bool *ok)
{
    const auto &table = tables().toUnicode;
    bool good = true;
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            text.append(QChar(b));
        } else if (b >= 0xA1 && b <= 0xDF) {
            text.append(QChar(char16_t(0xFF61 + (b - 0xA1)))); // half-width katakana
        } else if (isLead(b) && i + 1 < bytes.size() && isTrail(uchar(bytes[i + 1]))) {
            const char16_t c = table[b << 8 | uchar(bytes[i + 1])];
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
    return text;
}

QByteArray encode(QStringView text, bool *ok)
{
    const auto &table = tables().fromUnicode;
    bool good = true;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes.append(char(c));
        } else if (c >= 0xFF61 && c <= 0xFF9F) {
            bytes.append(char(0xA1 + (c - 0xFF61)));
        } else if (const quint16 code = table[c]; code != 0) {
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
    return bytes;
}

} // namespace cp932
