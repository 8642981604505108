// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDialog>
#include <QPointer>

// A secondary window of the game. The object lives until the program ends; its controls
// live only while it is open: every opening builds them again and runs Load, and closing
// destroys them. So whatever the player changed on an open window is gone next time.
namespace ui {

// A fixed-border dialog window whose Esc key does nothing: no button of the game's dialogs
// answers Esc, the difficulty dialog's Cancel included. Enter presses the focused push button, else the default button if the
// dialog names one (ui/enterkey.h).
class Dialog : public QDialog
{
public:
    explicit Dialog(QWidget *parent = nullptr);
    // Client area in twips, not resizable.
    void setClientSizeTwips(int width, int height);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class Form
{
public:
    virtual ~Form();

    bool isOpen() const { return !m_window.isNull(); }
    // The open window, or null when closed.
    QWidget *window() const { return m_window.data(); }

    // Builds and loads the window, then waits until it is closed; the player cannot use
    // the owner meanwhile, but timers keep ticking.
    void showModal(QWidget *owner);
    // Shows without waiting. An open window is only brought to the front (restored when
    // minimised), without a new Load.
    void showModeless(QWidget *owner);
    // Unload: the window and its controls are destroyed.
    void close();

protected:
    // Creates the window with its controls; the Form keeps it only while it is open.
    virtual QWidget *build(QWidget *owner) = 0;
    // Runs at every opening, after build and before the window is shown.
    virtual void load() { }

private:
    QWidget *open(QWidget *owner);

    QPointer<QWidget> m_window;
};

} // namespace ui
