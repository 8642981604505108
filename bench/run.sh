#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# make bench: runs every bench_* program of the build folder given ($1), prints a table of
# their results and gathers them in $1/bench/results.json.
set -euo pipefail
build=${1:?usage: run.sh BUILD-FOLDER}
dir="$build/bench"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

parts=()
for program in "$dir"/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  out="$dir/$(basename "$program").json"
  echo "running $(basename "$program")..." >&2
  "$program" "$out"
  parts+=("$out")
done
[ ${#parts[@]} -gt 0 ] || { echo "no benchmarks in $dir" >&2; exit 1; }

python3 - "$dir/results.json" "${parts[@]}" <<'PY'
import json, sys
out, parts = sys.argv[1], sys.argv[2:]
results = [json.load(open(p, encoding="utf-8")) for p in parts]
json.dump({"results": results}, open(out, "w", encoding="utf-8"), ensure_ascii=False, indent=2)
rows = [(m["name"], m["value"], m["unit"], m.get("limit")) for r in results for m in r["metrics"]]
width = max(len(r[0]) for r in rows)
print(f"{'metric':<{width}}  {'value':>12}  unit    limit")
for name, value, unit, limit in rows:
    mark = "" if limit is None else f"< {limit:g}  " + ("ok" if value < limit else "OVER")
    print(f"{name:<{width}}  {value:>12.2f}  {unit:<6}  {mark}")
print(f"results: {out}")
PY
bash "$(dirname "$0")/run-floor.sh" "$@"
