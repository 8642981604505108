// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz/question.h"
#include "scripted.h"

#include <QtTest>

class TestQuestion : public QObject
{
    Q_OBJECT

private slots:
    void questionFromDraws_data();
    void questionFromDraws();
};

void TestQuestion::questionFromDraws_data()
{
    QTest::addColumn<QList<double>>("draws");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("answer");

    // The first draw picks the kind: 0.1 addition, 0.3 subtraction, 0.5 multiplication,
    // 0.7 division, 0.9 sum of three. Operand draws sit in the middle of their step so
    // no rounding of r times the range can push them into the neighbour.
    QTest::newRow("smallest addition") << QList<double>{0.1, 0.0, 0.0} << "0＋0" << 0;
    QTest::newRow("largest addition") << QList<double>{0.1, 0.999, 0.999} << "200＋99" << 299;
    QTest::newRow("addition, left drawn first") << QList<double>{0.1, 137.5 / 201, 42.5 / 100} << "137＋42" << 179;
    QTest::newRow("smallest subtraction") << QList<double>{0.3, 0.0, 0.0} << "0－0" << 0;
    QTest::newRow("largest subtraction") << QList<double>{0.3, 0.999, 0.999} << "200－100" << 100;
    // The number taken away is drawn first, the result second.
    QTest::newRow("subtraction, subtrahend drawn first")
        << QList<double>{0.3, 35.5 / 101, 55.5 / 101} << "90－35" << 55;
    QTest::newRow("smallest multiplication") << QList<double>{0.5, 0.0, 0.0} << "1×1" << 1;
    QTest::newRow("multiplication, left up to 20") << QList<double>{0.5, 16.5 / 20, 5.5 / 10} << "17×6" << 102;
    QTest::newRow("largest multiplication") << QList<double>{0.5, 0.999, 0.999} << "20×10" << 200;
    QTest::newRow("smallest division") << QList<double>{0.7, 0.0, 0.0} << "1÷1" << 1;
    // The divisor is drawn first, the result second.
    QTest::newRow("division, divisor drawn first") << QList<double>{0.7, 0.65, 0.375} << "56÷7" << 8;
    QTest::newRow("largest division") << QList<double>{0.7, 0.999, 0.999} << "200÷10" << 20;
    QTest::newRow("sum of three, in draw order") << QList<double>{0.9, 0.25, 0.85, 0.35} << "3＋9＋4" << 16;
    QTest::newRow("smallest sum of three") << QList<double>{0.9, 0.0, 0.0, 0.0} << "1＋1＋1" << 3;
    QTest::newRow("largest sum of three") << QList<double>{0.9, 0.999, 0.999, 0.999} << "10＋10＋10" << 30;
    QTest::newRow("kind draw just below 1") << QList<double>{0.9999999, 0.0, 0.0, 0.0} << "1＋1＋1" << 3;
}

void TestQuestion::questionFromDraws()
{
    QFETCH(QList<double>, draws);
    QFETCH(QString, text);
    QFETCH(int, answer);

    testing::ScriptedRandom random;
    for (double d : draws)
        random.queue.enqueue(d);
    random.fallback = 0.5; // a draw too many would show as a wrong operand

    const quiz::Question q = quiz::makeQuestion(random);
    QCOMPARE(q.text, text);
    QCOMPARE(int(q.answer), answer);
    QCOMPARE(random.draws, int(draws.size()));
}

QTEST_GUILESS_MAIN(TestQuestion)
#include "tst_question.moc"
