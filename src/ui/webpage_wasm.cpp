// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/webpage.h"

#include "ui/drawbox.h"
#include "ui/innermostloop.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <emscripten.h>

// Qt's own input context for touch screens types into the canvas from a hidden field, and on
// Android takes every key pressed anywhere on the page (the page's own fields included). The
// page brings the device's keyboard to the game's answer box itself (index.html), so Qt's is
// kept off. Set before main(): Qt reads it as the application starts.
static const bool qtInputContextOff = [] {
    if (qEnvironmentVariableIsEmpty("QT_IM_MODULE"))
        qputenv("QT_IM_MODULE", "none");
    return true;
}();

// The page's side of what follows is index.html's: each call does nothing where the page does
// not listen (under node, for one).
EM_JS(void, dreb_page_window_size, (int width, int height), {
    if (Module.drebWindowSize) Module.drebWindowSize(width, height);
});

EM_JS(void, dreb_page_answer_box, (int editable, int x, int y, int width, int height), {
    if (Module.drebAnswerBox) Module.drebAnswerBox({ editable: !!editable, x: x, y: y, width: width, height: height });
});

// The colours of the game's windows, for the page's own box to wear (its title bar the blue of
// theirs): CSS variables on the page's root.
EM_JS(void, dreb_page_colours, (const char *declarations), {
    if (typeof document === 'undefined') return;
    for (const declaration of UTF8ToString(declarations).split(';')) {
        const at = declaration.indexOf(':');
        if (at > 0) document.documentElement.style.setProperty(declaration.slice(0, at), declaration.slice(at + 1));
    }
});

// Only for the tests (the page opened with "?windowlog"), as the window log: the lines carry
// what the player typed.
EM_JS(int, dreb_page_log_asked, (), {
    return (typeof location !== 'undefined' && new URLSearchParams(location.search).has('windowlog')) ? 1 : 0;
});

namespace ui {
namespace {

void say(const QString &line)
{
    static const bool asked = dreb_page_log_asked();
    if (!asked)
        return;
    std::fprintf(stderr, "dreb-game: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// Where a window was put by centring; a window found elsewhere later was moved by the player.
const char *const centredAt = "drebCentredAt";

void centre(QWidget *window)
{
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect page = screen->availableGeometry();
    // The frame is known once the platform window exists, which it does when the window shows.
    QMargins frame;
    if (const QWindow *handle = window->windowHandle())
        frame = handle->frameMargins();
    const QSize outer = window->size().grownBy(frame);
    // A page smaller than the window keeps its title bar in sight, at the top left.
    const QPoint corner(page.x() + qMax(0, (page.width() - outer.width()) / 2),
                        page.y() + qMax(0, (page.height() - outer.height()) / 2));
    const QPoint client = corner + QPoint(frame.left(), frame.top());
    window->setGeometry(QRect(client, window->size()));
    window->setProperty(centredAt, window->pos());
    // The page fits its area to the largest window it centres (on a phone, by zooming out).
    dreb_page_window_size(outer.width(), outer.height());
}

// A window is kept whole on the page: a sizable one is made small enough to fit, and any
// window is moved in from the page's edges, as a small screen's window manager does.
void keepInside(QWidget *window)
{
    const QScreen *screen = window->screen();
    const QWindow *handle = window->windowHandle();
    if (!screen || !handle)
        return;
    const QRect page = screen->availableGeometry();
    const QMargins frame = handle->frameMargins();
    const QVariant at = window->property(centredAt);
    const bool wasCentred = at.isValid() && at.toPoint() == window->pos();
    if (window->minimumSize() != window->maximumSize()) {
        const QSize fitted =
            window->size().boundedTo(page.size().shrunkBy(frame)).expandedTo(window->minimumSize());
        if (fitted != window->size())
            window->resize(fitted);
    }
    const QRect outer = window->frameGeometry();
    const QPoint corner(qMax(page.left(), qMin(outer.left(), page.x() + page.width() - outer.width())),
                        qMax(page.top(), qMin(outer.top(), page.y() + page.height() - outer.height())));
    if (corner != outer.topLeft())
        window->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), window->size()));
    if (wasCentred)
        window->setProperty(centredAt, window->pos());
}

bool placedByUs(const QWidget *w)
{
    return w && w->isWindow() && (w->windowFlags() & Qt::Popup) != Qt::Popup && !w->property(pageDesktop).isValid();
}

// What lies under the windows: the page's own teal, where Qt would clear to dark gray. It takes
// the clicks between windows (which Qt's platform otherwise hands to whichever window had the
// mouse last) and never the keyboard, so the game's windows keep it; nothing raises it.
QWidget *makeDesktop()
{
    auto *desktop = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    desktop->setObjectName(QStringLiteral("desktop"));
    desktop->setProperty(pageDesktop, true);
    desktop->setAttribute(Qt::WA_QuitOnClose, false);
    desktop->setAttribute(Qt::WA_ShowWithoutActivating);
    QPalette palette = desktop->palette();
    palette.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    desktop->setPalette(palette);
    desktop->setAutoFillBackground(true);
    return desktop;
}

QtMessageHandler qtMessages = nullptr;

// Qt's page asks each window clicked to take the keyboard, and warns when the desktop refuses,
// which it always does: a click between the windows is no fault.
void quietDesktopClicks(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("requestActivate() called for"))
        && message.contains(QLatin1String("name=\"desktopWindow\"")))
        return;
    qtMessages(type, context, message);
}

// The platform draws each window's frame from the application's palette (its title bar in the
// active highlight colour): the page's own box is given the same colours, once the style has
// settled them, as the first window shows.
void tellPageTheColours()
{
    static bool told = false;
    if (told)
        return;
    told = true;
    const QPalette palette = QGuiApplication::palette();
    QByteArray declarations;
    const auto add = [&](const char *name, QPalette::ColorRole role) {
        declarations += QByteArray("--dreb-") + name + ':' + palette.color(QPalette::Active, role).name().toLatin1() + ';';
    };
    add("title", QPalette::Highlight);
    add("title-text", QPalette::HighlightedText);
    add("face", QPalette::Window);
    add("text", QPalette::WindowText);
    add("light", QPalette::Light);
    add("midlight", QPalette::Midlight);
    add("dark", QPalette::Dark);
    add("shadow", QPalette::Shadow);
    dreb_page_colours(declarations.constData());
}

class PagePlacement : public QObject
{
public:
    using QObject::QObject;

    // The page's area changed (a resize, a turn of the device, a new zoom): windows centred
    // are centred again, every window kept inside, and each drawn anew, at the page's pixel
    // ratio of now.
    void recentre()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !placedByUs(w))
                continue;
            const QVariant at = w->property(centredAt);
            if (at.isValid() && at.toPoint() == w->pos())
                centre(w);
            keepInside(w);
            // A new pixel ratio gives the window a blank backing store, but an update of the
            // window repaints none of the opaque children (the gauges): Qt takes their pixels
            // there as still good. So every widget is asked.
            w->update();
            for (QWidget *child : w->findChildren<QWidget *>())
                child->update();
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!placedByUs(w))
            return false;
        tellPageTheColours();
        // QWidget::show() asked for full screen because the platform says so; nothing in the
        // game does. Dialogs never do: Qt leaves them at their own size, where it places them.
        if (w->windowState().testFlag(Qt::WindowFullScreen)) {
            w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
            if (!w->testAttribute(Qt::WA_Moved))
                centre(w);
        }
        keepInside(w);
        return false;
    }
};

PagePlacement *placement = nullptr;

// The answer box (the one box that takes keys as typed: it refuses input methods) as the page
// sees it: where it stands and whether the player can type into it now. The page lays its own
// field over it on a touch screen, so that a tap on the box brings up the device's keyboard,
// and types what comes from there into the box as keys (index.html).
class AnswerBoxWatch : public QObject
{
public:
    using QObject::QObject;

    void follow(QWidget *now)
    {
        auto *box = qobject_cast<QLineEdit *>(now);
        if (box && box != m_box && !box->testAttribute(Qt::WA_InputMethodEnabled)) {
            m_box = box;
            box->installEventFilter(this);
            box->window()->installEventFilter(this);
            connect(box, &QLineEdit::textEdited, this, [this](const QString &text) { m_typed = text; });
            connect(box, &QLineEdit::textChanged, this, [this] {
                // Told after the change is done (textEdited follows textChanged).
                QMetaObject::invokeMethod(this, [this] {
                    if (m_box && m_box->text() != m_typed) {
                        m_typed = m_box->text();
                        say(QStringLiteral("answer box set by the game: \"%1\"").arg(m_typed));
                    }
                }, Qt::QueuedConnection);
            });
        }
        schedule();
    }

    // Once per round of events, however many changes it brought.
    void schedule()
    {
        if (m_scheduled)
            return;
        m_scheduled = true;
        QMetaObject::invokeMethod(this, [this] {
            m_scheduled = false;
            report();
        }, Qt::QueuedConnection);
    }

    // A tap on the box, which the page's field over it took: the box takes the game's keys, as
    // a click on it would. A touch before may have left them elsewhere (a button a finger slid
    // off, or was lifted from after its window moved, keeps them), and the device's keyboard
    // would then type into nothing.
    void claimFocus()
    {
        if (m_box && editable() && !m_box->hasFocus())
            m_box->setFocus(Qt::MouseFocusReason);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::EnabledChange:
        case QEvent::ReadOnlyChange:
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
        case QEvent::WindowBlocked:
        case QEvent::WindowUnblocked:
            schedule();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool editable() const
    {
        return m_box && m_box->isVisible() && m_box->isEnabled() && !m_box->isReadOnly()
               && m_box->window()->isActiveWindow();
    }

    void report()
    {
        const bool editable = this->editable();
        const QRect at = m_box ? QRect(m_box->mapToGlobal(QPoint(0, 0)), m_box->size()) : QRect();
        const QString state = editable ? QStringLiteral("answer box takes input at %1,%2 size %3x%4")
                                             .arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height())
                                       : QStringLiteral("answer box takes no input");
        if (state == m_told)
            return;
        m_told = state;
        say(state);
        dreb_page_answer_box(editable, at.x(), at.y(), at.width(), at.height());
    }

    QPointer<QLineEdit> m_box;
    QString m_typed;
    QString m_told;
    bool m_scheduled = false;
};

AnswerBoxWatch *answerBox = nullptr;

QString caption(QString text) { return text.remove(QLatin1Char('&')); }

QJsonArray rect(const QRect &r) { return {r.x(), r.y(), r.width(), r.height()}; }

// What a player can tap in a window, where it stands on the page: its controls by name (the
// game names each), with their captions or texts, and the items of its menus.
QJsonObject windowMap(QWidget *window)
{
    QJsonArray controls;
    // The control the keyboard's keys go to, told apart (a tap gone astray may have taken it).
    const QWidget *focus = QApplication::focusWidget();
    QWidget *current = nullptr;
    auto add = [&controls, &current, focus](const QString &name, const QString &text, const QRect &at, bool enabled,
                                            const QJsonObject &more = {}) {
        QJsonObject control{{QStringLiteral("name"), name}, {QStringLiteral("text"), text},
                            {QStringLiteral("at"), rect(at)}, {QStringLiteral("enabled"), enabled}};
        if (current && current == focus)
            control.insert(QStringLiteral("focus"), true);
        for (auto i = more.begin(); i != more.end(); ++i)
            control.insert(i.key(), i.value());
        controls.append(control);
    };
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        // A box the window owns is a window of its own, told apart.
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
        current = w;
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (QAction *menu : bar->actions())
                add(caption(menu->text()), caption(menu->text()),
                    QRect(bar->mapToGlobal(bar->actionGeometry(menu).topLeft()), bar->actionGeometry(menu).size()),
                    menu->isEnabled());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            add(w->objectName(), caption(button->text()), at, w->isEnabled(),
                button->isCheckable() ? QJsonObject{{QStringLiteral("checked"), button->isChecked()}} : QJsonObject());
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            add(w->objectName(), label->text(), at, w->isEnabled());
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            add(w->objectName(), line->text(), at, w->isEnabled() && !line->isReadOnly());
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            add(w->objectName(), combo->currentText(), at, w->isEnabled());
        } else if (auto *box = dynamic_cast<DrawBox *>(w)) {
            // What a gauge shows (its shapes in the box's twips): a player's eye steers by it.
            QJsonArray shapes;
            for (const DrawBox::Shape &s : box->shapes())
                shapes.append(QJsonArray{s.kind == DrawBox::Shape::Line ? QStringLiteral("line") : QStringLiteral("circle"),
                                         s.x1, s.y1, s.x2, s.y2, s.radius});
            add(w->objectName(), QString(), at, w->isEnabled(), {{QStringLiteral("shapes"), shapes}});
        }
    }
    current = nullptr;
    if (auto *menu = qobject_cast<QMenu *>(window))
        for (QAction *item : menu->actions())
            if (!item->isSeparator())
                add(caption(item->text()), caption(item->text()),
                    QRect(menu->mapToGlobal(menu->actionGeometry(item).topLeft()), menu->actionGeometry(item).size()),
                    item->isEnabled());
    return {{QStringLiteral("title"), window->windowTitle()},
            {QStringLiteral("popup"), (window->windowFlags() & Qt::Popup) == Qt::Popup},
            {QStringLiteral("frame"), rect(window->frameGeometry())},
            {QStringLiteral("active"), window->isActiveWindow()},
            {QStringLiteral("controls"), controls}};
}

} // namespace

void placeWindowsOnPage()
{
    if (placement || !qApp)
        return;
    placement = new PagePlacement(qApp);
    qApp->installEventFilter(placement);
    qtMessages = qInstallMessageHandler(quietDesktopClicks);
    answerBox = new AnswerBoxWatch(qApp);
    QObject::connect(qApp, &QApplication::focusChanged, answerBox,
                     [](QWidget *, QWidget *now) { answerBox->follow(now); });
    // Shown first, so that every window of the game's stands on it; full screen, so that Qt
    // keeps it the page's size; never activated (showFullScreen() would try).
    QWidget *desktop = makeDesktop();
    desktop->setWindowState(Qt::WindowFullScreen);
    desktop->setVisible(true);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        QObject::connect(screen, &QScreen::geometryChanged, placement, [] {
            placement->recentre();
            answerBox->schedule();
        });
}

} // namespace ui

// The page's call once it has fitted its area to the screen (a turn, a new zoom): the pixel
// ratio may have changed with no change of the page's size, which Qt would not tell.
extern "C" EMSCRIPTEN_KEEPALIVE void dreb_page_refit()
{
    if (!ui::placement || !qApp)
        return;
    QMetaObject::invokeMethod(ui::placement, [] {
        ui::placement->recentre();
        ui::answerBox->schedule();
    }, Qt::QueuedConnection);
    // A fresh call from the browser: the loop that waits, if one does, runs it.
    ui::wakeWaitingLoop();
}

// The page's call when its field over the answer box takes a tap (index.html).
extern "C" EMSCRIPTEN_KEEPALIVE void dreb_answer_box_tapped()
{
    if (!ui::answerBox || !qApp)
        return;
    QMetaObject::invokeMethod(ui::answerBox, [] { ui::answerBox->claimFocus(); }, Qt::QueuedConnection);
    ui::wakeWaitingLoop();
}

// Every window shown and what a player can tap in it, as one line of JSON in the console: for
// the tests that play by touch, and for a report of a tap gone astray.
extern "C" EMSCRIPTEN_KEEPALIVE void dreb_log_window_map()
{
    QJsonArray windows;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->property(ui::pageDesktop).isValid())
            windows.append(ui::windowMap(w));
    std::fprintf(stderr, "dreb-game: window map: %s\n", QJsonDocument(windows).toJson(QJsonDocument::Compact).constData());
    std::fflush(stderr);
}
