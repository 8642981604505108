// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Compares screenshots of the main window at scale 1 and 2 (device pixels): the layout is in
// proportion, text is drawn at twice the size rather than blown up, and the gauge boxes draw
// at full resolution. Usage: hidpi_check SHOT-1X.png SHOT-2X.png
#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <cstdio>
#include <vector>

namespace {

int failures = 0;

void check(bool ok, const char *what, const QString &detail)
{
    std::printf("%s: %s (%s)\n", ok ? "PASS" : "FAIL", what, qPrintable(detail));
    if (!ok)
        ++failures;
}

bool dark(QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }
bool red(QRgb p) { return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60; }
bool reddish(QRgb p) { return qRed(p) > qGreen(p) + 40 && qRed(p) > qBlue(p) + 40; }

// First rows of runs of rows that are dark across nearly the whole width: the window's lines.
std::vector<int> lineRows(const QImage &img)
{
    std::vector<int> rows;
    bool inRun = false;
    for (int y = 0; y < img.height(); ++y) {
        int n = 0;
        for (int x = 0; x < img.width(); ++x)
            n += dark(img.pixel(x, y));
        const bool line = n > img.width() * 95 / 100;
        if (line && !inRun)
            rows.push_back(y);
        inRun = line;
    }
    return rows;
}

// A logical rectangle of the client area in the shot's device pixels.
QRect area(int menu, int scale, int x, int y, int w, int h)
{
    return QRect(x * scale, menu + y * scale, w * scale, h * scale);
}

QRect inkBox(const QImage &img, const QRect &r, bool (*ink)(QRgb))
{
    QRect box;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (ink(img.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

bool textInk(QRgb p) { return qGray(p) < 128; }

// Share of the 2x2 blocks touching ink that are not one flat colour. A picture drawn at
// scale 1 and blown up has none; one drawn at scale 2 has edges inside blocks.
double detailedBlocks(const QImage &img, const QRect &r, bool (*ink)(QRgb))
{
    int touching = 0, detailed = 0;
    for (int y = r.top() & ~1; y + 1 <= r.bottom(); y += 2)
        for (int x = r.left() & ~1; x + 1 <= r.right(); x += 2) {
            const QRgb a = img.pixel(x, y), b = img.pixel(x + 1, y), c = img.pixel(x, y + 1),
                       d = img.pixel(x + 1, y + 1);
            if (!(ink(a) || ink(b) || ink(c) || ink(d)))
                continue;
            ++touching;
            detailed += !(a == b && a == c && a == d);
        }
    return touching ? double(detailed) / touching : 0.0;
}

int rowsWith(const QImage &img, const QRect &r, bool (*ink)(QRgb), bool *pure)
{
    int n = 0;
    *pure = true;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        int inked = 0, exact = 0;
        for (int x = r.left(); x <= r.right(); ++x) {
            inked += reddish(img.pixel(x, y));
            exact += ink(img.pixel(x, y));
        }
        if (inked) {
            ++n;
            // A crisp line is the pure colour along its whole length, not a blend.
            *pure = *pure && exact == inked;
        }
    }
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: hidpi_check SHOT-1X.png SHOT-2X.png\n");
        return 2;
    }
    const QImage one(QString::fromLocal8Bit(argv[1])), two(QString::fromLocal8Bit(argv[2]));
    if (one.isNull() || two.isNull()) {
        std::fprintf(stderr, "hidpi_check: cannot read the shots\n");
        return 2;
    }

    check(two.size() == one.size() * 2, "the window is twice the size",
          QStringLiteral("%1x%2 and %3x%4").arg(one.width()).arg(one.height()).arg(two.width()).arg(two.height()));

    // Line1 under the menu bar, Line2 and Line3 across the client area.
    const std::vector<int> l1 = lineRows(one), l2 = lineRows(two);
    bool inProportion = l1.size() == 3 && l2.size() == 3;
    QString rows;
    for (size_t i = 0; i < l1.size() && i < l2.size(); ++i) {
        inProportion = inProportion && std::abs(l2[i] - 2 * l1[i]) <= 1;
        rows += QStringLiteral("%1->%2 ").arg(l1[i]).arg(l2[i]);
    }
    check(inProportion, "the lines across the window sit at twice their height", rows.trimmed());
    if (l1.size() != 3 || l2.size() != 3)
        return 1;
    const int m1 = l1[0], m2 = l2[0];

    // Label5's caption, "高度計：はみ出ると１機失います。", at 120, 1320 twips.
    const QRect label1 = area(m1, 1, 8, 88, 177, 17), label2 = area(m2, 2, 8, 88, 177, 17);
    const QRect ink1 = inkBox(one, label1, textInk), ink2 = inkBox(two, label2, textInk);
    check(!ink1.isEmpty() && std::abs(ink2.height() - 2 * ink1.height()) <= 2
              && std::abs(ink2.width() - 2 * ink1.width()) <= 4,
          "text is twice the size", QStringLiteral("%1x%2 -> %3x%4").arg(ink1.width()).arg(ink1.height())
                                        .arg(ink2.width()).arg(ink2.height()));
    const double text = detailedBlocks(two, label2, textInk);
    check(text > 0.3, "text is drawn at scale 2, not blown up",
          QStringLiteral("%1% of its 2x2 blocks have detail").arg(int(text * 100)));

    // The position box at 3000, 3720 twips with its dot, and the altimeter with its line.
    const QRect box1 = area(m1, 1, 200, 248, 120, 120), box2 = area(m2, 2, 200, 248, 120, 120);
    const QRect dot1 = inkBox(one, box1, reddish), dot2 = inkBox(two, box2, reddish);
    const double dot = detailedBlocks(two, box2, reddish);
    check(!dot1.isEmpty() && std::abs(dot2.width() - 2 * dot1.width()) <= 2 && dot > 0.3,
          "the dot is drawn at full resolution",
          QStringLiteral("%1 px wide -> %2 px, %3% of its 2x2 blocks have detail")
              .arg(dot1.width()).arg(dot2.width()).arg(int(dot * 100)));

    bool pure1 = false, pure2 = false;
    const int line1 = rowsWith(one, area(m1, 1, 8, 112, 89, 93), red, &pure1);
    const int line2 = rowsWith(two, area(m2, 2, 8, 112, 89, 93), red, &pure2);
    check(line1 == 1 && line2 == 2 && pure1 && pure2, "the altimeter's line is crisp and twice as thick",
          QStringLiteral("%1 row(s) -> %2, %3").arg(line1).arg(line2).arg(pure1 && pure2 ? "pure red" : "blended"));

    std::printf("%d passed, %d failed\n", 6 - failures, failures);
    return failures ? 1 : 0;
}
