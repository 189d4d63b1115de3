#!/usr/bin/env bash
# Builds the real-kernel test bed from Debian packages, reusing a cache folder.
#
#   setup.sh                     installs the host packages and prepares the kernel
#   setup.sh --packages          installs the host packages only
#   setup.sh --out DIR --config FILE [--program NAME=PATH[:ARGS]]...
#                                also writes DIR/vmlinux and DIR/initramfs.cpio for
#                                one boot: busybox, the storage modules, the guest
#                                script, FILE as /bed/config.sh, the reference tools
#                                and the given programs, with their shared libraries
#
# The kernel package that linux-image-amd64 depends on is fetched with
# apt-get download and unpacked into the cache, never installed on this host.
# Only the modules the guest needs are kept, with their dependencies resolved
# by depmod and modprobe. Every step is skipped when its result is cached.
#
# Exit status: 0 ready, 77 the bed cannot be built on this machine (the reason
# is printed), anything else a fault.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

tool_packages=(sg3-utils nvme-cli lsscsi smartmontools pciutils)
# The PCI ID database: the guest's programs and lspci name adapters from it.
data_packages=(pci.ids)
data_files=(/usr/share/misc/pci.ids)
packages=(qemu-system-x86 busybox-static cpio kmod xz-utils "${tool_packages[@]}" "${data_packages[@]}")

# Drivers the guest loads (ext4 also mounts ext2); their dependencies come
# from the kernel's own tables.
modules=(virtio_pci virtio_scsi nvme ahci mptsas megaraid_sas scsi_debug
         sd_mod sr_mod sg ext4)

# Reference tools copied into the guest.
tools=(lsscsi sg_inq sg_vpd sg_modes sg_readcap sg_logs sg_sat_identify sg_sat_read_gplog sg_opcodes nvme smartctl
       lspci)

if [[ $(id -u) -eq 0 ]]; then
  cache=${DRAVIX_REALKERNEL_CACHE:-/var/cache/dravix-realkernel}
else
  cache=${DRAVIX_REALKERNEL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/dravix-realkernel}
fi

skip() { echo "realkernel: SKIPPED: $*" >&2; exit 77; }
note() { echo "realkernel: $*" >&2; }

install_packages() {
  local missing=() p
  local -A installed=()
  while read -r p; do installed[$p]=1; done < <(
    dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null \
      | awk '$2 == "install" && $3 == "ok" && $4 == "installed" { print $1 }')
  for p in "${packages[@]}"; do
    [[ -n "${installed[$p]:-}" ]] || missing+=("$p")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  [[ $(id -u) -eq 0 ]] || skip "missing packages: ${missing[*]} (run as root to install them)"
  note "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq || skip "apt-get update failed"
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null \
    || skip "could not install ${missing[*]}"
}

# The name of the kernel image package linux-image-amd64 currently depends on.
kernel_package() {
  apt-cache depends --no-recommends --no-suggests linux-image-amd64 2>/dev/null \
    | awk '$1 == "Depends:" && $2 ~ /^linux-image-/ { print $2; exit }'
}

# Fetches and unpacks the kernel package unless the cache already holds it with
# the same module list. Sets kdir to the prepared folder.
prepare_kernel() {
  local pkg
  pkg=$(kernel_package)
  if [[ -z "$pkg" && $(id -u) -eq 0 ]]; then
    apt-get update -qq >/dev/null 2>&1 || true
    pkg=$(kernel_package)
  fi

  # One writer at a time; released once the shared files are ready.
  mkdir -p "$cache"
  exec 9>"$cache/.lock"
  flock 9
  if [[ -z "$pkg" ]]; then
    # No package index: fall back to the newest kernel already prepared.
    kdir=$(ls -d "$cache"/linux-image-*/ 2>/dev/null | sort -V | tail -n 1)
    kdir=${kdir%/}
    [[ -n "$kdir" && -f "$kdir/ready" ]] || skip "the package index names no linux-image-amd64 kernel and the cache holds none"
    return 0
  fi

  kdir=$cache/$pkg
  local want
  want="modules: ${modules[*]}"
  if [[ -f "$kdir/ready" && "$(cat "$kdir/ready")" == "$want" ]]; then
    return 0
  fi

  note "preparing $pkg in $kdir"
  rm -rf "$kdir" "$cache/download"
  mkdir -p "$kdir"
  local deb
  deb=$(ls "$cache"/"${pkg}"_*.deb 2>/dev/null | head -n 1 || true)
  if [[ -z "$deb" ]]; then
    # Older kernels' packages are no longer needed once a new one is wanted.
    # The package enters the cache only once it is whole.
    rm -f "$cache"/linux-image-*.deb
    mkdir -p "$cache/download"
    (cd "$cache/download" && apt-get download "$pkg" >/dev/null 2>&1) \
      || { rm -rf "$kdir" "$cache/download"; skip "apt-get download $pkg failed"; }
    mv "$cache"/download/*.deb "$cache/"
    rm -rf "$cache/download"
    deb=$(ls "$cache"/"${pkg}"_*.deb | head -n 1)
  fi
  for old in "$cache"/linux-image-*/; do
    [[ "${old%/}" == "$kdir" ]] || rm -rf "$old"
  done

  local tree=$kdir/tree
  mkdir -p "$tree"
  if ! dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$tree" ./boot ./lib/modules; then
    rm -rf "$kdir" "$deb"
    echo "realkernel: $deb could not be unpacked; removed it" >&2
    return 1
  fi
  local kver
  kver=$(ls "$tree/lib/modules")
  depmod -b "$tree" "$kver"

  # The uncompressed kernel, for a direct PVH entry: find the compressed
  # payload inside the bzImage and unpack the first one that yields an ELF file.
  extract_vmlinux "$tree/boot/vmlinuz-$kver" "$kdir/vmlinux"

  # Modules in load order, each once, copied flat and uncompressed (busybox's
  # insmod loads plain files).
  mkdir -p "$kdir/modules"
  : >"$kdir/modules.load"
  local m line path name
  for m in "${modules[@]}"; do
    while read -r line; do
      [[ "$line" == insmod\ * ]] || continue
      path=$(awk '{print $2}' <<<"$line")
      name=${path##*/}
      name=${name%%.ko*}
      grep -qxF "$name" "$kdir/modules.load" && continue
      case $path in
        *.ko) cp "$path" "$kdir/modules/$name.ko" ;;
        *.ko.xz) xz -dc "$path" >"$kdir/modules/$name.ko" ;;
        *.ko.zst) zstd -qdc "$path" >"$kdir/modules/$name.ko" ;;
        *.ko.gz) gzip -dc "$path" >"$kdir/modules/$name.ko" ;;
        *) echo "realkernel: unknown module file $path" >&2; return 1 ;;
      esac
      echo "$name" >>"$kdir/modules.load"
    done < <(modprobe -d "$tree" -S "$kver" --show-depends "$m")
  done
  echo "$kver" >"$kdir/version"
  rm -rf "$tree"
  echo "$want" >"$kdir/ready"
}

extract_vmlinux() {
  local image=$1 out=$2 offset
  local -A decompress=(['\x1f\x8b\x08']='gzip -dc' ['\xfd\x37\x7a\x58\x5a\x00']='xz -dc'
                  ['\x28\xb5\x2f\xfd']='zstd -dc' ['\x5d\x00\x00\x00']='xz -dc --format=lzma')
  local magic
  for magic in "${!decompress[@]}"; do
    for offset in $(LC_ALL=C grep -obUaP "$magic" "$image" | cut -d: -f1); do
      tail -c "+$((offset + 1))" "$image" | ${decompress[$magic]} >"$out" 2>/dev/null || true
      if [[ "$(head -c 4 "$out" | od -An -tx1 | tr -d ' \n')" == 7f454c46 ]]; then
        return 0
      fi
    done
  done
  rm -f "$out"
  echo "realkernel: no compressed kernel found in $image" >&2
  return 1
}

# Copies an executable, without its debugging information (a RelWithDebInfo
# tree's programs are mostly that), and every shared library it loads into
# the root $1, leaving out the files listed in $4 (already in the base
# archive). The symbol table stays, so a sanitizer's report still names
# functions. A script (the timing script, say) is copied as it is.
copy_with_libraries() {
  local root=$1 src=$2 dst=$3 have=${4:-/dev/null} lib
  install -d "$(dirname "$root$dst")"
  if [[ $(head -c 4 "$src") == $'\x7fELF' ]]; then
    strip --strip-debug -o "$root$dst" "$src"
  else
    cp "$src" "$root$dst"
  fi
  chmod 0755 "$root$dst"
  while read -r lib; do
    [[ -e "$root$lib" ]] || grep -qxF ".$lib" "$have" \
      || install -D -m 0755 "$(readlink -f "$lib")" "$root$lib"
  done < <(ldd "$src" 2>/dev/null | awk '/=> \// { print $3 } /^\t\// { print $1 }')
}

# Writes the archive of the folder $1 to the file $2.
pack() {
  (cd "$1" && find . | LC_ALL=C sort | cpio --quiet -o -H newc -R 0:0) >"$2.part"
  mv "$2.part" "$2"
}

# The part of the initramfs every boot shares, kept in the cache beside the
# kernel: busybox, the modules, the reference tools with their libraries and
# the data files.
base_initramfs() {
  local stamp
  stamp="$(cat "$kdir/ready") tools: ${tools[*]} data: ${data_files[*]} $(dpkg-query -W -f='${Package}=${Version} ' \
           busybox-static libc6 "${tool_packages[@]}" "${data_packages[@]}" 2>/dev/null)"
  if [[ -f "$kdir/base.cpio" && "$(cat "$kdir/base.stamp" 2>/dev/null)" == "$stamp" ]]; then
    return 0
  fi
  local root
  root=$(mktemp -d)
  mkdir -p "$root"/{bin,bed,lib/modules,usr/bin}
  cp "$(command -v busybox)" "$root/bin/busybox"
  cp "$kdir"/modules/*.ko "$root/lib/modules/"
  cp "$kdir/modules.load" "$root/bed/modules.load"
  local t
  for t in "${tools[@]}"; do
    copy_with_libraries "$root" "$(command -v "$t")" "/usr/bin/$t"
  done
  for t in "${data_files[@]}"; do
    install -D -m 0644 "$t" "$root$t"
  done
  (cd "$root" && find . | LC_ALL=C sort) >"$kdir/base.files"
  pack "$root" "$kdir/base.cpio"
  rm -rf "$root"
  echo "$stamp" >"$kdir/base.stamp"
}

# This boot's initramfs: the shared base followed by a second archive with the
# guest script, its configuration and the given programs (the kernel unpacks
# concatenated archives in order).
build_initramfs() {
  local out=$1 config=$2; shift 2
  base_initramfs
  flock -u 9
  local root
  root=$(mktemp -d)
  trap 'rm -rf "$root"' RETURN

  mkdir -p "$root/bed/programs"
  install -m 0755 "$here/guest/init" "$root/init"
  install -m 0644 "$config" "$root/bed/config.sh"
  local entry name path args
  : >"$root/bed/programs.list"
  for entry in "$@"; do
    name=${entry%%=*}
    path=${entry#*=}
    args=
    if [[ "$path" == *:* ]]; then
      args=${path#*:}
      path=${path%%:*}
    fi
    [[ -x "$path" ]] || { echo "realkernel: guest program $path is missing" >&2; return 1; }
    copy_with_libraries "$root" "$path" "/bed/programs/$name" "$kdir/base.files"
    echo "$name $args" >>"$root/bed/programs.list"
  done

  mkdir -p "$out"
  pack "$root" "$out/run.cpio"
  cat "$kdir/base.cpio" "$out/run.cpio" >"$out/initramfs.cpio.part"
  mv "$out/initramfs.cpio.part" "$out/initramfs.cpio"
  rm -f "$out/run.cpio"
  ln -sfn "$kdir/vmlinux" "$out/vmlinux"
}

out= config= programs=() packages_only=0
while [[ $# -gt 0 ]]; do
  case $1 in
    --packages) packages_only=1 ;;
    --out) out=$2; shift ;;
    --config) config=$2; shift ;;
    --program) programs+=("$2"); shift ;;
    *) echo "usage: $0 [--packages] [--out DIR --config FILE [--program NAME=PATH[:ARGS]]...]" >&2; exit 2 ;;
  esac
  shift
done

install_packages
[[ $packages_only -eq 1 ]] && exit 0
prepare_kernel
if [[ -n "$out" ]]; then
  [[ -n "$config" ]] || { echo "realkernel: --out needs --config" >&2; exit 2; }
  build_initramfs "$out" "$config" "${programs[@]}"
fi
