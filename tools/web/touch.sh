#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The page played by touch alone in Debian's chromium, headless, emulating a tablet (768x1024)
# and a phone upright (360x640) and on its side (640x360), RUNS times at each size
# (tests/web/touch.js); screenshots and each run's console in build/web/touch/SIZE/runN.
# Usage: touch.sh PAGE [RUNS] [SIZE...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:?usage: touch.sh PAGE [RUNS] [SIZE...]}
runs=${2:-1}
shift $(( $# < 2 ? $# : 2 ))
[ -f "$page/index.html" ] || { echo "touch.sh: no page in $page: run make web first" >&2; exit 1; }
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
rm -rf "$page/touch"
exec node "$root/tests/web/touch.js" "$page" "$page/touch" "$runs" "$@"
