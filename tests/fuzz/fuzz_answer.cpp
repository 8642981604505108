// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The reader of a typed answer on any text, and on numbers typed in ASCII and full width.
#include "fuzzcheck.h"
#include "quiz/answer.h"

#include <cstdlib>
#include <string>

namespace {

QChar fullWidth(char c)
{
    switch (c) {
    case '-':
        return QChar(u'－');
    case '.':
        return QChar(u'．');
    default:
        return QChar(char16_t(u'０' + (c - '0')));
    }
}

// Texts that cannot go on a number: the reading stops before them.
const char16_t *const tails[] = {u"", u"abc", u"ｘ", u" 5", u"点", u"e5", u"E-3", u"+1", u"。", u",5", u"　7", u"x.5", u"\n9"};

QChar asciiFolded(QChar c)
{
    if (c >= u'０' && c <= u'９')
        return QChar(char16_t(u'0' + (c.unicode() - u'０')));
    if (c == u'－')
        return QChar(u'-');
    if (c == u'．')
        return QChar(u'.');
    return c;
}

// Any text reads as its leading number alone, however that is typed: full-width digits,
// signs and points as their ASCII forms, blanks in front change nothing, and a minus sign
// put in front of it (behind the blanks) negates it.
void checkAnyText(const QString &text)
{
    const double value = quiz::readNumber(text);

    QString folded = text;
    for (QChar &c : folded)
        c = asciiFolded(c);
    FUZZ_CHECK(quiz::readNumber(folded) == value);
    FUZZ_CHECK(quiz::readNumber(QStringLiteral(" \t ") + text) == value);

    qsizetype blanks = 0;
    while (blanks < text.size() && (text[blanks] == u' ' || text[blanks] == u'\t'))
        ++blanks;
    if (blanks == text.size() || asciiFolded(text[blanks]) != u'-') {
        for (const QChar minus : {QChar(u'-'), QChar(u'－')})
            FUZZ_CHECK(quiz::readNumber(QString(text).insert(blanks, minus)) == -value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkAnyText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    QString asUtf16;
    for (size_t i = 0; i + 1 < size; i += 2)
        asUtf16.append(QChar(char16_t(data[i] | data[i + 1] << 8)));
    checkAnyText(asUtf16);

    // Blanks, a sign, digits and a fraction, each character ASCII or full width, read as
    // the value of their ASCII form.
    FuzzInput in(data, size);
    const uint8_t shape = in.byte();
    QString typed(in.byte() % 4, u' ');
    std::string ascii;
    bool anyDigit = false;
    auto put = [&](char c) {
        ascii += c;
        typed += (in.byte() & 1) ? fullWidth(c) : QChar(c);
        anyDigit = anyDigit || (c >= '0' && c <= '9');
    };
    if (shape & 1)
        put('-');
    for (int n = in.byte() % 40; n > 0; --n)
        put(char('0' + in.byte() % 10));
    if (shape & 2) {
        put('.');
        for (int n = in.byte() % 40; n > 0; --n)
            put(char('0' + in.byte() % 10));
    }
    // With nothing typed yet, blanks at the front of a tail would lead into its number.
    if (ascii.empty())
        typed += u'x';
    typed += QStringView(tails[in.byte() % std::size(tails)]);
    const double expected = anyDigit ? std::strtod(ascii.c_str(), nullptr) : 0.0;
    const double read = quiz::readNumber(typed);
    if (read != expected) {
        std::fprintf(stderr, "typed \"%s\": read %.17g, expected %.17g\n", qPrintable(typed), read, expected);
        FUZZ_CHECK(read == expected);
    }
    return 0;
}
