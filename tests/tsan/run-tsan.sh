#!/usr/bin/env bash
# The tsan test: runs the ThreadSanitizer test program; any data race fails
# it. Exit status 77, with the reason, when the program was not built.
set -euo pipefail
program=$1
if [[ ! -x "$program" ]]; then
  echo "tsan: SKIPPED: $(basename "$program") not built (the tsan tree needs clang; scripts/run-tests.sh builds it)"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/suppressions.txt ${TSAN_OPTIONS:-}"
# Whole, in one process, its cases shuffled as the other test programs' whole
# runs are (the seed printed).
exec "$here/../run-whole-program.sh" "$program" shuffled
