#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Checks the ready-to-run folder holds exactly what the game needs: every DLL any program or
# plugin in it imports is there or is Windows' own (here: one a Wine prefix's system32 has),
# and every DLL there is imported by something. Prints what is missing or extra.
# Usage: check-folder.sh FOLDER   (the Wine prefix: DREB_WINEPREFIX, as wine-run.sh)
set -euo pipefail
folder=$1
system32=${DREB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/dreb-game/wine}/drive_c/windows/system32
[ -d "$system32" ] || { echo "no Wine prefix at ${system32%/drive_c/*}"; exit 1; }
objdump=x86_64-w64-mingw32-objdump
[ -f "$folder/dreb-game.exe" ] || { echo "no dreb-game.exe in $folder"; exit 1; }
[ -f "$folder/Dreb-HLP.TXT" ] || { echo "no rules text in $folder"; exit 1; }

declare -A present=() imported=()
while IFS= read -r -d '' dll; do present[$(basename "${dll,,}")]=1; done \
  < <(find "$folder" -maxdepth 1 -iname '*.dll' -print0)
faults=0
while IFS= read -r -d '' pe; do
  while read -r dll; do
    key=${dll,,}
    imported[$key]=1
    # API sets (api-ms-win-..., ext-ms-...) are names the loader maps, not files.
    case $key in api-ms-win-* | ext-ms-*) continue ;; esac
    if [ -z "${present[$key]:-}" ] && [ -z "$(find "$system32" -maxdepth 1 -iname "$dll" -print -quit)" ]; then
      echo "missing: $dll (imported by ${pe#"$folder"/})"; faults=1
    fi
  done < <($objdump -p "$pe" | sed -n 's/^[[:space:]]*DLL Name: //p')
done < <(find "$folder" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
for dll in "${!present[@]}"; do
  [ -n "${imported[$dll]:-}" ] || { echo "not needed: $dll"; faults=1; }
done
[ $faults -eq 0 ] && echo "complete: $(ls "$folder" | tr '\n' ' ')"
exit $faults
