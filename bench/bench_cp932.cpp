// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The first use of the code page 932 tables, paid inside the first game over of a run (the
// score file is read and written there): each sample is a fresh copy of this program that
// times its first encode and decode. Median of the samples.
#include "benchresult.h"
#include "scores/cp932.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int samples = 21;
const char *const firstUseArg = "--first-use";

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 2 && qstrcmp(argv[1], firstUseArg) == 0) {
        QElapsedTimer clock;
        clock.start();
        bool ok = false;
        const QByteArray bytes = cp932::encode(QStringLiteral("得点記録①～"), &ok);
        const QString text = cp932::decode(bytes);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        if (!ok || text != QStringLiteral("得点記録①～"))
            return 1;
        std::printf("%.4f\n", ms);
        return 0;
    }

    QCoreApplication app(argc, argv);
    std::vector<double> ms;
    for (int i = 0; i < samples; ++i) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(firstUseArg)});
        bool ok = false;
        const double value = child.waitForFinished(30000) && child.exitCode() == 0
                                 ? child.readAllStandardOutput().trimmed().toDouble(&ok) : 0;
        if (!ok) {
            std::fprintf(stderr, "bench_cp932: a first use failed: %s\n", child.readAllStandardError().constData());
            return 1;
        }
        ms.push_back(value);
    }
    std::sort(ms.begin(), ms.end());
    BenchResult result(QStringLiteral("cp932"));
    result.add(QStringLiteral("code page 932 first use: median"), ms[ms.size() / 2], QStringLiteral("ms"), 1.0);
    return result.write(argc, argv);
}
