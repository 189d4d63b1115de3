#!/usr/bin/env bash
# Every distinct device command of the fault test's machines (the
# eight-drive, the three host-adapter, the faults and the gaps machines) failing in each
# way its road can, one whole report each (tests/e2e/fault_injection.py;
# ctest's e2e.FaultInjection runs a sample). Builds the test tree's launcher
# first (./scripts/run-tests.sh configures the tree). Arguments go to the
# script: --machine NAME (repeatable; default all), --jobs J, --sample
# [MACHINE=]N (the commands that find devices and N more of each machine,
# for a quick look).
#
#   scripts/fault-injection.sh [--machine NAME] [--jobs J] [--sample [MACHINE=]N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-tests"
[[ -f "$build/build.ninja" ]] || { echo "fault-injection: run ./scripts/run-tests.sh once first" >&2; exit 2; }
cmake --build "$build" --target dravix-machine >/dev/null
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
exec python3 "$root/tests/e2e/fault_injection.py" "$build/tests/e2e/dravix-machine" "$root/tests/e2e/machines" "$@"
