# SPDX-FileCopyrightText: The Dreb Game developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Sourced by the web build's scripts: every workaround Debian 12's emscripten (3.1.6) needs to
# build Qt and the game, in one place, each with its reason. Needs $cache set.

# Qt's CMake code finds emscripten through an emsdk checkout: $EMSDK/.emscripten names the
# emscripten root relative to $EMSDK, and Qt runs $EMSDK/<root>/emcc --version. Debian installs
# emscripten under /usr instead, so a small folder of links plays the emsdk's part.
dreb_emsdk_shim() {
  local shim=$cache/emsdk-debian root
  root=$shim/upstream/emscripten
  if [ ! -x "$root/emcc" ] || [ ! -e "$root/cmake" ]; then
    mkdir -p "$root"
    echo "EMSCRIPTEN_ROOT = emsdk_path + '/upstream/emscripten'" >"$shim/.emscripten"
    for tool in emcc em++ emar emranlib; do ln -sfn "/usr/bin/$tool" "$root/$tool"; done
    ln -sfn /usr/share/emscripten/cmake "$root/cmake"
  fi
  export EMSDK=$shim
}
dreb_emsdk_shim

# Debian's emcc is a shell wrapper that runs "python3" from the path: Debian's own, which its
# modules were packaged for, is also about a second faster per call than a python3 found
# earlier on the path (a version manager's shim, say).
export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}

# Every emcc call otherwise spends seconds checking that clang, node and binaryen match what it
# expects; Debian's packages were built to match.
export EMCC_SKIP_SANITY_CHECK=1

# emscripten's JavaScript tools require modules (acorn, terser...) from Debian's node folder,
# which a node installed elsewhere (first on the path) does not search.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Programs emitted by emscripten 3.1.6 load their .wasm with fetch() when fetch exists; node 18
# and later have one that cannot read a file path, so node runs them without it.
dreb_node() {
  if node --no-experimental-fetch -e 0 2>/dev/null; then
    node --no-experimental-fetch "$@"
  else
    node "$@"
  fi
}

# The emscripten toolchain file, from Debian's package.
dreb_em_toolchain=/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake
