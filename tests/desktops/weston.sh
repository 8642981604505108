#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The game's windows on weston's headless compositor with Qt's native Wayland platform.
# Usage: weston.sh GAME DESKPROBE OUTDIR
set -uo pipefail
game=$1 probe=$2 out=$3
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
work=$(mktemp -d)
cd "$work" || exit 1
socket=dreb-weston-$$
weston --backend=headless-backend.so --socket="$socket" --width=1024 --height=768 --use-pixman --debug \
  --idle-time=0 >"$out/logs/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null; wait $weston 2>/dev/null; rm -rf "$work"' EXIT
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland
# Qt 6.4's own Wayland input context crashes painting a text box's cursor while no seat has
# the keyboard (a headless compositor): the name box would take the probe down with it.
export QT_IM_MODULE=compose
unset DISPLAY

# weston-screenshooter writes into the current folder; the shot is renamed after the window.
cat >"$work/shot.sh" <<SHOT
#!/bin/sh
cd "$work" && rm -f wayland-screenshot-*.png && weston-screenshooter >/dev/null 2>&1
mv wayland-screenshot-*.png "$out/weston-\$1.png" 2>/dev/null
SHOT
chmod +x "$work/shot.sh"
cp "$(dirname "$0")/../../data/Dreb-HLP.TXT" "$work/"
status=0
"$probe" "$work" "$work/shot.sh" 2>"$out/logs/weston-game.log" | sed 's/^/weston: /' || status=1
exit $status
