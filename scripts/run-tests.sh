#!/usr/bin/env bash
# Installs what is missing, builds everything once with the address and
# undefined-behaviour sanitizers (with clang also the fuzz harnesses, in the
# same tree, and the ThreadSanitizer test program, in its own), compiles
# each source of its unity units alone (syntax only), builds the whole tree
# once more with g++ optimised and held to no warning, runs every
# test, and runs the tests again on the g++ build. Extra arguments go to
# ctest (for example: -L common). Ends with each phase's wall and CPU time,
# every skipped test with its reason, the tests' time by label, and a check
# that the run left the source tree as it found it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# tree_state: what git shows of the source tree beyond its commit (each
# changed or untracked path), with the content of each such file, so that a
# file already there before the run is not the run's business, yet one the
# run adds, removes or rewrites is caught.
tree_state() {
  local line path
  git -C "$root" status --porcelain --untracked-files=all || return
  while IFS= read -r -d '' line; do
    path=${line:3}
    if [[ -f "$root/$path" && ! -L "$root/$path" ]]; then
      printf '%s %s\n' "$(git -C "$root" hash-object --no-filters -- "$path")" "$path"
    fi
  done < <(git -C "$root" status --porcelain -z --untracked-files=all --no-renames)
}
tree_before=$(tree_state 2>&1) || tree_before="git status failed: $tree_before"

# phase NAME COMMAND...: runs COMMAND and keeps its wall and CPU time (user
# and system, of every process it waited for) for the closing table.
phases=()
times_file=$(mktemp)
trap 'rm -f "$times_file"' EXIT
# The CPU seconds of the processes this shell has waited for, from the last
# `times >"$times_file"` (the builtin must run in this shell, not in a
# subshell, to count them).
waited_seconds() {
  awk 'END { t = 0; for (i = 1; i <= NF; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } printf "%.1f", t }' \
    "$times_file"
}
phase() {
  local name=$1 start before status=0
  shift
  start=$(date +%s.%N)
  times >"$times_file"
  before=$(waited_seconds)
  "$@" || status=$?
  times >"$times_file"
  phases+=("$(awk -v n="$name" -v w="$(date +%s.%N)" -v s="$start" -v c="$(waited_seconds)" -v c0="$before" \
    'BEGIN { printf "run-tests: %-22s %7.0f s wall %7.0f s CPU", n, w - s, c - c0 }')")
  return $status
}
report_phases() {
  printf '%s\n' "${phases[@]}"
}

phase "install" "$root/scripts/install-deps.sh"

# The tests' temporary files (the simulator's file trees, the reports they
# write) and the compilers' on a memory file system where there is one with
# room: the simulated machines' sysfs trees are made and removed thousands
# of times, which on a disk file system costs the kernel's journal work.
# A TMPDIR given to the run is kept.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm &&
      "$(stat -f -c %T /dev/shm 2>/dev/null)" == tmpfs &&
      $(($(stat -f -c '%a * %S' /dev/shm 2>/dev/null || echo 0))) -ge $((2 << 30)) ]]; then
  run_tmp=$(mktemp -d /dev/shm/dravix-tests.XXXXXX)
  export TMPDIR="$run_tmp"
fi

# selected LABEL: false when the ctest arguments select labels without it
# or exclude it.
args=("$@")
selected() {
  local i
  for ((i = 0; i < ${#args[@]}; i++)); do
    case "${args[i]}" in
      -L|--label-regex) [[ $1 =~ ${args[i+1]:-} ]] || return 1 ;;
      --label-regex=*) [[ $1 =~ ${args[i]#*=} ]] || return 1 ;;
      -LE|--label-exclude) [[ $1 =~ ${args[i+1]:-} ]] && return 1 ;;
      --label-exclude=*) [[ $1 =~ ${args[i]#*=} ]] && return 1 ;;
    esac
  done
  return 0
}
# background_start NAME NICENESS COMMAND...: runs COMMAND beside the rest of
# the run, at that niceness, in a session of its own, its output kept for
# later: its CPU then counts in no other phase. background_finish NAME waits
# for it, prints its output and keeps its phase line: its whole CPU, and
# only the wall the run waited for it; false when it failed or did not
# finish.
background_dir=$(mktemp -d)
trap 'rm -f "$times_file"; background_stop; rm -rf "$background_dir" ${run_tmp:+"$run_tmp"}' EXIT
background_stop() {
  local file pid
  for file in "$background_dir"/*/pid; do
    [[ -f "$file" && ! -f "${file%/pid}/status" ]] || continue
    pid=$(cat "$file" 2>/dev/null) && kill -- "-$pid" 2>/dev/null || true
  done
}
background_start() {
  local dir="$background_dir/$1" niceness=$2
  shift 2
  mkdir -p "$dir"
  setsid -f bash -c 'dir=$1; shift; echo $$ >"$dir/pid"; nice -n "$0" "$@" >"$dir/log" 2>&1
                     echo $? >"$dir/status.tmp"; times >"$dir/times"; mv "$dir/status.tmp" "$dir/status"' \
    "$niceness" "$dir" "$@" </dev/null >/dev/null 2>&1
}
background_finish() {
  local name=$1 dir="$background_dir/$1" start pid result
  start=$(date +%s.%N)
  while [[ ! -f "$dir/status" ]]; do
    pid=$(cat "$dir/pid" 2>/dev/null) || pid=
    if [[ -n "$pid" ]] && ! kill -0 "$pid" 2>/dev/null && [[ ! -f "$dir/status" ]]; then
      echo "run-tests: $name ended without a result" >&2
      return 1
    fi
    sleep 1
  done
  cat "$dir/log"
  result=$(cat "$dir/status")
  phases+=("$(awk -v n="$name" -v w="$(date +%s.%N)" -v s="$start" \
    'NR == 2 { t = 0; for (i = 1; i <= NF; i++) { split($i, p, "m"); t += p[1] * 60 + p[2] } }
     END { printf "run-tests: %-22s %7.0f s wall %7.0f s CPU", n, w - s, t }' "$dir/times")")
  [[ "$result" == 0 ]]
}

# What only the tests use is installed beside the builds, in one job (apt
# takes one install at a time), and the tests wait for it: Chromium when the
# browser tests are among those to run and not with DRAVIX_BROWSER_TESTS=0
# (without it they report themselves skipped); QEMU, busybox and the
# reference tools of the real-kernel test bed (without them, no root say,
# its test reports itself skipped); the package test's tools
# (dpkg-shlibdeps, file, man, lintian), last, so that the manual page
# index man-db keeps is made once. On a fresh root that is minutes of
# downloading and unpacking, which the builds' CPU hides.
browser=${DRAVIX_BROWSER_TESTS:-1}
selected browser || browser=0
package=1
selected package || package=0
background_start "install test tools" 0 bash -c '
  root=$1 browser=$2 package=$3 status=0
  if [[ "$browser" != 0 ]]; then
    "$root/scripts/install-deps.sh" --browser ||
      echo "run-tests: chromium could not be installed; the browser tests will be skipped" >&2
  fi
  "$root/tests/realkernel/setup.sh" --packages || [[ $? -eq 77 ]] || status=1
  if [[ "$package" != 0 ]]; then
    "$root/scripts/install-deps.sh" --package ||
      echo "run-tests: the package tools could not be installed; the package test will be skipped" >&2
  fi
  exit $status' _ "$root" "$browser" "$package"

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
# The test and tsan trees as unity builds (cmake/DravixUnity.cmake): about
# half the compile time from scratch; DRAVIX_UNITY=0 builds them file by
# file, quicker to rebuild after a small change.
unity=(-DDRAVIX_UNITY=ON)
[[ "${DRAVIX_UNITY:-1}" != 0 ]] || unity=(-DDRAVIX_UNITY=OFF)
# The clang trees link with lld where installed: a third of the time of
# GNU ld on these sanitized programs. Their programs are linked
# position-dependent: each of the suite's ~1,900 test processes then starts
# without relocating its data (a third fewer page faults at start-up).
linker=()
if [[ ${#compilers[@]} -gt 0 ]]; then
  if command -v ld.lld >/dev/null; then
    linker=("-DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -no-pie")
  else
    linker=("-DCMAKE_EXE_LINKER_FLAGS=-no-pie")
  fi
fi
test_build() {
  cmake -S "$root" -B "$build" -G Ninja "${compilers[@]}" "${unity[@]}" "${linker[@]}" \
        -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS="-O0 -g0" -DCMAKE_C_FLAGS="-O0 -g0" \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DDRAVIX_SANITIZE=ON -DDRAVIX_WERROR=ON >/dev/null &&
    cmake --build "$build"
}
phase "test build" test_build

# Each source of the test build's unity units compiled alone, syntax only
# (scripts/compile-alone.py): one that compiles only with what a neighbour
# before it in its unit includes fails here, as it would in a build file by
# file (the default configuration's). Not needed with DRAVIX_UNITY=0, whose
# build is file by file. It runs beside the rest of the run, niced, so that
# it takes what the builds and the tests leave of the cores (the tests wait
# on the programs they run).
alone=0
alone_started=0
if [[ "${unity[0]}" == -DDRAVIX_UNITY=ON ]]; then
  background_start "compile alone" 10 python3 -B "$root/scripts/compile-alone.py" "$build"
  alone_started=1
fi

# The release build as scripts/run-dravix.sh makes it (g++, -O2, hardened
# as it ships), with the tests, the simulator and the benchmark, held to no
# warning: g++ reports after inlining what the clang test build cannot see
# (bounds and overflow analysis across calls), and it orders the evaluation
# of a call's operands otherwise than clang does. In unity units, as the
# quick start builds them: what g++ sees depends on what it inlines, which
# depends on the units. Its tests run beside the main run's (the real-kernel
# bed, the browser, fuzz and tsan tests, which test the same programs or are
# built by clang only, are left out), each test program whole only
# (DRAVIX_TEST_CASES=OFF): that runs every case once, and the test build
# already runs each case in a process of its own. Release and RelWithDebInfo
# compile alike but for -g (CMakeLists.txt), so this one tree sees the
# warnings of both.
#
# Its layers compile with the very command the quick start's build uses (a
# tree beside build/, at the same depth, without -Werror), so after
# run-dravix.sh ccache gives their objects back: a warning is caught in the
# build's output instead, which ccache replays with a kept object. A build
# that warned is cleaned, so the next run shows its warnings again.
gcc_build="$root/build-gcc"
gcc_release() {
  local log="$background_dir/g++ build.log" status=0
  cmake -S "$root" -B "$gcc_build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${unity[@]}" \
        -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ \
        -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DDRAVIX_TEST_CASES=OFF >/dev/null || return
  cmake --build "$gcc_build" 2>&1 | tee "$log" || status=1
  if grep -q 'warning:' "$log"; then
    echo "run-tests: the g++ release build warned (above): every warning fails the run" >&2
    cmake --build "$gcc_build" --target clean >/dev/null 2>&1 || true
    status=1
  fi
  return $status
}
gcc_tree=0
if [[ "${DRAVIX_GCC_RELEASE_CHECK:-1}" != 0 ]] && command -v g++ >/dev/null; then
  gcc_tree=1
  phase "g++ release build" gcc_release || gcc_tree=2
fi

# The ThreadSanitizer test program (label tsan), in its own tree below the
# test build; without clang its tests report themselves skipped.
phase "tsan tree" bash -c '"$0/scripts/sanitizer-build.sh" tsan "${@:1}" || [[ $? -eq 77 ]]' "$root" \
  "${unity[@]}" "${linker[@]}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
cd "$build"
status=0
background_finish "install test tools" || status=1
# One test more than there are cores: the real-kernel guest keeps about two
# thirds of its core busy and the end-to-end tests wait on the programs they
# run, so with one test a core the cores idle part of the time (on two
# cores the tests took about a sixth longer). The g++ tree's tests run
# beside them, from the start: its fault test's runs wait out their retry
# pauses (a fiftieth of the time each pause stands for: 2.4 s a window),
# and when it ran alone after the others it left a core idle for a minute.
jobs=$(($(nproc) + 1))
case $gcc_tree in
  0) ;;
  1) background_start "g++ tests" 0 ctest --test-dir "$gcc_build" --output-on-failure -j "$jobs" \
       --output-junit "$gcc_build/Testing/results.xml" -LE '^(realkernel|browser|fuzz|tsan)$' "$@" ;;
  *) echo "run-tests: the g++ release build failed: its tests are not run" >&2
     status=1 ;;
esac
phase "tests" ctest --output-on-failure -j "$jobs" --output-junit "$build/Testing/results.xml" "$@" || status=$?
if [[ $gcc_tree == 1 ]]; then
  background_finish "g++ tests" || status=1
fi
if [[ $alone_started == 1 ]]; then
  background_finish "compile alone" || alone=1
fi
if [[ $alone != 0 ]]; then
  echo "run-tests: a source compiles only with a unity neighbour's includes (compile-alone above)" >&2
  status=1
fi
report_phases
# ctest shows a skipped test without its reason.
python3 "$root/scripts/skipped-tests.py" "$build/Testing/results.xml" || status=1
if [[ $gcc_tree == 1 ]]; then
  echo "run-tests: in the g++ release build:"
  python3 "$root/scripts/skipped-tests.py" "$gcc_build/Testing/results.xml" || status=1
fi
python3 "$root/scripts/test-times.py" "$build" "$build/Testing/results.xml" || true
# No test or script may write into the source tree (the build folders are
# ignored by .gitignore); what was there before the run is left out.
tree_after=$(tree_state 2>&1) || tree_after="git status failed: $tree_after"
if [[ "$tree_after" == "git status failed: "* ]]; then
  echo "run-tests: the source tree could not be checked: ${tree_after#*: }" >&2
  status=1
elif [[ "$tree_after" != "$tree_before" ]]; then
  echo "run-tests: the source tree is not as it was (git status --porcelain, and the content of each file it lists):" >&2
  diff <(printf '%s\n' "$tree_before") <(printf '%s\n' "$tree_after") | sed -n 's/^< /  before: /p; s/^> /  now: /p' >&2 || true
  status=1
fi
exit $status
