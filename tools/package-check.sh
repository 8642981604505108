#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# The package on a clean Debian 12 system, as a player gets it: builds the .deb, installs it
# with apt into a fresh minimal root made by debootstrap from the archive this machine's apt
# uses, starts the installed game as an unprivileged user under Xvfb (window title, the rules
# text in the player's folder, a screenshot), quits it, purges the package and checks that the
# root holds exactly what it held before.
# Usage (as root): tools/package-check.sh BUILD_DIR
# The base root is kept in BUILD_DIR/package-check/base.tar, so only the first run downloads it.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: package-check.sh BUILD_DIR}" && pwd)
work=$build/package-check
root=$work/root
mkdir -p "$work"

say() { printf 'package-check: %s\n' "$*"; }
fail() { printf 'package-check: FAIL: %s\n' "$*" >&2; exit 1; }

[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot)"
# debootstrap is only needed here, so it is not in tools/debian-packages.txt.
command -v debootstrap >/dev/null ||
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq debootstrap >/dev/null
for tool in debootstrap xdotool Xvfb; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

# The package, built as it ships, named as this build tree names its maintainer.
maintainer=$(sed -n 's/^DREB_PACKAGE_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
deb=$("$src/tools/build-package.sh" "$build/package" "$maintainer")
say "package $(basename "$deb"), $(dpkg-deb -f "$deb" Installed-Size) KiB installed"
xshot=$build/tests/e2e/xshot
[ -x "$xshot" ] || fail "$xshot is not built (cmake --build $build --target xshot)"

# The Debian archive and suite this machine's apt uses, from one-line or deb822 sources.
archive() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" && $0 !~ /-security|-updates|-backports/ {
           for (i = 2; i <= NF; i++) if ($i !~ /^\[/ && $i !~ /\]$/) { print $i, $(i + 1); exit } }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
         /(^|\n)Types:[^\n]*deb([ \n]|$)/ {
           uri = ""; suites = ""
           for (i = 1; i <= NF; i++) {
             if ($i ~ /^URIs:/) { split(substr($i, 6), u, " "); uri = u[1] }
             if ($i ~ /^Suites:/) { n = split(substr($i, 8), s, " ")
               for (j = 1; j <= n; j++) if (s[j] !~ /-/) { suites = s[j]; break } }
           }
           if (uri != "" && suites != "") { print uri, suites; exit }
         }' "$f"
  done
}
read -r mirror suite < <(archive | head -n 1) || true
[ -n "${mirror:-}" ] && [ -n "${suite:-}" ] || fail "no Debian archive found in /etc/apt/sources.list*"

# Mounts of the root, undone on any exit.
mounts=()
cleanup() {
  local m
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do umount -l "${mounts[i]}" 2>/dev/null || true; done
  mounts=()
  [ -n "${game_pid:-}" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
mount_into() { # source target-in-root [options]
  mkdir -p "$root$2"
  mount ${3:+-o "$3"} --bind "$1" "$root$2"
  mounts+=("$root$2")
}
in_root() { chroot "$root" "$@"; }

# The mount points at or under folder $1, deepest first, as /proc/self/mountinfo writes them
# (a blank, tab, newline or backslash in octal).
mounts_under() {
  local d=$1
  d=${d//\\/\\134}
  d=${d// /\\040}
  d=${d//$'\t'/\\011}
  d=${d//$'\n'/\\012}
  D=$d awk '$5 == ENVIRON["D"] || index($5, ENVIRON["D"] "/") == 1 { print $5 }' /proc/self/mountinfo |
    LC_ALL=C sort -r
}
# Deletes a root an earlier run may have left. A run killed before its clean-up leaves the
# machine's /dev, /dev/pts, the X socket folder and /proc mounted inside (debootstrap mounts
# some of its own): those are unmounted first, or rm would delete the machine's own files.
# A bind mount of a folder on the same file system looks like any other folder to rm, so
# --one-file-system is only the second guard.
remove_root() {
  local dir m pass
  [ -e "$1" ] || return 0
  dir=$(realpath -- "$1")
  for pass in 1 2 3 4 5; do # mounts stacked on one point come off one at a time
    [ -n "$(mounts_under "$dir")" ] || break
    while IFS= read -r m; do
      m=$(printf '%b' "$m")
      umount -- "$m" 2>/dev/null || umount -l -- "$m" 2>/dev/null || true
    done < <(mounts_under "$dir")
  done
  [ -z "$(mounts_under "$dir")" ] || fail "still mounted under $dir: $(mounts_under "$dir" | tr '\n' ' ')"
  rm -rf --one-file-system -- "$dir"
}

# The base root: debootstrap's minimal system, this machine's apt sources, and a player.
if [ ! -f "$work/base.tar" ]; then
  base=$work/base-tmp
  # A finished debootstrap removes its own /debootstrap folder; anything else starts afresh.
  if [ ! -f "$base/etc/debian_version" ] || [ -d "$base/debootstrap" ]; then
    remove_root "$base"
    say "debootstrap $suite from $mirror (once; kept in $work/base.tar)"
    debootstrap --variant=minbase "$suite" "$base" "$mirror" >"$work/debootstrap.log" 2>&1 ||
      { tail -n 20 "$work/debootstrap.log" >&2; fail "debootstrap"; }
  fi
  rm -f "$base"/etc/apt/sources.list "$base"/etc/apt/sources.list.d/*
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && cp "$f" "$base$f"
  done
  chroot "$base" useradd --create-home --shell /bin/sh player
  tar -C "$base" -cf "$work/base.tar.part" . && mv "$work/base.tar.part" "$work/base.tar"
  remove_root "$base"
fi

remove_root "$root"
mkdir -p "$root"
tar -C "$root" -xf "$work/base.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount_into /dev /dev
mount_into /dev/pts /dev/pts
mkdir -p /tmp/.X11-unix
mount_into /tmp/.X11-unix /tmp/.X11-unix

# What the root holds before: every path outside the ones apt and the kernel keep changing.
snapshot() {
  (cd "$root" && find . -xdev \( -path ./proc -o -path ./dev -o -path ./sys -o -path ./run -o -path ./tmp \
      -o -path ./var/cache/apt -o -path ./var/lib/apt/lists -o -path ./var/log -o -path ./home/player \) -prune \
      -o -print | LC_ALL=C sort)
}
packages() { in_root dpkg-query -W -f '${binary:Package} ${Version}\n' | LC_ALL=C sort; }

# Up to date as a user's system is, so that the install upgrades nothing of what was there.
say "apt-get update and upgrade in a clean $suite root"
in_root sh -c 'apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get upgrade -y -qq' \
  >"$work/apt-update.log" 2>&1 || { cat "$work/apt-update.log" >&2; fail "apt-get update"; }
snapshot >"$work/files-before"
packages >"$work/packages-before"

cp "$deb" "$root/tmp/dreb-game.deb"
say "apt-get install ./dreb-game.deb (its Depends only, no Recommends)"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends /tmp/dreb-game.deb \
  >"$work/apt-install.log" 2>&1 || { tail -n 30 "$work/apt-install.log" >&2; fail "apt-get install"; }
say "installed: $(($(packages | wc -l) - $(wc -l <"$work/packages-before"))) new packages, dreb-game and what it depends on"
in_root dpkg-query -W -f '${Status}\n' dreb-game | grep -q "install ok installed" || fail "dreb-game not installed"

# Xvfb on this machine; the root sees its socket.
for _ in $(seq 30); do
  n=$((RANDOM % 5000 + 100))
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
done
Xvfb ":$n" -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=:$n
for _ in $(seq 200); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done

# Only ever called in a subshell: it becomes the command, so the pid of `as_player ... &` is
# the game's (chroot, env and the launcher all exec the next one).
as_player() {
  exec chroot --userspec=player:player "$root" env -i HOME=/home/player DISPLAY="$DISPLAY" LANG=C.UTF-8 \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games "$@"
}
say "as player: $(as_player dreb-game --version)"
as_player dreb-game >"$work/game.log" 2>&1 &
game_pid=$!
title="Dreb Game for Windows95"
win=
for _ in $(seq 400); do
  win=$(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | tail -n 1) && [ -n "$win" ] && break
  kill -0 "$game_pid" 2>/dev/null || { cat "$work/game.log" >&2; fail "the game exited before its window showed"; }
  sleep 0.05
done
[ -n "$win" ] || { cat "$work/game.log" >&2; fail "no window titled \"$title\""; }
say "window \"$(xdotool getwindowname "$win")\" shown"
# The launcher execs the game, so the process started is the game's.
game_uid=$(ps -o uid= -p "$game_pid" | tr -d ' ')
game_exe=$(readlink "/proc/$game_pid/exe")
[ "$game_uid" = "$(in_root id -u player)" ] || fail "the game runs as uid $game_uid"
say "the game runs as player (uid $game_uid): ${game_exe#"$root"}"

folder=$root/home/player/.local/share/dreb-game
cmp "$folder/Dreb-HLP.TXT" "$root/usr/share/dreb-game/Dreb-HLP.TXT" || fail "no rules text copied to the player's folder"
say "rules text in ~player/.local/share/dreb-game: $(in_root stat -c '%s bytes, owner %U' \
  /home/player/.local/share/dreb-game/Dreb-HLP.TXT)"
sleep 1 # the first paint
"$xshot" "$win" "$work/title-screen.png"
say "screenshot $work/title-screen.png"

# Quit the way a player does: Alt+G, then Q.
xdotool windowfocus --sync "$win" 2>/dev/null || true
xdotool key --clearmodifiers alt+g
sleep 0.3
xdotool key --clearmodifiers q
for _ in $(seq 200); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not quit on Alt+G, Q"
wait "$game_pid" || fail "the game exited with $?"
game_pid=
say "quit with Alt+G, Q"

say "apt-get purge --autoremove dreb-game"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y --autoremove dreb-game >"$work/apt-purge.log" 2>&1 ||
  { tail -n 30 "$work/apt-purge.log" >&2; fail "apt-get purge"; }
packages >"$work/packages-after"
snapshot >"$work/files-after"
diff -u "$work/packages-before" "$work/packages-after" >&2 || fail "the packages differ from before the install"
diff -u "$work/files-before" "$work/files-after" >&2 || fail "files differ from before the install"
say "nothing left: the same $(wc -l <"$work/packages-before") packages and $(wc -l <"$work/files-before") paths as before"
say "passed"
