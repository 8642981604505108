// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialogs/levels.h"
#include "easygame.h"
#include "rules/rulesfile.h"
#include "ui/fonts.h"

#include <QFile>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>
#include <algorithm>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString shippedPath = QStringLiteral(DREB_DATA_DIR "/Dreb-HLP.TXT");

// Every section of the shipped text, as the rules window reads it.
QString wholeText()
{
    const rules::ReadResult read = rules::readRulesFile(shippedPath);
    return read.sections.texts.join(u"\r\n"_s);
}

// A caption as the player sees it: "おに(&S)" reads おに, its access key underlined.
QString withoutAccessKey(const QString &caption)
{
    return QString(caption).remove(QRegularExpression(u"\\(&.\\)$"_s));
}

// A level as the text names it: the dialog's caption, then the level label's name.
QString levelName(const levels::Level &level) { return withoutAccessKey(level.optionCaption) + u"（"_s + level.name + u"）"_s; }

QString points(qint64 n) { return (n > 0 ? u"+"_s : QString()) + QString::number(n) + u"点"_s; }

} // namespace

// The rules text ships beside the game: what it says must be what the game does.
class TestRulesText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }

    void staysCodePage932WithCrLf();
    void namesEveryLevelAsTheDialogAndTheLabelDo_data();
    void namesEveryLevelAsTheDialogAndTheLabelDo();
    void englishLevelNamesOnlyBesideTheirCaptions();
    void answerPointsAreTheGames_data();
    void answerPointsAreTheGames();
    void everyWayAGameEndsIsTheGames_data();
    void everyWayAGameEndsIsTheGames();
    void oneFormForDigitsAndSigns();
};

void TestRulesText::staysCodePage932WithCrLf()
{
    QFile f(shippedPath);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));

    const rules::ReadResult read = rules::readRulesFile(shippedPath);
    QCOMPARE(read.status, rules::ReadResult::Ok);
    // Bytes that are not code page 932 would read as U+FFFD.
    for (const QString &text : read.sections.texts)
        QVERIFY2(!text.contains(QChar::ReplacementCharacter), qPrintable(text.left(40)));
    // The game keeps ten sections on the desktop it was made for; more would be lost there.
    QVERIFY(read.sections.titles.size() >= 5);
    QVERIFY(read.sections.titles.size() <= 10);

    // Every character has a glyph in the text box's font: no boxes on screen.
    const QFontMetrics metrics(ui::font(ui::msGothic, 12));
    for (const QString &text : read.sections.texts)
        for (char32_t c : text.toUcs4())
            if (c != u'\r' && c != u'\n')
                QVERIFY2(metrics.inFontUcs4(c), qPrintable(u"no glyph for U+"_s + QString::number(uint(c), 16)));
}

void TestRulesText::namesEveryLevelAsTheDialogAndTheLabelDo_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(levels::table().size()); ++i)
        QTest::newRow(qPrintable(levels::table()[i].name)) << i;
}

void TestRulesText::namesEveryLevelAsTheDialogAndTheLabelDo()
{
    QFETCH(int, index);
    const levels::Level &level = levels::table()[index];
    // With its speed: 1500 ms reads 1.5秒.
    const QString line = levelName(level) + u"："_s + QString::number(level.interval / 1000.0) + u"秒"_s;
    QVERIFY2(wholeText().contains(line), qPrintable(line));
}

void TestRulesText::englishLevelNamesOnlyBesideTheirCaptions()
{
    // "Hard" is inside "Super Hard": take the longer names out first.
    QList<levels::Level> byLength(levels::table().begin(), levels::table().end());
    std::sort(byLength.begin(), byLength.end(), [](auto &a, auto &b) { return a.name.size() > b.name.size(); });
    QString rest = wholeText();
    for (const levels::Level &level : byLength)
        rest.remove(levelName(level));
    for (const levels::Level &level : byLength) {
        QVERIFY2(!rest.contains(level.name), qPrintable(level.name));
        QVERIFY2(!rest.contains(withoutAccessKey(level.optionCaption) + u"（"_s), qPrintable(level.optionCaption));
    }
}

void TestRulesText::answerPointsAreTheGames_data()
{
    QTest::addColumn<bool>("right");
    QTest::addColumn<QString>("item"); // the line of the score list, before the points
    QTest::newRow("a right answer") << true << u"・正解："_s;
    QTest::newRow("a wrong answer") << false << u"・不正解："_s;
}

void TestRulesText::answerPointsAreTheGames()
{
    QFETCH(bool, right);
    QFETCH(QString, item);
    testing::EasyGame game;
    game.s.clock.step = 0.25; // a short pause
    game.form.StartGame();
    game.form.Timer1.setEnabled(false);
    const qint32 before = game.form.state.score;
    game.form.テキスト答え->setText(QString::number(game.form.state.answer + (right ? 0 : 1)));
    game.form.JudgeAnswer();

    const QString line = item + points(game.form.state.score - before);
    QVERIFY2(wholeText().contains(line + u"\r\n"_s), qPrintable(line));
}

void TestRulesText::everyWayAGameEndsIsTheGames_data()
{
    // The state a tick starts from; a message the text must quote, none when the game goes on.
    QTest::addColumn<float>("altitude");
    QTest::addColumn<bool>("climbing");
    QTest::addColumn<int>("temperature");
    QTest::addColumn<int>("dotX");
    QTest::addColumn<int>("scoreAboveTheEnd"); // added to the end score the text gives; -1: score 0
    QTest::addColumn<bool>("ends");
    QTest::newRow("altimeter line above its box") << 0.f << true << 23 << 900 << -1 << true;
    QTest::newRow("altimeter line below its box") << 1300.f << false << 23 << 900 << -1 << true;
    QTest::newRow("temperature below 0") << 700.f << false << -1 << 900 << -1 << true;
    QTest::newRow("temperature 40") << 700.f << false << 40 << 900 << -1 << true;
    QTest::newRow("dot out of its box") << 700.f << false << 23 << 1700 << -1 << true;
    QTest::newRow("the end score the text gives") << 700.f << false << 23 << 900 << 0 << true;
    QTest::newRow("one point above it goes on") << 700.f << false << 23 << 900 << 1 << false;
}

void TestRulesText::everyWayAGameEndsIsTheGames()
{
    QFETCH(float, altitude);
    QFETCH(bool, climbing);
    QFETCH(int, temperature);
    QFETCH(int, dotX);
    QFETCH(int, scoreAboveTheEnd);
    QFETCH(bool, ends);

    const QString text = wholeText();
    testing::EasyGame game;
    game.form.StartGame();
    game.form.Timer1.setEnabled(false);
    GameState &st = game.form.state;
    st.altitude = altitude;
    st.climbing = climbing;
    st.temperature = qint16(temperature);
    st.dotX = qint16(dotX);
    if (scoreAboveTheEnd >= 0) {
        const QRegularExpressionMatch end = QRegularExpression(u"得点が(-?\\d+)点以下になると"_s).match(text);
        QVERIFY2(end.hasMatch(), "no end score in the form 得点が-N点以下になると");
        st.score = end.captured(1).toInt() + scoreAboveTheEnd;
    }
    game.form.Tick();

    QCOMPARE(game.s.dialogs.boxes.size(), ends ? 1 : 0);
    if (ends) {
        const QString reason = game.s.dialogs.boxes.first().text.section(u"\r\n"_s, 0, 0);
        QVERIFY2(text.contains(u"「"_s + reason + u"」"_s), qPrintable(reason));
    }
}

void TestRulesText::oneFormForDigitsAndSigns()
{
    // The game shows plain digits and "-" (現在得点：-15点); so does the text.
    const QString text = wholeText();
    for (QChar c : text) {
        const bool wide = (c >= u'０' && c <= u'９') || c == u'－' || c == u'＋' || c == u'\u2212';
        QVERIFY2(!wide, qPrintable(u"a full-width digit or sign: "_s + c));
    }
}

QTEST_MAIN(TestRulesText)
#include "tst_rulestext.moc"
