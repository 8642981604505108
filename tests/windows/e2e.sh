#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The Windows installer gone through as a player would, under Wine on a private Xvfb, RUNS
# times in a row (tests/windows/e2e.py), each run in a new Wine prefix that nothing was ever
# installed in (a copy of tools/windows/pristine-prefix.sh's). Stops at the first failure.
# Screenshots go to OUT_DIR/e2e.
# Usage: e2e.sh OUT_DIR WINDOWS_BUILD LINUX_BUILD [RUNS]
#   OUT_DIR holds the installer (build/windows); the Linux build gets the helpers built here.
set -euo pipefail
out=$(readlink -f "$1") wbuild=$(readlink -f "$2") linux=$(readlink -m "$3") runs=${4:-1}
root=$(cd "$(dirname "$0")/../.." && pwd)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$wbuild/CMakeCache.txt")
setup=$out/dreb-game-$version-windows-x64-setup.exe
[ -f "$setup" ] || { echo "e2e: no installer $setup" >&2; exit 1; }

# Screenshots (xshot) and the score file as the Linux build writes it (scorebytes).
if [ ! -f "$linux/build.ninja" ]; then
  (cd "$root" && cmake --preset default -B "$linux") >/dev/null
fi
cmake --build "$linux" --target xshot scorebytes >/dev/null

template=$("$root/tools/windows/pristine-prefix.sh" "$out/wine-pristine")

work=$(mktemp -d /tmp/dreb-windows-e2e.XXXXXX)
cleanup() {
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
for run in $(seq "$runs"); do
  WINEPREFIX=$work/prefix wineserver -k 2>/dev/null || true
  rm -rf "$work/prefix"
  cp -a "$template" "$work/prefix"
  rm -f "$work/prefix/.dreb-wine"
  echo "e2e: run $run of $runs"
  if ! "$root/tests/e2e/with-xvfb.sh" python3 "$root/tests/windows/e2e.py" "$setup" "$linux/tests/e2e/xshot" \
       "$linux/tests/windows/scorebytes" "$out/e2e" "$work/prefix"; then
    echo "e2e: run $run failed after $passed passed"
    exit 1
  fi
  passed=$((passed + 1))
done
echo "e2e: $passed of $runs runs passed"
