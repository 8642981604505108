#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Qt's qtbase for WebAssembly from Debian's own source package of the Qt the Linux build
# uses, with Debian's emscripten and Debian's host Qt tools (moc, rcc, uic), and installs it into
# a cache outside any build tree. Prints the cached prefix on its last line.
#
# The cache rules are those of tools/windows/build-qt.sh: the folder's name carries the Qt
# version and a hash of everything that shapes the build; a finished install gets a manifest of
# its files' checksums and then a marker holding the manifest's checksum, so a cache cut short
# or damaged is removed and built again. The unpacked source is shared with the Windows build
# and only read here.
#
# Usage: build-qt.sh [--check]   (--check: print the prefix if the cache is good, else fail)
# Environment: DREB_CACHE (default ~/.cache/dreb-game), JOBS (default nproc).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${DREB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dreb-game}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
mkdir -p "$cache"
# shellcheck source=tools/web/emsdk-env.sh
. "$here/emsdk-env.sh"

say() { echo "build-qt (web): $*" >&2; }

# Only what the game uses: Core, Gui, Widgets and Test, and the wasm platform (which draws
# through WebGL, so OpenGL stays). Static, as emscripten links programs; threads off, so the
# page needs no cross-origin isolation headers from its server. Third-party libraries are Qt's
# bundled copies: nothing may come from the build machine's /usr.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=OFF
  -DQT_QMAKE_TARGET_MKSPEC=wasm-emscripten
  -DFEATURE_thread=OFF
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_openglwidgets=OFF
  -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_doubleconversion=OFF
  # Size: every byte of Qt is fetched before the title screen. Optimised for size, and without
  # what the game never calls but Qt links anyway (reached from QApplication or a widget's
  # text handling): style sheets, Markdown and ODF text, the built-in MIME database, dialogs
  # and widgets no window of the game uses, image formats the game never loads.
  -DFEATURE_optimize_size=ON
  -DFEATURE_style_stylesheet=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_textodfwriter=OFF
  -DFEATURE_mimetype_database=OFF
  -DFEATURE_colordialog=OFF -DFEATURE_fontdialog=OFF -DFEATURE_filedialog=OFF
  -DFEATURE_errormessage=OFF -DFEATURE_progressdialog=OFF -DFEATURE_wizard=OFF
  -DFEATURE_calendarwidget=OFF -DFEATURE_datetimeedit=OFF -DFEATURE_mdiarea=OFF
  -DFEATURE_dockwidget=OFF -DFEATURE_toolbox=OFF -DFEATURE_lcdnumber=OFF -DFEATURE_dial=OFF
  -DFEATURE_keysequenceedit=OFF -DFEATURE_fontcombobox=OFF -DFEATURE_splashscreen=OFF
  -DFEATURE_columnview=OFF -DFEATURE_textbrowser=OFF -DFEATURE_syntaxhighlighter=OFF
  -DFEATURE_movie=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
)

installed_source_version() { dpkg-query -W -f='${source:Version}' qt6-base-dev; }

source_version=$(installed_source_version)
qt_version=${source_version%%+*}
qt_version=${qt_version%%-*}
compiler=$(emcc --version | sed -n 1p)
key=$( { echo wasm; echo "$source_version"; printf '%s\n' "${options[@]}"; echo "$compiler"; cat "$dreb_em_toolchain"; } \
       | sha256sum | cut -c1-12)
prefix=$cache/qt-wasm-$qt_version-$key
marker=$prefix/.dreb-complete
manifest=$prefix/.dreb-manifest

cache_good() {
  [ -f "$marker" ] && [ -f "$manifest" ] || return 1
  [ "$(sha256sum <"$manifest" | cut -d' ' -f1)" = "$(cat "$marker")" ] || return 1
  (cd "$prefix" && sha256sum --quiet --strict -c .dreb-manifest >/dev/null 2>&1)
}

if cache_good; then
  say "using the cached Qt in $prefix"
  echo "$prefix"; exit 0
fi
if [ "${1:-}" = --check ]; then
  say "no good cache at $prefix"; exit 1
fi
if [ -e "$prefix" ]; then
  say "$prefix is incomplete or damaged: removing it and building again"
  rm -rf "$prefix"
fi

# Debian's source of the installed Qt: the copy the Windows build unpacked when it is complete,
# else one of our own (fetched the same way, into a folder of its own so that two builds never
# unpack into the same place at once).
src_dir=$cache/src/qt6-base-${source_version%-*}
if [ ! -f "$src_dir/.dreb-unpacked" ]; then
  src_root=$cache/src-web
  src_dir=$src_root/qt6-base-${source_version%-*}
  if [ ! -f "$src_dir/.dreb-unpacked" ]; then
    if [ -z "$(apt-cache showsrc qt6-base 2>/dev/null | head -n 1)" ]; then
      list=/etc/apt/sources.list.d/dreb-game-src.sources
      say "adding deb-src entries for the configured archives in $list"
      {
        for f in /etc/apt/sources.list.d/*.sources; do
          [ "$f" = "$list" ] && continue
          sed -e 's/^Types:.*\bdeb\b.*/Types: deb-src/' "$f"; echo
        done
      } >"$list.tmp"
      if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >/etc/apt/sources.list.d/dreb-game-src.list
      fi
      mv "$list.tmp" "$list"
      apt-get update -qq
    fi
    rm -rf "$src_dir"; mkdir -p "$src_root"
    (cd "$src_root" && apt-get source -qq "qt6-base=$source_version")
    touch "$src_dir/.dreb-unpacked"
  fi
fi

# A build cut short is resumed: its folder is named by the same key.
build_dir=$cache/build-qt-wasm-$qt_version-$key
mkdir -p "$build_dir"
started=$(date +%s)
say "building Qt $qt_version for WebAssembly in $build_dir ($jobs jobs; 30 to 60 minutes on two cores)"
# emscripten's own recommendation (3.1.14) is newer than Debian's 3.1.6; configure says so and
# goes on: every emscripten call Qt 6.4 makes exists in 3.1.6.
cmake -G Ninja -S "$src_dir" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$dreb_em_toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
  "${options[@]}"
cmake --build "$build_dir" --parallel "$jobs"
cmake --install "$build_dir"

(cd "$prefix" && find . -type f ! -name '.dreb-*' -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) >"$manifest"
sha256sum <"$manifest" | cut -d' ' -f1 >"$marker.tmp"
mv "$marker.tmp" "$marker"
rm -rf "$build_dir"
say "Qt $qt_version for WebAssembly built in $(( ($(date +%s) - started) / 60 )) min: $prefix"
echo "$prefix"
