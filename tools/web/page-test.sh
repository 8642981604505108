#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The static server checked as a host (tests/web/serve.test.js) and the service worker's check
# of the files it keeps (tests/web/sw.test.js), then the page around the game tested RUNS times
# in a row in each browser engine named (tests/web/page.js): loading line, window placement,
# icons and manifest, offline play, a newer build half uploaded kept out and a whole one taking
# over, browsers lacking WebAssembly or WebGL. Screenshots and each run's console in
# PAGE/page-test/ENGINE.
# Usage: page-test.sh PAGE [RUNS] [ENGINES]   (ENGINES: "chromium firefox webkit", the default)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:?usage: page-test.sh PAGE [RUNS] [ENGINES]}
runs=${2:-1}
engines=${3:-chromium firefox webkit}
[ -f "$page/index.html" ] || { echo "page-test.sh: no page in $page: run make web first" >&2; exit 1; }
"$here/test-drivers.sh" || exit 1
node --test "$root/tests/web/serve.test.js" "$root/tests/web/sw.test.js" || exit 1
failed=()
for engine in $engines; do
  rm -rf "$page/page-test/$engine"
  node "$root/tests/web/page.js" "$engine" "$page" "$page/page-test/$engine" "$runs" || failed+=("$engine")
done
[ ${#failed[@]} -eq 0 ] || { echo "web page: failed in ${failed[*]}" >&2; exit 1; }
