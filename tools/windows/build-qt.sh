#!/usr/bin/env bash
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds Qt's qtbase for x86_64 Windows from Debian's own source package of the Qt the Linux
# build uses, with Debian's MinGW-w64 cross compiler and Debian's host Qt tools (moc, rcc, uic),
# and installs it into a cache outside any build tree. Prints the cached prefix on its last line.
#
# The cache folder's name carries the Qt version and a hash of everything that shapes the
# build (options, compiler, toolchain file), so a change of either makes a new one. A finished
# install gets a manifest of its files' checksums and then, last of all, a marker holding the
# manifest's own checksum: a cache without the marker, or whose files no longer match, was cut
# short or damaged, and is removed and built again.
#
# Usage: build-qt.sh [--check]   (--check: print the prefix if the cache is good, else fail)
# Environment: DREB_CACHE (default ~/.cache/dreb-game), JOBS (default nproc).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${DREB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dreb-game}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
toolchain=$here/mingw-w64.cmake
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)

say() { echo "build-qt: $*" >&2; }

# Only what the game uses: Core, Gui, Widgets and Test, the windows platform plugin with the
# windowsvista style, and the offscreen plugin the tests run on. No OpenGL at all: the feature
# switch alone leaves dynamic OpenGL on, the input switch (configure's -no-opengl) does not.
# With Direct2D off, DirectWrite 3 goes too and fonts come through GDI. Debian's source lacks
# the Wintab folder that tablet events need. Third-party libraries are Qt's bundled copies:
# nothing may come from the build machine's /usr.
options=(
  -DCMAKE_BUILD_TYPE=Release
  -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DINPUT_opengl=no -DFEATURE_vulkan=OFF
  -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_tabletevent=OFF
  -DFEATURE_zstd=OFF -DFEATURE_jpeg=OFF -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_png=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_doubleconversion=OFF
)

installed_source_version() { dpkg-query -W -f='${source:Version}' qt6-base-dev; }

source_version=$(installed_source_version)
qt_version=${source_version%%+*}
qt_version=${qt_version%%-*}
compiler=$(x86_64-w64-mingw32-g++-posix --version | head -n 1)
key=$( { echo "$source_version"; printf '%s\n' "${options[@]}"; echo "$compiler"; cat "$toolchain"; } \
       | sha256sum | cut -c1-12)
prefix=$cache/qt-$qt_version-$key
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

# Debian's source of the installed Qt, from the archive apt already uses: a deb-src entry for
# it goes into a file of its own the first time.
src_root=$cache/src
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

# A build cut short is resumed: its folder is named by the same key.
build_dir=$cache/build-qt-$qt_version-$key
mkdir -p "$build_dir"
started=$(date +%s)
say "building Qt $qt_version for Windows in $build_dir ($jobs jobs; 35 to 50 minutes on two cores)"
cmake -G Ninja -S "$src_dir" -B "$build_dir" \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
  "${options[@]}"
cmake --build "$build_dir" --parallel "$jobs"
cmake --install "$build_dir" --strip

(cd "$prefix" && find . -type f ! -name '.dreb-*' -print0 | LC_ALL=C sort -z | xargs -0 sha256sum) >"$manifest"
sha256sum <"$manifest" | cut -d' ' -f1 >"$marker.tmp"
mv "$marker.tmp" "$marker"
rm -rf "$build_dir"
say "Qt $qt_version for Windows built in $(( ($(date +%s) - started) / 60 )) min: $prefix"
echo "$prefix"
