#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a command under a private Xvfb server that it starts and stops itself.
# Usage: with-xvfb.sh COMMAND [ARGS...]
#
# The display number is drawn at random from a wide range rather than taken as the first
# free one: a server on a low number that is just shutting down removes its socket, and
# would take a new server's socket with it if that one had reused the number.
#
# -noreset: by default Xvfb resets itself when its last client leaves, and a client that
# connects during the reset gets no window; tests kill the game and start it again at once.
set -euo pipefail
fdfile=$(mktemp)
xvfb=
runtime=
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -f "$fdfile"
  if [ -n "$runtime" ]; then rm -rf "$runtime"; fi
}
trap cleanup EXIT

for _ in $(seq 30); do
  n=$((RANDOM % 5000 + 100))
  if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
    continue
  fi
  : >"$fdfile"
  Xvfb ":$n" -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 200); do
    if [ -s "$fdfile" ] || ! kill -0 "$xvfb" 2>/dev/null; then
      break
    fi
    sleep 0.025
  done
  if [ -s "$fdfile" ] && kill -0 "$xvfb" 2>/dev/null; then
    break
  fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=
done
[ -n "$xvfb" ] || { echo "with-xvfb: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$fdfile")"
unset QT_QPA_PLATFORM
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  runtime=$(mktemp -d)
  export XDG_RUNTIME_DIR=$runtime
fi
chmod 700 "$XDG_RUNTIME_DIR"
"$@"
