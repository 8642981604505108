#!/bin/sh
# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Builds the Debian package as it ships: a tree of its own with only what the package holds,
# compiled with dpkg-buildflags (hardening=+all), packed by CPack.
# Usage: tools/build-package.sh BUILD_DIR [MAINTAINER]
# Prints the path of the .deb, which lands in BUILD_DIR/deb.
set -eu
src=$(cd "$(dirname "$0")/.." && pwd)
out=$1
maintainer=${2:-}

mkdir -p "$out"
cmake -S "$src" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=None -DDREB_PACKAGE_BUILD=ON \
  ${maintainer:+"-DDREB_PACKAGE_MAINTAINER=$maintainer"} >"$out/configure.log" 2>&1 ||
  { cat "$out/configure.log" >&2; exit 1; }
cmake --build "$out" >"$out/build.log" 2>&1 || { tail -n 50 "$out/build.log" >&2; exit 1; }
rm -rf "$out/deb"
cpack -G DEB --config "$out/CPackConfig.cmake" -B "$out/deb" >"$out/cpack.log" 2>&1 ||
  { cat "$out/cpack.log" >&2; exit 1; }
ls "$out"/deb/*.deb
