#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# CTest's emulator for the browser build: the program under node (node-run.js), with the
# workarounds of emsdk-env.sh.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${DREB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dreb-game}
. "$here/emsdk-env.sh"
if node --no-experimental-fetch -e 0 2>/dev/null; then
  exec node --no-experimental-fetch "$here/node-run.js" "$@"
fi
exec node "$here/node-run.js" "$@"
