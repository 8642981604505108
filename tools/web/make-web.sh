#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make web`: the game built for the browser, its unit suite run under node, the page laid out
# in build/web/ and played once in headless Chromium (tests/web/e2e.js), and the page around it
# tested there too (tests/web/page.js). Installs what it needs
# first; the first run also builds Qt for WebAssembly (cached, see build-qt.sh).
# Usage: make-web.sh [JOBS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
build=$root/build/web-build
page=$root/build/web
started=$(date +%s)
elapsed() { echo "$(( $(date +%s) - started )) s"; }
fail() { echo "make web: $* (after $(elapsed))" >&2; exit 1; }

"$root/tools/deps.sh" || fail "missing Debian packages"
"$root/tools/deps.sh" "$here/packages.txt" || fail "missing Debian packages"
command -v npm >/dev/null || "$root/tools/deps.sh" <(echo npm) || fail "npm is missing"

# Qt for the browser: from the cache, or built now (nice: it takes the machine for most of an hour).
qt=$(JOBS=$jobs nice -n 10 "$here/build-qt.sh" | tail -n 1) || fail "Qt for WebAssembly did not build"
[ -f "$qt/lib/cmake/Qt6/qt.toolchain.cmake" ] || fail "no Qt for WebAssembly in '$qt'"
cache=${DREB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dreb-game}
# shellcheck source=tools/web/emsdk-env.sh
. "$here/emsdk-env.sh"

# A build tree configured with another Qt (another version or options) is made anew.
if [ -f "$build/CMakeCache.txt" ] && ! grep -qF "$qt/lib/cmake/Qt6/qt.toolchain.cmake" "$build/CMakeCache.txt"; then
  rm -rf "$build"
fi
if [ ! -f "$build/build.ninja" ]; then
  (cd "$root" && DREB_QT_WEB=$qt cmake --preset web) || fail "configure failed"
fi
nice -n 10 cmake --build "$build" -j "$jobs" || fail "build failed"

(cd "$root" && ctest --preset web -j "$jobs")
status=$?
if [ -s "$build/linux-only-tests.txt" ]; then
  echo "make web: kept to the Linux suite:"
  sed 's/^/  /' "$build/linux-only-tests.txt"
fi

# The end-to-end test's browser driver, from the npm registry (never a browser of its own:
# it drives Debian's chromium).
(cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error) ||
  fail "npm could not install the test's browser driver"
"$here/e2e.sh" "$page" 1
e2e=$?
"$here/page-test.sh" "$page" 1
pagetest=$?
"$here/touch.sh" "$page" 1 || e2e=1
[ -f "$build/page-sizes.txt" ] && cat "$build/page-sizes.txt"
# Saves cut short by the tab's end, and a browser's storage refused or full.
node "$root/tests/web/reloads.js" "$page" 20 || e2e=1
echo "make web: the page in build/web/ ($(du -sh "$page" | cut -f1), $(find "$page" -maxdepth 1 -type f | wc -l) files at its top); $(elapsed) in all"
[ $status -eq 0 ] || fail "unit tests failed under node"
[ $e2e -eq 0 ] || fail "the end-to-end test failed in Chromium"
[ $pagetest -eq 0 ] || fail "the page's test failed in Chromium"
