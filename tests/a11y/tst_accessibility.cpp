// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Every window, walked through Qt's accessibility tree as a screen reader sees it: no control a
// player reads or uses may be without a name. And the alarm lamp says when it is red.
#include "dialogs/form2.h"
#include "dialogs/form4.h"
#include "game/form1.h"
#include "rules/thelp.h"
#include "scores/form3.h"
#include "scripted.h"
#include "ui/accessibility.h"
#include "ui/colors.h"
#include "ui/label.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QFile>
#include <QFrame>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Roles a player uses, or reads something from.
bool needsName(QAccessible::Role role)
{
    // The switch lists what a screen reader speaks or lets the player operate. A role not listed
    // passes without a name, and walk still looks at its children. A drawing box has none of these
    // roles, so isSelfPaintedLeaf catches it.
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::MenuItem:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::List:
    case QAccessible::ListItem:
    case QAccessible::Link:
    case QAccessible::StaticText:
    case QAccessible::Graphic:
    case QAccessible::ProgressBar:
    case QAccessible::Indicator:
    case QAccessible::Chart:
    case QAccessible::Canvas:
        return true;
    default:
        return false;
    }
}

// A widget that paints what it shows itself (a drawing box) is a plain client to Qt; a line
// is decoration.
bool isSelfPaintedLeaf(QAccessibleInterface *iface)
{
    // A client with children is only a container, and walk checks those children one by one. So
    // only a client with nothing below it counts as something the player looks at.
    if (iface->role() != QAccessible::Client || iface->childCount() != 0)
        return false;
    // A scroll area's viewport belongs to the named scroll area around it.
    if (auto *w = qobject_cast<QWidget *>(iface->object()); w && qobject_cast<QAbstractScrollArea *>(w->parentWidget()))
        return false;
    // The cast gives null for a widget that is not a QFrame, and such a widget does need a name.
    // So does a QFrame of another shape; only a horizontal or vertical line is excused.
    auto *frame = qobject_cast<QFrame *>(iface->object());
    return !(frame && (frame->frameShape() == QFrame::HLine || frame->frameShape() == QFrame::VLine));
}

QString describe(QAccessibleInterface *iface)
{
    // An interface need not have a QObject behind it, as with the items of a view. Those, and
    // objects without an object name, are printed as "?".
    const QObject *o = iface->object();
    return QStringLiteral("%1 \"%2\" (role %3)")
        .arg(o && !o->objectName().isEmpty() ? o->objectName() : QStringLiteral("?"),
             iface->text(QAccessible::Name))
        .arg(int(iface->role()));
}

// Goes depth first through everything below iface, which is not checked itself. Faults are
// appended and the list is never cleared, so one list can gather the results of several walks.
void walk(QAccessibleInterface *iface, bool includeHidden, QStringList &faults)
{
    for (int i = 0; i < iface->childCount(); ++i) {
        // Skipping a hidden child skips its whole subtree too. With includeHidden set, only a null
        // child is passed over.
        QAccessibleInterface *child = iface->child(i);
        if (!child || (!includeHidden && child->state().invisible))
            continue;
        // Trimming makes a name of nothing but spaces count as no name.
        const QString name = child->text(QAccessible::Name).trimmed();
        if ((needsName(child->role()) || isSelfPaintedLeaf(child)) && name.isEmpty())
            faults << QStringLiteral("no name: ") + describe(child);
        // A mnemonic's "&" is read out literally.
        if (name.contains(QLatin1Char('&')))
            faults << QStringLiteral("\"&\" in name: ") + describe(child);
        // The walk goes on below the child whatever was found on it, so one run reports the faults
        // of the whole tree.
        walk(child, includeHidden, faults);
    }
}

// Faults of one window: its visible controls, and every item of its menus, which are hidden
// until opened.
QStringList unnamedControls(QWidget *window)
{
    // A closed menu is invisible, so the first walk passes over its items. The second pass finds
    // each menu by ownership, submenus included, and walks it with hidden items let in.
    QStringList faults;
    walk(QAccessible::queryAccessibleInterface(window), false, faults);
    for (QMenu *menu : window->findChildren<QMenu *>())
        walk(QAccessible::queryAccessibleInterface(menu), true, faults);
    return faults;
}

} // namespace

// Qt Test runs initTestCase once before the tests, and calls a test again for each row that its
// _data partner adds.
class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyControlHasAName_data();
    void everyControlHasAName();
    void namedLabelReadsItsText_data();
    void namedLabelReadsItsText();
    void lampDescription_data();
    void lampDescription();
    void lampDescriptionFollowsItsColour();
    void mainWindowLampIsDescribed();

private:
    // The current folder for the whole run. It is deleted with its contents when the test object
    // goes.
    QTemporaryDir m_dir;
};

void TestAccessibility::initTestCase()
{
    testing::setUpTestApplication();
    // Done before any test asks for an accessible interface, because Qt keeps the interface it
    // first made for an object.
    ui::installAccessibility();
    // The windows read their files from the current folder: the shipped rules text, no scores.
    QVERIFY(m_dir.isValid());
    // QFile::copy returns false if it can't read the source or the target exists. A failure here
    // stops the run before any test.
    QVERIFY(QFile::copy(QStringLiteral(DREB_SOURCE_DIR "/data/Dreb-HLP.TXT"), m_dir.filePath("Dreb-HLP.TXT")));
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestAccessibility::everyControlHasAName_data()
{
    // The string picks the branch in everyControlHasAName, so a new row needs a branch there as
    // well.
    QTest::addColumn<QString>("window");
    QTest::newRow("main window, title screen") << "Form1";
    QTest::newRow("main window, during a game") << "Form1 playing";
    QTest::newRow("difficulty dialog") << "Form2";
    QTest::newRow("ranking window") << "Form3";
    QTest::newRow("version dialog") << "Form4";
    QTest::newRow("rules window") << "THELP";
}

void TestAccessibility::everyControlHasAName()
{
    QFETCH(QString, window);
    testing::ScriptedServices s;
    // Built and shown for every row, since the other windows are reached through the main form and
    // the modal ones open over it.
    Form1 form(s.services);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QStringList faults;
    // The walk is queued before showModal, which does not return until the callback has closed the
    // form. Checking ran matters because a callback that never ran would leave the fault list
    // empty, just like a window without faults.
    auto walkModal = [&](ui::Form &f) {
        auto ran = testing::onNextModal([&](QWidget *w) {
            faults = unnamedControls(w);
            f.close();
        });
        f.showModal(&form);
        QVERIFY(*ran);
    };
    if (window == "Form1") {
        faults = unnamedControls(&form);
    } else if (window == "Form1 playing") {
        form.StartGame();
        // Switched off so that no tick of the game changes the controls while they are walked.
        form.Timer1.setEnabled(false);
        faults = unnamedControls(&form);
    } else if (window == "Form2") {
        walkModal(form.form2());
    } else if (window == "Form3") {
        walkModal(form.form3());
    } else if (window == "Form4") {
        walkModal(form.form4());
    } else if (window == "THELP") {
        // A modeless window returns control at once, so it can be walked right here without a
        // queued callback.
        form.thelp().showModeless(nullptr);
        QVERIFY(form.thelp().window());
        faults = unnamedControls(form.thelp().window());
        form.thelp().close();
    }
    // Printed first because QCOMPARE reports only a first difference between lists, not every
    // fault. With noquote the line breaks stay real ones.
    if (!faults.isEmpty())
        qWarning().noquote() << faults.join(QLatin1Char('\n'));
    QCOMPARE(faults, QStringList());
}

void TestAccessibility::namedLabelReadsItsText_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    QTest::newRow("a named value reads name and value") << "現在温度" << "23" << "現在温度：23";
    QTest::newRow("an empty named label reads its name") << "判定" << "" << "判定";
    QTest::newRow("a caption equal to its name reads once") << "答え" << "答え" << "答え";
    QTest::newRow("an unnamed label reads its caption") << "" << "高度計：はみ出ると１機失います。"
                                                        << "高度計：はみ出ると１機失います。";
    // The single "&" marks the access key and is dropped, while "&&" stands for one real "&". So
    // "&Normal && Hard" reads "Normal & Hard", after the name and a full-width colon.
    QTest::newRow("a mnemonic is not read out") << "設定" << "&Normal && Hard" << "設定：Normal & Hard";
}

// Qt lets an accessible name replace a label's text, so a named number was unreadable.
void TestAccessibility::namedLabelReadsItsText()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QWidget window;
    auto *label = new ui::Label(text, &window);
    label->setAccessibleName(name);
    window.show();
    // The same interface is read again after setText below, so the reading has to follow the
    // label's present text.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
    QCOMPARE(iface->role(), QAccessible::StaticText);
    QCOMPARE(iface->text(QAccessible::Name), reading);

    label->setText(QStringLiteral("24"));
    // For the row named 答え, the text no longer equals the name, so it now reads 答え：24. The unnamed
    // row reads just 24.
    QCOMPARE(iface->text(QAccessible::Name), name.isEmpty() ? QStringLiteral("24") : name + QStringLiteral("：24"));
}

void TestAccessibility::lampDescription_data()
{
    // Colours carry red in the low byte, then green, then blue: 0xFF is red, 0xFF00 green, and
    // 0xFFFF both together, which is yellow.
    QTest::addColumn<quint32>("color");
    QTest::addColumn<QString>("description");
    QTest::newRow("red: the alarm") << quint32(0xFF) << "赤：警報中。警報解除ボタンを押してください。";
    QTest::newRow("green") << quint32(0xFF00) << "緑：警報なし";
    QTest::newRow("yellow, red in the low byte") << quint32(0xFFFF) << "黄色：警報なし";
    QTest::newRow("light grey after a release") << quint32(0xC0C0C0) << "薄い灰色：警報なし";
    // One step away from 0xFF is already no alarm: the match is exact. This colour has no name in
    // the text, so only 警報なし is left.
    QTest::newRow("nearly red is no alarm") << quint32(0xFE) << "警報なし";
}

void TestAccessibility::lampDescription()
{
    QFETCH(quint32, color);
    QFETCH(QString, description);
    QCOMPARE(ui::alarmLampDescription(color), description);
}

void TestAccessibility::lampDescriptionFollowsItsColour()
{
    // The lamp is described once, while green. The later change to red comes with no second call,
    // so the description has to follow the colour by itself.
    ui::Label lamp(QStringLiteral("●"));
    ui::setForeColor(&lamp, ui::green);
    ui::describeAlarmLamp(&lamp);
    QCOMPARE(lamp.accessibleDescription(), ui::alarmLampDescription(ui::green));

    ui::setForeColor(&lamp, ui::red);

    QCOMPARE(lamp.accessibleDescription(), ui::alarmLampDescription(ui::red));
    QCOMPARE(QAccessible::queryAccessibleInterface(&lamp)->text(QAccessible::Description),
             ui::alarmLampDescription(ui::red));
    // Its "●" is not read out; its look stays as it was.
    lamp.setAccessibleName(QStringLiteral("警報ランプ"));
    // An ordinary named label would read 警報ランプ：● here; a described lamp reads its name alone.
    QCOMPARE(QAccessible::queryAccessibleInterface(&lamp)->text(QAccessible::Name), QStringLiteral("警報ランプ"));
    QCOMPARE(ui::foreColor(&lamp), ui::red);
    QCOMPARE(lamp.text(), QStringLiteral("●"));
}

void TestAccessibility::mainWindowLampIsDescribed()
{
    // The form is never shown, so the lamp must already be green and described once the
    // constructor is done.
    testing::ScriptedServices s;
    Form1 form(s.services);
    QCOMPARE(form.ラベル警報->accessibleDescription(), ui::alarmLampDescription(ui::green));
    ui::setForeColor(form.ラベル警報, ui::red);
    QCOMPARE(form.ラベル警報->accessibleDescription(), ui::alarmLampDescription(ui::red));
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
