// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the game's icon as a Windows .ico, from the same drawing code the running game uses
// for its window icons, so the .exe, its shortcut and its windows show the same picture.
// Built for the build machine: it runs while the Windows build is made.
// The small sizes are stored as 32-bit bitmaps, which every part of Windows reads; 256 pixels
// as PNG, as Windows keeps that size, since a bitmap of it would take a quarter of a megabyte.
// Usage: make-ico OUT.ico
#include "ui/icons.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>

namespace {

void put16(QByteArray &b, quint16 v)
{
    b.append(char(v & 0xFF));
    b.append(char(v >> 8));
}

void put32(QByteArray &b, quint32 v)
{
    put16(b, quint16(v & 0xFFFF));
    put16(b, quint16(v >> 16));
}

// A BITMAPINFOHEADER, the colour rows bottom up as BGRA, then the 1-bit mask (all shown:
// the alpha channel says what is transparent).
QByteArray bitmapEntry(const QImage &argb)
{
    const int n = argb.width();
    QByteArray b;
    put32(b, 40);
    put32(b, quint32(n));
    put32(b, quint32(2 * n)); // colour rows and mask rows together
    put16(b, 1);
    put16(b, 32);
    put32(b, 0); // BI_RGB
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    for (int y = n - 1; y >= 0; --y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < n; ++x) {
            b.append(char(qBlue(line[x])));
            b.append(char(qGreen(line[x])));
            b.append(char(qRed(line[x])));
            b.append(char(qAlpha(line[x])));
        }
    }
    const int maskStride = ((n + 31) / 32) * 4;
    b.append(QByteArray(maskStride * n, '\0'));
    return b;
}

QByteArray pngEntry(const QImage &argb)
{
    QByteArray b;
    QBuffer buffer(&b);
    buffer.open(QIODevice::WriteOnly);
    argb.save(&buffer, "PNG");
    return b;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-ico OUT.ico\n");
        return 2;
    }
    const int sizes[] = {16, 20, 24, 32, 40, 48, 64, 256};
    QList<QByteArray> images;
    for (int size : sizes) {
        const QImage img = ui::gameIcon().pixmap(QSize(size, size), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        if (img.size() != QSize(size, size)) {
            std::fprintf(stderr, "make-ico: the icon did not draw at %d pixels\n", size);
            return 1;
        }
        images.append(size >= 256 ? pngEntry(img) : bitmapEntry(img));
    }

    // ICONDIR, one ICONDIRENTRY a size, then the images in the same order.
    QByteArray ico;
    put16(ico, 0);
    put16(ico, 1);
    put16(ico, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (int i = 0; i < images.size(); ++i) {
        ico.append(char(sizes[i] >= 256 ? 0 : sizes[i])); // 0 stands for 256
        ico.append(char(sizes[i] >= 256 ? 0 : sizes[i]));
        ico.append(char(0));
        ico.append(char(0));
        put16(ico, 1);
        put16(ico, 32);
        put32(ico, quint32(images[i].size()));
        put32(ico, offset);
        offset += quint32(images[i].size());
    }
    for (const QByteArray &image : images)
        ico.append(image);

    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size() || !out.flush()) {
        std::fprintf(stderr, "make-ico: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
