// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/page.h"

#include "ui/innermostloop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <emscripten.h>
#include <map>
#include <optional>

namespace {

// One job of the page, waited for; its answer is kept in the page until fetched.
struct Job
{
    bool done = false;
};
std::map<int, Job *> jobs;
int lastToken = 0;

std::function<void(const QByteArray &, const QString &)> scoresTaken;
qint64 scoresTakenLimit = 0;

EM_JS(int, dreb_page_offers, (const char *job), {
    return (Module.drebPage && typeof Module.drebPage[UTF8ToString(job)] === 'function') ? 1 : 0;
});

// Starts the job; the page calls dreb_page_done(token) once its answer is ready, always
// later than this call returns (a promise settles only once the running code is done).
EM_JS(void, dreb_page_start, (int token, const char *job, const char16_t *argument), {
    const name = UTF8ToString(job);
    const text = UTF16ToString(argument);
    Module.drebAnswers = Module.drebAnswers || {};
    Promise.resolve()
        .then(() => Module.drebPage[name](text))
        .then((answer) => (answer === undefined || answer === null) ? '' : String(answer),
              (error) => 'error:' + ((error && error.name) || String(error)))
        .then((answer) => {
            if (token > 0) {
                Module.drebAnswers[token] = answer;
                Module._dreb_page_done(token);
            }
        });
});

EM_JS(int, dreb_page_answer_length, (int token), { return Module.drebAnswers[token].length; });

EM_JS(void, dreb_page_take_answer, (int token, char16_t *into, int units), {
    stringToUTF16(Module.drebAnswers[token], into, 2 * units + 2);
    delete Module.drebAnswers[token];
});

} // namespace

// The page's call when a job's answer is ready: a fresh call from the browser, beside the
// loop that waits for it, which it wakes.
extern "C" EMSCRIPTEN_KEEPALIVE void dreb_page_done(int token)
{
    const auto found = jobs.find(token);
    if (found == jobs.end())
        return;
    found->second->done = true;
    ui::wakeWaitingLoop();
}

namespace {

QString takeAnswer(int token)
{
    QString answer(dreb_page_answer_length(token), Qt::Uninitialized);
    dreb_page_take_answer(token, reinterpret_cast<char16_t *>(answer.data()), int(answer.size()));
    return answer;
}

} // namespace

// The page's call when the player took a score file in: at most as many of its first bytes as
// the game's reader reads (dreb_page_scores_taken_limit) wait in a file of the page's memory, its
// name on the disk as answer -1. The game takes them in its own loop, after any save under way,
// where a save may wait for the page's storage.
extern "C" EMSCRIPTEN_KEEPALIVE void dreb_page_scores_taken()
{
    QFile taken(QStringLiteral("/tmp/dreb-game-taken"));
    const QString name = takeAnswer(-1);
    if (!taken.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = taken.read(scoresTakenLimit);
    taken.close();
    taken.remove();
    if (scoresTaken && qApp)
        ui::runLater(qApp, [bytes, name] { scoresTaken(bytes, name); });
}

extern "C" EMSCRIPTEN_KEEPALIVE int dreb_page_scores_taken_limit() { return int(scoresTakenLimit); }

namespace ui::page {

bool offers(const char *job) { return dreb_page_offers(job) != 0; }

QString run(const char *job, const QString &argument, Wait wait)
{
    // Nothing of the game runs inside a job of the page's storage, as nothing does inside a save
    // on the desktop: ticks, input and the page's buttons wait for its end. A box of the page's
    // waits as a box of the game does.
    std::optional<HoldBack> holdBack;
    if (wait == Wait::HoldingBack)
        holdBack.emplace();
    Job waiting;
    const int token = ++lastToken;
    jobs[token] = &waiting;
    dreb_page_start(token, job, reinterpret_cast<const char16_t *>(argument.utf16()));
    // As the desktop's calls do, a save holds back the player's keys and clicks until it is
    // done; timers and the page's painting go on.
    while (!waiting.done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    jobs.erase(token);
    return takeAnswer(token);
}

void post(const char *job, const QString &argument)
{
    dreb_page_start(0, job, reinterpret_cast<const char16_t *>(argument.utf16()));
}

void onScoresTaken(qint64 limit, std::function<void(const QByteArray &, const QString &)> handler)
{
    scoresTakenLimit = limit;
    scoresTaken = std::move(handler);
}

} // namespace ui::page
