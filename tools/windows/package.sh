#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Packs the ready-to-run Windows folder twice: as a zip to unpack anywhere, and as an NSIS
# installer (packaging/windows/installer.nsi). Both hold the same files: the program with
# exactly the DLLs it needs, the rules text, the licence texts and a read-me.
# Usage: package.sh OUT_DIR READY_FOLDER VERSION ICON.ico RULES_UPDATE.exe
# Writes OUT_DIR/dreb-game-VERSION-windows-x64.zip and ...-setup.exe.
set -euo pipefail
out=$1 folder=$2 version=$3 icon=$4 rules_update=$5
root=$(cd "$(dirname "$0")/../.." && pwd)
pkg=$root/packaging/windows
base=dreb-game-$version-windows-x64
stage=$out/stage/dreb-game-$version
# Every file dated at the last commit, so that the same sources give the same zip.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || date +%s)}

quad=$version
while [ "$(tr -cd . <<<"$quad" | wc -c)" -lt 3 ]; do quad=$quad.0; done

# Windows' Notepad and the player both read CR LF; the read-me is UTF-8 with a byte-order mark.
crlf() { sed 's/\r$//; s/$/\r/' "$1"; }

rm -rf "$out/stage"
mkdir -p "$stage/licenses"
cp -r "$folder/." "$stage/"
# Debian's MinGW runtime DLLs carry their debug information (libstdc++ is three quarters of
# it); players need none of it.
find "$stage" \( -iname '*.dll' -o -iname '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +
crlf "$root/LICENSE" >"$stage/LICENSE.txt"
{ printf '\357\273\277'; sed "s/@VERSION@/$version/g" "$pkg/README.txt" | crlf /dev/stdin; } >"$stage/README.txt"
crlf /usr/share/doc/libqt6core6/copyright >"$stage/licenses/Qt.txt"
crlf /usr/share/doc/gcc-mingw-w64-base/copyright >"$stage/licenses/gcc-runtime.txt"
crlf /usr/share/doc/mingw-w64-common/copyright >"$stage/licenses/mingw-w64.txt"
find "$stage" -exec touch -h -d "@$epoch" {} +

# Relative paths, folders first, the same order on every machine.
mapfile -t files < <(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "${#files[@]}" -gt 0 ] || { echo "package: nothing in $folder" >&2; exit 1; }
[ -f "$stage/dreb-game.exe" ] || { echo "package: no dreb-game.exe in $folder" >&2; exit 1; }

zip=$out/$base.zip
rm -f "$zip"
(cd "$out/stage" && printf "dreb-game-$version/%s\n" "${files[@]}" | TZ=UTC zip -q -X -9 -@ "$zip")

# The installer's file lists: what to put where, and the same taken away again, deepest first.
nsh=$out/stage/nsis
mkdir -p "$nsh"
windows() { printf '%s' "${1//\//\\}"; }
{
  last=/
  for f in "${files[@]}"; do
    dir=$(dirname "$f"); [ "$dir" = . ] && dir=
    if [ "$dir" != "$last" ]; then
      echo "SetOutPath \"\$INSTDIR${dir:+\\$(windows "$dir")}\""
      last=$dir
    fi
    echo "File \"$stage/$f\""
  done
} >"$nsh/files.nsh"
{
  for f in "${files[@]}"; do echo "Delete \"\$INSTDIR\\$(windows "$f")\""; done
  (cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r) |
    while read -r d; do echo "RMDir \"\$INSTDIR\\$(windows "$d")\""; done
} >"$nsh/unfiles.nsh"
size_kb=$(du -sk --apparent-size "$stage" | cut -f1)

setup=$out/$base-setup.exe
rm -f "$setup"
SOURCE_DATE_EPOCH=$epoch makensis -V2 -INPUTCHARSET UTF8 \
  "-DVERSION=$version" "-DVERSION_QUAD=$quad" "-DFILES=$nsh/files.nsh" "-DUNFILES=$nsh/unfiles.nsh" \
  "-DRULES_UPDATE=$rules_update" "-DICON=$icon" "-DSIZE_KB=$size_kb" "-DOUTFILE=$setup" \
  "$pkg/installer.nsi"
echo "package: $zip ($(stat -c %s "$zip") bytes)"
echo "package: $setup ($(stat -c %s "$setup") bytes)"
