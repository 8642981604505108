#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The game against a bare Qt window (bench/floor), in turns, under a private Xvfb: start-up
# from exec to the map of the titled main window (20 runs each), without a session bus and
# with one as every desktop has, RSS one second after the map, and CPU over the next 10 s
# idle on the title screen. Prints a table with the ratios and merges the figures into
# BUILD/bench/results.json, keeping what other benches wrote.
# Usage: run-floor.sh BUILD-FOLDER
set -euo pipefail
build=$(cd "${1:?usage: run-floor.sh BUILD-FOLDER}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${DREB_FLOOR_XVFB:-}" ]; then
  DREB_FLOOR_XVFB=1 exec "$here/../tests/e2e/with-xvfb.sh" "$0" "$build"
fi
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

game=$build/dreb-game
floor=$build/bench/floor/dreb-floor
xstart=$build/bench/startup/xstart
for f in "$game" "$floor" "$xstart"; do
  [ -x "$f" ] || { echo "run-floor: $f is missing; build the project first" >&2; exit 1; }
done
work=$(mktemp -d)
bus_pid=
trap '[ -n "$bus_pid" ] && kill "$bus_pid"; rm -rf "$work"' EXIT

# A private session bus for the runs with one, stopped at the end. The runs without one get
# an address where nothing listens: left unset, the D-Bus library would launch a bus of
# its own through the X server, and that bus would outlive the run.
{ read -r bus_address; read -r bus_pid; } < <(dbus-daemon --session --fork --print-address=1 --print-pid=1)
[ -n "$bus_address" ] && [ -n "$bus_pid" ] || { echo "run-floor: dbus-daemon did not start" >&2; exit 1; }
no_bus="unix:path=$work/no-bus"

python3 - "$game" "$floor" "$xstart" "$work" "$build/bench/results.json" "${DREB_FLOOR_RUNS:-20}" "${DREB_FLOOR_IDLE_RUNS:-3}" "$no_bus" "$bus_address" <<'PY'
import json, os, statistics, subprocess, sys

game, floor, xstart, work, results, runs, idle_runs, no_bus, bus = sys.argv[1:10]
runs, idle_runs = int(runs), int(idle_runs)
programs = {"game": (game, "Dreb Game for Windows95"), "floor": (floor, "Floor for Windows95")}


def run(which, *opts, address=no_bus):
    binary, title = programs[which]
    folder = os.path.join(work, which)
    os.makedirs(folder, exist_ok=True)
    env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=address)
    for attempt in range(3):
        out = subprocess.run([xstart, *opts, title, binary], cwd=folder, capture_output=True, text=True, env=env)
        if out.returncode == 0:
            return json.loads(out.stdout)
        # A loaded X server now and then turns a new client away; that run is not a figure.
        print("%s: %s" % (which, (out.stderr.strip().splitlines() or ["failed"])[-1]), file=sys.stderr)
    sys.exit("run-floor: %s did not start three times in a row" % which)


# One warm-up each, so neither pays for a cold file cache alone; then in turns, with and
# without the bus alike.
run("game"), run("floor"), run("game", address=bus), run("floor", address=bus)
samples = {"game": [], "floor": []}
bus_samples = {"game": [], "floor": []}
for i in range(runs):
    for which in ("game", "floor") if i % 2 == 0 else ("floor", "game"):
        samples[which].append(run(which, "--rss-after", "1000"))
        bus_samples[which].append(run(which, address=bus))
idle = {"game": [], "floor": []}
for i in range(idle_runs):
    for which in ("game", "floor"):
        idle[which].append(run(which, "--rss-after", "1000", "--idle", "10000"))


def stats(values):
    return min(values), statistics.median(values), max(values)


rows = []
metrics = []


def figure(name, unit, game_values, floor_values, limit=None, ratio=True):
    g, f = stats(game_values), stats(floor_values)
    r = g[1] / f[1] if ratio and f[1] else None
    rows.append((name, unit, g, f, r, limit))
    metrics.append({"name": name + " game median", "value": g[1], "unit": unit})
    metrics.append({"name": name + " floor median", "value": f[1], "unit": unit})
    for label, v in (("min", 0), ("max", 2)):
        metrics.append({"name": "%s game %s" % (name, label), "value": g[v], "unit": unit})
        metrics.append({"name": "%s floor %s" % (name, label), "value": f[v], "unit": unit})
    if r is not None:
        m = {"name": name + " ratio", "value": r, "unit": "x"}
        if limit:
            m["limit"] = limit
        metrics.append(m)


figure("start-up", "ms", [s["startup_ms"] for s in samples["game"]], [s["startup_ms"] for s in samples["floor"]], 1.05)
# The program's own CPU time until the map, to tell its work from waiting on a loaded machine.
figure("start-up CPU", "ms", [s["startup_cpu_ms"] for s in samples["game"]],
       [s["startup_cpu_ms"] for s in samples["floor"]])
figure("start-up, session bus", "ms", [s["startup_ms"] for s in bus_samples["game"]],
       [s["startup_ms"] for s in bus_samples["floor"]], 1.05)
figure("start-up CPU, bus", "ms", [s["startup_cpu_ms"] for s in bus_samples["game"]],
       [s["startup_cpu_ms"] for s in bus_samples["floor"]])
figure("RSS after 1 s", "MiB", [s["rss_kib"] / 1024 for s in samples["game"]],
       [s["rss_kib"] / 1024 for s in samples["floor"]], 1.05)
figure("idle CPU over 10 s", "ms", [s["idle_cpu_ms"] for s in idle["game"]], [s["idle_cpu_ms"] for s in idle["floor"]],
       ratio=False)
figure("idle wake-ups over 10 s", "", [s["idle_switches"] for s in idle["game"]],
       [s["idle_switches"] for s in idle["floor"]], ratio=False)

print("%-24s %-4s %26s %26s %8s  goal" % ("figure", "unit", "game min/median/max", "floor min/median/max", "ratio"))
for name, unit, g, f, r, limit in rows:
    fmt = lambda t: "%7.1f /%7.1f /%7.1f" % t  # noqa: E731
    goal = "" if not limit else ("<= %.2fx %s" % (limit, "ok" if r <= limit else "MISSED"))
    print("%-24s %-4s %26s %26s %8s  %s" % (name, unit, fmt(g), fmt(f), "%.2fx" % r if r else "", goal))
# Idle: the floor does nothing; the game may add only its status-bar clock, which wakes once
# a minute. A span that saw the minute turn may hold that one update (its timer, the repaint
# and the X server's answer: a few switches); any other span must be as quiet as the floor.
quiet = max(s["idle_switches"] for s in idle["floor"])
clock_ok = True
for s in idle["game"]:
    turned = int((s["idle_from"] + 10) // 60) != int(s["idle_from"] // 60)
    clock_ok = clock_ok and s["idle_switches"] <= quiet + (4 if turned else 0)
print("idle goal: the floor plus one clock update a minute: %s" % ("ok" if clock_ok else "MISSED"))
metrics.append({"name": "idle: only the clock wakes the game", "value": 1.0 if clock_ok else 0.0, "unit": "bool"})

merged = {"results": []}
if os.path.exists(results):
    with open(results, encoding="utf-8") as f:
        merged = json.load(f)
merged["results"] = [r for r in merged.get("results", []) if r.get("bench") != "floor"]
merged["results"].append({"bench": "floor", "runs": runs, "idle_runs": idle_runs, "metrics": metrics})
os.makedirs(os.path.dirname(results), exist_ok=True)
with open(results, "w", encoding="utf-8") as f:
    json.dump(merged, f, ensure_ascii=False, indent=2)
print("results: %s" % results)
PY
