// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstdio>

// The results of one benchmark program, written as JSON for bench/run.sh to gather:
// {"bench": name, "metrics": [{"name", "value", "unit", "limit" (optional)}], "details": [...]}:
// run.sh prints the metrics in its table; details, of the same shape, only go to results.json.
class BenchResult
{
public:
    explicit BenchResult(QString bench) : m_bench(std::move(bench)) { }

    // `limit` > 0 marks a metric that should stay below it.
    void add(const QString &name, double value, const QString &unit, double limit = 0)
    {
        QJsonObject m{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}, {QStringLiteral("unit"), unit}};
        if (limit > 0)
            m.insert(QStringLiteral("limit"), limit);
        m_metrics.append(m);
    }

    void detail(const QString &name, double value, const QString &unit)
    {
        m_details.append(
            QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("value"), value}, {QStringLiteral("unit"), unit}});
    }

    // Writes the file named on the command line (or prints the JSON without one).
    int write(int argc, char **argv) const
    {
        QJsonObject root{{QStringLiteral("bench"), m_bench}, {QStringLiteral("metrics"), m_metrics}};
        if (!m_details.isEmpty())
            root.insert(QStringLiteral("details"), m_details);
        const QByteArray json = QJsonDocument(root).toJson();
        if (argc < 2) {
            std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
            return 0;
        }
        QFile file(QString::fromLocal8Bit(argv[1]));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size()) {
            std::fprintf(stderr, "%s: cannot write %s\n", qPrintable(m_bench), argv[1]);
            return 1;
        }
        return 0;
    }

private:
    QString m_bench;
    QJsonArray m_metrics;
    QJsonArray m_details;
};
