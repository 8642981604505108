// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/modal.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>
#ifdef Q_OS_WASM
#include <qpa/qwindowsysteminterface.h>
#endif

namespace ui {

#ifndef Q_OS_WIN
namespace {

// Qt asks the focus widget whether it overrides a key before it looks the key up among the
// shortcuts, which need an active window. The filter is on the whole application only from a
// box's opening until Qt hears from the system again that one of the game's windows has the
// focus: from then on Qt knows where the keyboard is, and every other event is spared it.
class KeyboardClaim : public QObject
{
public:
    explicit KeyboardClaim(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *window) {
            if (window && m_openBoxes == 0 && m_installed) {
                qApp->removeEventFilter(this);
                m_installed = false;
            }
        });
    }

    void boxOpened()
    {
        ++m_openBoxes;
        if (!m_installed) {
            qApp->installEventFilter(this);
            m_installed = true;
        }
    }
    void boxClosed() { --m_openBoxes; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride || QApplication::activeWindow()
            || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        QWidget *window = widget ? widget->window() : nullptr;
        if (window && window->isVisible() && !window->isMinimized())
            QApplication::setActiveWindow(window);
        return false;
    }

private:
    int m_openBoxes = 0;
    bool m_installed = false;
};

KeyboardClaim *claim()
{
    static QPointer<KeyboardClaim> instance;
    if (!instance && qApp)
        instance = new KeyboardClaim(qApp);
    return instance;
}

// The innermost KeyboardReturn alive; each one links to the one it was made under.
const KeyboardReturn *innermost = nullptr;

} // namespace
#endif

#ifdef Q_OS_WIN
// Windows gives the keyboard back to the owner of a box that closes, and to the control that
// had the focus there, by itself.
KeyboardReturn::KeyboardReturn(QWidget *) {}
KeyboardReturn::~KeyboardReturn() = default;
#else
KeyboardReturn::KeyboardReturn(QWidget *owner)
    : m_window(owner ? owner->window() : nullptr), m_focus(m_window ? m_window->focusWidget() : nullptr),
      m_outer(innermost)
{
    innermost = this;
    if (KeyboardClaim *c = claim())
        c->boxOpened();
}

KeyboardReturn::~KeyboardReturn()
{
    innermost = m_outer;
    if (KeyboardClaim *c = claim())
        c->boxClosed();
    for (const KeyboardReturn *outer = m_outer; outer; outer = outer->m_outer) {
        if (outer->m_window == m_window)
            return; // more boxes follow: the outer one gives the keyboard back after the last
    }
    // A box still open over the window (one box opened from another) keeps the keyboard.
    if (!m_window || !m_window->isVisible() || m_window->isMinimized() || QApplication::activeModalWidget())
        return;
    m_window->activateWindow();
    // The player has just closed our box, so this program has the keyboard; where the window
    // manager sends no focus event, Qt is told directly.
    if (!m_window->isActiveWindow())
        QApplication::setActiveWindow(m_window);
#ifdef Q_OS_WASM
    // The page delivers the activation asked for above in a later round of events, but a key
    // typed before then at once, to the window with the focus: there is none, and the key was
    // lost. Delivered now, the window has the keyboard before the next key comes.
    QWindowSystemInterface::flushWindowSystemEvents();
#endif
    if (m_focus && m_focus->window() == m_window && m_focus->isVisible() && m_focus->isEnabled()
        && m_window->focusWidget() != m_focus)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}
#endif

} // namespace ui
