// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/answer.h"

#include "quiz/score.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#ifdef __EMSCRIPTEN__
#include <cerrno>
#include <cmath>
#include <cstdlib>
#endif

namespace quiz {
namespace {

// std::from_chars for a double: emscripten's C++ library (libc++ 14) has none. Its strtod
// reads the same digits the same way, in the only locale the browser build has ("C"); out of
// range is what from_chars calls so, past the largest double or rounded to 0. first must
// end in a NUL, as a QByteArray's data does.
std::from_chars_result doubleFromChars(const char *first, const char *last, double &value)
{
#ifdef __EMSCRIPTEN__
    Q_UNUSED(last);
    errno = 0;
    char *end = nullptr;
    const double v = std::strtod(first, &end);
    if (std::isinf(v) || (v == 0.0 && errno == ERANGE))
        return {end, std::errc::result_out_of_range};
    value = v;
    return {end, std::errc()};
#else
    return std::from_chars(first, last, value);
#endif
}

// The ASCII form of a character that can be part of a number, or 0.
char asciiForm(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return char(u);
    if (u >= u'０' && u <= u'９')
        return char('0' + (u - u'０'));
    if (u == u'-' || u == u'－')
        return '-';
    if (u == u'.' || u == u'．')
        return '.';
    return 0;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

double readNumber(const QString &typed)
{
    qsizetype i = 0;
    while (i < typed.size() && (typed[i] == u' ' || typed[i] == u'\t'))
        ++i;

    QByteArray number;
    if (i < typed.size() && asciiForm(typed[i]) == '-') {
        number += '-';
        ++i;
    }
    bool anyDigit = false;
    for (; i < typed.size() && isDigit(asciiForm(typed[i])); ++i) {
        number += asciiForm(typed[i]);
        anyDigit = true;
    }
    if (i < typed.size() && asciiForm(typed[i]) == '.') {
        number += '.';
        for (++i; i < typed.size() && isDigit(asciiForm(typed[i])); ++i) {
            number += asciiForm(typed[i]);
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;

    // Qt's own conversion gives 0 for a number too large for a double, which would judge
    // a long row of digits right for 0＋0. Out of range here means past the largest or
    // nearer to 0 than the smallest double: keep the side it is on.
    double value = 0.0;
    const char *first = number.constData();
    const auto [end, error] = doubleFromChars(first, first + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        const bool negative = number.startsWith('-');
        const QByteArray whole = number.left(number.contains('.') ? number.indexOf('.') : number.size());
        const bool large = std::any_of(whole.begin(), whole.end(), [](char c) { return c >= '1' && c <= '9'; });
        value = large ? std::numeric_limits<double>::infinity() : std::numeric_limits<double>::denorm_min();
        return negative ? -value : value;
    }
    return value;
}

bool applyDebugCommand(const QString &typed, qint32 &score, qint16 &temperature)
{
    enum Kind { AddPoints, SetTemperature, Double, SetScore };
    struct Command
    {
        const char16_t *text;
        Kind kind;
        int value;
    };
    static constexpr std::array<Command, 8> commands{{
        {u"CHEAT42:A", AddPoints, 10},
        {u"CHEAT42:B", AddPoints, 50},
        {u"CHEAT42:C", AddPoints, 100},
        {u"CHEAT42:D", SetTemperature, 1},
        {u"CHEAT42:E", SetTemperature, 39},
        {u"CHEAT42:X", Double, 0},
        {u"CHEAT42:Y", SetScore, -490},
        {u"CHEAT42:Z", SetScore, 0},
    }};
    for (const Command &c : commands) {
        if (typed != QStringView(c.text))
            continue;
        switch (c.kind) {
        case AddPoints:
            score = addPoints(score, c.value);
            break;
        case SetTemperature:
            temperature = qint16(c.value);
            break;
        case Double:
            score = clampScore(qint64(score) * 2);
            break;
        case SetScore:
            score = c.value;
            break;
        }
        return true;
    }
    return false;
}

} // namespace quiz
