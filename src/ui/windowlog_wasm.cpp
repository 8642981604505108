// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/windowlog.h"

#include "ui/innermostloop.h"
#include "ui/webpage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <emscripten.h>

namespace ui {
namespace {

// The log is for the game's tests (and a bug report that asks for it): it writes the text of
// every box, names the player typed among them, to the console. A player's page keeps them to
// itself; the page opened with "?windowlog" in its address writes them.
EM_JS(int, dreb_window_log_asked, (), {
    return (typeof location !== 'undefined' && new URLSearchParams(location.search).has('windowlog')) ? 1 : 0;
});
bool logging = false;

void say(const QString &line)
{
    if (!logging)
        return;
    std::fprintf(stderr, "dreb-game: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QStringLiteral("\\n")); }

// The characters of text that no font the widget draws with has a glyph for: in the browser
// the fonts are the page's own, and a character none of them holds is drawn as an empty box.
void missingGlyphs(const QString &text, const QFont &font, QSet<char32_t> &missing)
{
    const QFontMetrics metrics(font);
    for (const char32_t c : text.toUcs4())
        if (c > 0x20 && c != 0x3000 && !QChar::isSpace(c) && !metrics.inFontUcs4(c))
            missing.insert(c);
}

void reportGlyphs(QWidget *window, const QString &what)
{
    QSet<char32_t> missing;
    qsizetype characters = 0;
    auto check = [&](const QString &text, const QFont &font) {
        characters += text.size();
        missingGlyphs(text, font, missing);
    };
    check(window->windowTitle(), window->font());
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto *label = qobject_cast<QLabel *>(w))
            check(label->text(), label->font());
        else if (auto *button = qobject_cast<QAbstractButton *>(w))
            check(button->text().remove(QLatin1Char('&')), button->font());
        else if (auto *group = qobject_cast<QGroupBox *>(w))
            check(group->title(), group->font());
        else if (auto *line = qobject_cast<QLineEdit *>(w))
            check(line->text(), line->font());
        else if (auto *text = qobject_cast<QPlainTextEdit *>(w))
            check(text->toPlainText(), text->font());
        else if (auto *combo = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < combo->count(); ++i)
                check(combo->itemText(i), combo->font());
        else if (auto *list = qobject_cast<QListWidget *>(w))
            for (int i = 0; i < list->count(); ++i)
                check(list->item(i)->text(), list->font());
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            for (QAction *menu : bar->actions()) {
                check(menu->text().remove(QLatin1Char('&')), bar->font());
                if (menu->menu())
                    for (QAction *item : menu->menu()->actions())
                        check(item->text().remove(QLatin1Char('&')), menu->menu()->font());
            }
    }
    QString chars;
    for (const char32_t c : missing)
        chars += QString::fromUcs4(&c, 1);
    say(missing.isEmpty() ? QStringLiteral("glyphs of \"%1\" (%2): all %3 characters drawn")
                                .arg(window->windowTitle(), what).arg(characters)
                          : QStringLiteral("glyphs of \"%1\" (%2): MISSING %3")
                                .arg(window->windowTitle(), what, chars));
}

// Whether the window shown is the one a player sees at its centre, once the events its showing
// queued (its raise among them) have run.
void reportOnTop(QWidget *widget)
{
    QPointer<QWidget> shown(widget);
    QMetaObject::invokeMethod(qApp, [shown] {
        QMetaObject::invokeMethod(qApp, [shown] {
            if (!shown || !shown->isVisible())
                return;
            // Where it stands on the page, in the page's pixels: its frame, and the top left of
            // what it draws inside (where a click on its menu bar is aimed from).
            const QRect frame = shown->frameGeometry();
            const QPoint client = shown->mapToGlobal(QPoint(0, 0));
            const QString at = QStringLiteral(" at %1,%2 size %3x%4 client %5,%6")
                                   .arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())
                                   .arg(client.x()).arg(client.y());
            QWindow *top = QGuiApplication::topLevelAt(frame.center());
            say(top == shown->windowHandle()
                    ? QStringLiteral("window on top: \"%1\"%2").arg(shown->windowTitle(), at)
                    : QStringLiteral("window NOT on top: \"%1\" (under \"%2\")%3")
                          .arg(shown->windowTitle(), top ? top->title() : QString(), at));
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

bool shownInWaits = false;

// Where a window (or the page's box, for none) opened: inside how many of the game's own waits,
// and over how many modal windows (each waits in a loop of its own, which this one opened inside).
QString whereOpened(const QWidget *window)
{
    int under = 0;
    for (QWidget *other : QApplication::topLevelWidgets())
        if (other != window && other->isVisible() && other->isModal())
            ++under;
    return QStringLiteral(" in %1 waits, over %2 modal windows").arg(openWaits()).arg(under);
}

class WindowLog : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Show && type != QEvent::Hide)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow() || (widget->windowFlags() & Qt::Popup) == Qt::Popup
            || widget->property(pageDesktop).isValid())
            return false;
        QString line = QStringLiteral("window %1: \"%2\"")
                           .arg(type == QEvent::Show ? QStringLiteral("shown") : QStringLiteral("hidden"),
                                widget->windowTitle());
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            line += QStringLiteral(" text \"%1\"").arg(oneLine(box->text()));
        for (QComboBox *combo : widget->findChildren<QComboBox *>())
            line += QStringLiteral(" choices %1").arg(combo->count());
        for (QListWidget *list : widget->findChildren<QListWidget *>()) {
            QStringList items;
            for (int i = 0; i < list->count(); ++i)
                items << list->item(i)->text();
            line += QStringLiteral(" list \"%1\"").arg(items.join(QStringLiteral(" | ")));
        }
        // Where it opened: inside how many of the game's own waits, and over how many modal
        // windows (each waits in a loop of its own, which this one opened inside).
        if (type == QEvent::Show) {
            shownInWaits = shownInWaits || openWaits() > 0;
            line += whereOpened(widget);
        }
        say(line);
        if (type == QEvent::Show) {
            reportOnTop(widget);
            reportGlyphs(widget, QStringLiteral("shown"));
            // The rules window changes its text in place, a section at a time.
            for (QPlainTextEdit *text : widget->findChildren<QPlainTextEdit *>())
                if (!text->property("drebGlyphsWatched").toBool()) {
                    text->setProperty("drebGlyphsWatched", true);
                    connect(text, &QPlainTextEdit::textChanged, this, [widget] {
                        reportGlyphs(widget, QStringLiteral("text changed"));
                    });
                }
        }
        return false;
    }
};

} // namespace

void logPageBox(const QString &title)
{
    if (!logging)
        return;
    shownInWaits = shownInWaits || openWaits() > 0;
    say(QStringLiteral("page input box asked: \"%1\"").arg(title) + whereOpened(nullptr));
}

void logWaitsOver()
{
    // The pause waits a pass at a time: it is over only when no wait has begun again by the
    // next round of events.
    if (!logging || !shownInWaits || !qApp)
        return;
    QMetaObject::invokeMethod(qApp, [] {
        if (shownInWaits && openWaits() == 0) {
            say(QStringLiteral("the game's waits are over"));
            shownInWaits = false;
        }
    }, Qt::QueuedConnection);
}

void logWindowsToConsole()
{
    static WindowLog *log = nullptr;
    logging = dreb_window_log_asked() != 0;
    if (logging && !log && qApp) {
        log = new WindowLog(qApp);
        qApp->installEventFilter(log);
    }
}

} // namespace ui
