// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/answer.h"

#include <QtTest>
#include <cmath>
#include <limits>

// Checks how typed text becomes a number and which texts act as debug commands. The number tests
// look only at the double that quiz::readNumber returns: reading stops at the first character that
// does not fit, and text with no number at its start gives 0. The command tests hand
// quiz::applyDebugCommand a score and a temperature, then look at its result and at both
// variables, which it changes in place. The slots share no state, so their order does not matter.
class TestAnswer : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these slots by name: one ending in _data fills the table for its namesake,
    // which then runs once per row. Rename both together.
    void typedNumber_data();
    void typedNumber();
    void minusZeroIsZero();
    void endlessDigitsNeverReadAsZero();
    void commands_data();
    void commands();
    void lookAlikesAreNoCommands_data();
    void lookAlikesAreNoCommands();
};

void TestAnswer::typedNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("value");

    QTest::newRow("digits") << "12" << 12.0;
    QTest::newRow("zero fraction") << "12.0" << 12.0;
    QTest::newRow("fraction") << "12.5" << 12.5;
    QTest::newRow("letters after") << "12abc" << 12.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("leading blanks") << "  12" << 12.0;
    QTest::newRow("leading tab") << "\t12" << 12.0;
    QTest::newRow("minus") << "-15" << -15.0;
    QTest::newRow("minus alone") << "-" << 0.0;
    QTest::newRow("point without fraction") << "12." << 12.0;
    QTest::newRow("fraction without whole part") << ".5" << 0.5;
    QTest::newRow("point alone") << "." << 0.0;
    // Only the first point counts: 1.2 is complete when the second point ends the reading.
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("blank between digits stops") << "1 2" << 1.0;
    // Blanks are skipped only before the number. Here the minus has no digit directly after it, so
    // the result is 0, not -5.
    QTest::newRow("blank after minus stops") << "- 5" << 0.0;
    QTest::newRow("trailing blank") << "12 " << 12.0;
    QTest::newRow("leading zeros") << "007" << 7.0;
    // Not part of a number here: a plus sign, exponents and radix prefixes.
    QTest::newRow("plus sign") << "+5" << 0.0;
    QTest::newRow("exponent") << "1e3" << 1.0;
    // The leading 0 is read and the x ends the number; read as hexadecimal it would be 31.
    QTest::newRow("hex prefix") << "0x1F" << 0.0;
    QTest::newRow("digit grouping") << "1,000" << 1.0;
    // Typed with the input method on.
    QTest::newRow("full-width digits") << "１２" << 12.0;
    QTest::newRow("full-width minus and point") << "－１２．５" << -12.5;
    QTest::newRow("full and half width mixed") << "1２" << 12.0;
    QTest::newRow("full-width letters after") << "１２ａｂｃ" << 12.0;
    // Nothing else is read as a digit or a blank.
    QTest::newRow("ideographic space") << "　12" << 0.0;
    QTest::newRow("full-width plus") << "＋5" << 0.0;
    // QChar::isDigit accepts this character, so a reader relying on it would give 3 here.
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0663)) << 0.0;
    QTest::newRow("minus sign U+2212") << QString(QChar(0x2212)) + "5" << 0.0;
}

void TestAnswer::typedNumber()
{
    QFETCH(QString, typed);
    QFETCH(double, value);
    // QCOMPARE compares doubles with a relative tolerance, which shrinks to nothing at 0, so rows
    // expecting 0.0 need exactly zero.
    QCOMPARE(quiz::readNumber(typed), value);
}

void TestAnswer::minusZeroIsZero()
{
    // -0 reads as a negative zero, which equals the answer 0.
    QVERIFY(quiz::readNumber(QStringLiteral("-0")) == 0.0);
    QVERIFY(quiz::readNumber(QStringLiteral("－０")) == 0.0);
}

void TestAnswer::endlessDigitsNeverReadAsZero()
{
    // A number too large for a double must not turn into 0, the answer of 0＋0.
    const double v = quiz::readNumber(QStringLiteral("1") + QString(400, u'0'));
    QVERIFY(v != 0.0);
    // Either infinity or a huge finite value will do for 10 to the 400th. NaN would pass the check
    // above but fails here.
    QVERIFY(std::isinf(v) || v > 1e300);
    QVERIFY(quiz::readNumber(QStringLiteral("-1") + QString(400, u'0')) < -1e300);
    // Nor does a fraction too small for one.
    QVERIFY(quiz::readNumber(QStringLiteral("0.") + QString(400, u'0') + QStringLiteral("1")) != 0.0);
}

void TestAnswer::commands_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("scoreBefore");
    QTest::addColumn<int>("scoreAfter");
    // commands() starts each row at 23, so 23 here means the temperature is untouched.
    QTest::addColumn<int>("temperatureAfter");

    constexpr int top = std::numeric_limits<qint32>::max();
    constexpr int bottom = std::numeric_limits<qint32>::min();
    QTest::newRow("A adds 10") << "CHEAT42:A" << 5 << 15 << 23;
    QTest::newRow("B adds 50") << "CHEAT42:B" << 5 << 55 << 23;
    QTest::newRow("C adds 100") << "CHEAT42:C" << -5 << 95 << 23;
    QTest::newRow("D freezes") << "CHEAT42:D" << 5 << 5 << 1;
    QTest::newRow("E heats") << "CHEAT42:E" << 5 << 5 << 39;
    QTest::newRow("X doubles") << "CHEAT42:X" << -250 << -500 << 23;
    // Y and Z ignore the score before; the other score commands build on it.
    QTest::newRow("Y sets -490") << "CHEAT42:Y" << 1000 << -490 << 23;
    QTest::newRow("Z sets 0") << "CHEAT42:Z" << -300 << 0 << 23;
    // The score stops at the 32-bit limits instead of wrapping round.
    QTest::newRow("X stops at the top") << "CHEAT42:X" << 1200000000 << top << 23;
    // Doubling gives -2400000000, below the minimum of -2147483648.
    QTest::newRow("X stops at the bottom") << "CHEAT42:X" << -1200000000 << bottom << 23;
    QTest::newRow("C stops at the top") << "CHEAT42:C" << top - 5 << top << 23;
    QTest::newRow("A at the top stays") << "CHEAT42:A" << top << top << 23;
}

void TestAnswer::commands()
{
    QFETCH(QString, typed);
    QFETCH(int, scoreBefore);
    QFETCH(int, scoreAfter);
    QFETCH(int, temperatureAfter);

    qint32 score = scoreBefore;
    qint16 temperature = 23;
    QVERIFY(quiz::applyDebugCommand(typed, score, temperature));
    QCOMPARE(score, scoreAfter);
    QCOMPARE(int(temperature), temperatureAfter);
}

void TestAnswer::lookAlikesAreNoCommands_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("lower case") << "cheat42:a";
    QTest::newRow("lower-case letter") << "CHEAT42:x";
    QTest::newRow("trailing blank") << "CHEAT42:A ";
    QTest::newRow("leading blank") << " CHEAT42:A";
    QTest::newRow("full-width colon") << "CHEAT42：A";
    QTest::newRow("unknown letter") << "CHEAT42:F";
    QTest::newRow("prefix only") << "CHEAT42:";
    QTest::newRow("empty") << "";
}

void TestAnswer::lookAlikesAreNoCommands()
{
    QFETCH(QString, typed);
    // Neither start value is one a command leaves alone: each command in the table above would
    // change 7 or 23, so a partial match shows up.
    qint32 score = 7;
    qint16 temperature = 23;
    QVERIFY(!quiz::applyDebugCommand(typed, score, temperature));
    QCOMPARE(score, 7);
    QCOMPARE(int(temperature), 23);
}

QTEST_GUILESS_MAIN(TestAnswer)
#include "tst_answer.moc"
