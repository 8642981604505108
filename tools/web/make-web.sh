#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make web`: the game built for the browser, its unit suite run under node, the page laid out
# in build/web/ and played once in each browser engine players use, Chromium, Firefox and
# WebKit (tests/web/e2e.js), and the page around it tested in each too (tests/web/page.js).
# Installs what it needs first; the first run also builds Qt for WebAssembly (cached, see
# build-qt.sh).
# Usage: make-web.sh [JOBS]
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
# The browser engines the tests run in (make web ENGINES="chromium firefox webkit").
ENGINES=${ENGINES:-chromium firefox webkit}
build=$root/build/web-build
page=$root/build/web
started=$(date +%s)
elapsed() { echo "$(( $(date +%s) - started )) s"; }
fail() { echo "make web: $* (after $(elapsed))" >&2; exit 1; }

"$root/tools/deps.sh" || fail "missing Debian packages"
"$root/tools/deps.sh" "$here/packages.txt" || fail "missing Debian packages"
command -v npm >/dev/null || "$root/tools/deps.sh" <(echo npm) || fail "npm is missing"
# Terser minifies the page's scripts as the page is laid out (lay-out-page.js).
"$root/tools/deps.sh" <(echo node-terser) || fail "node-terser is missing"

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
# Every file at the page's top is the page's (the service worker keeps them all): what an earlier
# build left there goes, and the build lays the page out anew. A .br or .gz stays only beside the
# file it was made from, since laying out reuses it when that file is the same.
if [ -d "$page" ]; then
  find "$page" -maxdepth 1 -type f ! -name '*.br' ! -name '*.gz' -delete
fi
nice -n 10 cmake --build "$build" -j "$jobs" || fail "build failed"
for packed in "$page"/*.br "$page"/*.gz; do
  [ -e "$packed" ] && [ ! -e "${packed%.*}" ] && rm -f "$packed"
done
# The worker's list and the folder: the same files, or a visit offline would miss one.
node -e '
  const fs = require("fs"), path = require("path");
  const folder = process.argv[1];
  const listed = Object.keys(JSON.parse(/const BUILD = (.*);/.exec(fs.readFileSync(path.join(folder, "sw.js"), "utf8"))[1]).files);
  const there = fs.readdirSync(folder, { withFileTypes: true })
    .filter((e) => e.isFile() && !/\.(br|gz)$/.test(e.name) && e.name !== "sw.js").map((e) => e.name);
  const missing = listed.filter((n) => !there.includes(n)), extra = there.filter((n) => !listed.includes(n));
  if (missing.length || extra.length) {
    console.error(`make web: the worker lists ${missing.join(", ") || "nothing"} not in the folder, and the folder holds ${extra.join(", ") || "nothing"} it does not list`);
    process.exit(1);
  }
  console.log(`make web: the worker lists the ${listed.length} files of the folder, and no other`);
' "$page" || fail "the page's folder and its worker's list differ"

(cd "$root" && ctest --preset web -j "$jobs")
status=$?
if [ -s "$build/linux-only-tests.txt" ]; then
  echo "make web: kept to the Linux suite:"
  sed 's/^/  /' "$build/linux-only-tests.txt"
fi

# The browser tests' drivers, from the npm registry (never a browser of their own: they drive
# Debian's chromium, firefox-esr and MiniBrowser).
"$here/test-drivers.sh" || fail "npm could not install the browser tests' drivers"
"$here/e2e.sh" "$page" 1 "$ENGINES"
e2e=$?
"$here/page-test.sh" "$page" 1 "$ENGINES"
pagetest=$?
"$here/touch.sh" "$page" 1 || e2e=1
[ -f "$build/page-sizes.txt" ] && cat "$build/page-sizes.txt"
# Saves cut short by the tab's end, a browser's storage refused or full, and the save's other
# promises (tests/web/saves.js).
node "$root/tests/web/reloads.js" "$page" 20 || e2e=1
node "$root/tests/web/saves.js" "$page" || e2e=1
echo "make web: the page in build/web/ ($(du -sh "$page" | cut -f1), $(find "$page" -maxdepth 1 -type f | wc -l) files at its top); $(elapsed) in all"
[ $status -eq 0 ] || fail "unit tests failed under node"
[ $e2e -eq 0 ] || fail "the end-to-end test failed (above: in which engine)"
[ $pagetest -eq 0 ] || fail "the page's test failed (above: in which engine)"
