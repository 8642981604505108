// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Saves an X window (or the whole screen) as PNG, straight from the X server, so tests see
// exactly what a player would.  Usage: xshot WINDOW-ID|root FILE.png
#include <QImage>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: xshot WINDOW-ID|root FILE.png\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "xshot: cannot open display\n");
        return 1;
    }
    Window win = std::strcmp(argv[1], "root") == 0 ? DefaultRootWindow(dpy) : Window(std::strtoul(argv[1], nullptr, 0));
    XWindowAttributes attr;
    if (!XGetWindowAttributes(dpy, win, &attr)) {
        std::fprintf(stderr, "xshot: no such window\n");
        return 1;
    }
    XImage *img = XGetImage(dpy, win, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap);
    if (!img) {
        std::fprintf(stderr, "xshot: cannot read the window\n");
        return 1;
    }
    QImage out(attr.width, attr.height, QImage::Format_RGB32);
    for (int y = 0; y < attr.height; ++y)
        for (int x = 0; x < attr.width; ++x) {
            const unsigned long px = XGetPixel(img, x, y);
            out.setPixel(x, y, qRgb(int((px & img->red_mask) >> 16), int((px & img->green_mask) >> 8),
                                    int(px & img->blue_mask)));
        }
    XDestroyImage(img);
    XCloseDisplay(dpy);
    if (!out.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "xshot: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
