#!/usr/bin/env bash
# Installs what is missing, builds dravix and dravesx, and writes a full
# diagnostic report of this server into report.zip. Its last line says where
# the report is, how large it is and what `dravix -val` made of it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

build="$root/build"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# Unity units (cmake/DravixUnity.cmake): a third of the compile time. With
# g++ named as scripts/run-tests.sh names it for its g++ tree, whose layers
# then compile with this build's very commands (ccache gives them back).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVIX_UNITY=ON \
      -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
      -DDRAVIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
dravix="$build/src/cli/dravix"
status=0
"$dravix" -kvr -f report "$@" || status=$?
report="$PWD/report.zip"
if [[ $status -ne 0 || ! -f "$report" ]]; then
  echo "run-dravix: no report: dravix -kvr exited with status $status"
  exit $(( status == 0 ? 1 : status ))
fi
# The validation's own text is the last line -val -v prints; its exit status
# is the result (0 valid).
valid=0
verdict=$("$dravix" -val -f "$report" -v 2>&1) || valid=$?
echo "run-dravix: $report, $(stat -c %s "$report") bytes; dravix -val: ${verdict##*$'\n'} (exit $valid)"
exit $valid
