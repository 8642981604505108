#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a test program as the unprivileged user nobody, so that no fault it makes can replace
# a device node or any other file of the machine, and so that permissions bind. As root it
# first makes, in a private mount namespace, the faults that need a mount: a tiny full tmpfs
# and a read-only bind mount, passed on as DREB_FAULT_FULL and DREB_FAULT_READONLY(_SOURCE).
# Where the machine refuses a mount the variable stays unset and the test says why it
# falls back or skips.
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
HOME="$work/home" XDG_RUNTIME_DIR="$work/home" \
  setpriv --reuid="$nobody" --regid="$nobody" --clear-groups --inh-caps=-all -- "$@"
