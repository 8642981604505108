#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The window openings of bench_windows under callgrind: the instructions each opening costs,
# game and bare widget, which a loaded machine does not change as it does the times. Each
# opening is kept as a profile of its own in OUT (BUILD/bench/callgrind), named in its
# "desc: Trigger" line; read one with callgrind_annotate --inclusive=yes FILE.
# Usage: profile-openings.sh BUILD-FOLDER [OUT]
set -euo pipefail
build=$(cd "${1:?usage: profile-openings.sh BUILD-FOLDER [OUT]}" && pwd)
out=${2:-$build/bench/callgrind}
command -v valgrind >/dev/null || { echo "profile-openings: valgrind is not installed" >&2; exit 1; }
mkdir -p "$out"
rm -f "$out"/callgrind.*
echo "running bench_windows under callgrind (several minutes)..." >&2
QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no --trace-children=yes \
  --callgrind-out-file="$out/callgrind.%p" "$build/bench/bench_windows" "$out/windows.json" >"$out/log" 2>&1 ||
  { tail -20 "$out/log" >&2; exit 1; }

python3 - "$out" <<'PY'
import collections, glob, os, statistics, sys

out = sys.argv[1]
counts = collections.defaultdict(list)  # (step, side) -> instructions of each counted opening
example = {}
for path in sorted(glob.glob(os.path.join(out, "callgrind.*"))):
    step = side = total = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            if line.startswith("cmd:"):
                side = "bare" if "dreb-floor" in line else "game"
            elif line.startswith("desc: Trigger: Client Request: "):
                step = line.split(": ", 3)[3].strip()
            elif line.startswith("summary:") or line.startswith("totals:"):
                total = int(line.split()[1])
                break
    if step and side and total is not None and not step.endswith("(warm-up)"):
        counts[(step, side)].append(total)
        example.setdefault((step, side), path)
steps = list(dict.fromkeys(step for step, _ in counts))
# The openings' goal, as the times', on instructions: a count a loaded machine does not move.
GOAL = 1.20
print("%-32s %12s %12s %7s  goal" % ("window opening (instructions)", "game", "bare", "ratio"))
for step in steps:
    g = statistics.median(counts.get((step, "game"), [0]))
    b = statistics.median(counts.get((step, "bare"), [0]))
    r = g / b if b else 0
    print("%-32s %12d %12d %6.2fx  <= %.2fx %s" % (step, g, b, r, GOAL, "ok" if b and r <= GOAL else "MISSED"))
print("medians of the counted openings; one profile of each:")
for (step, side), path in sorted(example.items()):
    print("  %-32s %-4s %s" % (step, side, path))
PY
