#!/usr/bin/env bash
# Configures and builds one of the two further trees beside the test build:
#   sanitizer-build.sh fuzz   the libFuzzer harnesses (tests/fuzz), clang,
#                             into build-tests/fuzz
#   sanitizer-build.sh tsan   the ThreadSanitizer test program (tests/tsan),
#                             clang, into build-tests/tsan
# Further arguments go to cmake (scripts/run-tests.sh: -DDRAVIX_UNITY=ON).
# Only what those programs need is built, at -O1 (a harness runs about ten
# times slower at -O0, and no faster at -O2 or -O3 under the sanitizers),
# through ccache; the harnesses with line tables only, so that a finding's
# stack names files and lines (the code is the same as without), by paths
# relative to the tree, which ccache may have filled from another checkout.
# Warnings are shown but do not stop the build: the test build is the one
# that holds them to -Werror. Exit status 77, with the reason, when clang is
# missing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=$1
shift
case "$kind" in
  fuzz) option=DRAVIX_FUZZ target=dravix_fuzzers optimise="-O1 -gline-tables-only -fdebug-compilation-dir=." ;;
  tsan) option=DRAVIX_TSAN target=dravix_tsan_tests optimise="-O1 -g0" ;;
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
      -D$option=ON -DDRAVIX_WERROR=OFF "$@" >/dev/null
cmake --build "$build" --target "$target"
