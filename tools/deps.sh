#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Installs the Debian packages of a list (tools/debian-packages.txt unless named) that are missing.
# Usage: deps.sh [LIST]
# Without root or apt-get it names what is missing and stops.
# Another package manager (an unattended upgrade, a second terminal) may hold the package
# locks: deps.sh waits up to DREB_APT_LOCK_WAIT seconds (300) for it before it gives up.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mapfile -t wanted < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "${1:-$here/debian-packages.txt}")

# Installed whatever triggers are still to run for it: another install running now may
# leave man-db or desktop-file-utils with its triggers pending or awaited. One line per
# architecture installed.
missing=()
for p in "${wanted[@]}"; do
  states=$(dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null || true)
  grep -qxE 'installed|triggers-pending|triggers-awaited' <<<"$states" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ] || ! command -v apt-get >/dev/null 2>&1; then
  echo "dreb-game: these Debian packages are missing: ${missing[*]}" >&2
  echo "Install them as root:  apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive

wait_s=${DREB_APT_LOCK_WAIT:-300}
deadline=$((SECONDS + wait_s))
err=$(mktemp)
trap 'rm -f "$err"' EXIT
lock_files=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
# "PID (COMMAND)" of a process holding one of the package locks; empty when none does.
holder() {
  lslocks --noheadings --raw -o PID,COMMAND,PATH 2>/dev/null |
    awk -v files="${lock_files[*]}" 'BEGIN { n = split(files, f, " "); for (i = 1; i <= n; i++) lock[f[i]] = 1 }
                                     $3 in lock { print $1 " (" $2 ")"; exit }'
}
told=
tell_waiting() {
  local who
  [ -z "$told" ] && who=$(holder) && [ -n "$who" ] || return 0
  told=1
  echo "Another package manager, process $who, is using the package database: waiting up to $wait_s s for it"
}
locked() { grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' "$err"; }
give_up() {
  cat "$err" >&2
  if locked; then
    echo "tools/deps.sh: another package manager held the package lock for $wait_s s; run the command again once it has finished (missing: ${missing[*]})" >&2
  fi
  exit 1
}

# apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout), but not for the lock of the
# package lists that another update holds: update is tried again until the deadline.
tell_waiting
until apt-get update -qq 2>"$err"; do
  locked && [ $SECONDS -lt $deadline ] || give_up
  tell_waiting
  sleep 2
done
cat "$err" >&2
left=$((deadline - SECONDS))
apt-get -o DPkg::Lock::Timeout=$((left > 0 ? left : 0)) install -y -qq --no-install-recommends "${missing[@]}" 2>"$err" ||
  give_up
cat "$err" >&2
