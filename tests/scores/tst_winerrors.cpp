// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "scores/scorefile.h"
#include "scores/winerrors.h"

#include <QMap>
#include <QRegularExpression>
#include <QTest>

// Windows' error codes as the player reads them. The table is built on every system, so it
// runs in the Linux suite too; the game uses it on Windows.
class TestWinErrors : public QObject
{
    Q_OBJECT

private slots:
    void causesHaveTheirOwnSentence_data();
    void causesHaveTheirOwnSentence();
    void theRestGiveTheirNumber();
    void noEnglishForAnyCode();
    void everyCloudFileErrorIsToldAsTheSyncClients();
    void gameMessagesUseTheTableOnWindows();
};

void TestWinErrors::causesHaveTheirOwnSentence_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("mentions");

    // Codes of one cause share a sentence; no two causes share one.
    QTest::newRow("access denied") << 5u << QStringLiteral("access") << QStringLiteral("権限");
    QTest::newRow("sharing violation") << 32u << QStringLiteral("in use") << QStringLiteral("ほかのプログラム");
    QTest::newRow("lock violation") << 33u << QStringLiteral("in use") << QStringLiteral("ほかのプログラム");
    QTest::newRow("user-mapped file") << 1224u << QStringLiteral("in use") << QStringLiteral("ほかのプログラム");
    QTest::newRow("delete pending") << 303u << QStringLiteral("in use") << QStringLiteral("ほかのプログラム");
    QTest::newRow("disk full") << 112u << QStringLiteral("full") << QStringLiteral("空き容量");
    QTest::newRow("disk full on a write") << 39u << QStringLiteral("full") << QStringLiteral("空き容量");
    QTest::newRow("quota exceeded") << 1295u << QStringLiteral("quota") << QStringLiteral("クォータ");
    QTest::newRow("write-protected medium") << 19u << QStringLiteral("write-protected") << QStringLiteral("書き込み禁止");
    QTest::newRow("path not found") << 3u << QStringLiteral("no place") << QStringLiteral("見つかりません");
    QTest::newRow("invalid drive") << 15u << QStringLiteral("no place") << QStringLiteral("見つかりません");
    QTest::newRow("drive not ready") << 21u << QStringLiteral("drive gone") << QStringLiteral("ドライブ");
    QTest::newRow("device removed") << 1167u << QStringLiteral("drive gone") << QStringLiteral("ドライブ");
    QTest::newRow("read fault") << 30u << QStringLiteral("disk error") << QStringLiteral("読み書き");
    QTest::newRow("path too long") << 206u << QStringLiteral("too long") << QStringLiteral("長すぎます");
    QTest::newRow("invalid name") << 123u << QStringLiteral("bad name") << QStringLiteral("使えない文字");
    QTest::newRow("file too large") << 223u << QStringLiteral("too large") << QStringLiteral("上限");
    QTest::newRow("a folder of that name") << 267u << QStringLiteral("folder") << QStringLiteral("フォルダー");
    QTest::newRow("cloud: sync client not running") << 362u << QStringLiteral("cloud cut off") << QStringLiteral("同期アプリ");
    QTest::newRow("cloud: network unavailable") << 388u << QStringLiteral("cloud cut off") << QStringLiteral("インターネット");
    QTest::newRow("cloud: sync client ended") << 404u << QStringLiteral("cloud cut off") << QStringLiteral("同期アプリ");
    QTest::newRow("cloud: in use by the sync client") << 391u << QStringLiteral("cloud busy") << QStringLiteral("しばらくしてから");
    QTest::newRow("no code") << 0u << QStringLiteral("unknown") << QStringLiteral("原因の分からない");
}

void TestWinErrors::causesHaveTheirOwnSentence()
{
    QFETCH(quint32, code);
    QFETCH(QString, cause);
    QFETCH(QString, mentions);

    // Every row's sentence, to compare this one against the others.
    static QMap<QString, QString> sentenceOfCause;
    static QMap<QString, QString> causeOfSentence;
    const QString sentence = scorefile::windowsReasonFor(code);
    QVERIFY2(sentence.contains(mentions), qPrintable(sentence));
    QVERIFY2(!sentence.contains(QString::number(code)) || code == 0, qPrintable(sentence));
    if (sentenceOfCause.contains(cause))
        QCOMPARE(sentence, sentenceOfCause.value(cause));
    sentenceOfCause.insert(cause, sentence);
    QCOMPARE(causeOfSentence.value(sentence, cause), cause);
    causeOfSentence.insert(sentence, cause);
}

void TestWinErrors::theRestGiveTheirNumber()
{
    // ERROR_IO_DEVICE, a network error, an HRESULT-sized value: the decimal number, as
    // Windows' own dialogs give it.
    for (quint32 code : {1117u, 64u, 0x80070020u}) {
        const QString sentence = scorefile::windowsReasonFor(code);
        QVERIFY2(sentence.contains(QStringLiteral("（エラー番号 %1）").arg(code)), qPrintable(sentence));
    }
}

void TestWinErrors::noEnglishForAnyCode()
{
    // Never the system's English text, whatever the code (every code winerror.h knows is below
    // 16000, and the values above are HRESULTs).
    const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    for (quint32 code = 0; code < 16000; ++code) {
        const QString sentence = scorefile::windowsReasonFor(code);
        if (sentence.contains(latin))
            QFAIL(qPrintable(QStringLiteral("%1: %2").arg(code).arg(sentence)));
    }
}

void TestWinErrors::everyCloudFileErrorIsToldAsTheSyncClients()
{
    // A folder synced with the cloud (Windows' Desktop and Documents by default): whatever its
    // sync client answers, the player reads that the sync client is the cause, never an
    // unexpected error. Its neighbours in winerror.h are not cloud errors.
    for (quint32 code = 358; code <= 475; ++code) {
        const QString sentence = scorefile::windowsReasonFor(code);
        const bool cloud = scorefile::isCloudFileError(code);
        QVERIFY2(sentence.contains(QStringLiteral("同期アプリ")) == cloud,
                 qPrintable(QStringLiteral("%1: %2").arg(code).arg(sentence)));
        if (cloud)
            QVERIFY2(!sentence.contains(QStringLiteral("予期しない")), qPrintable(sentence));
    }
    for (quint32 code : {358u, 362u, 383u, 386u, 398u, 404u, 426u, 434u, 475u})
        QVERIFY2(scorefile::isCloudFileError(code), qPrintable(QString::number(code)));
    for (quint32 code : {359u, 367u, 376u, 384u, 385u, 399u, 405u})
        QVERIFY2(!scorefile::isCloudFileError(code), qPrintable(QString::number(code)));
}

void TestWinErrors::gameMessagesUseTheTableOnWindows()
{
#ifdef Q_OS_WIN
    // The file layer keeps GetLastError's codes there: a sharing violation must not be
    // told as errno 32 (a broken pipe).
    scorefile::GameEnd end;
    end.written.fault = {scorefile::Fault::Kind::CannotWrite, SystemError::windows(32), QString()};
    end.asked = end.entered = true;
    QVERIFY(scorefile::gameEndMessage(end).contains(scorefile::windowsReasonFor(32)));
    QCOMPARE(scorefile::reasonFor(SystemError::windows(5)), scorefile::windowsReasonFor(5));
#else
    QSKIP("errno is the code on this system (tst_scorefile)");
#endif
}

QTEST_GUILESS_MAIN(TestWinErrors)
#include "tst_winerrors.moc"
