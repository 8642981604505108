#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The page played RUNS times in a row in each browser engine named (tests/web/e2e.js): Chromium
# headless, Firefox ESR and WebKit's MiniBrowser each under an X server of its own. Screenshots
# and each run's console in PAGE/e2e/ENGINE.
# Usage: e2e.sh PAGE [RUNS] [ENGINES]   (ENGINES: "chromium firefox webkit", the default)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
page=${1:?usage: e2e.sh PAGE [RUNS] [ENGINES]}
runs=${2:-1}
engines=${3:-chromium firefox webkit}
[ -f "$page/index.html" ] || { echo "e2e.sh: no page in $page: run make web first" >&2; exit 1; }
"$here/test-drivers.sh" || exit 1
failed=()
for engine in $engines; do
  rm -rf "$page/e2e/$engine"
  node "$root/tests/web/e2e.js" "$engine" "$page" "$page/e2e/$engine" "$runs" || failed+=("$engine")
done
[ ${#failed[@]} -eq 0 ] || { echo "web e2e: failed in ${failed[*]}" >&2; exit 1; }
