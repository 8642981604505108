#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Runs a Windows program of the build under Wine, as CTest's cross-compiling emulator.
# Usage: wine-run.sh QT_BIN_DIR FONT_DIR PROGRAM.exe [ARGS...]
# Environment: DREB_WINEPREFIX (default ~/.cache/dreb-game/wine), made by wine-prefix.sh.
set -euo pipefail
qt_bin=$1 font_dir=$2
shift 2

# A Unix path as Windows sees it, on Wine's Z: drive (the whole root file system).
windows_path() { printf 'Z:%s' "${1//\//\\}"; }

export WINEPREFIX=${DREB_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/dreb-game/wine}
export WINEDEBUG=${WINEDEBUG:--all}
# No prompts to install .NET or a browser engine, which nothing here uses.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Qt's DLLs, and the cross compiler's runtime (libstdc++, libgcc, winpthreads), found by PATH.
compiler=x86_64-w64-mingw32-g++-posix
gcc_dir=$(dirname "$($compiler -print-libgcc-file-name)")
export WINEPATH="$(windows_path "$qt_bin");$(windows_path "$gcc_dir");$(windows_path /usr/x86_64-w64-mingw32/lib)"

# Wine keeps Qt's variables from the program: given as WINEQT_..., they arrive as QT_....
# QtTest logs to stderr rather than to the debugger; the offscreen platform reads its fonts
# from one folder, the same families the Linux suite draws with.
export QT_FORCE_STDERR_LOGGING=1
export QT_QPA_FONTDIR="$(windows_path "$font_dir")"
while IFS='=' read -r name _; do
  case $name in QT_*) export "WINE$name=${!name}" ;; esac
done < <(env)

exec wine "$@"
