#!/usr/bin/env bash
# The fuzz test of one harness (ctest -L fuzz):
#   run-harness.sh HARNESS REGRESSIONS WORK RUNS [TIMEOUT]
# writes the harness's seeds into WORK/seeds, replays them and the inputs
# kept in REGRESSIONS (inputs that once found a fault), then runs the
# harness for RUNS executions with a fixed random seed. The harness's
# scratch files go to a folder of its own (its TMPDIR: below the given
# TMPDIR, else /dev/shm where writable, else /tmp), which must be empty when
# it ends: a harness removes what it writes. Exit status 77, with the
# reason, when the harness was not built.
set -euo pipefail
harness=$1 regressions=$2 work=$3 runs=$4 timeout=${5:-30}

if [[ ! -x "$harness" ]]; then
  echo "fuzz: SKIPPED: $(basename "$harness") not built (the harnesses need clang; scripts/run-tests.sh builds them)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus"
scratch_base=${TMPDIR:-}
if [[ -z "$scratch_base" ]]; then
  scratch_base=/tmp
  [[ -w /dev/shm && -x /dev/shm ]] && scratch_base=/dev/shm
fi
scratch=$(mktemp -d "$scratch_base/dravix-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
DRAVIX_FUZZ_SEEDS="$work/seeds" "$harness"
corpora=("$work/corpus" "$work/seeds")
[[ -d "$regressions" ]] && corpora+=("$regressions")
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# A harness's own -entropic_scale_per_exec_time=1 would make the run depend
# on timing: off, so that the same seed gives the same run.
# A finding exits 1: libFuzzer's own code for it, 77, is ctest's code for a
# skipped test, which would hide it.
"$harness" -runs="$runs" -seed=1 -error_exitcode=1 -timeout_exitcode=1 -entropic_scale_per_exec_time=0 -timeout="$timeout" -print_final_stats=1 -artifact_prefix="$work/" "${corpora[@]}"
left=$(find "$scratch" -mindepth 1 -print)
if [[ -n "$left" ]]; then
  echo "fuzz: $(basename "$harness") left files in its scratch folder:" >&2
  echo "$left" >&2
  exit 1
fi
