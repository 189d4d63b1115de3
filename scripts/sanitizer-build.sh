#!/usr/bin/env bash
# Configures and builds one of the two further trees beside the test build:
#   sanitizer-build.sh fuzz   the libFuzzer harnesses (tests/fuzz), clang,
#                             into build-tests/fuzz
#   sanitizer-build.sh tsan   the ThreadSanitizer test program (tests/tsan),
#                             clang, into build-tests/tsan
# Further arguments go to cmake (scripts/run-tests.sh: -DDRAVIX_UNITY=ON).
# Only what those programs need is built, through ccache: the harnesses at
# -O1 (one runs about ten times slower at -O0, and no faster at -O2 or -O3
# under the sanitizers), the tsan program unoptimised (its cases take two
# seconds either way, it compiles in three fifths of the time, and
# ThreadSanitizer sees every access the code makes, none kept in a
# register); the harnesses with line tables only, so that a finding's
# stack names files and lines (the code is the same as without), by paths
# relative to the tree, which ccache may have filled from another checkout.
# Every warning is an error, as in the test build: CI builds the tsan tree
# and fails on its warnings as on any other tree's. Exit status 77, with the
# reason, when clang is missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=$1
shift
case "$kind" in
  fuzz) option=DRAVIX_FUZZ target=dravix_fuzzers optimise="-O1 -gline-tables-only -fdebug-compilation-dir=." ;;
  tsan) option=DRAVIX_TSAN target=dravix_tsan_tests optimise="-O0 -g0" ;;
  *) echo "usage: $0 fuzz|tsan" >&2; exit 2 ;;
esac
if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "$kind: SKIPPED: clang is not installed"
  exit 77
fi
build="$root/build-tests/$kind"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# One build of a tree at a time (two campaigns may start together).
mkdir -p "$build"
exec 9>"$build/.build-lock"
flock 9
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=None \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_CXX_FLAGS="$optimise" -DCMAKE_C_FLAGS="$optimise" \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
      -D$option=ON -DDRAVIX_WERROR=ON "$@" >/dev/null
cmake --build "$build" --target "$target"
