#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# `make web-play`: the page served on 127.0.0.1 and opened in the browser (the desktop's, or
# chromium); Ctrl+C stops the server.
# Usage: play.sh PAGE [PORT]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
page=${1:?usage: play.sh PAGE [PORT]}
port=${2:-8024}
[ -f "$page/index.html" ] || { echo "web-play: no page in $page: run make web first" >&2; exit 1; }
url=http://127.0.0.1:$port/
node "$here/serve.js" "$page" "$port" &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 0.5
kill -0 $server 2>/dev/null || { echo "web-play: port $port is taken: make web-play PORT=N" >&2; exit 1; }
echo "web-play: the game at $url (Ctrl+C stops the server)"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  xdg-open "$url" >/dev/null 2>&1 || chromium "$url" >/dev/null 2>&1 &
fi
wait $server
