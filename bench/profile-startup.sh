#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Start-up under callgrind: the instructions the game and the bare window (bench/floor) each
# run from exec to the map of their main window, which a loaded machine does not change as it
# does the times. Each is stopped by SIGTERM at the map (xstart --stop-at-map), so the profile
# ends there. Prints both totals and the functions whose inclusive cost differs most; the
# profiles stay in OUT (BUILD/bench/callgrind-startup) for callgrind_annotate.
# Usage: profile-startup.sh BUILD-FOLDER [OUT]
set -euo pipefail
build=$(cd "${1:?usage: profile-startup.sh BUILD-FOLDER [OUT]}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
out=${2:-$build/bench/callgrind-startup}
if [ -z "${DREB_PROFILE_XVFB:-}" ]; then
  command -v valgrind >/dev/null || { echo "profile-startup: valgrind is not installed" >&2; exit 1; }
  DREB_PROFILE_XVFB=1 exec "$here/../tests/e2e/with-xvfb.sh" "$0" "$build" "$out"
fi
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
mkdir -p "$out"
rm -f "$out"/callgrind.*
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# As run-floor.sh's runs without a bus: an address where nothing listens.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
run() { # NAME TITLE PROGRAM
  mkdir -p "$work/$1"
  (cd "$work/$1" && "$build/bench/startup/xstart" --wait 120000 --stop-at-map 15 "$2" \
    valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.$1" "$3") >/dev/null 2>"$out/$1.log" ||
    { tail -5 "$out/$1.log" >&2; exit 1; }
}
echo "profile-startup: the game and the bare window under callgrind (a minute or two)..." >&2
run game "Dreb Game for Windows95" "$build/dreb-game"
run floor "Floor for Windows95" "$build/bench/floor/dreb-floor"

python3 - "$out" <<'PY'
import collections, os, re, subprocess, sys

out = sys.argv[1]


def inclusive(name):
    path = os.path.join(out, "callgrind." + name)
    text = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", path],
                          capture_output=True, text=True, check=True).stdout
    total, costs = 0, collections.OrderedDict()
    for line in text.splitlines():
        m = re.match(r"\s*([\d,]+)\s+(?:\(\s*[\d.]+%\)\s+)?PROGRAM TOTALS", line)
        if m:
            total = int(m.group(1).replace(",", ""))
            continue
        m = re.match(r"\s*([\d,]+)\s+(?:\(\s*[\d.]+%\)\s+)?(?:\*\s+)?(\S.*?)\s*$", line)
        if m and ":" in m.group(2):
            fn = m.group(2).split(":", 1)[1].split(" [")[0]
            costs.setdefault(fn, int(m.group(1).replace(",", "")))
    return total, costs


game, gcosts = inclusive("game")
floor, fcosts = inclusive("floor")
print("start-up to the map (instructions): game %d, bare %d, ratio %.2fx" % (game, floor, game / floor))
diff = sorted(((gcosts.get(f, 0) - fcosts.get(f, 0), f) for f in set(gcosts) | set(fcosts)), reverse=True)
print("inclusive cost the game has beyond the bare window (top 25):")
for d, f in diff[:25]:
    print("  %12d  %s" % (d, f[:150]))
print("profiles: %s/callgrind.game, %s/callgrind.floor" % (out, out))
PY
