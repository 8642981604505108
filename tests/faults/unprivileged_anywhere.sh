#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# run-unprivileged.sh from a checkout in a folder only root may enter (as mktemp -d makes,
# or root's home): the program there runs as nobody, starts the helper beside it, reads a
# file given as an argument and writes into a folder of the checkout that all may write;
# the folder itself keeps its mode and stays closed to a listing.
# Exits 77 (skipped) where it cannot run: not root, or no private mount namespace.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root to switch to nobody"; exit 77; }
unshare --mount --propagation private true 2>/dev/null || { echo "skipped: no private mount namespace"; exit 77; }

private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
checkout=$private/home/player/checkout
mkdir -p "$checkout/bin" "$checkout/data" "$checkout/out"
chmod 700 "$private/home/player"
chmod 755 "$private/home" "$checkout" "$checkout/bin" "$checkout/data"
chmod 777 "$checkout/out"
cat >"$checkout/bin/program" <<'EOF'
#!/bin/sh
# program DATA OUT CLOSED: what a test started as nobody does with its checkout.
"$(dirname "$0")/helper" || exit 1
echo "$(id -u) $(cat "$1")" >"$2/written" || exit 1
ls "$3" >/dev/null 2>&1 && echo "listed $3"
exit 0
EOF
printf '#!/bin/sh\nexit 0\n' >"$checkout/bin/helper"
echo "data" >"$checkout/data/file"
chmod 755 "$checkout/bin/program" "$checkout/bin/helper"
chmod 644 "$checkout/data/file"

faults=()
said=$(cd "$checkout/bin" && "$here/run-unprivileged.sh" "$checkout/bin/program" "$checkout/data/file" "$checkout/out" \
  "$private/home/player" 2>&1)
status=$?
[ $status -eq 0 ] || faults+=("the program failed ($status): $said")
[ -z "$said" ] || faults+=("it said: $said")
written=$(cat "$checkout/out/written" 2>/dev/null)
[ "$written" = "65534 data" ] || faults+=("wrote \"$written\", not \"65534 data\" (nobody's id and the file read)")
for folder in "$private" "$private/home/player"; do
  [ "$(stat -c %a "$folder")" = 700 ] || faults+=("$folder is now mode $(stat -c %a "$folder")")
done

for f in "${faults[@]}"; do echo "FAIL: $f"; done
[ ${#faults[@]} -eq 0 ] && echo "passed"
[ ${#faults[@]} -eq 0 ]
