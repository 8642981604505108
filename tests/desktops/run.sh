#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The real game on real desktop components: window managers on Xvfb, a native Wayland
# compositor, and Japanese input methods. Every stack runs as an unprivileged user (the
# input methods refuse root), each in its own Xvfb or compositor and session bus.
# Screenshots and the stacks' logs go to BUILD/desktops.
# Usage: run.sh BUILD-DIR [CHECK...]   (checks: mutter kwin weston fcitx5 ibus; all by default)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD-DIR [CHECK...]}" && pwd)
shift
checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(mutter kwin weston fcitx5 ibus)
out=$build/desktops
mkdir -p "$out/logs"
chmod 777 "$out" "$out/logs"
game=$build/dreb-game
xshot=$build/tests/e2e/xshot
probe=$build/tests/desktops/deskprobe
unprivileged=$root/tests/faults/run-unprivileged.sh
xvfb=$root/tests/e2e/with-xvfb.sh

failed=()
for c in "${checks[@]}"; do
  echo "== $c"
  case $c in
    mutter|kwin) "$unprivileged" "$xvfb" dbus-run-session -- python3 "$here/wm.py" "$c" "$game" "$xshot" "$out" ;;
    weston) "$unprivileged" dbus-run-session -- bash "$here/weston.sh" "$game" "$probe" "$out" ;;
    fcitx5|ibus) "$unprivileged" "$xvfb" dbus-run-session -- python3 "$here/ime.py" "$c" "$game" "$xshot" "$out" ;;
    *) echo "unknown check $c"; false ;;
  esac || failed+=("$c")
done
echo "make desktops: screenshots and logs in $out"
if [ ${#failed[@]} -gt 0 ]; then
  echo "make desktops: FAILED: ${failed[*]}"
  exit 1
fi
echo "make desktops: all passed"
