// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QTest>

#if !defined(Q_OS_WIN) && !defined(Q_OS_WASM)
#include <iconv.h>
#endif

namespace {

#if !defined(Q_OS_WIN) && !defined(Q_OS_WASM)

// glibc's CP932 is the reference table: -1 when it rejects the bytes.
char32_t iconvDecode(iconv_t cd, QByteArrayView bytes)
{
    // Called with all null pointers, iconv returns the descriptor to its initial state, so a code
    // that failed halfway cannot affect the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = bytes.size();
    char32_t out[4];
    char *op = reinterpret_cast<char *>(out);
    size_t outLeft = sizeof out;
    // The first call ends in an error on an invalid code and also on a lone lead byte, which is
    // incomplete input. The second has no input and writes out what the converter still holds,
    // going on at op where the first call stopped. A failure in either counts as a rejection.
    if (iconv(cd, &in, &inLeft, &op, &outLeft) == size_t(-1) || iconv(cd, nullptr, nullptr, &op, &outLeft) == size_t(-1))
        return char32_t(-1);
    // The 16 bytes of room less what is left gives the bytes written: 16 - 12 = 4 is one
    // character. No character, or more than one, is treated as a rejection too.
    return (sizeof out - outLeft) == sizeof(char32_t) ? out[0] : char32_t(-1);
}

// An empty result means glibc has no code for the character. The bytes of c are read straight from
// the parameter, which suits a descriptor opened from UCS-4LE on a little-endian machine.
QByteArray iconvEncode(iconv_t cd, char32_t c)
{
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *in = reinterpret_cast<char *>(&c);
    size_t inLeft = sizeof c;
    char out[8];
    char *op = out;
    size_t outLeft = sizeof out;
    if (iconv(cd, &in, &inLeft, &op, &outLeft) == size_t(-1))
        return QByteArray();
    return QByteArray(out, sizeof out - outLeft);
}

// The gap from 0xA0 to 0xDF holds the single-byte half-width katakana, so those bytes must not
// start a pair.
bool isLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
#endif

} // namespace

// Checks cp932 from three sides: against glibc over the whole code space, against fixed tables for
// edge cases, and against the behaviour of Qt's own converter that cp932 has to make up for.
class TestCp932 : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithGlibcOnEveryCode();
    void decodeEdges_data();
    void decodeEdges();
    void encode_data();
    void encode();
    void qtConverterEdgesStillNeedOurHandling();
};

// Every single byte and every lead/trail pair, both ways: what glibc reads we read alike,
// what it rejects we reject, and each character read is written back with glibc's code.
void TestCp932::agreesWithGlibcOnEveryCode()
{
#if defined(Q_OS_WIN) || defined(Q_OS_WASM)
    // Windows has no iconv; the browser's C library has one without code page 932.
    QSKIP("glibc's iconv is the reference table: Linux only");
#else
    // iconv_open takes the target encoding first, so this one reads code page 932 and the next one
    // writes it.
    iconv_t toUcs = iconv_open("UCS-4LE", "CP932");
    iconv_t fromUcs = iconv_open("CP932", "UCS-4LE");
    QVERIFY(toUcs != iconv_t(-1) && fromUcs != iconv_t(-1));

    QList<QByteArray> codes;
    for (int b = 0; b < 256; ++b) {
        // A lead byte alone is an incomplete code, not a character; decodeEdges covers that case.
        // This leaves 256 - 60 = 196 single bytes.
        if (!isLead(b))
            codes.append(QByteArray(1, char(b)));
    }
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        // Testing isLead in the loop condition gives the values 0xA0 to 0xDF no pairs at all. 0x7F
        // is not a trail byte, so each of the 60 lead bytes gets 188 pairs, 11280 in all.
        for (int trail = 0x40; trail <= 0xFC && isLead(lead); ++trail) {
            if (trail != 0x7F)
                codes.append(QByteArray(1, char(lead)) + char(trail));
        }
    }

    int accepted = 0;
    QStringList mismatches;
    // Mismatches are collected instead of stopping at the first, so that one run shows the pattern
    // of a fault in the table.
    for (const QByteArray &code : std::as_const(codes)) {
        const char32_t expected = iconvDecode(toUcs, code);
        bool ok = false;
        const QString ours = cp932::decode(code, &ok);
        // A rejected code must give exactly one U+FFFD, also when it is two bytes long, and must
        // clear ok.
        if (expected == char32_t(-1)) {
            if (ok || ours != QString(QChar(0xFFFD)))
                mismatches.append(QString::fromLatin1(code.toHex()) + QStringLiteral(" should be rejected"));
            continue;
        }
        ++accepted;
        if (!ok || ours != QString::fromUcs4(&expected, 1)) {
            mismatches.append(QString::fromLatin1(code.toHex()) + QStringLiteral(" reads wrong"));
            continue;
        }
        bool encodedOk = false;
        const QByteArray back = cp932::encode(ours, &encodedOk);
        // The comparison is with glibc's code, not with the bytes read, because several codes can
        // read as one character. For example, ≒ is written as 81 E0 whichever of its codes it came
        // from.
        if (!encodedOk || back != iconvEncode(fromUcs, expected))
            mismatches.append(QString::fromLatin1(code.toHex()) + QStringLiteral(" writes as ")
                              + QString::fromLatin1(back.toHex()));
    }
    iconv_close(toUcs);
    iconv_close(fromUcs);
    // The descriptors are closed before this check because a failing QVERIFY2 returns from the
    // function. At most 20 mismatches go into the message.
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.mid(0, 20).join(QStringLiteral(", "))));
    // Sanity: the whole table was compared (ASCII, katakana, JIS X 0208, NEC and IBM rows).
    QVERIFY2(accepted > 9000, qPrintable(QString::number(accepted)));
#endif
}

// In these rows one bad code costs one U+FFFD and sets ok to false, while the text around it is
// still read.
void TestCp932::decodeEdges_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");

    QTest::newRow("0x7F is DEL") << QByteArray("\x7F") << QStringLiteral("\u007F") << true;
    QTest::newRow("0x1A and 0x1C are themselves") << QByteArray("\x1A\x1C") << QStringLiteral("\u001A\u001C") << true;
    QTest::newRow("0x5C is backslash, 0x7E tilde") << QByteArray("\x5C\x7E") << QStringLiteral("\\~") << true;
    QTest::newRow("half-width katakana") << QByteArray("\xB1\xDF") << QStringLiteral("ｱﾟ") << true;
    // The literal is split after \x80 because a hex escape takes in every hex digit that follows,
    // and b is one.
    QTest::newRow("stray 0x80 and 0xA0") << QByteArray("a\x80" "b\xA0") << QStringLiteral("a\uFFFDb\uFFFD") << false;
    QTest::newRow("lead byte at the very end") << QByteArray("A\x82") << QStringLiteral("A\uFFFD") << false;
    // A space, 0x20, lies below the trail range that starts at 0x40. Only the lead byte is
    // replaced, and the space is then read as itself.
    QTest::newRow("lead byte before a space") << QByteArray("\x82 x") << QStringLiteral("\uFFFD x") << false;
    QTest::newRow("unassigned double byte") << QByteArray("\x85\x40") << QStringLiteral("\uFFFD") << false;
    // Both bytes fit the lead and trail ranges, so they are read as one pair and give one U+FFFD,
    // not two.
    QTest::newRow("0xFC 0xFC, Qt's own error mark") << QByteArray("\xFC\xFC") << QStringLiteral("\uFFFD") << false;
}

void TestCp932::decodeEdges()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, ok);
    // Starting from the opposite of the expected value proves that decode sets the flag itself on
    // success as well as on failure.
    bool decodedOk = !ok;
    QCOMPARE(cp932::decode(bytes, &decodedOk), text);
    QCOMPARE(decodedOk, ok);
}

// A character without a code becomes a single question mark and sets ok to false; the characters
// around it are still written.
void TestCp932::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");

    QTest::newRow("wave dash U+FF5E") << QStringLiteral("～") << QByteArray("\x81\x60") << true;
    QTest::newRow("minus U+FF0D") << QStringLiteral("－") << QByteArray("\x81\x7C") << true;
    QTest::newRow("parallel, not sign") << QStringLiteral("∥￢") << QByteArray("\x81\x61\x81\xCA") << true;
    QTest::newRow("NEC row 13") << QStringLiteral("①㈱") << QByteArray("\x87\x40\x87\x8A") << true;
    QTest::newRow("duplicate codes take the Windows one") << QStringLiteral("≒ⅰ") << QByteArray("\x81\xE0\xFA\x40") << true;
    QTest::newRow("DEL stays DEL") << QStringLiteral("\u007F\u001A") << QByteArray("\x7F\x1A") << true;
    QTest::newRow("yen sign has no code of its own") << QStringLiteral("a¥b") << QByteArray("a?b") << false;
    QTest::newRow("euro sign") << QStringLiteral("€") << QByteArray("?") << false;
    // The emoji takes two UTF-16 units, a surrogate pair, yet must give one question mark.
    // Encoding unit by unit would give two.
    QTest::newRow("emoji is one question mark") << QString::fromUcs4(U"x\U0001F600y") << QByteArray("x?y") << false;
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) << QByteArray("?") << false;
}

void TestCp932::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    bool encodedOk = !ok;
    QCOMPARE(cp932::encode(text, &encodedOk), bytes);
    QCOMPARE(encodedOk, ok);
}

// Qt's converter as measured on Debian 12 (Qt 6.4, ICU table). cp932.cpp works around each
// of these edges; when one of them changes, that code needs a fresh look.
void TestCp932::qtConverterEdgesStillNeedOurHandling()
{
    if (!QStringDecoder("windows-31j").isValid())
        QSKIP("this Qt has no code page 932 converter (no ICU, as on Windows): the tables do not come from it");
    const auto decode = [](QByteArrayView bytes, QStringConverter::Flags flags, bool *error) {
        QStringDecoder decoder("windows-31j", flags);
        const QString text = decoder(bytes);
        *error = decoder.hasError();
        return text;
    };
    bool error = false;
    // Qt turns DEL into U+001A without an error, whereas cp932::decode must keep it as U+007F.
    QCOMPARE(decode("\x7F", QStringConverter::Flag::Stateless, &error), QStringLiteral("\u001A"));
    QVERIFY(!error);
    // The stray byte 0x80 gives the same U+001A as DEL, so the text alone cannot tell the two
    // apart; only the error flag does.
    QCOMPARE(decode("\x80", QStringConverter::Flag::Stateless, &error), QStringLiteral("\u001A"));
    QVERIFY(error);
    // Without Stateless the decoder holds the unfinished lead byte for a next call. The byte is
    // absent from the text and no error is reported.
    QCOMPARE(decode("A\x82", QStringConverter::Flag::Default, &error), QStringLiteral("A"));
    QVERIFY(!error);

    QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
    // Qt marks a character it cannot write with FC FC, where cp932::encode must give a question
    // mark.
    QCOMPARE(encoder(QStringLiteral("¥")), QByteArray("\xFC\xFC"));
    QVERIFY(encoder.hasError());
}

// Only a QCoreApplication is created, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
