// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Times window openings in-process: from the key or click that opens a window to the end of
// that window's first paint. The game (bench_windows) and the bare Qt floor
// (dreb-floor --windows) run this same driver, so their figures compare like with like.
// Qt only: the floor links nothing of the game.

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QInputDialog>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <vector>

// Under callgrind (valgrind --tool=callgrind --collect-atstart=no), each timed opening is
// collected and dumped on its own, named after its step: instruction counts do not drift
// with the load on the machine, as the times do. Without valgrind the requests do nothing.
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace opening {

// One step of a scenario. `act` is the key or click; it may run a modal loop that lasts
// through the later steps. The step is timed until the first paint of a window for which
// `painted` holds has ended; a step without `painted` (closing a window) is not timed.
struct Step
{
    QString name;
    std::function<void()> act;
    std::function<bool(QWidget *)> painted;
    std::function<void()> prepare = nullptr; // untimed, right before act
};

using Scenario = std::vector<Step>;

// The openings of one turn of rounds, by step name, in ms: the wall-clock time a player
// waits, and the process's CPU time in it, which a loaded machine does not stretch.
struct Samples
{
    std::map<QString, std::vector<double>> counted;
    std::map<QString, std::vector<double>> cpu;
    // Of each counted time, what the program spent in fsync and fdatasync (see diskwait.h).
    std::map<QString, std::vector<double>> disk;
    std::map<QString, double> first; // the first turn's warm-up round: the very first opening

    void append(const Samples &more)
    {
        for (const auto &[name, values] : more.counted)
            counted[name].insert(counted[name].end(), values.begin(), values.end());
        for (const auto &[name, values] : more.cpu)
            cpu[name].insert(cpu[name].end(), values.begin(), values.end());
        for (const auto &[name, values] : more.disk)
            disk[name].insert(disk[name].end(), values.begin(), values.end());
        for (const auto &[name, value] : more.first)
            first.try_emplace(name, value);
    }
};

// The ms the program has spent in fsync and fdatasync so far; stays 0 in a program that does
// not include diskwait.h.
inline double &syncMs()
{
    static double ms = 0;
    return ms;
}

inline double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// The offscreen platform says so at every fixed-size window; the bench's table is what counts.
inline void hushSizeHintWarnings()
{
    static QtMessageHandler previous = nullptr;
    previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &context, const QString &text) {
        if (!text.contains(QLatin1String("does not support propagateSizeHints")) && previous)
            previous(type, context, text);
    });
}

// The OK button of the open box (a QMessageBox or a QInputDialog); the bench stops without one.
inline QAbstractButton *okButton(QWidget *box)
{
    auto *buttons = box ? box->findChild<QDialogButtonBox *>() : nullptr;
    QAbstractButton *ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
    if (!ok) {
        std::fprintf(stderr, "window-opening bench: the open box has no OK button\n");
        std::exit(1);
    }
    return ok;
}

// The steps of a game's end that both sides take alike: OK on the game-over box, which
// opens the name box; a name typed and OK, which opens the ranking window.
inline Step nameBoxAfterGameOver()
{
    return {QStringLiteral("name box after a game over"), [] { okButton(QApplication::activeModalWidget())->click(); },
            [](QWidget *w) { return qobject_cast<QInputDialog *>(w) != nullptr; }};
}

inline Step rankingAfterName(std::function<bool(QWidget *)> isRanking)
{
    return {QStringLiteral("ranking window after the name"),
            [] {
                QWidget *box = QApplication::activeModalWidget();
                box->findChild<QLineEdit *>()->setText(QStringLiteral("ベンチ"));
                okButton(box)->click();
            },
            std::move(isRanking)};
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

class Driver : public QObject
{
public:
    // `home` is the main window the rounds start from.
    explicit Driver(QWidget *home) : m_home(home) { qApp->installEventFilter(this); }
    ~Driver() override { qApp->removeEventFilter(this); }

    // Runs each scenario once to warm up, then `rounds` times counted; returns when all ran.
    Samples run(const std::vector<Scenario> &scenarios, int rounds)
    {
        m_scenarios = &scenarios;
        m_rounds = rounds;
        m_samples = {};
        m_scenario = 0;
        m_round = 0;
        m_watchdog.setSingleShot(true);
        m_watchdog.setInterval(RUNNING_ON_VALGRIND ? 600000 : 10000);
        QObject::connect(&m_watchdog, &QTimer::timeout, this, [this] {
            std::fprintf(stderr, "window-opening bench: no paint came for \"%s\"\n", qPrintable(currentStep().name));
            std::fflush(nullptr);
            std::_Exit(1);
        });
        later([this] { startRound(); });
        m_loop.exec();
        return m_samples;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (m_awaiting && event->type() == QEvent::Paint && object->isWidgetType()
            && currentStep().painted(static_cast<QWidget *>(object)->window())) {
            m_awaiting = false;
            // Posted, so it runs once the whole window has been painted and flushed.
            QMetaObject::invokeMethod(this, [this] { painted(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    // Time for whatever an opening or closing leaves behind, as a player would not click
    // within the same millisecond either.
    static constexpr int settleMs = 25;

    const Step &currentStep() const { return (*m_scenarios)[m_scenario][m_step]; }

    void later(std::function<void()> f) { QTimer::singleShot(settleMs, this, std::move(f)); }

    void startRound()
    {
        m_roundDone = false;
        // A desktop gives the main window the keyboard back when a window over it closes; the
        // offscreen platform does not. Without this a side would open its windows over an
        // inactive main window and skip what leaving it costs on a player's desktop.
        if (!QApplication::activeWindow()) {
            m_home->activateWindow();
            later([this] { perform(0); });
            return;
        }
        perform(0);
    }

    void perform(size_t step)
    {
        m_step = step;
        const Step &s = currentStep();
        if (!s.prepare) {
            act(step);
            return;
        }
        // What the preparation changed is painted before the clock starts.
        s.prepare();
        later([this, step] { act(step); });
    }

    void act(size_t step)
    {
        const Step &s = currentStep();
        const bool opensRound = step == 0;
        m_awaiting = bool(s.painted);
        if (m_awaiting)
            m_watchdog.start();
        m_inFirstAct = m_inFirstAct || opensRound;
        m_syncStart = syncMs();
        m_cpuStart = cpuMs();
        if (m_awaiting && RUNNING_ON_VALGRIND)
            CALLGRIND_TOGGLE_COLLECT;
        m_clock.start();
        s.act(); // the round's first act may return only when the round is over
        if (opensRound)
            m_inFirstAct = false;
        if (!s.painted && m_step == step)
            next();
        else if (opensRound && m_roundDone)
            later([this] { endRound(); });
    }

    void painted()
    {
        const double ms = m_clock.nsecsElapsed() / 1e6;
        const double cpu = cpuMs() - m_cpuStart;
        const QString &name = currentStep().name;
        if (RUNNING_ON_VALGRIND) {
            CALLGRIND_TOGGLE_COLLECT;
            CALLGRIND_DUMP_STATS_AT(qPrintable(m_round == 0 ? name + QStringLiteral(" (warm-up)") : name));
        }
        m_watchdog.stop();
        if (m_round == 0) {
            m_samples.first[name] = ms;
        } else {
            m_samples.counted[name].push_back(ms);
            m_samples.cpu[name].push_back(cpu);
            m_samples.disk[name].push_back(syncMs() - m_syncStart);
        }
        next();
    }

    void next()
    {
        const size_t following = m_step + 1;
        if (following < (*m_scenarios)[m_scenario].size()) {
            later([this, following] { perform(following); });
            return;
        }
        m_roundDone = true;
        // The round ends when the act that began it has returned from its modal loops.
        if (!m_inFirstAct)
            later([this] { endRound(); });
    }

    void endRound()
    {
        if (++m_round > m_rounds) {
            m_round = 0;
            if (++m_scenario == m_scenarios->size()) {
                m_loop.quit();
                return;
            }
        }
        later([this] { startRound(); });
    }

    QWidget *m_home;
    const std::vector<Scenario> *m_scenarios = nullptr;
    int m_rounds = 0;
    size_t m_scenario = 0;
    int m_round = 0;
    size_t m_step = 0;
    bool m_awaiting = false;
    bool m_inFirstAct = false;
    bool m_roundDone = false;
    QElapsedTimer m_clock;
    double m_cpuStart = 0;
    double m_syncStart = 0;
    QTimer m_watchdog;
    QEventLoop m_loop;
    Samples m_samples;
};

// {"counted": {name: [ms...]}, "cpu": {name: [ms...]}, "disk": {name: [ms...]}, "first": {name: ms}}
inline QJsonObject toJson(const Samples &samples)
{
    auto lists = [](const std::map<QString, std::vector<double>> &map) {
        QJsonObject o;
        for (const auto &[name, values] : map) {
            QJsonArray list;
            for (double v : values)
                list.append(v);
            o.insert(name, list);
        }
        return o;
    };
    QJsonObject first;
    for (const auto &[name, value] : samples.first)
        first.insert(name, value);
    return {{QStringLiteral("counted"), lists(samples.counted)}, {QStringLiteral("cpu"), lists(samples.cpu)},
            {QStringLiteral("disk"), lists(samples.disk)}, {QStringLiteral("first"), first}};
}

inline Samples fromJson(const QJsonObject &json)
{
    Samples samples;
    auto lists = [&json](const char *key, std::map<QString, std::vector<double>> &map) {
        const QJsonObject o = json.value(QLatin1String(key)).toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            for (const QJsonValue &v : it.value().toArray())
                map[it.key()].push_back(v.toDouble());
    };
    lists("counted", samples.counted);
    lists("cpu", samples.cpu);
    lists("disk", samples.disk);
    const QJsonObject first = json.value(QStringLiteral("first")).toObject();
    for (auto it = first.begin(); it != first.end(); ++it)
        samples.first[it.key()] = it.value().toDouble();
    return samples;
}

} // namespace opening
