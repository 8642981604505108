#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The browser tests' drivers from the npm registry (tests/web/package-lock.json): puppeteer-core
# for Chromium and Firefox, selenium-webdriver for WebKitWebDriver. Never a browser of their own:
# the tests drive Debian's (tools/web/packages.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root/tests/web"
if [ ! -d node_modules/puppeteer-core ] || [ ! -d node_modules/selenium-webdriver ] ||
   [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PUPPETEER_SKIP_DOWNLOAD=1 SE_OFFLINE=true npm ci --no-audit --no-fund --loglevel=error ||
    { echo "npm could not install the browser tests' drivers" >&2; exit 1; }
fi
