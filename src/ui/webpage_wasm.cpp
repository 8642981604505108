// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/webpage.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QPalette>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace ui {
namespace {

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

class PagePlacement : public QObject
{
public:
    using QObject::QObject;

    void recentre()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const QVariant at = w->property(centredAt);
            if (w->isVisible() && at.isValid() && at.toPoint() == w->pos())
                centre(w);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || !w->isWindow() || !w->windowState().testFlag(Qt::WindowFullScreen) || w->property(pageDesktop).isValid())
            return false;
        // QWidget::show() asked for full screen because the platform says so; nothing in the
        // game does. Dialogs and popups never get here: Qt leaves them at their own size.
        w->setWindowState(w->windowState() & ~Qt::WindowFullScreen);
        if (!w->testAttribute(Qt::WA_Moved))
            centre(w);
        return false;
    }
};

} // namespace

void placeWindowsOnPage()
{
    static PagePlacement *placement = nullptr;
    if (placement || !qApp)
        return;
    placement = new PagePlacement(qApp);
    qApp->installEventFilter(placement);
    qtMessages = qInstallMessageHandler(quietDesktopClicks);
    // Shown first, so that every window of the game's stands on it; full screen, so that Qt
    // keeps it the page's size; never activated (showFullScreen() would try).
    QWidget *desktop = makeDesktop();
    desktop->setWindowState(Qt::WindowFullScreen);
    desktop->setVisible(true);
    if (QScreen *screen = QGuiApplication::primaryScreen())
        QObject::connect(screen, &QScreen::geometryChanged, placement, [] { placement->recentre(); });
}

} // namespace ui
