#!/usr/bin/env python3
"""The real-kernel test bed: the emulated storage devices with the identities
QEMU gives them, one guest boot under a time limit, and the guest's results.

Run by hand to boot once and keep the logs:

    tests/realkernel/bed.py --work /tmp/bed [--program NAME=PATH[:ARGS]]...

leaves console.log (the kernel's console) and results.txt (the guest's
sections) in the work folder. Exit status 0 when the guest finished its
script, 77 when the bed cannot run on this machine, 1 otherwise. With --shell
the guest stays up with a shell on the terminal once its script has run.
"""

import argparse
import dataclasses
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
QEMU = os.environ.get("DRAVIX_REALKERNEL_QEMU", "qemu-system-x86_64")
SKIP = 77
MIB = 1024 * 1024

# The guest's memory. While the kernel unpacks the initramfs the packed image
# is in memory too, so both must fit, with room left for the running system
# and the programs (the project's guest programs are large sanitized builds in
# the test tree). QEMU's guest memory costs the host only what the guest
# touches.
GUEST_MEMORY_MIB = 2048
SYSTEM_RESERVE_MIB = 512

# Software emulation only: the machines this runs on offer no usable KVM.
# One virtual CPU: the guest runs one program at a time, and a second one
# under emulation only adds a host thread (on an idle machine the run took a
# third more CPU with two: 75 s against 54 s).
MACHINE = ["-machine", "q35,accel=tcg", "-cpu", "max", "-smp", "1", "-m", f"{GUEST_MEMORY_MIB}M"]

# A guest whose console and results port both stay silent this long has
# stopped (the longest quiet stretch of a run on an idle machine is about
# 20 s): it is killed at once rather than at the time limit.
SILENCE_LIMIT = 180


@dataclasses.dataclass(frozen=True)
class Namespace:
    nsid: int
    size_mib: int
    block: int = 512  # logical block length


@dataclasses.dataclass(frozen=True)
class NvmeController:
    id: str
    serial: str
    namespaces: tuple
    model: str = "QEMU NVMe Ctrl"  # QEMU offers no way to set it


@dataclasses.dataclass(frozen=True)
class AtaDisk:
    """A SATA disk on the machine's ICH9 AHCI controller."""
    port: int
    serial: str
    model: str
    size_mib: int
    wwn: int = 0
    rotation_rate: int = 0  # word 217: 1 solid state, else rpm


@dataclasses.dataclass(frozen=True)
class ScsiDisk:
    target: int
    vendor: str
    product: str
    serial: str
    size_mib: int
    lun: int = 0
    wwn: int = 0
    block: int = 512  # logical block length
    image: str = ""  # a sparse raw file the host prepares (its name in the work folder); "": reads zeros


@dataclasses.dataclass(frozen=True)
class RisRecord:
    """A reserved information sector record the host writes on the RIS disk:
    the area's first block and length in blocks, this copy's drive index,
    the creating controller's serial, the drive's box and bay, and whether
    one byte under the CRC is damaged after the CRC was computed."""
    first: int
    blocks: int
    index: int
    serial: str
    box: int
    bay: int
    damaged: bool = False


@dataclasses.dataclass(frozen=True)
class ScsiAdapter:
    id: str
    device: str      # QEMU's device model
    driver: str      # the Linux driver that binds it (its scsi_host proc_name)
    disks: tuple
    options: str = ""


@dataclasses.dataclass(frozen=True)
class ScsiDebug:
    """The kernel's scsi_debug target: one host, one target, a few LUNs."""
    luns: int
    vendor: str
    product: str
    size_mib: int
    driver: str = "scsi_debug"


NVME = (
    NvmeController("nvme0", "DRVNVME0001", (Namespace(1, 1024),)),
    NvmeController("nvme1", "DRVNVME0002", (Namespace(1, 512), Namespace(2, 256, block=4096))),
)

# ATA models are 40 characters; SCSI INQUIRY shows their first 16 under the
# vendor "ATA".
SATA = (
    AtaDisk(0, "DRVSATA0001", "DRAVIX SATA DISK A1", 2048, wwn=0x5000c500a0000001, rotation_rate=1),
    AtaDisk(1, "DRVSATA0002", "DRAVIX SATA DISK B2", 1536, rotation_rate=7200),
)

# A disk over 2 TiB (block FFFFFFFFh and beyond exist) that holds reserved
# information sector records written by the host: one low, one past block
# FFFFFFFFh, one across it, and a damaged copy.
RIS_DISK = ScsiDisk(2, "DRAVIX", "VSCSI RIS DISK", "DRVVS0003", 2 * 1024 * 1024 + 64, image="ris-disk.img")
RIS_RECORDS = (
    RisRecord(2048, 48, index=3, serial="DRVCTRL000000001", box=1, bay=4),
    RisRecord(0x100000000 + 4096, 48, index=1, serial="DRVCTRL2", box=2, bay=7),
    RisRecord(0xFFFFFFF8, 48, index=0, serial="DRVCTRL3", box=3, bay=1),
    RisRecord(8192, 48, index=2, serial="DRVCTRL4", box=5, bay=6, damaged=True),
)

# Disks on the LSI SAS1068 appear only with a wwn, which becomes their SAS
# address. The MegaRAID adapter in JBOD mode shows only scsi-id 0.
SCSI_ADAPTERS = (
    ScsiAdapter("vscsi", "virtio-scsi-pci", "virtio_scsi", (
        ScsiDisk(0, "DRAVIX", "VSCSI DISK A", "DRVVS0001", 300),
        ScsiDisk(1, "DRAVIX", "VSCSI DISK B", "DRVVS0002", 200, lun=1, wwn=0x5000c50000000042, block=4096),
        RIS_DISK,
    )),
    ScsiAdapter("sas", "mptsas1068", "mptsas", (
        ScsiDisk(0, "DRAVIX", "SAS DISK A", "DRVSAS0001", 400, wwn=0x5000c50000000001),
    )),
    ScsiAdapter("mr", "megasas", "megaraid_sas", (
        ScsiDisk(0, "DRAVIX", "MR DISK A", "DRVMR0001", 500),
    ), options="use_jbod=on"),
)

SCSI_DEBUG = ScsiDebug(luns=3, vendor="DRAVIX", product="DEBUG-LUN", size_mib=16)

# PCI functions that are no storage adapters, bound to virtio-pci as a
# virtual machine's are: a random number generator and a memory balloon.
OTHER_FUNCTIONS = ("virtio-rng-pci", "virtio-balloon-pci")

# The firmware's identity of the machine (SMBIOS types 0 and 1), as QEMU is
# told to report it.
SMBIOS_BIOS = {"vendor": "DRAVIX FIRMWARE", "version": "DRV-BIOS-7.1", "date": "03/14/2031"}
SMBIOS_SYSTEM = {"manufacturer": "DRAVIX SYSTEMS", "product": "DRAVIX RACK 9", "version": "REV-C",
                 "serial": "DRVSYS0001", "sku": "DRV-SKU-42", "family": "DRAVIX RACKS"}

# The guest writes this partition table ((start sector, sectors) of each
# entry) to one scsi_debug LUN, lists in /etc/fstab the first partition and
# the whole of another LUN as swap, and mounts the second partition (an ext2
# file system) on MOUNT_POINT: what extent discovery should find.
PARTITION_LUN = 2
PARTITIONS = ((2048, 8192), (12288, 4096))
SWAP_LUN = 1
MOUNT_POINT = "/mnt/dravix-data"

# Module parameters for the guest. Asynchronous scanning saves seconds per
# MegaRAID adapter.
MODULE_ARGS = {
    "scsi_mod": "scan=async",
    "scsi_debug": (f"num_tgts=1 max_luns={SCSI_DEBUG.luns} dev_size_mb={SCSI_DEBUG.size_mib}"
                   f" inq_vendor={SCSI_DEBUG.vendor} inq_product={SCSI_DEBUG.product}"),
}


def scsi_device_count():
    """SCSI devices the guest should see: every SCSI and SATA disk and LUN."""
    return len(SATA) + sum(len(a.disks) for a in SCSI_ADAPTERS) + SCSI_DEBUG.luns


def nvme_namespace_count():
    return sum(len(c.namespaces) for c in NVME)


def drive(node, size_mib, image=""):
    # A block backend that reads zeros and needs no file, or a prepared
    # image whose writes go to a temporary overlay.
    if image:
        return ["-drive", f"if=none,id={node},format=raw,file={image},snapshot=on"]
    return ["-drive", f"if=none,id={node},driver=null-co,size={size_mib}M,read-zeroes=on"]


def block_size(block):
    """The device property text of a logical (and physical) block length."""
    return f",logical_block_size={block},physical_block_size={block}" if block != 512 else ""


def ris_record(record):
    """The bytes of a reserved information sector record: drive index at 0,
    CRC-32 at 8 (big-endian, over bytes 16 to the length), "KVSD_RIS" at 16,
    the value at 24, the length at 40, the serial at 4232 and the drive
    table at 21296 (32-byte entries: box at 21, bay at 22)."""
    length = min(record.blocks * 512, 21296 + 32 * 8)
    data = bytearray(record.blocks * 512)
    data[0] = record.index
    data[16:24] = b"KVSD_RIS"
    data[24:26] = (100).to_bytes(2, "big")
    data[40:44] = length.to_bytes(4, "big")
    serial = record.serial.encode()
    data[4232:4232 + len(serial)] = serial
    for i in range(8):
        entry = 21296 + 32 * i
        if entry + 32 <= length:
            data[entry:entry + 20] = f"DRVDEVICE{i:011d}".encode()
            data[entry + 21] = record.box if i == record.index else 100 + i
            data[entry + 22] = record.bay if i == record.index else 200 + i
    data[8:12] = zlib.crc32(bytes(data[16:length])).to_bytes(4, "big")
    if record.damaged:
        data[4300] ^= 0x01
    return bytes(data)


def prepare_images(work):
    """Writes the sparse disk images into the work folder."""
    path = os.path.join(work, RIS_DISK.image)
    with open(path, "wb") as f:
        f.truncate(RIS_DISK.size_mib * MIB)
        for record in RIS_RECORDS:
            f.seek(record.first * 512)
            f.write(ris_record(record))


def smbios_arguments():
    bios = ",".join(f"{k}={v}" for k, v in SMBIOS_BIOS.items())
    system = ",".join(f"{k}={v}" for k, v in SMBIOS_SYSTEM.items())
    return ["-smbios", f"type=0,{bios}", "-smbios", f"type=1,{system}"]


def device_arguments(work=""):
    args = smbios_arguments()
    for c in NVME:
        args += ["-device", f"nvme,id={c.id},serial={c.serial}"]
        for ns in c.namespaces:
            node = f"{c.id}n{ns.nsid}"
            args += drive(node, ns.size_mib)
            args += ["-device", f"nvme-ns,bus={c.id},drive={node},nsid={ns.nsid}" + block_size(ns.block)]
    for d in SATA:
        node = f"sata{d.port}"
        args += drive(node, d.size_mib)
        dev = f"ide-hd,bus=ide.{d.port},drive={node},serial={d.serial},model={d.model}"
        if d.wwn:
            dev += f",wwn={d.wwn:#x}"
        if d.rotation_rate:
            dev += f",rotation_rate={d.rotation_rate}"
        args += ["-device", dev]
    for a in SCSI_ADAPTERS:
        args += ["-device", f"{a.device},id={a.id}" + (f",{a.options}" if a.options else "")]
        for d in a.disks:
            node = f"{a.id}t{d.target}l{d.lun}"
            args += drive(node, d.size_mib, os.path.join(work, d.image) if d.image else "")
            dev = (f"scsi-hd,bus={a.id}.0,drive={node},scsi-id={d.target},lun={d.lun},"
                   f"vendor={d.vendor},product={d.product},serial={d.serial}")
            if d.wwn:
                dev += f",wwn={d.wwn:#x}"
            args += ["-device", dev + block_size(d.block)]
    for f in OTHER_FUNCTIONS:
        args += ["-device", f]
    return args


def guest_config(settle_seconds):
    lines = [f"SETTLE_SECONDS={settle_seconds}",
             f"EXPECT_SG={scsi_device_count()}",
             f"EXPECT_SD={scsi_device_count()}",
             f"EXPECT_NVME_NS={nvme_namespace_count()}",
             f"PARTITION_LUN={PARTITION_LUN}",
             f"PARTITIONS='{' '.join(f'{start}:{sectors}' for start, sectors in PARTITIONS)}'",
             f"SWAP_LUN={SWAP_LUN}",
             f"MOUNT_POINT={MOUNT_POINT}",
             f"RIS_DISK_PRODUCT='{RIS_DISK.product}'",
             f"RIS_AREAS='{' '.join(f'{r.first}:{r.blocks}' for r in RIS_RECORDS)}'"]
    for module, value in MODULE_ARGS.items():
        lines.append(f"MODULE_ARGS_{module}='{value}'")
    return "\n".join(lines) + "\n"


def qemu_can_run():
    """None when QEMU starts a TCG machine here, else the reason it cannot."""
    if shutil.which(QEMU) is None:
        return f"{QEMU} is not installed"
    quit_now = '{"execute":"qmp_capabilities"}\n{"execute":"quit"}\n'
    try:
        p = subprocess.run([QEMU, *MACHINE, "-nodefaults", "-no-user-config", "-display", "none",
                            "-S", "-qmp", "stdio"], input=quit_now, capture_output=True,
                           text=True, timeout=60)
    except (OSError, subprocess.TimeoutExpired) as e:
        return f"{QEMU} could not start: {e}"
    if p.returncode != 0:
        return f"{QEMU} could not start (exit status {p.returncode}): {p.stderr.strip()}"
    return None


class Skip(Exception):
    pass


class BootFailed(Exception):
    pass


def setup(*args):
    """Runs setup.sh; raises Skip or BootFailed when it does not succeed."""
    p = subprocess.run([os.path.join(HERE, "setup.sh"), *args], stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    if p.returncode == SKIP:
        raise Skip(p.stdout.strip())
    if p.returncode != 0:
        raise BootFailed(f"setup.sh failed ({p.returncode}):\n{p.stdout}")


def memory_needed_mib(initramfs_bytes):
    """The guest memory an initramfs of that size needs: packed and unpacked
    at once, and the running system's reserve."""
    return 2 * -(-initramfs_bytes // MIB) + SYSTEM_RESERVE_MIB


def check_memory(initramfs_bytes, memory_mib=GUEST_MEMORY_MIB):
    """The line that says how the initramfs fits the guest's memory; raises
    BootFailed, saying so plainly, when it does not."""
    size = -(-initramfs_bytes // MIB)
    need = memory_needed_mib(initramfs_bytes)
    if need > memory_mib:
        raise BootFailed(f"the initramfs ({size} MiB) does not fit the guest's {memory_mib} MiB of memory: "
                         f"unpacking it needs {2 * size} MiB and the running system {SYSTEM_RESERVE_MIB} MiB "
                         f"more; the guest would stop before its first line (make the programs smaller, "
                         f"or raise GUEST_MEMORY_MIB in bed.py)")
    return f"initramfs {size} MiB, guest memory {memory_mib} MiB ({memory_mib - need} MiB to spare)"


def prepare(work, programs, settle_seconds=60):
    """Builds the kernel cache and this boot's initramfs in work; returns the
    line of check_memory."""
    os.makedirs(work, exist_ok=True)
    config = os.path.join(work, "config.sh")
    with open(config, "w") as f:
        f.write(guest_config(settle_seconds))
    args = ["--out", work, "--config", config]
    for p in programs:
        args += ["--program", p]
    setup(*args)
    prepare_images(work)
    return check_memory(os.path.getsize(os.path.join(work, "initramfs.cpio")))


def qemu_command(work, shell=False):
    # With bed_shell=1 the guest opens a shell on the console after its script
    # instead of powering off.
    append = "console=ttyS0 loglevel=4 panic=-1" + (" bed_shell=1" if shell else "")
    return [QEMU, *MACHINE, "-nographic", "-nic", "none", "-no-reboot", "-no-user-config",
            "-kernel", os.path.join(work, "vmlinux"),
            "-initrd", os.path.join(work, "initramfs.cpio"),
            "-append", append,
            "-serial", "mon:stdio", "-serial", f"file:{os.path.join(work, 'results.txt')}",
            *device_arguments(work)]


def output_size(*paths):
    return sum(os.path.getsize(p) for p in paths if os.path.exists(p))


def exit_status(returncode):
    """How QEMU ended: its exit status, or the signal that killed it."""
    if returncode < 0:
        try:
            name = signal.Signals(-returncode).name
        except ValueError:
            name = "an unknown signal"
        return f"QEMU killed by signal {-returncode} ({name})"
    return f"QEMU exited with {returncode}"


def run_guest(cmd, log, watched, time_limit, silence_limit):
    """Runs QEMU until it exits, the time limit passes, or none of the watched
    files has grown for silence_limit seconds; returns what ended it."""
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    size, last_output = -1, start
    try:
        while True:
            try:
                return exit_status(p.wait(timeout=0.5))
            except subprocess.TimeoutExpired:
                pass
            now = time.monotonic()
            grown = output_size(*watched)
            if grown != size:
                size, last_output = grown, now
            if now - start >= time_limit:
                return f"time limit of {time_limit} s reached, guest killed"
            if now - last_output >= silence_limit:
                return (f"the guest printed nothing for {silence_limit} s (its last output "
                        f"{last_output - start:.0f} s after the start), guest killed")
    finally:
        if p.poll() is None:
            p.kill()
            p.wait()


def boot(work, time_limit, silence_limit=SILENCE_LIMIT, cmd=None):
    """Boots the guest once (cmd: QEMU's command line, by default the bed's);
    returns the guest's results text. Raises BootFailed when the guest does
    not finish its script in time, stops printing or QEMU ends first (killed
    by a signal: which one); the message ends with what the guest and QEMU
    printed last on the console."""
    console = os.path.join(work, "console.log")
    results = os.path.join(work, "results.txt")
    if os.path.exists(results):
        os.remove(results)
    cmd = cmd or qemu_command(work)
    start = time.monotonic()
    with open(console, "wb") as log:
        status = run_guest(cmd, log, (console, results), time_limit, silence_limit)
    elapsed = time.monotonic() - start
    text = ""
    if os.path.exists(results):
        with open(results, "rb") as f:
            text = f.read().decode("utf-8", "replace").replace("\r", "")
    if "@@@ DONE" in text and "killed by signal" in status:
        print(f"realkernel: {status} after {elapsed:.1f} s, after the guest's script had finished", flush=True)
    if "@@@ DONE" not in text:
        with open(console, "rb") as f:
            tail = f.read().decode("utf-8", "replace").replace("\r", "")[-3000:]
        unfinished = [m for m in re.findall(r"^@@@ BEGIN (.*)$", text, re.M)
                      if not re.search(rf"^@@@ END {re.escape(m)} rc=", text, re.M)]
        raise BootFailed(f"the guest did not finish its script ({status} after {elapsed:.1f} s)\n"
                         f"unfinished sections: {unfinished or 'none'}\n"
                         f"--- console tail ---\n{tail}")
    return text


SECTION = re.compile(r"^@@@ BEGIN ([^\n]*)\n(.*?)^@@@ END \1 rc=(\d+)\b[^\n]*$", re.S | re.M)


def sections(text):
    """{name: (output, exit status)} for every section in the results."""
    return {m.group(1): (m.group(2), int(m.group(3))) for m in SECTION.finditer(text)}


def run(work, programs, time_limit=150):
    """Prepares and boots; returns the sections. Raises Skip or BootFailed."""
    t0 = time.monotonic()
    setup("--packages")
    reason = qemu_can_run()
    if reason:
        raise Skip(reason)
    fits = prepare(work, programs)
    print(f"realkernel: {fits}")
    t1 = time.monotonic()
    text = boot(work, time_limit)
    t2 = time.monotonic()
    guest = re.search(r"^@@@ DONE uptime (\S+)", text, re.M)
    print(f"realkernel: set-up {t1 - t0:.1f} s, boot to power-off {t2 - t1:.1f} s "
          f"(guest uptime {guest.group(1) if guest else '?'} s)")
    return sections(text)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--work", required=True, help="folder for the initramfs and the logs")
    ap.add_argument("--program", action="append", default=[], help="NAME=PATH[:ARGS] to run in the guest")
    ap.add_argument("--time-limit", type=int, default=150)
    ap.add_argument("--shell", action="store_true",
                    help="stay in the guest: a shell on this terminal after the script (Ctrl-A X quits)")
    a = ap.parse_args()
    if a.shell:
        try:
            setup("--packages")
            print(f"realkernel: {prepare(a.work, a.program)}")
        except (Skip, BootFailed) as e:
            print(f"realkernel: {e}")
            return 1
        return subprocess.run(qemu_command(a.work, shell=True)).returncode
    try:
        found = run(a.work, a.program, a.time_limit)
    except Skip as e:
        print(f"realkernel: SKIPPED: {e}")
        return SKIP
    except BootFailed as e:
        print(f"realkernel: {e}")
        return 1
    for name, (_, rc) in found.items():
        print(f"{name}: rc={rc}")
    print(f"results in {os.path.join(a.work, 'results.txt')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
