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
# The suppressions match the C library's function names, which only
# llvm-symbolizer with the library's debugging symbols gives: without them a
# suppressed race would fail the test as an unknown one.
if ! command -v llvm-symbolizer >/dev/null; then
  echo "tsan: llvm-symbolizer is not installed (package llvm; scripts/install-deps.sh installs it)"
  exit 1
fi
libc=$(ldd "$program" | sed -n 's/^\s*libc\.so\.6 => \(\S*\) .*/\1/p' || true)
id=$(readelf -n "$libc" 2>/dev/null | sed -n 's/^\s*Build ID: //p' || true)
if [[ -n "$id" && ! -f "/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ]]; then
  echo "tsan: the C library's debugging symbols are not installed (package libc6-dbg; scripts/install-deps.sh installs it)"
  exit 1
fi
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$here/suppressions.txt ${TSAN_OPTIONS:-}"
# Whole, in one process, its cases shuffled as the other test programs' whole
# runs are (the seed printed).
exec "$here/../run-whole-program.sh" "$program" shuffled
