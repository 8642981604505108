// SPDX-FileCopyrightText: The Dreb Game developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// In the browser, what the game asks of the page around it (src/ui/page.js): the storage
// that keeps the game's folder from one visit to the next, the lock its tabs share, an input
// box drawn by the page. The page answers later, on a call of its own: the game waits for the
// answer in a loop of its own, as a box does, and input that comes meanwhile waits for it.
namespace ui::page {

// Whether the page offers `job` (never under node, where the unit tests run).
bool offers(const char *job);
// Runs the page's `job` with `argument` and waits for its answer: holding back the game's ticks,
// input and the page's buttons until then, or as a box waits (the page's own input box).
enum class Wait { HoldingBack, AsABox };
QString run(const char *job, const QString &argument = QString(), Wait wait = Wait::HoldingBack);
// Calls the page's `job` and does not wait for it to finish.
void post(const char *job, const QString &argument = QString());

// Runs `handler` each time the player takes a score file in on the page (at most its first
// `limit` bytes, the name it had on the disk), in the game's own loop.
void onScoresTaken(qint64 limit, std::function<void(const QByteArray &bytes, const QString &name)> handler);

} // namespace ui::page
