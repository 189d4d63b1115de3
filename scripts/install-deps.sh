#!/usr/bin/env bash
# Installs, from Debian's archive, whatever the build and the tests need and
# this machine lacks. Quiet and quick when everything is already present.
# With --browser it installs only Chromium, which the browser tests start;
# with --package only what building the package and its test use beyond
# the build (dpkg-shlibdeps, file, which CPack's Debian generator runs, the
# manual page reader, lintian).
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkg-config ccache python3
  clang libclang-rt-dev lld
  # llvm-symbolizer, and the C library's debugging symbols it reads: the
  # sanitizers name a report's functions with them, and the tsan test's
  # suppressions (tests/tsan/suppressions.txt) match the C library's
  # functions by name; without them they match nothing.
  llvm libc6-dbg
  zlib1g-dev libminizip-dev libsafec-dev
  googletest libgtest-dev libgmock-dev
  pci.ids unzip zip libxml2-utils coreutils nodejs jq
  nlohmann-json3-dev
  # The sources of the German locale a test builds with localedef.
  locales
)

case "${1:-}" in
  --browser) packages=(chromium) ;;
  --package) packages=(man-db dpkg-dev file lintian) ;;
esac

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: missing packages: ${missing[*]} (run as root to install them)" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
