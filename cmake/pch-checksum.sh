#!/usr/bin/env bash
# The compiler launcher of the precompiled headers' own compiles:
#
#   pch-checksum.sh COMPILER COMMAND...
#
# runs COMMAND (the compile, through ccache) and then writes OUTPUT.sum beside
# the precompiled header OUTPUT (.pch of clang, .gch of g++): a digest of
# what the header holds without the build folder's paths, which both
# compilers write into the header itself. ccache hashes that file in place of
# the header (pch_external_checksum), so the same sources built in another
# folder find their objects in the cache. The digest covers the compiler's
# identity and, for clang, the language, target and preprocessor options the
# header records and the content of every file it read; for g++, which has
# no such listing, the header's preprocessed text (macros and declarations,
# without line markers). Without a digest ccache hashes the header itself.
set -euo pipefail
compiler=$1
shift
out= previous=
for argument in "$@"; do
  [[ "$previous" == -o ]] && out=$argument
  previous=$argument
done
# A digest never outlives the header it describes.
[[ -n "$out" ]] && rm -f "$out.sum"
"$@"

clang_digest() {
  local info
  info=$("$compiler" -fsyntax-only -Xclang -module-file-info "$out" 2>/dev/null) || return 1
  # Everything but the header's own name and the input files' paths...
  sed -e '1d' -e 's/^\(  Input file: \).*/\1/' <<<"$info"
  # ...and, in their place, the input files' contents.
  sed -n 's/^  Input file: \(.*\)$/\1/p' <<<"$info" | sed 's/ \[[A-Za-z]*\]$//' | while IFS= read -r file; do
    sha256sum <"$file"
  done
}

# The same compile, preprocessed only, to standard output.
gcc_digest() {
  local command=() seen=0 skip=0 argument
  for argument in "$@"; do
    if ((seen == 0)); then
      [[ "$argument" == "$compiler" ]] && seen=1 && command=("$compiler")
      continue
    fi
    if ((skip)); then
      skip=0
      continue
    fi
    case $argument in
      -o | -MT | -MF | -MQ) skip=1 ;;
      -c | -MD | -MMD) ;;
      *) command+=("$argument") ;;
    esac
  done
  ((seen)) && "${command[@]}" -E -P -o - 2>/dev/null
}

case $out in
  *.pch) digest=clang_digest ;;
  *.gch) digest=gcc_digest ;;
  *) exit 0 ;;
esac
{
  "$compiler" --version
  $digest "$@"
} | sha256sum | cut -d' ' -f1 >"$out.sum.part" || { rm -f "$out.sum.part"; exit 0; }
mv "$out.sum.part" "$out.sum"
