#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Lays out the game ready to run on Windows: the program, the rules text, the two Qt plugins
# it loads (the windows platform and the windowsvista style), and exactly the DLLs that these
# import, followed from file to file. A DLL found in none of the search folders is taken to
# be Windows' own and listed; the folder is made anew each time, so nothing stale stays.
# Usage: deploy.sh OUT_DIR GAME.exe RULES_TEXT QT_PREFIX
set -euo pipefail
out=$1 game=$2 rules=$3 qt=$4
objdump=x86_64-w64-mingw32-objdump
compiler=x86_64-w64-mingw32-g++-posix
search=("$qt/bin" "$(dirname "$($compiler -print-libgcc-file-name)")" /usr/x86_64-w64-mingw32/lib)

rm -rf "$out.tmp"
mkdir -p "$out.tmp/platforms" "$out.tmp/styles"
cp "$game" "$out.tmp/"
cp "$rules" "$out.tmp/"
cp "$qt/plugins/platforms/qwindows.dll" "$out.tmp/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$out.tmp/styles/"

declare -A seen=()
system=()
queue=("$out.tmp/$(basename "$game")" "$out.tmp/platforms/qwindows.dll" "$out.tmp/styles/qwindowsvistastyle.dll")
while [ ${#queue[@]} -gt 0 ]; do
  file=${queue[0]}
  queue=("${queue[@]:1}")
  while read -r dll; do
    key=${dll,,}
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    found=""
    for dir in "${search[@]}"; do
      match=$(find "$dir" -maxdepth 1 -iname "$dll" -print -quit 2>/dev/null)
      [ -n "$match" ] && { found=$match; break; }
    done
    if [ -n "$found" ]; then
      cp "$found" "$out.tmp/"
      queue+=("$out.tmp/$(basename "$found")")
    else
      system+=("$dll")
    fi
  done < <($objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p')
done

rm -rf "$out"
mv "$out.tmp" "$out"
echo "deploy: $out: $(cd "$out" && find . -type f | LC_ALL=C sort | sed 's|^\./||' | tr '\n' ' ')"
echo "deploy: from Windows itself: $(printf '%s\n' "${system[@]}" | LC_ALL=C sort -f | tr '\n' ' ')"
