#!/usr/bin/env bash
# A fuzzing campaign: builds the fuzz harnesses (scripts/sanitizer-build.sh
# fuzz) and runs each for SECONDS, or only HARNESS, starting from its seeds,
# its regression inputs and what earlier campaigns kept. Prints the
# executions and the findings (crashes, leaks, time-outs, broken promises)
# of each harness; a harness that finds something is started again until
# its time is up, so one finding does not end the campaign. With -j WORKERS
# each harness runs in that many processes at once (libFuzzer's -fork),
# which share its corpus; the executions are those of all of them.
#
#   scripts/fuzz.sh [-j WORKERS] SECONDS [HARNESS]
#
# Campaign corpora and findings stay in build-tests/fuzz-campaign/HARNESS
# (findings: crash-*, leak-*, timeout-*, oom-*). Exit status 1 when anything
# was found.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
usage="usage: scripts/fuzz.sh [-j WORKERS] SECONDS [HARNESS]"
workers=1
if [[ "${1:-}" == -j ]]; then
  workers=${2:?$usage}
  shift 2
fi
[[ "$workers" =~ ^[1-9][0-9]*$ ]] || { echo "$usage" >&2; exit 2; }
seconds=${1:?$usage}
only=${2:-}
"$root/scripts/sanitizer-build.sh" fuzz >/dev/null
bin="$root/build-tests/fuzz/tests/fuzz"
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

harnesses=()
for path in "$bin"/fuzz_*; do
  name=${path##*/fuzz_}
  [[ -z "$only" || "$only" == "$name" ]] && harnesses+=("$name")
done
[[ ${#harnesses[@]} -gt 0 ]] || { echo "fuzz: no harness named '$only'" >&2; exit 2; }

status=0
for name in "${harnesses[@]}"; do
  work="$root/build-tests/fuzz-campaign/$name"
  # An input that runs longer than the harness's own time-out (TIMEOUT of
  # its line in tests/fuzz/CMakeLists.txt, else 30 s) is a finding.
  timeout=$(sed -n "s/^dravix_fuzzer($name .*TIMEOUT \([0-9][0-9]*\).*/\1/p" "$root/tests/fuzz/CMakeLists.txt")
  timeout=${timeout:-30}
  mkdir -p "$work/corpus" "$work/seeds" "$work/logs"
  rm -f "$work/seeds"/*
  DRAVIX_FUZZ_SEEDS="$work/seeds" "$bin/fuzz_$name" >/dev/null
  corpora=("$work/corpus" "$work/seeds")
  [[ -d "$root/tests/fuzz/regressions/$name" ]] && corpora+=("$root/tests/fuzz/regressions/$name")
  before=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  executions=0
  end=$((SECONDS + seconds))
  round=0
  while (( SECONDS < end )); do
    round=$((round + 1))
    log="$work/logs/round-$round.log"
    parallel=()
    (( workers > 1 )) && parallel=(-fork="$workers")
    "$bin/fuzz_$name" "${parallel[@]}" -max_total_time=$((end - SECONDS)) -timeout="$timeout" -print_final_stats=1 \
      -artifact_prefix="$work/" "${corpora[@]}" >"$log" 2>&1 || true
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    if [[ -z "$runs" ]]; then  # ended by a finding, or workers: count the last status line
      runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
    fi
    executions=$((executions + ${runs:-0}))
  done
  after=$(find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  findings=$((after - before))
  printf '%-20s executions %-10s findings %s\n' "$name" "$executions" "$findings"
  if (( findings > 0 )); then
    status=1
    find "$work" -maxdepth 1 \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) -newer "$work/seeds" |
      sed 's/^/    /'
  fi
done
exit $status
