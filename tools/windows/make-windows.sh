#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make windows`: the game built for x86_64 Windows, its unit suite run under Wine, and the
# game laid out ready to run in build/windows/dreb-game/. Installs what it needs first; the
# first run also builds Qt for Windows (cached, see build-qt.sh) and makes a Wine prefix.
# Usage: make-windows.sh [JOBS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
build=$root/build/windows-build
started=$(date +%s)
elapsed() { echo "$(( $(date +%s) - started )) s"; }
fail() { echo "make windows: $* (after $(elapsed))" >&2; exit 1; }

"$root/tools/deps.sh" || fail "missing Debian packages"
"$root/tools/deps.sh" "$here/packages.txt" || fail "missing Debian packages"

# Qt for Windows: from the cache, or built now (nice: it takes the machine for most of an hour).
qt=$(JOBS=$jobs nice -n 10 "$here/build-qt.sh" | tail -n 1) || fail "Qt for Windows did not build"
[ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] || fail "no Qt for Windows in '$qt'"

# One Wine prefix for every run, made before the tests so that they do not race to make it.
export DREB_WINEPREFIX=${DREB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/dreb-game/wine}
if [ ! -f "$DREB_WINEPREFIX/system.reg" ]; then
  echo "make windows: making the Wine prefix $DREB_WINEPREFIX"
  WINEPREFIX=$DREB_WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1
  WINEPREFIX=$DREB_WINEPREFIX wineserver -w
  [ -f "$DREB_WINEPREFIX/system.reg" ] || fail "Wine could not make its prefix"
fi

# A build tree configured with another Qt (another version or options) is made anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "$qt/lib/cmake/Qt6/qt.toolchain.cmake" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
if [ ! -f "$build/build.ninja" ]; then
  (cd "$root" && DREB_QT_WINDOWS=$qt cmake --preset windows) || fail "configure failed"
fi
nice -n 10 cmake --build "$build" -j "$jobs" || fail "build failed"

(cd "$root" && ctest --preset windows -j "$jobs")
status=$?
if [ -s "$build/linux-only-tests.txt" ]; then
  echo "make windows: kept to the Linux suite:"
  sed 's/^/  /' "$build/linux-only-tests.txt"
fi
# The zip and the installer came with the build; the installer is gone through under Wine.
"$root/tests/windows/e2e.sh" "$root/build/windows" "$build" "$root/build"
e2e=$?
echo "make windows: the game ready to run in build/windows/dreb-game/; $(elapsed) in all"
echo "make windows: $(cd "$root/build/windows" && ls dreb-game-*-windows-x64.zip dreb-game-*-windows-x64-setup.exe | tr '\n' ' ')in build/windows/"
[ $status -eq 0 ] || fail "tests failed under Wine"
[ $e2e -eq 0 ] || fail "the installer's end-to-end test failed under Wine"
