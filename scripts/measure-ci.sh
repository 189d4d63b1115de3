#!/usr/bin/env bash
# Times the CI run as a new machine sees it: a clean clone of this
# repository's HEAD on two cores (taskset -c 0,1) with an empty compiler
# cache (cold), then a second clone in another folder with the cache the
# first one filled (warm). Each run's log keeps run-tests.sh's closing table
# (each phase's wall and CPU time, the tests' time by label, the longest
# tests, the real-kernel guest's among them) and the whole run's times.
#
#   scripts/measure-ci.sh [WORK]      (default /tmp/dravix-ci-measure)
#
# For figures that mean something, run it on a quiet machine; the load
# (uptime) before and after each run is printed with it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-/tmp/dravix-ci-measure}
rm -rf "$work"
mkdir -p "$work/ccache"
for run in cold warm; do
  git clone -q "$root" "$work/$run"
  echo "measure-ci: $run: load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  status=0
  (cd "$work/$run" && CCACHE_DIR="$work/ccache" CI=true taskset -c 0,1 \
     /usr/bin/time -f "measure-ci: $run: %e s wall, %U s user, %S s system" bash .ci/run) \
     >"$work/$run.log" 2>&1 </dev/null || status=$?
  echo "measure-ci: $run: load after: $(cut -d' ' -f1-3 /proc/loadavg)"
  grep -h "^run-tests: \|^measure-ci: \|tests passed\|tests failed" "$work/$run.log" || true
  [[ $status -eq 0 ]] || echo "measure-ci: $run: exit status $status (log: $work/$run.log)"
  # The warm run must not find the cold run's trees.
  rm -rf "$work/$run"
done
