// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "layouttable.h"

#include "ui/colors.h"
#include "ui/fonts.h"
#include "ui/twips.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>

namespace testing {

namespace {
// The rows of the table being built, for the window's own row to check against.
QStringList &tableRows()
{
    // One list serves the whole test program, so it outlives each table built in it.
    static QStringList rows;
    return rows;
}
} // namespace

void addControlColumns()
{
    // Without this, a program that checks several windows would let a control pass on a row left
    // by another window's table.
    tableRows().clear();
    // The types and order of these columns must match what addControlRow streams in, and their
    // names and types the QFETCH calls in verifyControlRow.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("accessKey");
    QTest::addColumn<QString>("font");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<qint64>("color");
    QTest::addColumn<QString>("tip");
}

void addControlRow(const char *name, const ControlRow &r)
{
    // Qt Test runs a data function to its end before it checks the first row, so the list is
    // complete when the window's own row is checked, wherever that row stands.
    tableRows() << QString::fromUtf8(name);
    QTest::newRow(name) << QString::fromUtf8(name) << r.twips << r.caption << r.accessKey << r.font << r.points << r.bold
                        << r.color << r.tip;
}

namespace {

// A widget of any other kind gives an empty string, so its row has to leave the caption empty.
QString captionOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    return QString();
}

// A main window needs its central widget in place before this is called, as callers use the result
// unchecked.
const QWidget *clientArea(const QWidget *window)
{
    if (auto *main = qobject_cast<const QMainWindow *>(window))
        return main->centralWidget();
    return window;
}

QSize clientSize(const QWidget *window) { return clientArea(window)->size(); }

// The controls on `area`, and in the frames among them.
void collectControls(const QWidget *area, QList<const QWidget *> &out)
{
    // Only direct children are listed here. The cast drops layouts, timers and other objects that
    // are not widgets, and isWindow drops dialogs and menus that merely have this area as parent.
    for (const QObject *child : area->children()) {
        auto *w = qobject_cast<const QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        out << w;
        // Only group boxes are entered; going into every widget would demand rows for inner parts,
        // such as the line edit of a spin box.
        if (qobject_cast<const QGroupBox *>(w))
            collectControls(w, out);
    }
}

// Compares just what a row can state; QFont's own == also weighs attributes that no row mentions.
bool sameFont(const QFont &a, const QFont &b)
{
    return a.families() == b.families() && qFuzzyCompare(a.pointSizeF(), b.pointSizeF()) && a.bold() == b.bold();
}

QString describe(const QFont &f)
{
    return f.families().join(u',') + QStringLiteral(" %1 pt%2").arg(f.pointSizeF()).arg(f.bold() ? " bold" : "");
}

} // namespace

// A failed QVERIFY or QCOMPARE returns from the function it stands in, so the first mismatch here
// hides later ones for that row.
void verifyControlRow(QWidget *window)
{
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    QFETCH(QString, accessKey);
    QFETCH(QString, font);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(qint64, color);
    QFETCH(QString, tip);

    QVERIFY(window);
    // For the window's row only the caption and the width and height are compared; the font must
    // be the default one, whatever the row says.
    if (name == window->objectName()) {
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(clientSize(window), ui::twipsSize(twips.width(), twips.height()));
        QVERIFY(sameFont(window->font(), ui::defaultFont()));
        verifyEveryControlHasARow(window, tableRows());
        return;
    }

    // The search goes through all levels, so a control in a frame is found too; its position is
    // then relative to that frame, and so are the row's twips.
    auto *w = window->findChild<QWidget *>(name);
    QVERIFY2(w, qPrintable(name));

    // A negative size, meaning not pinned, becomes 0 so that the corner can still be converted;
    // the size checks below then skip it.
    const QRect laidOut = ui::twipsRect(twips.x(), twips.y(), qMax(0, twips.width()), qMax(0, twips.height()));
    QCOMPARE(w->pos(), laidOut.topLeft());
    // A label may grow to fit its caption, by a few pixels where the fonts are the ones it was
    // laid out for, and to what its caption needs where they are wider (another system's
    // metrics): never narrower than laid out, never wider than either.
    auto *label = qobject_cast<QLabel *>(w);
    // A wrapped label keeps its width and grows only downwards.
    const QSize needs = !label ? QSize()
                        : label->wordWrap() ? QSize(0, label->heightForWidth(label->width()))
                                            : label->sizeHint();
    // A label laid out 100 px wide may measure 100 to 104 if its caption needs 90, and up to 120
    // if it needs 120. Anything but a label must match exactly. A failure returns from the lambda
    // only, so the checks after it still run.
    const auto within = [&](int actual, int want, int need, const char *what) {
        const int most = label ? qMax(want + 4, need) : want;
        QVERIFY2(actual >= want && actual <= most,
                 qPrintable(QStringLiteral("%1 %2 px, laid out %3 px, its caption needs %4 px")
                                .arg(what).arg(actual).arg(want).arg(need)));
    };
    if (twips.width() >= 0)
        within(w->width(), laidOut.width(), needs.width(), "width");
    if (twips.height() >= 0)
        within(w->height(), laidOut.height(), needs.height(), "height");

    QCOMPARE(captionOf(w), caption);

    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        // A button derives its shortcut from the "&" in its text: "&Start" gives Alt+S, which a
        // row states as "S". An empty key demands that there is no shortcut at all.
        const QKeySequence key = accessKey.isEmpty() ? QKeySequence() : QKeySequence(QStringLiteral("Alt+") + accessKey);
        QCOMPARE(button->shortcut(), key);
    } else {
        QVERIFY2(accessKey.isEmpty(), "only buttons and options take access keys");
    }

    // With an empty font name, the row's points and bold are ignored.
    const QFont want = font.isEmpty() ? ui::defaultFont() : ui::font(font, points, bold);
    QVERIFY2(sameFont(w->font(), want), qPrintable(describe(w->font()) + QStringLiteral(" for ") + describe(want)));

    const QColor painted = w->palette().color(w->foregroundRole());
    if (color == defaultColor) {
        // Comparing colours alone would miss a control that was given the same colour explicitly,
        // so the property must be absent as well.
        QVERIFY2(!w->property("dreb_foreColor").isValid(), "a colour of its own");
        QCOMPARE(painted, window->palette().color(w->foregroundRole()));
    } else {
        // The number and the palette are checked separately, so a colour that is recorded but not
        // painted fails.
        QCOMPARE(qint64(ui::foreColor(w)), color);
        QCOMPARE(painted, ui::toQColor(ui::ColorNumber(color), w));
    }

    QCOMPARE(w->toolTip(), tip);
}

void verifyEveryControlHasARow(QWidget *window, const QStringList &rows)
{
    // The reverse of the lookup by name in verifyControlRow: that one finds rows without a
    // control, this one controls without a row. All misses are gathered into one message.
    QList<const QWidget *> controls;
    collectControls(clientArea(window), controls);
    QStringList missing;
    for (const QWidget *w : controls) {
        if (w->objectName().isEmpty())
            missing << QStringLiteral("an unnamed %1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), captionOf(w));
        else if (!rows.contains(w->objectName()))
            missing << w->objectName();
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("no row for: ") + missing.join(QStringLiteral(", "))));
}

QStringList menuTree(const QMenuBar *bar)
{
    QStringList out;
    const auto line = [&out](const QString &indent, const QAction *a, const QString &name) {
        if (a->isSeparator()) {
            out << indent + name + QStringLiteral(" -");
            return;
        }
        QString s = indent + name + u' ' + a->text();
        if (a->isChecked())
            s += QStringLiteral(" (check)");
        if (!a->shortcut().isEmpty())
            s += QStringLiteral(" [") + a->shortcut().toString() + u']';
        out << s;
    };
    for (const QAction *top : bar->actions()) {
        const QMenu *menu = top->menu();
        // A menu's name is on the QMenu, not on the action that stands for it in the bar; an entry
        // without a menu is named by its action.
        line(QString(), top, menu ? menu->objectName() : top->objectName());
        if (!menu)
            continue;
        // Goes one level down: an item that opens a submenu is a plain line, and the submenu's
        // items are not listed.
        for (const QAction *item : menu->actions())
            line(QStringLiteral("  "), item, item->objectName());
    }
    return out;
}

} // namespace testing
