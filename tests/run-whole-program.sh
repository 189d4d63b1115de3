#!/usr/bin/env bash
# One test program run whole, as one process (ctest also runs each of its
# cases in a process of its own): what a case leaves behind in the process
# must not change the result of another.
#   run-whole-program.sh PROGRAM shuffled   the cases in a random order; the
#       seed is printed, DRAVIX_TEST_SEED=N repeats the order of seed N
#   run-whole-program.sh PROGRAM in-order   the cases in the order written (a
#       program whose cases are the steps of one story)
set -euo pipefail
program=$1
order=$2
case $order in
  in-order)
    exec "$program" --gtest_brief=1 ;;
  shuffled)
    # googletest takes seeds 1 to 99999 (0 would pick one from the clock).
    seed=${DRAVIX_TEST_SEED:-$(( (RANDOM * 32768 + RANDOM) % 99999 + 1 ))}
    echo "$(basename "$program"): cases shuffled with seed $seed; to repeat: DRAVIX_TEST_SEED=$seed ctest" \
         "(the same test), or $(basename "$program") --gtest_shuffle --gtest_random_seed=$seed"
    exec "$program" --gtest_brief=1 --gtest_shuffle --gtest_random_seed="$seed" ;;
  *)
    echo "run-whole-program.sh: the order is shuffled or in-order, not '$order'" >&2
    exit 2 ;;
esac
