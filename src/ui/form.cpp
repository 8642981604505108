// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/form.h"

#include "ui/enterkey.h"
#include "ui/fonts.h"
#include "ui/modal.h"
#include "ui/twips.h"

#include <QEventLoop>
#include <QKeyEvent>

namespace ui {

Dialog::Dialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    applyDefaultFont(this);
}

void Dialog::setClientSizeTwips(int width, int height) { setFixedSize(twipsSize(width, height)); }

void Dialog::keyPressEvent(QKeyEvent *event)
{
    // A held Enter presses the default button once, as it does a focused button.
    if (event->key() == Qt::Key_Escape || (isEnterKey(event) && event->isAutoRepeat())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

Form::~Form() { delete m_window.data(); }

QWidget *Form::open(QWidget *owner)
{
    QWidget *w = build(owner);
    w->setAttribute(Qt::WA_DeleteOnClose);
    enterPressesFocusedButton(w);
    m_window = w;
    load();
    return w;
}

void Form::showModal(QWidget *owner)
{
    if (isOpen()) {
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    const KeyboardReturn keyboardBack(owner);
    QPointer<QWidget> w = open(owner);
    if (auto *dialog = qobject_cast<QDialog *>(w.data())) {
        dialog->setModal(true);
        dialog->exec();
        return;
    }
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    QEventLoop loop;
    QObject::connect(w.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    if (w)
        loop.exec(QEventLoop::DialogExec);
}

void Form::showModeless(QWidget *owner)
{
    if (isOpen()) {
        if (m_window->isMinimized())
            m_window->showNormal();
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
        return;
    }
    open(owner)->show();
}

void Form::close()
{
    if (isOpen())
        m_window->close();
}

} // namespace ui
