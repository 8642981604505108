// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/enterkey.h"

#include <QKeyEvent>
#include <QPushButton>

namespace ui {

namespace {

class EnterOnButton : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter))
            return false;
        // Enter with Shift, Ctrl or Alt is swallowed too: Qt would let a default button
        // press itself on it, and the window would not take it.
        if (isEnterKey(key) && !key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }
};

} // namespace

bool isEnterKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

void enterPressesFocusedButton(QWidget *window)
{
    auto *filter = new EnterOnButton(window);
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        // An auto-default button would become the dialog's default button once it had the
        // focus, and Enter elsewhere in the dialog would then press it.
        button->setAutoDefault(false);
        button->installEventFilter(filter);
    }
}

} // namespace ui
