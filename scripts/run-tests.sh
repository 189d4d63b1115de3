#!/usr/bin/env bash
# Installs what is missing, builds everything once with the address and
# undefined-behaviour sanitizers (with clang also the fuzz harnesses, in the
# same tree, and the ThreadSanitizer test program, in its own), and runs
# every test. Extra arguments go to ctest (for example: -L common).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

# Chromium only when the browser tests are among those to run: not when
# the ctest arguments select labels without it or exclude it, nor with
# DRAVIX_BROWSER_TESTS=0. Without it those tests report themselves skipped.
browser=${DRAVIX_BROWSER_TESTS:-1}
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    -L|--label-regex) [[ browser =~ ${args[i+1]:-} ]] || browser=0 ;;
    --label-regex=*) [[ browser =~ ${args[i]#*=} ]] || browser=0 ;;
    -LE|--label-exclude) [[ browser =~ ${args[i+1]:-} ]] && browser=0 ;;
    --label-exclude=*) [[ browser =~ ${args[i]#*=} ]] && browser=0 ;;
  esac
done
if [[ "$browser" != 0 ]]; then
  "$root/scripts/install-deps.sh" --browser ||
    echo "run-tests: chromium could not be installed; the browser tests will be skipped" >&2
fi
# QEMU, busybox and the reference tools for the real-kernel test bed; without
# them (no root, say) its test reports itself skipped.
"$root/tests/realkernel/setup.sh" --packages || [[ $? -eq 77 ]]

build="$root/build-tests"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
# clang when installed (install-deps.sh installs it), without optimisation:
# with the precompiled headers it compiles the tree in about a third of the
# time g++ -O1 took, and the tests run about a quarter longer. With clang the
# fuzz harnesses are built here too: the layers' code then carries their
# coverage and is optimised (-O1), the test sources are not. Without clang,
# g++, and the fuzz tests report themselves skipped.
compilers=()
if command -v clang++ >/dev/null && command -v clang >/dev/null; then
  compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DDRAVIX_FUZZ_IN_TESTS=ON)
fi
cmake -S "$root" -B "$build" -G Ninja "${compilers[@]}" \
      -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O0 -g0" -DCMAKE_C_FLAGS="-O0 -g0" \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
      -DDRAVIX_SANITIZE=ON -DDRAVIX_WERROR=ON >/dev/null
cmake --build "$build"
# The ThreadSanitizer test program (label tsan), in its own tree below the
# test build; without clang its tests report themselves skipped.
"$root/scripts/sanitizer-build.sh" tsan || [[ $? -eq 77 ]]

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build"
status=0
ctest --output-on-failure -j "$(nproc)" "$@" || status=$?
# ctest shows a skipped test without its reason: the real-kernel bed's, the
# browser tests' and the fuzz and tsan tests' (without clang).
grep -h -o "^realkernel: SKIPPED.*\|browser: SKIPPED.*\|^fuzz: SKIPPED.*\|^tsan: SKIPPED.*" \
  Testing/Temporary/LastTest.log 2>/dev/null | sort -u || true
exit $status
