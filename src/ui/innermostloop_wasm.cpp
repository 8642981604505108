// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/innermostloop.h"

#include "ui/windowlog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWindow>
#include <QtCore/private/qeventdispatcher_wasm_p.h>
#include <emscripten.h>
#include <qpa/qwindowsysteminterface.h>

#include <algorithm>
#include <memory>
#include <vector>

// Qt's own suspension of the main thread (qeventdispatcher_wasm.cpp): suspend is false when a
// stack is already put aside; resume is false when none is, or its resumption is already on
// its way.
bool qt_asyncify_suspend();
bool qt_asyncify_resume();

namespace ui {
namespace {

// True on a fresh call from the browser while a loop's stack is put aside: Asyncify keeps the
// saved stack's data from the moment it unwinds until the stack is running again.
EM_JS(int, dreb_stack_put_aside, (), { return (typeof Asyncify !== 'undefined' && Asyncify.currData) ? 1 : 0; });

bool anotherLoopWaits() { return dreb_stack_put_aside() != 0; }

// What came while a page job ran (HoldBack), in the order it came. A tick of a timer that
// already has one waiting is not held twice: a desktop's timer late by many intervals fires once.
struct Held
{
    quint64 order = 0;
    QPointer<QObject> context;
    std::function<void()> run;
    const void *tick = nullptr;
};
std::vector<Held> held;
quint64 heldOrder = 0;
int holding = 0;

void keepHeld(Held item)
{
    if (item.tick && std::any_of(held.begin(), held.end(), [&](const Held &h) { return h.tick == item.tick; }))
        return;
    const auto at = std::upper_bound(held.begin(), held.end(), item.order,
                                     [](quint64 order, const Held &h) { return order < h.order; });
    held.insert(at, std::move(item));
}

void hold(QObject *context, std::function<void()> run, const void *tick = nullptr)
{
    keepHeld({++heldOrder, context, std::move(run), tick});
}

// Each one goes to the game's loop, in order. One that meets another page job there (the one
// before it began a save) is held again in its place, ahead of what came during that job.
void releaseHeld()
{
    std::vector<Held> items;
    items.swap(held);
    for (Held &item : items) {
        QObject *context = item.context ? item.context.data() : nullptr;
        if (!context)
            continue;
        QMetaObject::invokeMethod(context, [item = std::move(item)] {
            if (holding > 0)
                keepHeld(item);
            else if (item.context)
                item.run();
        }, Qt::QueuedConnection);
    }
}

// The browser's input reaches Qt on its own call, delivered at once. While a loop waits, each
// event goes back to Qt's queue, which wakes that loop; the loop then delivers it whole:
// a key with its shortcuts, a click with its double-click detection (done once, here).
class InputRouter : public QObject
{
public:
    explicit InputRouter(QObject *parent) : QObject(parent)
    {
        if (QWindow *window = QGuiApplication::focusWindow())
            m_activated.append(window);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            if (!window)
                return;
            m_activated.removeAll(window);
            m_activated.removeAll(nullptr);
            m_activated.append(window);
        });
    }

private:
    // The page activates another window only when the one with the keyboard is destroyed, and
    // then in a later round of events: a modeless window closed (the rules) left no window
    // with the keyboard, and the keys that followed were lost. As a desktop's window manager
    // does, the window last active before it takes the keyboard at once (a box's owner is
    // given it by the box's KeyboardReturn as well).
    void giveKeyboardOn(QWindow *hidden)
    {
        QWindow *focus = QGuiApplication::focusWindow();
        if (focus && focus != hidden)
            return;
        for (qsizetype i = m_activated.size() - 1; i >= 0; --i) {
            QWindow *next = m_activated.at(i);
            if (next && next != hidden && next->isVisible() && next->type() != Qt::Popup) {
                next->requestActivate();
                // Delivered at once only where no loop waits: a flush beside a waiting loop
                // would deliver that loop's pending events here, a key handed back among them,
                // which would come back for ever. The waiting loop delivers the activation.
                if (!anotherLoopWaits())
                    QWindowSystemInterface::flushWindowSystemEvents();
                return;
            }
        }
    }
    QList<QPointer<QWindow>> m_activated; // the windows that had the keyboard, the last one last

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWindowType())
            return false;
        auto *window = static_cast<QWindow *>(watched);
        if (event->type() == QEvent::Hide)
            giveKeyboardOn(window);
        if (event->type() == QEvent::Show) {
            // The page's compositor puts the open modal window back on top of any window raised
            // while that one blocks it, and a box is shown before it becomes modal: a box
            // opened over the ranking window stayed under it. Once shown (and modal), a window
            // goes on top, as a desktop's window manager puts it.
            QMetaObject::invokeMethod(
                window, [window] { if (window->isVisible()) window->raise(); }, Qt::QueuedConnection);
            return false;
        }
        if (!event->spontaneous() || (!anotherLoopWaits() && holding == 0))
            return false;
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // Claimed, so no shortcut fires here: the key press that follows is handed over
            // and looked up among the shortcuts inside the waiting loop.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (holding > 0) {
                // Sent again as the browser sent it, once the job is over.
                QPointer<QWindow> to(window);
                hold(qApp, [to, type = key->type(), timestamp = key->timestamp(), code = key->key(),
                            modifiers = key->modifiers(), scan = key->nativeScanCode(),
                            virtualKey = key->nativeVirtualKey(), nativeModifiers = key->nativeModifiers(),
                            text = key->text(), repeat = key->isAutoRepeat(), count = key->count()] {
                    if (!to)
                        return;
                    QWindowSystemInterface::handleExtendedKeyEvent(to, timestamp, type, code, modifiers, scan,
                                                                   virtualKey, nativeModifiers, text, repeat, count);
                    // Delivered now, between the held events before and after it (this runs in the
                    // game's loop, never beside a waiting one).
                    if (!anotherLoopWaits())
                        QWindowSystemInterface::flushWindowSystemEvents();
                });
            } else {
                QWindowSystemInterface::handleExtendedKeyEvent(
                    window, key->timestamp(), key->type(), key->key(), key->modifiers(), key->nativeScanCode(),
                    key->nativeVirtualKey(), key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
            }
            event->accept();
            return true;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            if (holding > 0) {
                std::shared_ptr<QEvent> copy(event->clone());
                hold(window, [window, copy] { QCoreApplication::sendEvent(window, copy.get()); });
            } else {
                QCoreApplication::postEvent(window, event->clone());
            }
            event->accept();
            return true;
        default:
            return false;
        }
    }
};

// Qt 6.4's dispatcher waits only when no posted event is pending at all. An event that a loop
// cannot deliver (a deleteLater made in an outer loop waits for that loop) then keeps every
// inner loop, a box's exec() among them, from ever waiting: the page hangs. This one delivers
// what is pending and waits unless something came meanwhile, as the desktop's dispatchers do;
// a wake-up or an interrupt during the delivery sends the caller round its loop once more.
class BrowserDispatcher : public QEventDispatcherWasm
{
public:
    bool processEvents(QEventLoop::ProcessEventsFlags flags) override
    {
        // A fresh call from the browser while a loop waits (a wake-up's callback that came
        // before the loop's own resumption): what is pending is that loop's to deliver. Sent
        // here, a key the input router hands back would come round again at once, for ever.
        if (anotherLoopWaits()) {
            qt_asyncify_resume();
            return false;
        }
        if (!(flags & QEventLoop::WaitForMoreEvents))
            return QEventDispatcherWasm::processEvents(flags);
        const QEventLoop::ProcessEventsFlags now = flags & ~QEventLoop::WaitForMoreEvents;
        m_woken = false;
        bool delivered = QEventDispatcherWasm::processEvents(now);
        if (m_woken)
            return true;
        if (qt_asyncify_suspend())
            delivered = QEventDispatcherWasm::processEvents(now) || delivered;
        return delivered;
    }
    void wakeUp() override
    {
        m_woken = true;
        QEventDispatcherWasm::wakeUp();
    }
    // Qt 6.4's interrupt makes the next processEvents return before it delivers anything. A
    // loop that exits interrupts after its last round, so that next call is the outer loop's
    // (or the browser's wake-up callback): the window activation a closed box asks for was
    // dropped with it, and no key reached the game until the next click. A wake-up is enough to
    // send the caller round its loop to see that it must exit.
    void interrupt() override { wakeUp(); }

protected:
    void processWindowSystemEvents(QEventLoop::ProcessEventsFlags flags) override
    {
        QWindowSystemInterface::sendWindowSystemEvents(flags);
    }

private:
    bool m_woken = false;
};

} // namespace

void prepareEventLoops()
{
    QCoreApplication::setEventDispatcher(new BrowserDispatcher);
}

void runInInnermostLoop(QObject *context, const std::function<void()> &handler)
{
    if (holding > 0)
        hold(context, handler, context);
    else if (anotherLoopWaits())
        QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
    else
        handler();
}

void wakeWaitingLoop()
{
    // A timer's handler runs beside the waiting loop and does not end its wait by itself.
    if (QAbstractEventDispatcher *dispatcher = QCoreApplication::eventDispatcher())
        dispatcher->wakeUp();
}

HoldBack::HoldBack() { ++holding; }

HoldBack::~HoldBack()
{
    if (--holding == 0 && !held.empty()) {
        releaseHeld();
        wakeWaitingLoop();
    }
}

void runLater(QObject *context, const std::function<void()> &handler)
{
    if (holding > 0)
        hold(context, handler);
    else
        QMetaObject::invokeMethod(context, handler, Qt::QueuedConnection);
}

namespace {
int waits = 0;
} // namespace

WaitScope::WaitScope() { ++waits; }
WaitScope::~WaitScope()
{
    if (--waits == 0)
        logWaitsOver();
}
int openWaits() { return waits; }

void routeInputToInnermostLoop()
{
    static InputRouter *router = nullptr;
    if (!router && qApp) {
        router = new InputRouter(qApp);
        qApp->installEventFilter(router);
    }
}

} // namespace ui
