// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/inputmethod.h"

#include <QEvent>
#include <QInputMethodQueryEvent>
#include <QWidget>

namespace ui {

namespace {

class InputMethodRefusal : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::InputMethodQuery)
            return false;
        auto *query = static_cast<QInputMethodQueryEvent *>(event);
        if (!(query->queries() & Qt::ImEnabled))
            return false;
        // The box answers the rest of the query (cursor, font) as usual.
        watched->event(event);
        query->setValue(Qt::ImEnabled, false);
        return true;
    }
};

} // namespace

void refuseInputMethod(QWidget *box)
{
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    box->setInputMethodHints(box->inputMethodHints() | Qt::ImhNoPredictiveText | Qt::ImhPreferLatin);
    box->installEventFilter(new InputMethodRefusal(box));
}

} // namespace ui
