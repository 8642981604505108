#include "scores/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <memory>

// Qt's "windows-31j" agrees with the Windows table on every double-byte code, but not at
// its edges: it swaps the controls 0x1A, 0x1C and 0x7F (IBM style), gives U+001A for bad
// bytes, holds a final lead byte back and writes 0xFC 0xFC for what it cannot encode. So
// the single bytes are done here and Qt is asked for one double-byte code at a time.
namespace cp932 {

namespace {

constexpr char16_t replacement = u'\uFFFD';

bool isLead(uchar b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool isTrail(uchar b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Double-byte codes by (lead << 8 | trail); U+FFFD where the code is not assigned.
const std::array<char16_t, 0x10000> &doubleByteTable()
{
    static const auto table = [] {
        auto t = std::make_unique<std::array<char16_t, 0x10000>>();
        t->fill(replacement);
        QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLead(uchar(lead)))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrail(uchar(trail)))
                    continue;
                const char pair[2] = {char(lead), char(trail)};
                decoder.resetState();
                const QString s = decoder(QByteArrayView(pair, 2));
                if (!decoder.hasError() && s.size() == 1 && s[0] != QChar(0x1A) && s[0] != QChar(replacement))
                    (*t)[lead << 8 | trail] = s[0].unicode();
            }
        }
        return t;
    }();
    return *table;
}

} // namespace

QString decode(QByteArrayView bytes, bool *ok)
{
    const auto &table = doubleByteTable();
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
    const auto &table = doubleByteTable();
    QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
    bool good = true;
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() < 0x80) {
            bytes.append(char(c.unicode()));
            continue;
        }
        if (c.isSurrogate()) {
            // Nothing outside the basic plane is in code page 932: one "?" for the pair.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
                ++i;
            good = false;
            bytes.append('?');
            continue;
        }
        if (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F) {
            bytes.append(char(0xA1 + (c.unicode() - 0xFF61)));
            continue;
        }
        encoder.resetState();
        const QByteArray code = encoder(text.sliced(i, 1));
        // Keep only a code that reads back as this very character: no error marker
        // (0xFC 0xFC), no best-fit stand-in.
        if (!encoder.hasError() && code.size() == 2 && table[uchar(code[0]) << 8 | uchar(code[1])] == c.unicode()) {
            bytes.append(code);
        } else {
            good = false;
            bytes.append('?');
        }
    }
    if (ok)
        *ok = good;
    return bytes;
}

} // namespace cp932
