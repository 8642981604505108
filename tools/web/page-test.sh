#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The static server checked as a host (tests/web/serve.test.js), then the page around the
# game tested in Debian's chromium, headless, RUNS times in a row (tests/web/page.js): loading line, window placement, icons and manifest, offline play and
# a newer build taking over, browsers lacking WebAssembly or WebGL. Screenshots and each run's
# console in PAGE/page-test.
# Usage: page-test.sh PAGE [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:?usage: page-test.sh PAGE [RUNS]}
runs=${2:-1}
[ -f "$page/index.html" ] || { echo "page-test.sh: no page in $page: run make web first" >&2; exit 1; }
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
node --test "$root/tests/web/serve.test.js"
rm -rf "$page/page-test"
exec node "$root/tests/web/page.js" "$page" "$page/page-test" "$runs"
