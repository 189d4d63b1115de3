#!/usr/bin/env bash
# Installs what is missing, builds dravix and dravesx, and writes a full
# diagnostic report of this server into report.zip.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
      -DDRAVIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
"$build/src/cli/dravix" -kvr -f report "$@"
