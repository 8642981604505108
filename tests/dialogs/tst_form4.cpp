#include "dialogs/form4.h"
#include "game/form1.h"
#include "scripted.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Every text the dialog shows, with the control it sits in.
QStringList textsOf(QWidget *dialog)
{
    QStringList out{dialog->windowTitle()};
    for (const char *name : {"Label1", "Label2", "Label3(2)", "Label3(0)", "Label3(1)"}) {
        auto *label = dialog->findChild<QLabel *>(QString::fromUtf8(name));
        out << QString::fromUtf8(name) + u": "_s + (label ? label->text() : u"(missing)"_s);
    }
    auto *button = dialog->findChild<QPushButton *>(u"Command1"_s);
    out << u"Command1: "_s + (button ? button->text() : u"(missing)"_s);
    return out;
}

} // namespace

class TestForm4 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { testing::setUpTestApplication(); }
    void beepsOnceBeforeEachOpeningAndShowsTheSameTexts();
    void onlyItsButtonAndTheCloseBoxCloseIt();
};

void TestForm4::beepsOnceBeforeEachOpeningAndShowsTheSameTexts()
{
    testing::ScriptedServices services;
    Form1 form(services.services);
    QList<QStringList> seen;
    QList<int> beepsWhenShown;

    for (int opening = 1; opening <= 2; ++opening) {
        auto ran = testing::onNextModal([&](QWidget *dialog) {
            beepsWhenShown << services.dialogs.beeps;
            seen << textsOf(dialog);
            dialog->findChild<QPushButton *>(u"Command1"_s)->click();
        });
        form.メニューバージョン_Click();
        QVERIFY(*ran);
        QCOMPARE(services.dialogs.beeps, opening);
        QVERIFY(!form.form4().isOpen());
    }

    QCOMPARE(beepsWhenShown, (QList<int>{1, 2}));
    const QStringList expected{u"バージョン情報"_s,
                               u"Label1: Dreb Game"_s,
                               u"Label2: For Windows95"_s,
                               u"Label3(2): 作：ドレブ工房"_s,
                               u"Label3(0): バージョン 1.0"_s,
                               u"Label3(1): このゲームは C++ と Qt を使って作られています。"_s,
                               u"Command1: 了解(&P)"_s};
    QCOMPARE(seen.value(0), expected);
    QCOMPARE(seen.value(1), expected);
}

void TestForm4::onlyItsButtonAndTheCloseBoxCloseIt()
{
    testing::ScriptedServices services;
    Form1 form(services.services);
    bool openAfterKeys = false;
    bool buttonIsDefault = true;
    QStringList focusable;

    auto ran = testing::onNextModal([&](QWidget *dialog) {
        auto *button = dialog->findChild<QPushButton *>(u"Command1"_s);
        buttonIsDefault = button->isDefault() || button->autoDefault();
        for (QWidget *child : dialog->findChildren<QWidget *>())
            if (child->focusPolicy() != Qt::NoFocus)
                focusable << child->objectName();
        // Esc is not bound to the button (Enter on it: tst_enterkey).
        QTest::keyClick(dialog, Qt::Key_Escape);
        openAfterKeys = dialog->isVisible() && form.form4().isOpen();
        dialog->close(); // the title bar's close box
    });
    form.メニューバージョン_Click();

    QVERIFY(*ran);
    QVERIFY(openAfterKeys);
    QVERIFY(!buttonIsDefault);
    QCOMPARE(focusable, QStringList{u"Command1"_s});
    QTRY_VERIFY(!form.form4().isOpen());
    QCOMPARE(services.dialogs.beeps, 1);
}

QTEST_MAIN(TestForm4)
#include "tst_form4.moc"
