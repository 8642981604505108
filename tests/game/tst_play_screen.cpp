// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/form1.h"
#include "scripted.h"
#include "ui/colors.h"
#include "ui/label.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Pixels of the window's picture under the widget whose colour is more than `tolerance`
// levels off the colour in any channel.
int pixelsDiffering(const QImage &picture, const QWidget *widget, QColor colour, int tolerance = 0)
{
    const QRect r(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    int differing = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (qAbs(c.red() - colour.red()) > tolerance || qAbs(c.green() - colour.green()) > tolerance
                || qAbs(c.blue() - colour.blue()) > tolerance)
                ++differing;
        }
    }
    return differing;
}

} // namespace

class TestPlayScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void jammedQuestionVanishesIntoBackground_data();
    void jammedQuestionVanishesIntoBackground();
};

void TestPlayScreen::jammedQuestionVanishesIntoBackground_data()
{
    QTest::addColumn<bool>("ownPalette");
    QTest::newRow("default style") << false;
    // The button face must follow the window's background, not the buttons' colour.
    QTest::newRow("window and button colours differ") << true;
}

void TestPlayScreen::jammedQuestionVanishesIntoBackground()
{
    QFETCH(bool, ownPalette);

    const QPalette before = QApplication::palette();
    auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
    if (ownPalette) {
        QPalette p = before;
        p.setColor(QPalette::Window, QColor(0xD4, 0xD0, 0xC8));
        p.setColor(QPalette::Button, QColor(0x90, 0xA0, 0xF0));
        QApplication::setPalette(p);
    }

    QTemporaryDir dir;
    const QString oldCurrent = QDir::currentPath();
    QDir::setCurrent(dir.path());
    auto back = qScopeGuard([&] { QDir::setCurrent(oldCurrent); });

    testing::ScriptedServices s;
    s.random.push({0.1, 0.999, 0.999}); // 200＋99: the widest question there is
    Form1 form(s.services);
    form.Timer1.setInterval(2000);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.StartGame();
    form.Timer1.setEnabled(false); // the ticks come from here

    const QColor background = form.palette().color(QPalette::Window);
    QVERIFY(pixelsDiffering(form.grab().toImage(), form.ラベル問題文, background) > 0);

    // Draws of 0 turn the lamp neither red nor move the temperature; the line and the dot
    // are held in range by hand until the 31st tick jams the box.
    for (int n = 1; n <= 31; ++n) {
        form.ボタン対策1[form.state.altitude >= 700 ? 1 : 2]->click();
        form.ボタン対策4[form.state.dotX >= 900 ? 2 : 3]->click();
        form.ボタン対策4[form.state.dotY >= 900 ? 1 : 4]->click();
        form.Tick();
    }
    QVERIFY(form.ボタン対策5->isEnabled());
    QCOMPARE(ui::foreColor(form.ラベル問題文), ui::buttonFace);
    QCOMPARE(form.ラベル問題文->text(), QStringLiteral("200＋99"));

    const QImage picture = form.grab().toImage();
    // Nothing of the question shows, not even a smoothed glyph edge one level off the background.
    QCOMPARE(pixelsDiffering(picture, form.ラベル問題文, background), 0);
    // The box is black inside its frame.
    const QPoint middle = form.テキスト答え->mapTo(&form, form.テキスト答え->rect().center());
    QCOMPARE(picture.pixelColor(middle).rgb(), QColor(Qt::black).rgb());
}

QTEST_MAIN(TestPlayScreen)
#include "tst_play_screen.moc"
