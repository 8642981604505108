#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Figures of the Windows build under Wine, in one run: start-up from exec to the map of the
# titled main window and resident memory one second after it, the game against the bench's
# bare Qt window (bench/floor) cross-built the same way and run from a folder with the same
# DLLs, in turns, in a copy of a pristine Wine prefix whose wineserver stays up throughout
# (so neither pays for starting it); then the sizes of the zip and the installer and what
# makes up most of them. Writes OUT_DIR/figures.md and prints it.
# Usage: bench.sh OUT_DIR WINDOWS_BUILD LINUX_BUILD   (DREB_WINDOWS_BENCH_RUNS, default 10)
set -euo pipefail
out=$(readlink -f "$1") wbuild=$(readlink -f "$2") linux=$(readlink -f "$3")
root=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "${DREB_BENCH_XVFB:-}" ]; then
  cmake --build "$wbuild" --target dreb-floor >/dev/null
  [ -f "$linux/build.ninja" ] || (cd "$root" && cmake --preset default -B "$linux") >/dev/null
  cmake --build "$linux" --target xstart >/dev/null
  DREB_BENCH_XVFB=1 exec "$root/tests/e2e/with-xvfb.sh" "$0" "$@"
fi
runs=${DREB_WINDOWS_BENCH_RUNS:-10}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$wbuild/CMakeCache.txt")
zip=$out/dreb-game-$version-windows-x64.zip
setup=$out/dreb-game-$version-windows-x64-setup.exe
for f in "$out/dreb-game/dreb-game.exe" "$wbuild/packaging/dreb-floor.exe" "$linux/bench/startup/xstart" "$zip" "$setup"; do
  [ -f "$f" ] || { echo "bench: $f is missing" >&2; exit 1; }
done

template=$("$root/tools/windows/pristine-prefix.sh" "$out/wine-pristine")
work=$(mktemp -d /tmp/dreb-windows-bench.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cp -a "$template" "$WINEPREFIX"
mkdir -p "$work/game" "$work/floor"
cp -r "$out/dreb-game/." "$work/game/"
cp -r "$out/dreb-game/." "$work/floor/"
rm "$work/floor/dreb-game.exe"
cp "$wbuild/packaging/dreb-floor.exe" "$work/floor/"
wineserver -p

python3 - "$work" "$linux/bench/startup/xstart" "$runs" "$zip" "$setup" "$out/figures.md" <<'PY'
import json, os, statistics, subprocess, sys, zipfile

work, xstart, runs, zip_path, setup, figures = sys.argv[1:7]
runs = int(runs)
programs = {"game": ("game/dreb-game.exe", "Dreb Game for Windows95"),
            "floor": ("floor/dreb-floor.exe", "Floor for Windows95")}


def run(which):
    exe, title = programs[which]
    for _ in range(3):
        # Into files, not pipes: Wine's own processes (services, explorer) inherit them and
        # outlive the program, and a pipe would stay open as long as they do.
        with open(os.path.join(work, "out"), "w+") as o, open(os.path.join(work, "err"), "w+") as e:
            code = subprocess.run([xstart, "--rss-after", "1000", title, "wine", os.path.join(work, exe)],
                                  cwd=os.path.join(work, os.path.dirname(exe)), stdout=o, stderr=e).returncode
            o.seek(0)
            e.seek(0)
            said, errors = o.read(), e.read()
        if code == 0:
            return json.loads(said.strip().splitlines()[-1])
        print("%s: %s" % (which, (errors.strip().splitlines() or ["failed"])[-1]), file=sys.stderr)
    sys.exit("bench: %s did not start three times in a row" % which)


# One warm-up each (file cache, Wine's first loads of the DLLs), then in turns.
run("game"), run("floor")
samples = {"game": [], "floor": []}
for i in range(runs):
    for which in ("game", "floor") if i % 2 == 0 else ("floor", "game"):
        samples[which].append(run(which))

lines = ["# Dreb Game on Windows: figures under Wine", "",
         "%s; %d runs each, in turns, after one warm-up each." % (
             subprocess.run(["wine", "--version"], capture_output=True, text=True).stdout.strip(), runs), "",
         "| figure | game min / median / max | floor min / median / max | ratio | goal |",
         "| --- | --- | --- | --- | --- |"]
for name, key, unit, scale, goal in (("start-up to first window", "startup_ms", "ms", 1, 1.10),
                                     ("start-up CPU", "startup_cpu_ms", "ms", 1, None),
                                     ("memory (RSS) 1 s after", "rss_kib", "MiB", 1 / 1024, 1.15)):
    g = [s[key] * scale for s in samples["game"]]
    f = [s[key] * scale for s in samples["floor"]]
    ratio = statistics.median(g) / statistics.median(f)
    cell = lambda v: "%.1f / %.1f / %.1f %s" % (min(v), statistics.median(v), max(v), unit)  # noqa: E731
    verdict = "" if goal is None else "<= %.2fx: %s" % (goal, "met" if ratio <= goal else "MISSED")
    lines.append("| %s | %s | %s | %.2fx | %s |" % (name, cell(g), cell(f), ratio, verdict))

mib = lambda n: "%.1f MiB" % (n / 1048576) if n >= 1048576 else "%.0f KiB" % (n / 1024)  # noqa: E731
with zipfile.ZipFile(zip_path) as z:
    infos = [i for i in z.infolist() if not i.is_dir()]
packed = sum(i.compress_size for i in infos)
unpacked = sum(i.file_size for i in infos)
lines += ["", "| package | size | unpacked |", "| --- | --- | --- |",
          "| %s | %s | %s in %d files |" % (os.path.basename(zip_path), mib(os.path.getsize(zip_path)), mib(unpacked),
                                            len(infos)),
          "| %s | %s | the same files, one LZMA stream |" % (os.path.basename(setup), mib(os.path.getsize(setup))),
          "", "What makes up most of the zip (compressed; the installer's share is much the same):", "",
          "| file | in the zip | unpacked | share |", "| --- | --- | --- | --- |"]
top = sorted(infos, key=lambda i: -i.compress_size)
for i in top[:6]:
    lines.append("| %s | %s | %s | %.0f%% |" % (i.filename.split("/", 1)[1], mib(i.compress_size), mib(i.file_size),
                                                100 * i.compress_size / packed))
rest = top[6:]
lines.append("| %d other files | %s | %s | %.0f%% |" % (len(rest), mib(sum(i.compress_size for i in rest)),
                                                     mib(sum(i.file_size for i in rest)),
                                                     100 * sum(i.compress_size for i in rest) / packed))
text = "\n".join(lines) + "\n"
with open(figures, "w", encoding="utf-8") as f:
    f.write(text)
print(text, end="")
print("figures: %s" % figures)
PY
