#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The page played in Debian's chromium, headless, RUNS times in a row (tests/web/e2e.js);
# screenshots and each run's console in PAGE/e2e.
# Usage: e2e.sh PAGE [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:?usage: e2e.sh PAGE [RUNS]}
runs=${2:-1}
[ -f "$page/index.html" ] || { echo "e2e.sh: no page in $page: run make web first" >&2; exit 1; }
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
rm -rf "$page/e2e"
exec node "$root/tests/web/e2e.js" "$page" "$page/e2e" "$runs"
