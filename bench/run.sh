#!/usr/bin/env bash
# make bench: runs every benchmark against the build folder given.
set -euo pipefail
echo "no benchmarks yet"
