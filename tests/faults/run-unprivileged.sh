#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a test program as the unprivileged user nobody, so that no fault it makes can replace
# a device node or any other file of the machine, and so that permissions bind. As root it
# first makes, in a private mount namespace, the faults that need a mount: a tiny full tmpfs
# and a read-only bind mount, passed on as DREB_FAULT_FULL and DREB_FAULT_READONLY(_SOURCE).
# Where the machine refuses a mount the variable stays unset and the test says why it
# falls back or skips.
# The checkout may lie in a folder only root may enter (root's home, a folder made by
# mktemp -d): in the namespace, each such folder above the program and the paths among its
# arguments is shown with search permission added, so nobody can get through it; the folder
# itself, and every permission on the disk, stays as it is. Without a namespace the program
# runs as root, where the fault tests skip and say why.
# Usage: run-unprivileged.sh PROGRAM [ARGS...]
set -uo pipefail
if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
if [ -z "${DREB_FAULTS_NAMESPACE:-}" ] && unshare --mount --propagation private true 2>/dev/null; then
  export DREB_FAULTS_NAMESPACE=1
  exec unshare --mount --propagation private "$0" "$@"
fi

nobody=65534
work=$(mktemp -d "${TMPDIR:-/tmp}/dreb-faults.XXXXXX")
cleanup() {
  umount "$work/full" "$work/readonly" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/full" "$work/readonly" "$work/source" "$work/home"
chown "$nobody:$nobody" "$work/full" "$work/source" "$work/home"
chmod 755 "$work"
chmod 700 "$work/home"
if [ -n "${DREB_FAULTS_NAMESPACE:-}" ]; then
  if mount -t tmpfs -o "size=64k,nr_inodes=64,uid=$nobody,gid=$nobody,mode=0755" dreb-full "$work/full" 2>/dev/null; then
    export DREB_FAULT_FULL="$work/full"
  fi
  if mount --bind "$work/source" "$work/readonly" 2>/dev/null &&
     mount -o remount,bind,ro "$work/readonly" 2>/dev/null; then
    export DREB_FAULT_READONLY="$work/readonly" DREB_FAULT_READONLY_SOURCE="$work/source"
  fi
fi

as_nobody() { setpriv --reuid="$nobody" --regid="$nobody" --clear-groups --inh-caps=-all -- "$@"; }

# Covers FOLDER with a tmpfs of its owner and mode plus search permission for all, holding
# each of its entries again (folders and files bound from the real ones, so what the test
# writes lands on the disk; links copied). Read through a descriptor opened before the
# cover, as the folder's own path then shows the tmpfs.
let_through() {
  local folder=$1 fd entry name
  exec {fd}<"$folder" || return 1
  local mode owner
  mode=$(stat -c %a "$folder") owner=$(stat -c 'uid=%u,gid=%g' "$folder")
  mount -t tmpfs -o "mode=$(printf %o $((8#$mode | 8#111))),$owner,size=1m" dreb-through "$folder" || return 1
  shopt -s dotglob nullglob
  for entry in "/proc/self/fd/$fd"/*; do
    name=${entry##*/}
    if [ -L "$entry" ]; then
      cp -P "$entry" "$folder/$name"
    elif [ -d "$entry" ]; then
      mkdir "$folder/$name" && mount --no-canonicalize --rbind "$entry" "$folder/$name"
    else
      : >"$folder/$name" && mount --no-canonicalize --bind "$entry" "$folder/$name"
    fi || return 1
  done
  shopt -u dotglob nullglob
  exec {fd}<&-
}

# Lets nobody through every folder from / down to PATH's own folder (PATH itself if a folder).
reach() {
  local path part at=""
  path=$(realpath -e -- "$1" 2>/dev/null) || return 0
  [ -d "$path" ] || path=$(dirname -- "$path")
  local -a parts
  IFS=/ read -ra parts <<<"${path#/}"
  for part in "${parts[@]}"; do
    at=$at/$part
    as_nobody test -x "$at" && continue
    if [ -z "${DREB_FAULTS_NAMESPACE:-}" ] || ! let_through "$at"; then
      echo "run-unprivileged: nobody cannot enter $at, and no private mount can let it through; running as root" >&2
      return 1
    fi
  done
}

as=as_nobody
program=$(command -v -- "$1") || program=$1
for path in "$program" "${@:2}"; do
  if [ -e "$path" ] && ! reach "$path"; then
    as=
    break
  fi
done
# The working folder again, through what was just let through.
cd "$PWD" 2>/dev/null || true

HOME="$work/home" XDG_RUNTIME_DIR="$work/home" \
  $as "$@"
