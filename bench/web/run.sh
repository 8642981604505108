#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# make web-bench: the page against the floor's in Debian's chromium (bench/web/run.js).
# Usage: run.sh PAGE [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:?usage: run.sh PAGE [RUNS]}
if [ ! -f "$page/index.html" ] || [ ! -f "$page/floor/index.html" ]; then
  echo "web-bench: no page or no floor in $page: run make web first" >&2
  exit 1
fi
if [ ! -d "$root/tests/web/node_modules/puppeteer-core" ]; then
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
exec node "$here/run.js" "$page" "${2:-5}"
