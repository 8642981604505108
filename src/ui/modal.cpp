// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/modal.h"

#include <QApplication>
#include <QEvent>

namespace ui {

namespace {

// Qt asks the focus widget whether it overrides a key before it looks the key up among the
// shortcuts, which need an active window.
class KeyboardClaim : public QObject
{
public:
    using QObject::QObject;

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
};

} // namespace

KeyboardReturn::KeyboardReturn(QWidget *owner)
    : m_window(owner ? owner->window() : nullptr), m_focus(m_window ? m_window->focusWidget() : nullptr)
{
    static QPointer<KeyboardClaim> claim;
    if (!claim && qApp) {
        claim = new KeyboardClaim(qApp);
        qApp->installEventFilter(claim);
    }
}

KeyboardReturn::~KeyboardReturn()
{
    // A box still open over the window (one box opened from another) keeps the keyboard.
    if (!m_window || !m_window->isVisible() || m_window->isMinimized() || QApplication::activeModalWidget())
        return;
    m_window->activateWindow();
    // The player has just closed our box, so this program has the keyboard; where the window
    // manager sends no focus event, Qt is told directly.
    if (!m_window->isActiveWindow())
        QApplication::setActiveWindow(m_window);
    if (m_focus && m_focus->window() == m_window && m_focus->isVisible() && m_focus->isEnabled()
        && m_window->focusWidget() != m_focus)
        m_focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace ui
