// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/ranking.h"

#include <QTest>

using Scores = QList<qint32>;

// Works on level 2 of a table whose three levels start out alike, so that a change reaching a
// neighbouring level shows up.
class TestRanking : public QObject
{
    Q_OBJECT

private slots:
    void insert_data();
    void insert();
    void nameOrUnknown();
};

void TestRanking::insert_data()
{
    QTest::addColumn<Scores>("before");
    QTest::addColumn<qint32>("score");
    QTest::addColumn<Scores>("after");
    QTest::addColumn<int>("newRank"); // 0: the score does not enter

    // The new 200 ranks below the equal scores already there: it lands at rank 4, 150 moves down
    // to 5 and 100 drops out.
    QTest::newRow("example: below the three earlier 200s")
        << Scores{300, 200, 200, 150, 100} << 200 << Scores{300, 200, 200, 200, 150} << 4;
    // The scores are the same before and after, so only the name at rank 5 shows that the entry
    // went in.
    QTest::newRow("tie at rank 5 pushes the old fifth out")
        << Scores{500, 400, 300, 200, 100} << 100 << Scores{500, 400, 300, 200, 100} << 5;
    QTest::newRow("tie at rank 1 stops at rank 2")
        << Scores{300, 200, 150, 100, 50} << 300 << Scores{300, 300, 200, 150, 100} << 2;
    QTest::newRow("above rank 1 goes to the top")
        << Scores{300, 200, 150, 100, 50} << 301 << Scores{301, 300, 200, 150, 100} << 1;
    QTest::newRow("below the fifth does not enter")
        << Scores{300, 200, 150, 100, 50} << 49 << Scores{300, 200, 150, 100, 50} << 0;
    QTest::newRow("negative scores compare signed")
        << Scores{0, 0, -10, -20, -30} << -5 << Scores{0, 0, -5, -10, -20} << 3;
    QTest::newRow("negative below a negative fifth") << Scores{0, 0, -10, -20, -30} << -31
                                                     << Scores{0, 0, -10, -20, -30} << 0;
    QTest::newRow("fresh table: zero enters at rank 5") << Scores{0, 0, 0, 0, 0} << 0 << Scores{0, 0, 0, 0, 0} << 5;
    // Comparing by subtraction would fail here, as INT32_MAX less INT32_MIN + 1 does not fit in 32
    // bits.
    QTest::newRow("32-bit limits") << Scores{INT32_MAX, 0, 0, 0, INT32_MIN} << INT32_MIN + 1
                                   << Scores{INT32_MAX, 0, 0, 0, INT32_MIN + 1} << 5;
    // One pass over each pair: entries of a hand-edited level move too, but are not sorted.
    QTest::newRow("level out of descending order")
        << Scores{100, 300, 50, 200, 10} << 20 << Scores{300, 100, 200, 50, 20} << 5;
}

void TestRanking::insert()
{
    QFETCH(Scores, before);
    QFETCH(qint32, score);
    QFETCH(Scores, after);
    QFETCH(int, newRank);

    ScoreTable table;
    for (int level = 1; level <= 3; ++level) {
        for (int rank = 1; rank <= 5; ++rank) {
            // The name records the starting rank, so an entry can be traced after it has moved.
            table.names[level][rank] = QStringLiteral("e%1").arg(rank);
            table.scores[level][rank] = before[rank - 1];
        }
    }
    const ScoreTable untouched = table;

    // A score equal to the fifth qualifies; only a lower one is turned away.
    QCOMPARE(ranking::qualifies(table, 2, score), newRank != 0);
    // insert is called only for a score that qualifies. In the unordered row, 20 replaces the 10,
    // then a pass from the bottom swaps 200 with 50 and 300 with 100, giving 300, 100, 200, 50,
    // 20.
    if (newRank != 0)
        ranking::insert(table, 2, QStringLiteral("new"), score);

    for (int rank = 1; rank <= 5; ++rank)
        QCOMPARE(table.scores[2][rank], after[rank - 1]);
    if (newRank != 0)
        QCOMPARE(table.names[2][newRank], QStringLiteral("new"));
    // Names travel with their scores: every old entry left keeps its own score.
    for (int rank = 1; rank <= 5; ++rank) {
        // For e3, the digits after the first letter give 3, so its score must still be before[2].
        const QString &name = table.names[2][rank];
        if (name != QLatin1String("new"))
            QCOMPARE(table.scores[2][rank], before[name.mid(1).toInt() - 1]);
    }
    QCOMPARE(table.names[1], untouched.names[1]);
    QCOMPARE(table.scores[3], untouched.scores[3]);
}

// Only an empty name is replaced; one made of spaces counts as a name and is kept.
void TestRanking::nameOrUnknown()
{
    QCOMPARE(ranking::nameOrUnknown(QString()), QStringLiteral("Unknown"));
    QCOMPARE(ranking::nameOrUnknown(QStringLiteral("  ")), QStringLiteral("  "));
    QCOMPARE(ranking::nameOrUnknown(QStringLiteral("Taro")), QStringLiteral("Taro"));
}

QTEST_GUILESS_MAIN(TestRanking)
#include "tst_ranking.moc"
