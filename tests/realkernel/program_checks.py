"""Checks of what the project's guest programs found and decoded, against
what QEMU was given (bed.py's tables) and what the guest's kernel and
reference tools (sysfs, sg_inq, smartctl, nvme-cli) reported in the same
boot. Each function takes (output, inventory, check); test_devices.py calls
them by program name."""

import base64
import html
import json
import os
import re
import shlex
import subprocess
import tempfile
import zipfile
import zlib
from xml.etree import ElementTree

import bed

FIELD_LINE = re.compile(r"^  (\d\d) .{23}: (.*)$")
PCI_LINE = re.compile(r"^pci (\S+) class=0x(\S+) vendor=0x(\S+) device=0x(\S+) subsystem_vendor=0x(\S+) "
                      r"subsystem_device=0x(\S+) driver=(\S*)$", re.M)
PARTITION_LINE = re.compile(r"^partition (\S+) start=(\d+) sectors=(\d+)$", re.M)

# Device-info field positions used here.
BASE, NODE, SERIAL, DRIVER_ID, DRIVER_NAME, PCI_ADDRESS, OS_NAME, OS_DESCRIPTION = 3, 4, 6, 11, 12, 15, 16, 17
UNIQUE_ID, PROTOCOL, BUS, DEVICE_TYPE, MODEL = 18, 20, 22, 23, 25


class Record:
    """One device-info block of the discovery output and the lines below it."""

    def __init__(self, kind, words):
        self.kind = kind
        self.words = words
        self.fields = {}
        self.info = {}
        self.extents = []

    def __getitem__(self, index):
        return self.fields.get(index, "")


def parse_discovery(output):
    """(adapter records in output order, {adapter number: (physical, logical)},
    volume records), each volume with .adapter set to its adapter number."""
    adapters, counts, volumes = [], {}, []
    current = None
    for line in output.splitlines():
        if line.startswith("  "):
            m = FIELD_LINE.match(line)
            if current is None:
                pass
            elif m:
                current.fields[int(m.group(1))] = m.group(2)
            elif line.startswith("  information "):
                current.info = dict(kv.split("=", 1) for kv in line.split()[1:])
            elif line.startswith("  extent "):
                current.extents.append(dict(re.findall(r"(\w+)=(\S*)", line)))
            continue
        words = line.split()
        current = None
        if not words:
            continue
        if words[0] in ("adapter", "volume", "physical-device"):
            current = Record(words[0], words[1:])
            if words[0] == "adapter":
                adapters.append(current)
            elif words[0] == "volume":
                current.adapter = int(words[1])
                volumes.append(current)
        elif words[0] in ("physical", "logical"):
            k = int(words[1])
            count = int(words[2].split("=")[1])
            physical, logical = counts.get(k, (None, None))
            counts[k] = (count, logical) if words[0] == "physical" else (physical, count)
    return adapters, counts, volumes


def pci_functions(inv):
    """{function name: (class, vendor, device, subsystem vendor, subsystem device, driver)}
    of the storage PCI functions sysfs listed."""
    sysfs = inv.output("sysfs")
    return {m[0]: m[1:] for m in PCI_LINE.findall(sysfs)}


# The SCSI host drivers whose hosts hang below a PCI function (through a
# virtio device for virtio_scsi), and that function's driver.
PCI_HOST_DRIVERS = {"ahci": "ahci", "virtio_scsi": "virtio-pci", "mptsas": "mptsas", "megaraid_sas": "megaraid_sas"}
# How lspci -mm classes the functions that are no storage adapters: QEMU
# gives its virtio random number generator and memory balloon class 00ff.
OTHER_FUNCTION_CLASSES = ("Unclassified device", "Class [ff")


def lspci_devices(inv):
    """{function name: [slot, class, vendor, device, ...]} of lspci -mm -D
    (options such as -r02 come after)."""
    devices = {}
    for line in inv.output("lspci").splitlines():
        try:
            words = shlex.split(line)
        except ValueError:
            continue
        if len(words) >= 4:
            devices[words[0]] = words
    return devices


def lspci_names(inv):
    """{function name: device name} as lspci -mm names them from the PCI ID
    database in the guest."""
    return {name: words[3] for name, words in lspci_devices(inv).items()}


def dbdf(function):
    # 0000:00:1f.2 -> 0000001F02
    return (function[0:4] + function[5:7] + function[8:10] + "0" + function[11]).upper()


def check_adapters(check, inv, adapters, counts):
    functions = {name: f for name, f in pci_functions(inv).items() if f[5]}
    check(bool(functions), "program realkernel_discovery: sysfs lists storage PCI functions", inv.output("sysfs"))

    # Every storage function with a driver, described as sysfs shows it.
    by_function = {a[BASE].rsplit("/", 1)[-1]: a for a in adapters if a[0] != "0000"}
    check.equal("program realkernel_discovery: one adapter per storage PCI function with a driver",
                sorted(by_function), sorted(functions))
    names = lspci_names(inv)
    for name, (pci_class, vendor, device, sub_vendor, sub_device, driver) in sorted(functions.items()):
        a = by_function.get(name)
        if a is None:
            continue
        nvme = driver == "nvme"
        check.equal(f"program realkernel_discovery: PCI adapter {name} ({driver}) as sysfs shows it",
                    (a.words[0], a[0], a[1], a[2], a[DRIVER_ID], a[DRIVER_NAME], a[PCI_ADDRESS], a[PROTOCOL],
                     a[DEVICE_TYPE]),
                    ("nvme" if nvme else "other", (vendor + device).upper(), (sub_vendor + sub_device).upper(),
                     pci_class, driver, driver, dbdf(name), "5", "NVME_DEVICE" if nvme else "DUMB_HBA"))
        # Every emulated storage function is in the database: its name, not
        # the vendor-only "Adapter: ..." form.
        check.equal(f"program realkernel_discovery: PCI adapter {name} ({driver}) described as lspci names it",
                    a[OS_DESCRIPTION], names.get(name))

    # The NVMe adapters' nodes are the controllers the kernel made.
    nodes = sorted(a[NODE] for a in adapters if a.words[0] == "nvme")
    check.equal("program realkernel_discovery: NVMe adapter nodes", nodes, sorted(f"/dev/{c}" for c in inv.nvme))

    # A SCSI host is its PCI function's adapter; only a host without a PCI
    # function (scsi_debug's) is listed on its own, once.
    hosts = sorted((a[OS_NAME], a[DRIVER_ID], a[OS_DESCRIPTION], a[BASE].endswith("/" + a[OS_NAME]), a[DEVICE_TYPE],
                    a[BUS]) for a in adapters if a[0] == "0000")
    want = sorted((f"host{n}", name, name, True, "DUMB_HBA", "OTHER") for n, name in inv.hosts.items()
                  if name not in PCI_HOST_DRIVERS)
    check.equal("program realkernel_discovery: only the SCSI hosts without a PCI function listed on their own",
                hosts, want)
    # The functions that are no storage adapters (QEMU's random number
    # generator and memory balloon) are not listed, whatever their class.
    others = {name for name, words in lspci_devices(inv).items() if words[1].startswith(OTHER_FUNCTION_CLASSES)}
    check(len(others) == len(bed.OTHER_FUNCTIONS), "program realkernel_discovery: lspci lists the functions that "
          "are no storage adapters", inv.output("lspci"))
    check.equal("program realkernel_discovery: no adapter for a function that is no storage adapter",
                sorted(a[BASE].rsplit("/", 1)[-1] for a in adapters if a[BASE].rsplit("/", 1)[-1] in others), [])

    # No adapter here is driven as a RAID controller or through CSMI: the
    # MegaRAID adapter (and the LSI HBA, whose driver is not mpt2sas) are
    # generic adapters with nothing found behind them by the RAID roads.
    check.equal("program realkernel_discovery: no RAID or CSMI adapter",
                sorted(a.words[0] for a in adapters if a.words[0] in ("raid", "csmi")), [])
    megaraid = [(a.words[0], a[DEVICE_TYPE], counts.get(int(a.words[1]))) for a in adapters
                if a[DRIVER_ID] == "megaraid_sas"]
    check.equal("program realkernel_discovery: the MegaRAID adapter is a generic adapter, once, nothing behind it "
                "by the RAID roads", megaraid, [("other", "DUMB_HBA", (0, 0))])
    # Host bus adapter discovery takes an unknown adapter's marketing name
    # from its description, and drive discovery refuses adapters whose
    # marketing name holds "MEGARAID": its entry must carry it.
    check.equal("program realkernel_discovery: the MegaRAID adapter's description names it MegaRAID",
                [("MEGARAID" in a[OS_DESCRIPTION].upper()) for a in adapters if a[DRIVER_ID] == "megaraid_sas"],
                [True])
    check.equal("program realkernel_discovery: physical and logical discovery find nothing behind generic adapters",
                sorted(set(counts.values())), [(0, 0)])


def check_volumes(check, inv, adapters, volumes):
    by_node = {}
    for v in volumes:
        by_node.setdefault(v[NODE], []).append(v)
        a = adapters[v.adapter]
        check(v[BASE].startswith(a[BASE] + "/"),
              f"program realkernel_discovery: volume {v[NODE]} lies below its adapter {a[BASE]}", v[BASE])
    check.equal("program realkernel_discovery: a volume for every disk and namespace sysfs shows",
                sorted(by_node), sorted(f"/dev/{b}" for b in inv.bytes))
    listed = set(re.findall(r"\s(/dev/(?:sd[a-z]+|nvme\d+n\d+))\s", inv.output("lsscsi")))
    check.equal("program realkernel_discovery: a volume for every disk and namespace lsscsi lists",
                sorted(by_node), sorted(listed))

    def volume(what, node, want):
        found = by_node.get(node, [])
        if not check(bool(found), f"{what}: found as volume {node}"):
            return
        # The same block device seen from its PCI function and from its
        # SCSI host is described alike but for the driver, each adapter's.
        check.equal(f"{what}: volume {node} described alike by every adapter",
                    len({tuple(sorted((k, x) for k, x in v.fields.items() if k != DRIVER_ID)) for v in found}), 1)
        check.equal(f"{what}: volume {node} carries its adapter's driver",
                    [v[DRIVER_ID] for v in found], [adapters[v.adapter][DRIVER_ID] for v in found])
        v = found[0]
        got = {k: v[k] for k in want if k != "size"}
        if "size" in want:
            got["size"] = (int(v.info.get("size", -1)) * 512, v.info.get("logical"), v.info.get("valid"))
        check.equal(f"{what}: volume {node} fields", got, want)

    def unit_name(d):
        # The logical unit's own name as sg_vpd reads page 83h: a SCSI disk's
        # or a scsi_debug LUN's NAA designator.
        text, rc = inv.found.get(f"sg_vpd-83 {d['sg']}", ("", None))
        return logical_unit_name(hex_values(text)) if rc == 0 else ""

    def scsi_want(d, serial, unique=""):
        # Field 25 holds the kernel's whole vendor, padded to 8 characters,
        # and its whole model, each trimmed.
        return {SERIAL: serial, BUS: "SCSIPT", PROTOCOL: "", UNIQUE_ID: unique,
                MODEL: d["sysfs_vendor"].ljust(8) + d["sysfs_model"],
                "size": (inv.bytes.get(d["block"]), str(inv.block_size.get(d["block"])), "0x3f")}

    for disk in bed.SATA:
        for d in inv.by_serial(disk.serial):
            volume(f"program realkernel_discovery: SATA disk {disk.serial}", f"/dev/{d['block']}",
                   scsi_want(d, disk.serial, f"{disk.wwn:016X}" if disk.wwn else ""))
    for adapter in bed.SCSI_ADAPTERS:
        for disk in adapter.disks:
            for d in inv.by_serial(disk.serial):
                volume(f"program realkernel_discovery: {adapter.device} disk {disk.serial}", f"/dev/{d['block']}",
                       scsi_want(d, disk.serial, unit_name(d)))
    for d in inv.scsi:
        if d["driver"] == bed.SCSI_DEBUG.driver:
            volume(f"program realkernel_discovery: scsi_debug LUN {d['hctl']}", f"/dev/{d['block']}",
                   scsi_want(d, d["serial"], unit_name(d)))
    for name, (serial, _, _) in inv.nvme.items():
        ctrl = next((c for c in bed.NVME if c.serial == serial), None)
        for ns in ctrl.namespaces if ctrl else ():
            volume(f"program realkernel_discovery: NVMe {serial} namespace {ns.nsid}", f"/dev/{name}n{ns.nsid}",
                   {BUS: "NVME", PROTOCOL: "5", MODEL: f"/dev/{name}n{ns.nsid}",
                    "size": (ns.size_mib * bed.MIB, str(ns.block), "0x3f")})

    # The geometry the kernel reports (busybox fdisk asks it for heads and
    # sectors per track, and divides the size by them for the cylinders).
    # The kernel's count of cylinders is 16 bits wide; fdisk's, taken from a
    # size it caps at 2^32 - 1 sectors, is not: the cylinders are the size's
    # (from sysfs) modulo 65536.
    def kernel_geometry(node, heads, sectors):
        size = inv.bytes.get(node[len("/dev/"):])
        cylinders = size // 512 // (int(heads) * int(sectors)) if size else 0
        return (str(cylinders % 65536), heads, sectors)

    geometry = {node: kernel_geometry(node, h, s) for node, c, h, s in re.findall(
        r"^Disk (/dev/\S+): .*\n(\d+) cylinders, (\d+) heads, (\d+) sectors/track$", inv.output("fdisk"), re.M)}
    check.equal("program realkernel_discovery: every volume's geometry as fdisk reports it",
                {node: tuple(found[0].info.get(k) for k in ("cylinders", "heads", "sectors"))
                 for node, found in by_node.items()},
                {node: geometry.get(node) for node in by_node})

    check_extents(check, inv, by_node)


def partition_extents(disk):
    """(number, offset, size, name, mount point) of the partitioned disk's
    extents: the first partition swap (/etc/fstab), the second mounted."""
    mounts = ("swap", bed.MOUNT_POINT)
    return [(i + 1, start * 512, sectors * 512, f"/dev/{disk}{i + 1}", mounts[i])
            for i, (start, sectors) in enumerate(bed.PARTITIONS)]


def prepared_extents(inv):
    """(partitioned disk, disk used whole as swap) as the guest prepared them."""
    prepared = dict(re.findall(r"(\w+)=(\S+)", inv.output("extents")))
    return prepared.get("partitioned"), prepared.get("swap")


def check_extents(check, inv, by_node):
    disk, whole = prepared_extents(inv)
    if not check(disk and whole, "guest: partition table and swap entries written", inv.output("extents")):
        return
    check(re.search(rf"^/dev/{disk}2 {re.escape(bed.MOUNT_POINT)} ext2 ", inv.output("extents"), re.M) is not None,
          f"guest: the second partition mounted on {bed.MOUNT_POINT}", inv.output("extents"))
    table = [(f"{disk}{i + 1}", start, sectors) for i, (start, sectors) in enumerate(bed.PARTITIONS)]
    check.equal("guest: the kernel read the partition table",
                sorted((n, int(s), int(c)) for n, s, c in PARTITION_LINE.findall(inv.output("sysfs"))), table)

    def extents(node):
        found = by_node.get(node, [])
        return [(int(e["number"]), int(e["offset"]), int(e["size"]), e["name"], e["mount"])
                for e in (found[0].extents if found else [])]

    check.equal("program realkernel_discovery: extents of the partitioned disk (its swap partition and its "
                "mounted one)", extents(f"/dev/{disk}"), partition_extents(disk))
    check.equal("program realkernel_discovery: extents of the disk used whole as swap",
                extents(f"/dev/{whole}"), [(0, 0, inv.bytes.get(whole), f"/dev/{whole}", "swap")])
    others = sorted(n for n in by_node if n not in (f"/dev/{disk}", f"/dev/{whole}") and extents(n))
    check.equal("program realkernel_discovery: no extents on volumes neither mounted nor swap", others, [])


def check_discovery(output, inv, check):
    """realkernel_discovery: adapters, the devices behind them, volumes and
    extents, as the kernel and QEMU's identities say they should be."""
    adapters, counts, volumes = parse_discovery(output)
    m = re.search(r"^adapters count=(\d+) raid=(\d+) csmi=(\d+) nvme=(\d+) other=(\d+)$", output, re.M)
    if not check(m is not None and len(adapters) == sum(map(int, m.groups()[1:])),
                 "program realkernel_discovery: adapter lists printed whole", output[:2000]):
        return
    check_adapters(check, inv, adapters, counts)
    check_volumes(check, inv, adapters, volumes)


# --- realkernel_iterators ----------------------------------------------------

def check_iterators(output, inv, check):
    """realkernel_iterators: the command layer's iterators, through the
    command cache, give what discovery gave straight from the system layer
    in the same boot (realkernel_discovery's output, itself checked against
    the kernel)."""
    what = "program realkernel_iterators"
    adapters, counts, volumes = parse_discovery(output)
    direct = inv.output("program realkernel_discovery")
    if not check(bool(direct), f"{what}: realkernel_discovery ran in the same boot"):
        return
    want_adapters, want_counts, want_volumes = parse_discovery(direct)
    check.equal(f"{what}: the four adapter lists as discovery gave them",
                [(a.words, a.fields) for a in adapters], [(a.words, a.fields) for a in want_adapters])
    check.equal(f"{what}: physical and logical devices of every adapter as discovery gave them", counts, want_counts)
    check.equal(f"{what}: volumes of every adapter and their extents as discovery gave them",
                [(v.adapter, v.fields, v.extents) for v in volumes],
                [(v.adapter, v.fields, v.extents) for v in want_volumes])
    masked = re.findall(r"^masked (\d+) logical0=(\d) physical0=(\d)$", output, re.M)
    check.equal(f"{what}: asking each adapter for physical device 0 finds none",
                [(int(k), p) for k, _, p in masked], [(k, "0") for k in range(len(adapters))])
    check(re.search(r"^cached adapters same=1$", output, re.M) is not None,
          f"{what}: a second adapter iterator gives the same lists from the command cache")


# --- realkernel_commands ------------------------------------------------------

def text(value):
    """An identification text as the system reads it: cut at its first zero
    byte, without its trailing blanks."""
    return value.split("\x00", 1)[0].rstrip()


def parse_commands(output):
    """{(node, command): result} from the JSON lines; Identify Namespace is
    "identify-namespace <nsid>"."""
    results = {}
    for line in output.splitlines():
        if line.startswith("{"):
            r = json.loads(line)
            command = r["command"] + (f" {r['nsid']}" if "nsid" in r else "")
            results[(r["node"], command)] = r
    return results


def capacity(r):
    return (r["lastBlock"] + 1) * r["blockLength"] if "lastBlock" in r else None


def capacity10(size, block_length=512):
    """What READ CAPACITY (10) can tell of a disk of `size` bytes: a last
    block above FFFFFFFFh reads as FFFFFFFFh."""
    return None if size is None else min(size, 0x100000000 * block_length)


SCSI_COMMANDS = ("inquiry", "vpd-00", "vpd-80", "vpd-83", "read-capacity-10", "read-capacity-16")


def check_scsi_disk(check, inv, results, what, d, wwn=0):
    roads = (("its volume", f"/dev/{d['block']}"), ("sg", f"/dev/{d['sg']}"), ("bsg", f"/dev/bsg/{d['hctl']}"))
    for road, node in roads:
        got = [results.get((node, c), {}) for c in SCSI_COMMANDS]
        failed = [c for c, r in zip(SCSI_COMMANDS, got) if not (r.get("ok") and r.get("status") == 0)]
        if not check(not failed, f"program realkernel_commands: {what} through {road} {node}: every command GOOD",
                     f"failed: {[results.get((node, c)) for c in failed]}"):
            continue
        inquiry, pages, serial, ident, cap10, cap16 = got
        check.equal(f"program realkernel_commands: {what} through {road}: INQUIRY, serial and capacities "
                    "as sg_inq and sysfs show them",
                    (text(inquiry["vendor"]), text(inquiry["product"]), serial["serial"].strip(),
                     0x80 in pages["pages"] and 0x83 in pages["pages"], capacity(cap10), capacity(cap16)),
                    (d["vendor"], d["product"], d["serial"], True, capacity10(inv.bytes.get(d["block"])),
                     inv.bytes.get(d["block"])))
        if road == "sg":
            check_log_sense(check, inv, results, what, d)
        if wwn:
            check(f"3:1:{wwn:016x}" in ident["designators"].split(),
                  f"program realkernel_commands: {what} through {road}: the world wide name {wwn:#x} in page 83h",
                  ident["designators"])


def check_log_sense(check, inv, results, what, d):
    """LOG SENSE through the sg node: the pages sg_logs lists, or the same
    refusal (sg_logs exits 9 for an invalid operation code, 5 for another
    illegal request)."""
    r = results.get((f"/dev/{d['sg']}", "log-sense"), {})
    tool, rc = inv.found.get(f"sg_logs {d['sg']}", ("", None))
    if rc == 0:
        got = (r.get("ok"), r.get("pages"))
        want = (True, [int(p, 16) for p in re.findall(r"^\s+0x([0-9a-f]{2})\s", tool, re.M)])
    else:
        got = (r.get("ok"), r.get("senseKey"), r.get("asc") == 0x20)
        want = (False, 5 if rc in (5, 9) else None, rc == 9)
    check.equal(f"program realkernel_commands: {what}: LOG SENSE as sg_logs saw it (exit status {rc})", got, want)


def check_commands(output, inv, check):
    """realkernel_commands: the project's own command roads to every disk
    and NVMe controller answer what the reference tools and QEMU say."""
    results = parse_commands(output)
    for disk in bed.SATA:
        for d in inv.by_serial(disk.serial):
            what = f"SATA disk {disk.serial}"
            check_scsi_disk(check, inv, results, what, d, disk.wwn)
            smart = inv.output(f"smartctl {d['block']}")
            firmware = re.search(r"^Firmware Version:\s*(.*?)\s*$", smart, re.M)
            for node in (f"/dev/{d['block']}", f"/dev/{d['sg']}", f"/dev/bsg/{d['hctl']}"):
                r = results.get((node, "ata-identify"), {})
                if check(r.get("ok"), f"program realkernel_commands: {what}: ATA IDENTIFY through {node}", str(r)):
                    check.equal(f"program realkernel_commands: {what}: ATA IDENTIFY through {node} "
                                "as QEMU and smartctl give it",
                                (r["serial"].strip(), r["model"].strip(), r["firmware"].strip(), r["wwn"],
                                 r["sectors48"] * 512),
                                (disk.serial, disk.model, firmware.group(1) if firmware else None,
                                 f"{disk.wwn:016x}", disk.size_mib * bed.MIB))
    for adapter in bed.SCSI_ADAPTERS:
        for disk in adapter.disks:
            for d in inv.by_serial(disk.serial):
                check_scsi_disk(check, inv, results, f"{adapter.device} disk {disk.serial}", d, disk.wwn)
    for d in inv.scsi:
        if d["driver"] == bed.SCSI_DEBUG.driver:
            check_scsi_disk(check, inv, results, f"scsi_debug LUN {d['hctl']}", d)

    for name, (serial, _, _) in sorted(inv.nvme.items()):
        ctrl = next((c for c in bed.NVME if c.serial == serial), None)
        if ctrl is None:
            continue
        check_nvme(check, inv, results, ctrl, name)
    check_adapter_commands(check, inv, results)


def check_adapter_commands(check, inv, results):
    """No node reaches a generic adapter itself (the disks behind it have
    their own): a command addressed to one, the MegaRAID adapter's entry
    included, is refused."""
    adapters, _, _ = parse_discovery(inv.output("program realkernel_discovery"))
    generic = {f"adapter {a[BASE]}": a[DRIVER_ID] for a in adapters if a.words[0] == "other"}
    got = sorted((node, r.get("ok")) for (node, command), r in results.items()
                 if r.get("via") == "adapter" and command == "inquiry")
    check.equal("program realkernel_commands: INQUIRY addressed to each generic adapter itself is refused",
                got, sorted((node, False) for node in generic))
    check.equal("program realkernel_commands: INQUIRY addressed to the MegaRAID adapter itself is refused",
                [results.get((node, "inquiry"), {}).get("ok") for node, driver in generic.items()
                 if driver == "megaraid_sas"], [False])


def tool_json(inv, section):
    try:
        return json.loads(inv.output(section))
    except ValueError:
        return {}


def check_nvme(check, inv, results, ctrl, name):
    node = f"/dev/{name}"
    what = f"program realkernel_commands: NVMe controller {ctrl.serial}"
    got = {c: results.get((node, c), {}) for c in ("identify-controller", "active-namespaces", "health-log")}
    failed = [c for c, r in got.items() if not r.get("ok")]
    if not check(not failed, f"{what}: Identify, namespace list and health log succeed", str(failed)):
        return
    ident = tool_json(inv, f"nvme-id-ctrl {name}")
    r = got["identify-controller"]
    check.equal(f"{what}: Identify Controller as QEMU and nvme id-ctrl give it",
                (r["serial"].strip(), r["model"].strip(), r["firmware"].strip(), r["namespaces"], r["vendor"]),
                (ctrl.serial, ctrl.model, ident.get("fr", "").strip(), ident.get("nn"), ident.get("vid")))
    check.equal(f"{what}: active namespaces", got["active-namespaces"]["nsids"],
                [ns.nsid for ns in ctrl.namespaces])
    for ns in ctrl.namespaces:
        r = results.get((node, f"identify-namespace {ns.nsid}"), {})
        id_ns = tool_json(inv, f"nvme-id-ns {name}n{ns.nsid}")
        check.equal(f"{what}: Identify Namespace {ns.nsid} as QEMU and nvme id-ns give it",
                    (r.get("ok"), r.get("size"), r.get("size", 0) * r.get("blockLength", 0)),
                    (True, id_ns.get("nsze"), ns.size_mib * bed.MIB))
    # The refusal of a log page QEMU does not have, as nvme-cli reports it:
    # the ioctl's status without DNR and More; a generic status stays the
    # low-level status, a command-specific or media one is the NVMe status.
    refused = results.get((node, "log-page-c0"), {})
    m = re.search(r"\(0x([0-9a-fA-F]+)\)", inv.output(f"nvme-get-log-c0 {name}"))
    if check(m is not None, f"{what}: nvme get-log reports the status of the refused log page",
             inv.output(f"nvme-get-log-c0 {name}")):
        low = int(m.group(1), 16) & 0x3ff
        want = (False, low, 0) if low >> 8 in (1, 2) else (False, 0, low)
        check.equal(f"{what}: the refused log page's status as nvme get-log reports it",
                    (refused.get("ok"), refused.get("nvmeStatus"), refused.get("lowLevelStatus")), want)
    health = got["health-log"]
    smart = tool_json(inv, f"nvme-smart-log {name}")
    check.equal(f"{what}: health log as nvme smart-log reads it",
                (health["criticalWarning"], health["temperature"], health["availableSpare"],
                 health["spareThreshold"], health["percentageUsed"]),
                (smart.get("critical_warning"), smart.get("temperature"), smart.get("avail_spare"),
                 smart.get("spare_thresh"), smart.get("percent_used")))


# --- realkernel_drive_readers -------------------------------------------------

def hex_values(text, width=2):
    """The numbers of sg3_utils' bare hexadecimal output (-HHH): every token
    of `width` hexadecimal digits, in order, leaving out the offset some
    tools print first on a line (" 00     00 01 00 00")."""
    values = []
    for line in text.splitlines():
        m = re.match(r"^\s+[0-9a-fA-F]+\s{3,}(.*)$", line)
        tokens = (m.group(1) if m else line).split()
        values += [int(t, 16) for t in tokens if re.fullmatch(rf"[0-9a-fA-F]{{{width}}}", t)]
    return values


def parse_readers(output):
    """{(node, command): [results in output order]} from the JSON lines."""
    results = {}
    for line in output.splitlines():
        if line.startswith("{"):
            r = json.loads(line)
            results.setdefault((r.get("node"), r["command"]), []).append(r)
    return results


def cdbs(trace):
    return [bytes.fromhex(c) for c in trace.split()]


def only_reads(cdb):
    """INQUIRY, REPORT SUPPORTED OPERATION CODES, REQUEST SENSE, READ (10)
    and (16), and ATA READ LOG EXT, IDENTIFY DEVICE and SANITIZE STATUS EXT
    without its clear bit: nothing a report may not send."""
    if cdb[0] in (0x12, 0xA3, 0x03, 0x28, 0x88):
        return True
    if cdb[0] == 0x85 and len(cdb) == 16:
        return cdb[14] in (0x2F, 0xEC) or (cdb[14] == 0xB4 and cdb[3] == 0 and cdb[4] == 0 and cdb[6] & 1 == 0)
    return False


def flags_text(erase, crypto, block, overwrite, whitelisted, unrestricted):
    return "".join("1" if f else "0" for f in (erase, crypto, block, overwrite, whitelisted, unrestricted))


def sas_flags_from_tools(inv, sg):
    """The SAS capability the reference tools' answers give: the vendor page
    when page 00h lists D0h (QEMU's disks list none), else SANITIZE's
    service actions 3, 2, 1 as sg_opcodes reports them (support value 3)."""
    pages = hex_values(inv.output(f"sg_vpd-00 {sg}"))
    listed = pages[4:4 + min((pages[2] << 8 | pages[3]) if len(pages) >= 4 else 0, 92)]
    if 0xD0 in listed:
        return None
    supported = {}
    unrestricted = False
    for sa in (3, 2, 1):
        out, rc = inv.found.get(f"sg_opcodes-48-{sa} {sg}", ("", 1))
        answer = hex_values(out) if rc == 0 else []
        supported[sa] = len(answer) > 1 and answer[1] & 7 == 3
        unrestricted = unrestricted or (supported[sa] and len(answer) > 5 and answer[5] & 0x20 != 0)
    return flags_text(any(supported.values()), supported[3], supported[2], supported[1], False, unrestricted)


def identify_word(inv, block, number):
    """IDENTIFY DEVICE word `number` as sg_sat_identify printed it (words of
    four hexadecimal digits, or bytes in order)."""
    out = inv.output(f"sg_sat_identify {block}")
    words = hex_values(out, 4)
    if len(words) >= 256:
        return words[number]
    data = hex_values(out)
    return data[2 * number] | data[2 * number + 1] << 8 if len(data) >= 512 else None


def check_drive_readers(output, inv, check):
    what = "program realkernel_drive_readers"
    results = parse_readers(output)
    first = lambda node, command: (results.get((node, command)) or [{}])[0]  # noqa: E731
    for d in inv.scsi:
        node = f"/dev/{d['sg']}"
        disk = f"{d['driver']} {d['hctl']}"
        traces = [r.get("trace", "") for (n, _), rs in results.items() if n == node for r in rs]
        sent = [c for t in traces for c in cdbs(t)]
        check(sent and all(only_reads(c) for c in sent), f"{what}: {disk}: the readers' command trace holds only reads",
              " ".join(c.hex() for c in sent if not only_reads(c)) or "nothing traced")

        if d["vendor"] != "ATA":
            sas = first(node, "sas-capability")
            want = sas_flags_from_tools(inv, d["sg"])
            check.equal(f"{what}: {disk}: SAS sanitize capability as sg_vpd and sg_opcodes show it",
                        sas.get("flags"), want)
            check.equal(f"{what}: {disk}: the SAS reader asked page 00h, then SANITIZE's service actions 3, 2, 1",
                        [c.hex() for c in cdbs(sas.get("trace", ""))],
                        ["120100006000"] + [f"a30c024800{sa:02x}00000200000000"[:24] for sa in (3, 2, 1)])
            status = first(node, "sas-status")
            check.equal(f"{what}: {disk}: REQUEST SENSE shows no sanitize in progress or failed: nothing set",
                        (status.get("status"), status.get("eraseStatus"), status.get("pattern"),
                         status.get("percent")),
                        ("-", "-", "-", 999))
            continue
        word59 = identify_word(inv, d["block"], 59)
        if check(word59 is not None, f"{what}: {disk}: sg_sat_identify shows word 59",
                 inv.output(f"sg_sat_identify {d['block']}")):
            erase = word59 & 0xE000 != 0
            check.equal(f"{what}: {disk}: SATA sanitize capability as sg_sat_identify's word 59 gives it",
                        first(node, "sata-capability").get("flags"),
                        flags_text(erase, word59 & 0x2000, word59 & 0x8000, word59 & 0x4000, False, erase))
        registers = first(node, "sata-status-registers").get("registers", "").split()
        aborted = len(registers) == 11 and int(registers[0], 16) & 0x04 != 0
        check(aborted and int(registers[10], 16) & 0x01 != 0,
              f"{what}: {disk}: SANITIZE STATUS EXT, which QEMU lacks, comes back aborted (ABRT, ERR) in the "
              "registers decoded from the kernel's fixed-format sense", str(registers))
        status = first(node, "sata-status")
        check.equal(f"{what}: {disk}: the SATA status reader reads an aborted status as a failed sanitize",
                    (status.get("status"), status.get("eraseStatus"), status.get("percent")),
                    ("ATTR_VALUE_STATUS_ERASE_FAILED", "ATTR_VALUE_ERASE_STATUS_SANITIZE_FAILED", 999))

    # The reserved information sector records the host wrote.
    ris_disks = inv.by_serial(bed.RIS_DISK.serial)
    if not check(len(ris_disks) == 1, f"{what}: one disk holds the reserved information sector records"):
        return
    areas = {r["first"]: r for r in results.get((f"/dev/{ris_disks[0]['sg']}", "ris"), [])}
    for record in bed.RIS_RECORDS:
        got = areas.get(record.first, {})
        label = f"{what}: the record at block {record.first:#x}" + (" (damaged)" if record.damaged else "")
        want_reads = []
        for lba in range(record.first, record.first + record.blocks, 8):
            want_reads.append(("READ(10)" if lba + 7 <= 0xFFFFFFFF else "READ(16)", lba, 8))
        reads = []
        for c in cdbs(got.get("trace", "")):
            if c[0] == 0x28:
                reads.append(("READ(10)", int.from_bytes(c[2:6], "big"), int.from_bytes(c[7:9], "big")))
            elif c[0] == 0x88:
                reads.append(("READ(16)", int.from_bytes(c[2:10], "big"), int.from_bytes(c[10:14], "big")))
        check.equal(f"{label}: read in 8-block commands, READ(16) for the blocks past FFFFFFFFh", reads, want_reads)
        if record.damaged:
            check.equal(f"{label}: read, and not valid", (got.get("read"), got.get("valid")), (True, False))
        else:
            check.equal(f"{label}: valid, with the serial, index, box and bay written",
                        (got.get("read"), got.get("valid"), got.get("serial"), got.get("index"), got.get("box"),
                         got.get("bay")),
                        (True, True, record.serial, record.index, record.box, record.bay))

    # Server discovery on the firmware's tables, as /sys/class/dmi/id shows them.
    dmi = dict(line.split("=", 1) for line in inv.output("dmi").splitlines() if "=" in line)
    check.equal(f"{what}: the kernel's DMI identity shows the strings given to QEMU",
                [dmi.get(k) for k in ("bios_vendor", "bios_version", "bios_date", "sys_vendor", "product_name",
                                      "product_version", "product_serial", "product_sku", "product_family")],
                [bed.SMBIOS_BIOS["vendor"], bed.SMBIOS_BIOS["version"], bed.SMBIOS_BIOS["date"],
                 bed.SMBIOS_SYSTEM["manufacturer"], bed.SMBIOS_SYSTEM["product"], bed.SMBIOS_SYSTEM["version"],
                 bed.SMBIOS_SYSTEM["serial"], bed.SMBIOS_SYSTEM["sku"], bed.SMBIOS_SYSTEM["family"]])
    check("server discovery done" in output, f"{what}: server discovery ran to its end")
    servers = results.get((None, "server"), [])
    if check(len(servers) == 1, f"{what}: one server below the root", str(servers)):
        server = servers[0]
        check.equal(f"{what}: the server's identity and attributes as /sys/class/dmi/id shows them",
                    [server.get("identity")] + [server.get(f"ATTR_NAME_{k}") for k in (
                        "BIOS_VENDOR", "BIOS_VERSION", "BIOS_RELEASE_DATE", "PRODUCT_MANUFACTURER", "PRODUCT_NAME",
                        "PRODUCT_VERSION", "PRODUCT_SERIAL_NUMBER", "PRODUCT_SKU", "PRODUCT_FAMILY")],
                    ["SERVER:" + str(dmi.get("product_name"))] + [dmi.get(k) for k in (
                        "bios_vendor", "bios_version", "bios_date", "sys_vendor", "product_name", "product_version",
                        "product_serial", "product_sku", "product_family")])
        check(re.fullmatch(r"\d+\.\d+", server.get("ATTR_NAME_SMBIOS_VERSION", "")) is not None
              and int(server.get("ATTR_NAME_PROCESSOR_SOCKETS", "0")) >= 1,
              f"{what}: the server has an SMBIOS version and at least one processor socket", str(server))


# --- realkernel_host -----------------------------------------------------------

MEGARAID_REFUSAL = ("OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED",
                    "MIRTAPI doesn't know how to talk to MegaRAID controllers")
NO_IDS_REFUSAL = ("OPERATION_DISCOVER_NON_VELAARRAY_PHYSICAL_DRIVES", "ATTR_VALUE_UNAVAILABLE_REASON_NOT_SUPPORTED",
                  "The HBA was not correctly discovered")


def parse_host(output):
    """(adapters in root order, {k: [drive]}, {k: [(operation, reason, comment)]}, {node: SAS reading},
    {k: [volume]}, {volume identity: [extent]}), each device a dict of its JSON line."""
    adapters, drives, refused, sas, volumes, extents = [], {}, {}, {}, {}, {}
    for line in output.splitlines():
        if not line.startswith("{"):
            continue
        r = json.loads(line)
        if r["kind"] == "adapter":
            adapters.append(r)
        elif r["kind"] == "drive":
            drives.setdefault(r["k"], []).append(r)
        elif r["kind"] == "refused":
            refused.setdefault(r["k"], []).append((r["operation"], r["reason"], r["comment"]))
        elif r["kind"] == "sas":
            sas[r["node"]] = r
        elif r["kind"] == "volume":
            volumes.setdefault(r["k"], []).append(r)
        elif r["kind"] == "extent":
            extents.setdefault(r["volume"], []).append(r)
    return adapters, drives, refused, sas, volumes, extents


def identify_words(text):
    """The identify words of sg_sat_identify output (words of four
    hexadecimal digits, or bytes in order), by word number."""
    words = hex_values(text, 4)
    if len(words) >= 256:
        return dict(enumerate(words[:256]))
    data = hex_values(text)
    return {n: data[2 * n] | data[2 * n + 1] << 8 for n in range(min(256, len(data) // 2))}


def readcap(inv, block):
    """(blocks, block length) as sg_readcap --16 printed them."""
    text = inv.output(f"sg_readcap {block}")
    count = re.search(r"Number of logical blocks=(\d+)", text)
    length = re.search(r"Logical block length=(\d+)", text)
    return (int(count.group(1)) if count else None, int(length.group(1)) if length else None)


def check_host_adapters(check, inv, entries, adapters, drives, refused):
    what = "program realkernel_host"
    check.equal(f"{what}: one adapter per adapter-discovery entry, in list order",
                [a.get("ATTR_NAME_ADAPTER_TYPE") for a in adapters],
                ["ATTR_VALUE_ADAPTER_TYPE_" + {"csmi": "CSMI_HBA", "nvme": "NVME"}.get(e.words[0], "GENERIC_HBA")
                 for e in entries])
    check.equal(f"{what}: adapters told apart by their identities",
                len({a["unique"] for a in adapters}), len(adapters))
    for a, e in zip(adapters, entries):
        name = e[BASE].rsplit("/", 1)[-1]
        pci = re.fullmatch(r"([0-9a-f]{4}):([0-9a-f]{2}):([0-9a-f]{2})\.([0-7])", name)
        location = tuple(str(int(p, 16)) for p in pci.groups()) if pci else ("0", "0", "0", "0")
        check.equal(f"{what}: adapter {name} ({e[DRIVER_ID]}): PCI location, ids and names",
                    (a.get("ATTR_NAME_PCI_DOMAIN"), a.get("ATTR_NAME_PCI_BUS"), a.get("ATTR_NAME_PCI_DEVICE"),
                     a.get("ATTR_NAME_PCI_FUNCTION"), a.get("ATTR_NAME_SUBSYSTEM_ID"), a.get("ATTR_NAME_DEVICE_ID"),
                     a.get("ATTR_NAME_MARKETING_NAME"), a.get("ATTR_NAME_DEVICE_NODE_NAME")),
                    location + (str(int(e[1], 16)), str(int(e[0], 16)), e[OS_DESCRIPTION] or "Host Bus Adapter",
                                e[NODE]))
        k = adapters.index(a)
        # Drive discovery's refusal only (enclosure discovery refuses adapters of other kinds too).
        drive_refusals = [r for r in refused.get(k, []) if r[0] == MEGARAID_REFUSAL[0]] or None
        if "MEGARAID" in e[OS_DESCRIPTION].upper():
            check.equal(f"{what}: adapter {name} (MegaRAID) refuses drive discovery, no drive",
                        (drive_refusals, drives.get(k)), ([MEGARAID_REFUSAL], None))
        elif not pci:
            check.equal(f"{what}: adapter {name} ({e[DRIVER_ID]}) without PCI ids refuses drive discovery",
                        (drive_refusals, drives.get(k)), ([NO_IDS_REFUSAL], None))
    nvme = [a for a in adapters if a.get("ATTR_NAME_ADAPTER_TYPE") == "ATTR_VALUE_ADAPTER_TYPE_NVME"]
    check.equal(f"{what}: NVMe data read natively on both NVMe adapters",
                [a.get("ATTR_NAME_NVME_DATA_EXTRACTION_METHOD") for a in nvme],
                ["ATTR_VALUE_NVME_DATA_EXTRACTION_METHOD_NATIVE"] * len(bed.NVME))


def check_host_sata(check, inv, entries, drives):
    what = "program realkernel_host"
    ahci = [k for k, e in enumerate(entries) if e[DRIVER_ID] == "ahci"]
    found = {d.get("ATTR_NAME_SERIAL_NUMBER"): d for k in ahci for d in drives.get(k, [])}
    for disk in bed.SATA:
        d = found.get(disk.serial)
        if not check(d is not None, f"{what}: SATA disk {disk.serial} is a drive of the AHCI adapter",
                     str(sorted(found))):
            continue
        block = next((s["block"] for s in inv.by_serial(disk.serial)), "")
        smart = inv.output(f"smartctl {block}")
        capacity = re.search(r"^User Capacity:\s*([\d,]+) bytes", smart, re.M)
        rotation = re.search(r"^Rotation Rate:\s*(.*?)\s*$", smart, re.M)
        words = identify_words(inv.output(f"sg_sat_identify {block}"))
        sectors = sum(words.get(100 + i, 0) << (16 * i) for i in range(4))
        solid = disk.rotation_rate == 1
        check.equal(f"{what}: SATA disk {disk.serial} as QEMU was given it",
                    (d.get("ATTR_NAME_DRIVE_MODEL"), d.get("ATTR_NAME_TOTAL_BLOCKS"), d.get("ATTR_NAME_MEDIA_TYPE"),
                     d.get("ATTR_NAME_INTERFACE"), d.get("ATTR_NAME_PROTOCOL"), d.get("ATTR_NAME_WWID")),
                    (disk.model, str(disk.size_mib * bed.MIB // 512),
                     "ATTR_VALUE_MEDIA_TYPE_" + ("SSD" if solid else "HDD"),
                     "ATTR_VALUE_INTERFACE_SATA" + ("_SSD" if solid else ""), "ATTR_VALUE_PROTOCOL_SATA",
                     f"{disk.wwn:016X}" if disk.wwn else None))
        check.equal(f"{what}: SATA disk {disk.serial} as smartctl and sg_sat_identify show it",
                    (int(d.get("ATTR_NAME_TOTAL_BLOCKS", -1)) * 512, d.get("ATTR_NAME_MEDIA_TYPE"),
                     int(d.get("ATTR_NAME_TOTAL_BLOCKS", -1)), words.get(217)),
                    (int(capacity.group(1).replace(",", "")) if capacity else None,
                     "ATTR_VALUE_MEDIA_TYPE_" + ("SSD" if rotation and rotation.group(1) == "Solid State Device"
                                                 else "HDD"),
                     sectors, disk.rotation_rate))


def eui64(id_ns):
    """The namespace's EUI-64 as upper-case hexadecimal text, as nvme id-ns printed it."""
    value = id_ns.get("eui64", 0)
    return value.upper() if isinstance(value, str) else f"{value or 0:016X}"


def check_host_nvme(check, inv, adapters, drives):
    what = "program realkernel_host"
    for name, (serial, _, _) in sorted(inv.nvme.items()):
        ctrl = next((c for c in bed.NVME if c.serial == serial), None)
        k = next((i for i, a in enumerate(adapters) if a.get("ATTR_NAME_DEVICE_NODE_NAME") == f"/dev/{name}"), None)
        if ctrl is None or not check(k is not None, f"{what}: NVMe controller {serial} is an adapter"):
            continue
        ident = tool_json(inv, f"nvme-id-ctrl {name}")
        frmw = ident.get("frmw", 0)
        found = {}
        for d in drives.get(k, []):
            m = re.search(r"n(\d+)$", d.get("ATTR_NAME_DEVICE_NODE_NAME", ""))
            found.setdefault(int(m.group(1)) if m else 0, []).append(d)
        check.equal(f"{what}: NVMe controller {serial}: one drive per namespace", sorted(found),
                    [ns.nsid for ns in ctrl.namespaces])
        for ns in ctrl.namespaces:
            d = (found.get(ns.nsid) or [{}])[0]
            id_ns = tool_json(inv, f"nvme-id-ns {name}n{ns.nsid}")
            lbaf = (id_ns.get("lbafs") or [{}] * 16)[id_ns.get("flbas", 0) & 0x0F]
            # The SSD wear read that follows discovery rewrites the interface
            # of a drive answering the health log: no "_4K" after it.
            check.equal(f"{what}: NVMe {serial} namespace {ns.nsid}: size and block size as nvme id-ns prints them",
                        (d.get("ATTR_NAME_TOTAL_BLOCKS"), d.get("ATTR_NAME_BLOCK_SIZE"), d.get("ATTR_NAME_INTERFACE"),
                         d.get("ATTR_NAME_WWID")),
                        (str(id_ns.get("nsze")), str(1 << lbaf.get("ds", 0)), "ATTR_VALUE_INTERFACE_NVME_SSD",
                         eui64(id_ns)))
            smart = tool_json(inv, f"nvme-smart-log {name}")
            kelvin = smart.get("temperature", 0)
            check.equal(f"{what}: NVMe {serial} namespace {ns.nsid}: wear and temperature as nvme smart-log shows them",
                        (d.get("ATTR_NAME_EXINFO_SUPPORTED"), d.get("ATTR_NAME_CURRENT_TEMPERATURE"),
                         d.get("ATTR_NAME_EXINFO_SSD_UTILIZATION"), d.get("ATTR_NAME_EXINFO_POWER_ON_HOURS"),
                         d.get("ATTR_NAME_STATUS")),
                        ("ATTR_VALUE_EXINFO_SUPPORTED_TRUE", str(kelvin - 273) if kelvin > 273 else None,
                         str(smart.get("percent_used")), str(smart.get("power_on_hours")),
                         "ATTR_VALUE_STATUS_" + ("PREDICTIVE_FAILURE" if smart.get("critical_warning", 0) & 0x0F
                                                 else "OK")))
            check.equal(f"{what}: NVMe {serial} namespace {ns.nsid}: size as QEMU was given it",
                        int(d.get("ATTR_NAME_TOTAL_BLOCKS", 0)) * int(d.get("ATTR_NAME_BLOCK_SIZE", 0)),
                        ns.size_mib * bed.MIB)
            check.equal(f"{what}: NVMe {serial} namespace {ns.nsid}: identity and slots as nvme id-ctrl prints them",
                        (d.get("ATTR_NAME_SERIAL_NUMBER"), d.get("ATTR_NAME_DRIVE_MODEL"),
                         d.get("ATTR_NAME_FIRMWARE_REVISION"), d.get("ATTR_NAME_NVME_FW_SLOT_COUNT"),
                         d.get("ATTR_NAME_NVME_FW_SLOT_1_READ_ONLY"),
                         d.get("ATTR_NAME_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT")),
                        (ident.get("sn", "").strip(), ident.get("mn", "").strip(), ident.get("fr", "").strip(),
                         str((frmw >> 1) & 7),
                         "ATTR_VALUE_NVME_FW_SLOT_1_READ_ONLY_" + ("TRUE" if frmw & 1 else "FALSE"),
                         "ATTR_VALUE_NVME_FW_ACTIVATION_WITHOUT_RESET_SUPPORT_" + ("TRUE" if frmw & 0xF0 else "FALSE")))


def check_host_sas(check, inv, sas):
    what = "program realkernel_host: SAS reader"
    wwns = {d.serial: d.wwn for d in bed.SATA}
    wwns.update({d.serial: d.wwn for a in bed.SCSI_ADAPTERS for d in a.disks})
    rotation = {d.serial: d.rotation_rate for d in bed.SATA}
    disks = [d for d in inv.scsi if d["block"] != "-"]
    check.equal(f"{what}: run on every SCSI disk", sorted(sas), sorted(f"/dev/{d['block']}" for d in disks))
    for d in disks:
        r = sas.get(f"/dev/{d['block']}", {})
        label = f"{what} on {d['driver']} disk /dev/{d['block']}"
        blocks, length = readcap(inv, d["block"])
        check.equal(f"{label}: kept, capacity as sg_readcap shows it",
                    (r.get("kept"), r.get("ATTR_NAME_TOTAL_BLOCKS"), r.get("ATTR_NAME_BLOCK_SIZE")),
                    (True, str(blocks), str(length)))
        wwn = wwns.get(d["serial"], 0)
        if wwn:
            check.equal(f"{label}: WWID the wwn QEMU was given", r.get("ATTR_NAME_WWID"), f"{wwn:016X}")
        interface = r.get("ATTR_NAME_INTERFACE")
        # Without a world wide name (or another usable designator) the
        # reader publishes no identity, only the capacity.
        if d["driver"] == "ahci" and wwn:
            solid = rotation.get(d["serial"]) == 1
            check.equal(f"{label}: SATA by page 89h, solid state by page B1h",
                        (r.get("ATTR_NAME_PROTOCOL"), r.get("ATTR_NAME_MEDIA_TYPE")),
                        ("ATTR_VALUE_PROTOCOL_SATA", "ATTR_VALUE_MEDIA_TYPE_" + ("SSD" if solid else "HDD")))
        if interface is not None:
            check.equal(f"{label}: \"_4K\" for 4096-byte blocks only", interface.endswith("_4K"), length == 4096)
    check_host_wear(check, inv, sas, disks)
    # The second NAA designator of page 83h is the target port's: every LUN
    # of the scsi_debug target has the same one.
    debug = {sas.get(f"/dev/{d['block']}", {}).get("ATTR_NAME_WWID") for d in disks
             if d["driver"] == bed.SCSI_DEBUG.driver}
    check(len(debug) == 1 and None not in debug, f"{what}: the scsi_debug LUNs share their target port's WWID",
          str(debug))
    four_k = [d for a in bed.SCSI_ADAPTERS for d in a.disks if d.block == 4096]
    for disk in four_k:
        r = next((sas.get(f"/dev/{s['block']}", {}) for s in inv.by_serial(disk.serial)), {})
        check.equal(f"{what}: the 4096-byte disk {disk.serial} is \"_4K\"", r.get("ATTR_NAME_INTERFACE", ""),
                    "ATTR_VALUE_INTERFACE_SAS_4K")


def logs_pages(inv, sg):
    """The page codes sg_logs lists as supported, as the wear read writes them ("0d 2f "); None when
    sg_logs found LOG SENSE unsupported."""
    text = inv.output(f"sg_logs {sg}")
    if "Supported log pages" not in text:
        return None
    return "".join(f"{int(code, 16):02x} " for code in re.findall(r"^\s+0x([0-9a-fA-F]{2})\s", text, re.M))


def check_host_wear(check, inv, sas, disks):
    """The SSD wear read performed directly on every SCSI disk after the SAS reader (the ATA disks' READ LOG EXT
    gets what QEMU answers, or nothing), and its SAS log reader on every one of them."""
    what = "program realkernel_host: SSD wear read"
    for d in disks:
        r = sas.get(f"/dev/{d['block']}", {})
        label = f"{what} on {d['driver']} disk /dev/{d['block']}"
        for name in ("ATTR_NAME_EXINFO_POWER_ON_HOURS", "ATTR_NAME_EXINFO_SSD_REMAINING_DAYS_UNTIL_WEAROUT",
                     "ATTR_NAME_EXINFO_POWER_CYCLES"):
            check(r.get(name) is None or r[name].isdigit(), f"{label}: {name} is a number", str(r.get(name)))
        supported = r.get("ATTR_NAME_EXINFO_SUPPORTED")
        check(supported in (None, "ATTR_VALUE_EXINFO_SUPPORTED_TRUE", "ATTR_VALUE_EXINFO_SUPPORTED_FALSE"),
              f"{label}: supported is absent, TRUE or FALSE", str(supported))
        check.equal(f"{label}: the SAS log reader's supported-page list as sg_logs lists the pages",
                    r.get("sasLogPages"), logs_pages(inv, d["sg"]) or "-")


def disk_by_node(inv):
    """{"/dev/sdX": the SCSI device's inventory entry}."""
    return {f"/dev/{d['block']}": d for d in inv.scsi if d["block"] != "-"}


def linked_serials():
    """The serials of the disks whose volume and drive the storage volume
    association links: every SCSI disk (the MegaRAID adapter's excepted,
    whose drives are never read), by the model and serial its drive carries
    with or without a world wide name; a SATA disk's volume model starts
    with the vendor "ATA", which its drive's model lacks, so it is linked by
    its world wide name (read through HDIO_GET_IDENTITY) or not at all; an
    NVMe namespace's volume is modelled by its node name, with no
    identifier."""
    serials = {d.serial for d in bed.SATA if d.wwn}
    serials |= {d.serial for a in bed.SCSI_ADAPTERS if a.driver != "megaraid_sas" for d in a.disks}
    return serials


def check_host_scsi(check, inv, entries, listed, drives):
    """The SCSI disks of generic PCI adapters refuse ATA IDENTIFY and are
    read with SCSI commands: a drive for each, with the capacity
    sg_readcap shows and QEMU's model and serial, and its world wide name
    when it has one."""
    what = "program realkernel_host"
    wwns = {d.serial: d for a in bed.SCSI_ADAPTERS for d in a.disks}
    disks = disk_by_node(inv)
    for k, e in enumerate(entries):
        if e[0] == "0000" or e[DRIVER_ID] in ("ahci", "nvme") or "MEGARAID" in e[OS_DESCRIPTION].upper():
            continue
        want = []
        for node in listed[k]:
            d = disks.get(node, {})
            disk = wwns.get(d.get("serial"))
            blocks, length = readcap(inv, d.get("block"))
            identity = (d["serial"], f"{disk.vendor:<8}{disk.product}", f"{disk.wwn:016X}" if disk.wwn else "-") \
                if disk else ("-", "-", "-")
            want.append(identity + (str(blocks), str(length)))
        got = [tuple(r.get(f"ATTR_NAME_{a}", "-") for a in ("SERIAL_NUMBER", "DRIVE_MODEL", "WWID", "TOTAL_BLOCKS",
                                                               "BLOCK_SIZE")) for r in drives.get(k, [])]
        check.equal(f"{what}: adapter {e[BASE].rsplit('/', 1)[-1]} ({e[DRIVER_ID]}): a drive per SCSI disk, "
                    "each with its identity", sorted(got), sorted(want))


def check_host_volumes(check, inv, entries, listed, drives, volumes, extents):
    """The volumes below each adapter, their sizes and extents, and their
    links to the drives, as sysfs, the mount tables and QEMU's identities
    say."""
    what = "program realkernel_host"
    for k, e in enumerate(entries):
        check.equal(f"{what}: adapter {e[BASE].rsplit('/', 1)[-1]} ({e[DRIVER_ID]}): a volume per disk discovery "
                    "lists below it, found directly where no drive was",
                    sorted((v.get("ATTR_NAME_DRIVE_ACCESS_NAME"), v.get("direct")) for v in volumes.get(k, [])),
                    sorted((node, not drives.get(k)) for node in listed[k]))
    every = [(k, v) for k, found in volumes.items() for v in found]
    name = lambda v: v.get("ATTR_NAME_DRIVE_ACCESS_NAME", "")[len("/dev/"):]  # noqa: E731
    check.equal(f"{what}: every volume's blocks (sysfs size) and block size (sysfs logical block size)",
                {(k, name(v)): (v.get("ATTR_NAME_USEABLE_BLOCKS"), v.get("ATTR_NAME_BLOCK_SIZE")) for k, v in every},
                {(k, name(v)): (str(inv.bytes.get(name(v), 0) // 512), str(inv.block_size.get(name(v))))
                 for k, v in every})

    disk, whole = prepared_extents(inv)
    want = {f"/dev/{disk}": partition_extents(disk), f"/dev/{whole}": [(0, 0, inv.bytes.get(whole), f"/dev/{whole}",
                                                                         "swap")]}
    check.equal(f"{what}: the extents of every volume: the partitioned LUN's two, the swap LUN's whole disk",
                {(k, name(v)): [(int(x.get("ATTR_NAME_DISK_EXTENT_NUMBER", -1)),
                                 int(x.get("ATTR_NAME_DISK_EXTENT_OFFSET", -1)),
                                 int(x.get("ATTR_NAME_DISK_EXTENT_SIZE", -1)), x.get("ATTR_NAME_DISK_EXTENT_NAME"),
                                 x.get("ATTR_NAME_DISK_EXTENT_MOUNT_POINT")) for x in extents.get(v["unique"], [])]
                 for k, v in every},
                {(k, name(v)): want.get(v.get("ATTR_NAME_DRIVE_ACCESS_NAME"), []) for k, v in every})

    # Links both ways between each volume and the drive of the same disk
    # below the same adapter.
    disks = disk_by_node(inv)
    serials = linked_serials()

    def serial_of(volume):
        return disks.get(volume.get("ATTR_NAME_DRIVE_ACCESS_NAME"), {}).get("serial")

    def drives_of(k, volume):
        serial = serial_of(volume)
        return [d["unique"] for d in drives.get(k, [])
                if serial in serials and d.get("ATTR_NAME_SERIAL_NUMBER") == serial]

    def volumes_of(k, drive):
        serial = drive.get("ATTR_NAME_SERIAL_NUMBER")
        return [v["unique"] for v in volumes.get(k, []) if serial in serials and serial_of(v) == serial]

    check.equal(f"{what}: each volume of a disk with an identity linked to its drive, no other volume linked",
                {(k, name(v)): v.get("links") for k, v in every}, {(k, name(v)): drives_of(k, v) for k, v in every})
    check.equal(f"{what}: each drive of a disk with an identity linked to its volume, no other drive linked",
                {d["unique"]: d.get("links") for found in drives.values() for d in found},
                {d["unique"]: volumes_of(k, d) for k, found in drives.items() for d in found})


def check_host(output, inv, check):
    """realkernel_host: the host bus adapters, the drives and volumes behind
    them and the links between these, as adapter and volume discovery listed
    them in the same boot and as the reference tools and QEMU's identities
    describe the drives."""
    adapters, drives, refused, sas, volumes, extents = parse_host(output)
    if not check(bool(adapters), "program realkernel_host: adapters printed", output[:2000]):
        return
    # Adapter discovery's entries in the same boot, in the order the root
    # takes them, and the volume nodes it listed below each.
    entries, _, listed_volumes = parse_discovery(inv.output("program realkernel_discovery"))
    listed = [[v[NODE] for v in listed_volumes if v.adapter == i] for i, e in enumerate(entries)
              if e.words[0] != "raid"]
    entries = [e for e in entries if e.words[0] != "raid"]
    check_host_adapters(check, inv, entries, adapters, drives, refused)
    check_host_sata(check, inv, entries, drives)
    check_host_scsi(check, inv, entries, listed, drives)
    check_host_nvme(check, inv, adapters, drives)
    check_host_volumes(check, inv, entries, listed, drives, volumes, extents)
    check_host_sas(check, inv, sas)


# --- realkernel_drive_pages --------------------------------------------------

def dumped_nodes(r):
    """[(depth, kind, size, name, value)] of a reader's "nodes" lines."""
    nodes = []
    for line in r.get("nodes", []):
        head, name, value = line.split("\t", 2)
        depth, kind, size = head.split(" ", 2)
        nodes.append((int(depth), kind, size, name, value))
    return nodes


def byte_list(data):
    """The dump's text of a byte array: "0x.." each, blank-separated."""
    return " ".join(f"0x{b:02X}" for b in data)


def dump_text(data):
    """Bytes as the dump's raw text members hold them (and the JSON line
    carries them): one character per byte."""
    return bytes(data).decode("latin-1")


def modes_response(text):
    """The MODE SENSE response bytes of sg_modes -H: the rows that start
    with their offset ("00", "10", ...), in order; None when there are none."""
    data = []
    for line in text.splitlines():
        m = re.fullmatch(r"\s*([0-9a-f]{2,})((?:\s+[0-9a-f]{2})+)\s*", line)
        if m and int(m.group(1), 16) == len(data):
            data += [int(t, 16) for t in m.group(2).split()]
    return data or None


def failure_record(nodes, structure):
    """The reader's failure record: its section holding error nodes only."""
    if len(nodes) < 2:
        return False
    _, kind, _, name, _ = nodes[0]
    return (kind, name) == ("STRUCTURE", structure) and all(n[1] == "ERROR" for n in nodes[1:])


DESIGNATOR_CODE_SETS = ("Reserved", "Binary", "ASCII", "Reserved")
DESIGNATOR_TYPES = ("Vendor Specific", "Vendor ID", "IEEE EUID", "Name Identifier", "Port Relative",
                    "Port Relative", "MD5", "Reserved")
DESIGNATOR_ASSOCIATIONS = ("Physical/Logical Device", "Port", "SCSI Target", "Reserved")
DESIGNATOR_PROTOCOLS = ("FC", "Obs", "SSA", "IEEE1394", "RDMA", "iSCSI", "SAS", "Reserved")
VPD83_READ = 157  # the bytes the reader asks for


def logical_unit_name(page):
    """The addressed logical unit's NAA name in a page 83h sg_vpd read, in
    upper-case hexadecimal: its first designator of the binary code set,
    NAA type and logical-unit association that is 8 or 16 bytes long; ""
    when it has none."""
    end = min(4 + (page[2] << 8 | page[3]), len(page)) if len(page) >= 4 and page[1] == 0x83 else 0
    position = 4
    while position + 4 <= end:
        length = page[position + 3]
        if position + 4 + length > end:
            break
        if page[position] & 0x0F == 0x01 and page[position + 1] & 0x3F == 0x03 and length in (8, 16):
            return bytes(page[position + 4:position + 4 + length]).hex().upper()
        position += 4 + length
    return ""


def designators_from_page(page):
    """The members the dump should show for each designator of the page
    sg_vpd read: those lying wholly inside the 157 bytes the reader asks."""
    found = []
    end = 4 + page[3] if len(page) >= 4 and page[1] == 0x83 and page[3] > 7 else 0
    position = 4
    while position < min(end, len(page)) and position + 4 <= VPD83_READ:
        length = page[position + 3]
        if position + 4 + length > VPD83_READ:
            break
        code_set, protocol = page[position] & 0x0F, page[position] >> 4
        kind, association, piv = page[position + 1] & 0x0F, (page[position + 1] >> 4) & 3, page[position + 1] >> 7
        ident = page[position + 4:position + 4 + length]
        found.append([
            ("bCodeSet", DESIGNATOR_CODE_SETS[min(code_set, 3)]),
            ("bProtocolIdentifier", DESIGNATOR_PROTOCOLS[min(protocol, 7)] if piv and association in (1, 2)
             else "N/A"),
            ("bIdentifierType", DESIGNATOR_TYPES[min(kind, 7)]),
            ("bAssociation", DESIGNATOR_ASSOCIATIONS[association]),
            ("bIdentifierLength", f"0x{length:02X}"),
            ("bIdentifier", bytes(ident).hex().upper()),
            ("bIdentifier (Hex)", byte_list(ident)),
            ("bIdentifier (as String)", dump_text(ident))])
        position += 4 + length
    return found


def designators_dumped(nodes):
    """[[(member, value)] per instance] of the dumped page 83h."""
    found = []
    for depth, kind, _, name, value in nodes:
        if kind == "MEMBER_STRUCTURE_INSTANCE":
            found.append([])
        elif kind == "MEMBER" and depth == 3 and found:
            found[-1].append((name, value))
    return found


def modes_expected(response):
    """(header, [(page code, page bytes)] in page code order) as the dump
    should show the MODE SENSE (10) response sg_modes printed."""
    end = min((response[0] << 8 | response[1]) + 2, len(response))
    header_length = 8 + (response[6] << 8 | response[7])
    pages = {}
    position = header_length
    while position + 2 <= end:
        size = response[position + 1] + 2
        if position + size > end:
            break
        pages[response[position] & 0x3F] = response[position:position + size]
        position += size
    return response[:header_length], sorted(pages.items())


def modes_dumped(nodes):
    header = next((v for _, kind, _, name, v in nodes if kind == "MEMBER" and name == "bHeader"), None)
    pages = [(n, v) for _, kind, _, n, v in nodes if kind == "MEMBER" and n in ("bPageNumber", "bPageData")]
    return header, [(pages[i][1], pages[i + 1][1]) for i in range(0, len(pages) - 1, 2)]


def check_pages_of_disk(check, inv, results, d):
    what = f"program realkernel_drive_pages: {d['driver']} disk {d['hctl']} (/dev/{d['block']})"
    node = f"/dev/{d['block']}"
    sg = d["sg"]

    nodes = dumped_nodes(results.get((node, "vpd-80"), {}))
    text, rc = inv.found.get(f"sg_vpd-80 {sg}", ("", None))
    page = hex_values(text)
    if rc == 0 and len(page) >= 4:
        length = page[3]
        serial = dump_text(page[4:4 + min(length, 251)])
        check.equal(f"{what}: VPD_PAGE_80 holds the unit serial number sg_vpd reads, its page length as size",
                    [(n[1], n[2], n[3], n[4]) for n in nodes],
                    [("STRUCTURE", "-", "VPD_PAGE_80", "-"), ("MEMBER", str(length), "bProductSerialNumber", serial)])
        check.equal(f"{what}: the dumped serial number is the one sg_inq shows", serial.strip(), d["serial"])
    else:
        check(failure_record(nodes, "VPD_PAGE_80"), f"{what}: VPD_PAGE_80 refused as sg_vpd saw it (rc {rc})",
              str(nodes))

    nodes = dumped_nodes(results.get((node, "vpd-83"), {}))
    text, rc = inv.found.get(f"sg_vpd-83 {sg}", ("", None))
    page = hex_values(text)
    if rc == 0 and len(page) >= 4:
        want = designators_from_page(page)
        check(bool(want), f"{what}: sg_vpd shows designators in page 83h", text)
        check.equal(f"{what}: VPD_PAGE_83 holds each designator sg_vpd reads, decoded",
                    designators_dumped(nodes), want)
    else:
        check(failure_record(nodes, "VPD_PAGE_83"), f"{what}: VPD_PAGE_83 refused as sg_vpd saw it (rc {rc})",
              str(nodes))

    nodes = dumped_nodes(results.get((node, "mode-sense"), {}))
    text, rc = inv.found.get(f"sg_modes {sg}", ("", None))
    response = modes_response(text) if rc == 0 else None
    if response and len(response) >= 8:
        header, pages = modes_expected(response)
        check(bool(pages), f"{what}: sg_modes shows mode pages", text)
        check.equal(f"{what}: MODE_SENSE_10 holds the header, block descriptors and each page sg_modes reads",
                    (nodes[0][3] if nodes else None,) + modes_dumped(nodes),
                    ("MODE_SENSE_10", byte_list(header), [(f"0x{code:02X}", byte_list(data)) for code, data in pages]))
    else:
        check(failure_record(nodes, "MODE_SENSE_10"), f"{what}: MODE_SENSE_10 refused as sg_modes saw it (rc {rc})",
              str(nodes))


def logs_listed(inv, sg):
    """The page codes sg_logs lists as supported; None when it found LOG
    SENSE refused."""
    text, rc = inv.found.get(f"sg_logs {sg}", ("", None))
    if rc != 0 or "Supported log pages" not in text:
        return None
    return {int(code, 16) for code in re.findall(r"^\s+0x([0-9a-fA-F]{2})\s", text, re.M)}


# The usage-log pages the read wants: solid state media, background scan,
# the workload log.
USAGE_LOG_PAGES = {0x11, 0x15, 0x36}


def check_usage_logs(check, inv, results, d):
    """The usage-log read asks a SAS disk for its supported-page list, then
    only for pages that list holds (as sg_logs lists them); a SATA disk for
    its log directory, then only logs that directory lists. A disk refusing
    the list or the directory gets no usage value."""
    what = f"program realkernel_drive_pages: {d['driver']} disk {d['hctl']} (/dev/{d['block']}): usage logs"
    r = results.get((f"/dev/{d['block']}", "usage-logs"), {})
    sent = cdbs(r.get("trace", ""))
    published = r.get("attributes")
    check(sent and all(only_reads(c) or c[0] == 0x4D for c in sent), f"{what}: only reads sent",
          " ".join(c.hex() for c in sent) or "nothing traced")
    if d["vendor"] != "ATA":
        check.equal(f"{what}: read as SAS", r.get("protocol"), "ATTR_VALUE_PROTOCOL_SAS")
        pages = [c[2] & 0x3F for c in sent if c[0] == 0x4D]
        listed = logs_listed(inv, d["sg"])
        check.equal(f"{what}: the supported-page list asked first", pages[:1], [0x00])
        if listed is None:
            check.equal(f"{what}: LOG SENSE refused as sg_logs saw it: nothing more asked, no value published",
                        (pages, published), ([0x00], []))
            return
        check(set(pages[1:]) <= listed & USAGE_LOG_PAGES and len(set(pages[1:])) == len(pages[1:]),
              f"{what}: only pages sg_logs lists ({sorted(listed)}) asked after the list, each once",
              str(pages))
        # Values come only from the pages read.
        wll = any(a.split("=")[0].startswith("ATTR_NAME_WLL_") for a in published or [])
        industry = any(a.split("=")[0].startswith("ATTR_NAME_INDUSTRY_STANDARD_") for a in published or [])
        check((not wll or 0x36 in pages) and (not industry or {0x11, 0x15} <= set(pages)),
              f"{what}: values published only from pages read", f"pages {pages}, published {published}")
        if not listed & USAGE_LOG_PAGES:
            check.equal(f"{what}: a list without the usage pages: only the list asked, no value published",
                        (pages, published), ([0x00], []))
        return
    check.equal(f"{what}: read as SATA", r.get("protocol"), "ATTR_VALUE_PROTOCOL_SATA")
    # READ LOG EXT (2Fh) through ATA PASS-THROUGH (16): (log address, page).
    reads = [(c[8], c[10]) for c in sent if c[0] == 0x85 and len(c) == 16 and c[14] == 0x2F]
    check.equal(f"{what}: the log directory asked first", reads[:1], [(0x00, 0)])
    _, rc = inv.found.get(f"sg_sat_read_gplog-00 {d['block']}", ("", None))
    if rc != 0:
        check.equal(f"{what}: READ LOG EXT refused as sg_sat_read_gplog saw it (exit status {rc}): nothing more "
                    "asked, no value published", (reads, published), ([(0x00, 0)], []))
    else:
        check({a for a, _ in reads[1:]} <= {0x04, 0xB6}, f"{what}: only device statistics and the workload log "
              "asked after the directory", str(reads))


def check_drive_pages(output, inv, check):
    """realkernel_drive_pages: the drive dump's page readers and the usage-log
    read on every SCSI disk, against sg_vpd, sg_modes, sg_logs and
    sg_sat_read_gplog in the same boot."""
    results = {}
    for line in output.splitlines():
        if line.startswith("{"):
            r = json.loads(line)
            results[(r["node"], r["command"])] = r
    disks = [d for d in inv.scsi if d["block"] != "-"]
    check.equal("program realkernel_drive_pages: every SCSI disk read",
                sorted({node for node, _ in results}), sorted(f"/dev/{d['block']}" for d in disks))
    for d in disks:
        check_pages_of_disk(check, inv, results, d)
        check_usage_logs(check, inv, results, d)


# --- dravix --------------------------------------------------------------------

REPORT_MEMBERS = ["KVRReport.htm", "KVRReport.txt", "KVRReport.xml", "mirtapiDump.txt", "report.checksum"]
DUMP_DEVICE = re.compile(r"^Controller: (.*?) Slot \S*\tDevice: (\S+) *$")
DUMP_ADAPTER = re.compile(r"^Controller:    (.*?)\tSlot:")
DUMP_ATTRIBUTE = re.compile(r"^\t([A-Z][^:]*?) : (.*)$")


def dump_devices(dump):
    """[(adapter, type, {attribute: value})] of the operation dump, in order;
    an adapter's own attributes under the type "adapter"."""
    devices = []
    for line in dump.splitlines():
        adapter, device = DUMP_ADAPTER.match(line), DUMP_DEVICE.match(line)
        if adapter:
            devices.append((adapter.group(1), "adapter", {}))
        elif device:
            devices.append((device.group(1), device.group(2), {}))
        elif devices and DUMP_ATTRIBUTE.match(line):
            name, value = DUMP_ATTRIBUTE.match(line).groups()
            devices[-1][2].setdefault(name, html.unescape(value))
    return devices


def scsi_adapter_names(inv):
    """{SCSI host driver: the name of the PCI adapter above its host} as
    adapter discovery describes them."""
    entries, _, _ = parse_discovery(inv.output("program realkernel_discovery"))
    by_driver = {e[DRIVER_ID]: e[OS_DESCRIPTION] for e in entries if e[0] != "0000"}
    return {host: by_driver[function] for host, function in PCI_HOST_DRIVERS.items()
            if function in by_driver and host != "ahci"}


def check_dravix(output, inv, check):
    """dravix -kvr -f in the guest: the archive it wrote, brought back, checked
    by unzip, zipfile, zlib, xmllint and the host's dravix -val, and its report
    against what QEMU was given."""
    what = "program dravix"
    check.equal(f"{what}: prints the version header only", output,
                "\nVela Storage Diagnostics 6.15.11.0 2022-11-01\n")
    encoded = inv.output("file dravix-report.zip")
    if not check(bool(encoded), f"{what}: the archive came back from the guest"):
        return
    archive_bytes = base64.b64decode(encoded)
    with tempfile.TemporaryDirectory() as work:
        archive = os.path.join(work, "dravix-report.zip")
        with open(archive, "wb") as f:
            f.write(archive_bytes)
        unzip = subprocess.run(["unzip", "-t", archive], capture_output=True, text=True)
        check.equal(f"{what}: unzip -t passes", unzip.returncode, 0)
        validation = subprocess.run([inv.programs["dravix"], "-val", "-f", archive], capture_output=True)
        check.equal(f"{what}: the host's dravix -val finds the archive valid", validation.returncode, 0)
        with zipfile.ZipFile(archive) as opened:
            check.equal(f"{what}: archive members", opened.namelist(), REPORT_MEMBERS)
            contents = {m: opened.read(m) for m in opened.namelist()}
        xml = os.path.join(work, "KVRReport.xml")
        with open(xml, "wb") as f:
            f.write(contents.get("KVRReport.xml", b""))
        check.equal(f"{what}: KVRReport.xml passes xmllint", subprocess.run(["xmllint", "--noout", xml]).returncode,
                    0)
    checksums = contents.get("report.checksum", b"").decode("ascii", "replace").split("\r\n")
    check.equal(f"{what}: report.checksum holds each member's size and Adler-32", checksums,
                ["%s:%08X:%08X;" % (m, len(contents[m]), zlib.adler32(contents[m]))
                 for m in REPORT_MEMBERS[:-1]] + [""])

    devices = dump_devices(contents.get("mirtapiDump.txt", b"").decode("latin-1"))
    drives = [(adapter, attributes) for adapter, kind, attributes in devices
              if kind == "ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE"]
    by_node = {attributes.get("Device Node Name"): (adapter, attributes) for adapter, attributes in drives}
    for ctrl in bed.NVME:
        name = next((c for c, (serial, _, _) in inv.nvme.items() if serial == ctrl.serial), None)
        for ns in ctrl.namespaces:
            adapter, d = by_node.get(f"/dev/{name}n{ns.nsid}", (None, {}))
            check.equal(f"{what}: NVMe {ctrl.serial} namespace {ns.nsid} in the report as QEMU was given it",
                        (d.get("Serial Number"), d.get("Drive Model"),
                         int(d.get("Total Blocks", 0)) * int(d.get("Block Size", 0))),
                        (ctrl.serial, ctrl.model, ns.size_mib * bed.MIB))
    by_serial = {attributes.get("Serial Number"): (adapter, attributes) for adapter, attributes in drives}
    for disk in bed.SATA:
        adapter, d = by_serial.get(disk.serial, (None, {}))
        check.equal(f"{what}: SATA disk {disk.serial} in the report as QEMU was given it",
                    (d.get("Drive Model"), d.get("Total Blocks")), (disk.model, str(disk.size_mib * bed.MIB // 512)))
    # The SCSI disks of the generic PCI adapters, under their adapter, with
    # QEMU's serial and model, a world wide name or none. The MegaRAID
    # adapter's disk is never read, nor are the scsi_debug LUNs, whose SCSI
    # host has no PCI ids.
    names = scsi_adapter_names(inv)
    scsi = []
    for a in bed.SCSI_ADAPTERS:
        if a.driver == "megaraid_sas":
            continue
        for disk in a.disks:
            scsi.append((names.get(a.driver), disk.serial, f"{disk.vendor:<8}{disk.product}",
                         disk.size_mib * bed.MIB))
    check.equal(f"{what}: every SCSI disk of a generic PCI adapter in the report under its adapter, with QEMU's "
                "serial and model",
                sorted(((adapter, d.get("Serial Number"), d.get("Drive Model"),
                         int(d.get("Total Blocks", 0)) * int(d.get("Block Size", 0)))
                        for adapter, d in drives if adapter in names.values()), key=str), sorted(scsi, key=str))
    debug = f"{bed.SCSI_DEBUG.vendor:<8}{bed.SCSI_DEBUG.product}"
    check.equal(f"{what}: no scsi_debug LUN in the report (its SCSI host has no PCI ids)",
                [d.get("Drive Model") for _, d in drives if d.get("Drive Model") == debug], [])
    check.equal(f"{what}: drives in the report: the NVMe namespaces, the SATA disks and those SCSI disks",
                len(drives), sum(len(c.namespaces) for c in bed.NVME) + len(bed.SATA) + len(scsi))
    # One for one with lsscsi and nvme list of the same boot: each disk (but
    # the MegaRAID adapter's and the scsi_debug LUNs) and each namespace is
    # one drive, by its serial number, and nothing else is.
    listed = [d["serial"] for d in inv.scsi if d["driver"] not in ("megaraid_sas", "scsi_debug")]
    for ns in tool_json(inv, "nvme-list").get("Devices", []):
        listed.append(ns.get("SerialNumber"))
    check.equal(f"{what}: the drives one for one with lsscsi's disks and nvme list's namespaces",
                sorted(str(d.get("Serial Number")) for _, d in drives), sorted(str(serial) for serial in listed))
    dump = contents.get("mirtapiDump.txt", b"").decode("latin-1")
    check(MEGARAID_REFUSAL[2] in dump, f"{what}: mirtapiDump.txt shows the MegaRAID adapter refused with its comment")
    check_report_sections(check, inv, contents.get("KVRReport.xml", b""))


def report_sections(xml):
    """[(device type, {section id: {property id: value}}, [section ids in order])] of
    KVRReport.xml's devices, in document order."""
    try:
        root = ElementTree.fromstring(xml)
    except ElementTree.ParseError:
        return []
    devices = []
    for device in root.iter("Device"):
        sections = [child for child in device if child.tag == "MetaStructure"]
        devices.append((device.get("deviceType"),
                        {s.get("id"): {p.get("id"): p.get("value") for p in s if p.tag == "MetaProperty"}
                         for s in sections},
                        [s.get("id") for s in sections]))
    return devices


def check_report_sections(check, inv, xml):
    """The report's adapter and drive sections against what QEMU was given
    and what the reference tools read in the same boot: each drive's
    information (serial, model, block size, capacity), each solid-state
    drive's wear gauge, each NVMe adapter's type, and no drive usage-log
    section where every disk refuses those reads."""
    what = "program dravix: KVRReport.xml"
    devices = report_sections(xml)
    if not check(bool(devices), f"{what}: devices listed", xml[:2000]):
        return
    drives = [(sections, order) for kind, sections, order in devices if kind == "NonVelaArrayPhysicalDrive"]
    adapters = [sections for kind, sections, _ in devices if kind == "HBA"]

    def info_key(info):
        blocks, size = info.get("Total Blocks"), info.get("Logical Block Size")
        capacity = int(blocks) * int(size) if blocks and blocks.isdigit() and size and size.isdigit() else None
        return (info.get("Serial Number"), info.get("Drive Model"), size, capacity)

    # QEMU's identities, a SCSI disk's whether it has a world wide name or
    # not; the MegaRAID adapter's disk and the scsi_debug LUNs are not in
    # the report.
    want = [(c.serial, c.model, str(ns.block), ns.size_mib * bed.MIB) for c in bed.NVME for ns in c.namespaces]
    want += [(d.serial, d.model, "512", d.size_mib * bed.MIB) for d in bed.SATA]
    want += [(d.serial, f"{d.vendor:<8}{d.product}", str(d.block), d.size_mib * bed.MIB)
             for a in bed.SCSI_ADAPTERS if a.driver != "megaraid_sas" for d in a.disks]
    check.equal(f"{what}: each drive's Physical Drive Info carries the serial, model, block size and capacity "
                "QEMU gave it", sorted((info_key(s.get("Physical Drive Info", {})) for s, _ in drives), key=str),
                sorted(want, key=str))

    # The wear gauge of every solid-state drive, and of no other: the NVMe
    # namespaces answer the health log (as nvme smart-log did), the SATA
    # solid-state disk refuses READ LOG EXT (as sg_sat_read_gplog saw).
    smart_answered = all(inv.found.get(f"nvme-smart-log {c}", ("", 1))[1] == 0 for c in inv.nvme)
    ata_logs = {d["serial"]: inv.found.get(f"sg_sat_read_gplog-00 {d['block']}", ("", None))[1] == 0
                for d in inv.scsi if d["vendor"] == "ATA"}
    want_gauges = [(c.serial, "TRUE" if smart_answered else "FALSE") for c in bed.NVME for _ in c.namespaces]
    want_gauges += [(d.serial, "TRUE" if ata_logs.get(d.serial) else "FALSE") for d in bed.SATA
                    if d.rotation_rate == 1]
    got_gauges = [(s.get("Physical Drive Info", {}).get("Serial Number"), s.get("SSD Wear Gauge", {}).get("Supported"))
                  for s, _ in drives if "SSD Wear Gauge" in s]
    if not all(ata_logs.get(d.serial) is False for d in bed.SATA if d.rotation_rate == 1):
        # A SATA log answered: the gauge may be supported; only its presence is checked.
        want_gauges = [(serial, None) for serial, _ in want_gauges]
        got_gauges = [(serial, None) for serial, _ in got_gauges]
    check.equal(f"{what}: an SSD Wear Gauge after the drive information of each solid-state drive only, "
                "\"Supported\" as the drive answers the wear logs", sorted(got_gauges), sorted(want_gauges))
    # Each NVMe drive's wear gauge as nvme smart-log read its controller in
    # the same boot: percentage used, power-on hours, temperature (kelvin
    # there, Celsius here) and the critical warning (none set: status OK,
    # every warning FALSE).
    serials = {serial: name for name, (serial, _, _) in inv.nvme.items()}
    got_health, want_health = [], []
    for s, _ in drives:
        info = s.get("Physical Drive Info", {})
        name = serials.get(info.get("Serial Number"))
        if name is None or not smart_answered:
            continue
        log, gauge = tool_json(inv, f"nvme-smart-log {name}"), s.get("SSD Wear Gauge", {})
        warnings = [v for k, v in gauge.items() if k.startswith("Has ") and k.endswith(" Warning")
                    and k not in ("Has 56 Day Warning", "Has Utilization Warning")]
        got_health.append((name, gauge.get("Utilization"), gauge.get("Power On Hours"),
                           info.get("Current Temperature"), gauge.get("Status"), sorted(set(warnings))))
        critical = int(log.get("critical_warning", -1))
        want_health.append((name, str(log.get("percent_used")), str(int(log.get("power_on_hours", -1))),
                            str(int(log.get("temperature", 0)) - 273),
                            "OK" if critical & 0x0F == 0 else "PREDICTIVE_FAILURE",
                            ["FALSE"] if critical == 0 else sorted({"TRUE", "FALSE"})))
    check.equal(f"{what}: each NVMe drive's wear gauge as nvme smart-log read it", sorted(got_health),
                sorted(want_health))
    check(all([o for o in order if o != "Workload Information"] in (["Physical Drive Info"],
                                                                     ["Physical Drive Info", "SSD Wear Gauge"])
              for _, order in drives),
          f"{what}: each drive's sections in order: information, then its wear gauge",
          str([order for _, order in drives]))

    # Adapters told apart by their PCI device and function; the SCSI hosts
    # without PCI ids are no PCI function.
    drivers = {(str(int(name[8:10], 16)), name[11]): f[5] for name, f in pci_functions(inv).items()}
    types = sorted((drivers.get((a.get("Host Bus Adapter Info", {}).get("PCI Device"),
                                 a.get("Host Bus Adapter Info", {}).get("PCI Function"))) == "nvme",
                    a.get("Host Bus Adapter Info", {}).get("Adapter Type")) for a in adapters)
    check.equal(f"{what}: each NVMe adapter's Host Bus Adapter Info says \"Adapter Type\" \"NVMe\"",
                [t for nvme, t in types if nvme], ["NVMe"] * len(bed.NVME))
    check.equal(f"{what}: no other adapter's type is NVMe", [t for nvme, t in types if not nvme and t == "NVMe"], [])
    # The adapters one for one with the storage functions lspci and sysfs
    # list (those with a driver) and the SCSI hosts without a PCI function
    # (at PCI 0/0/0), each once: a host below a PCI function is that
    # function's adapter, and no other function is an adapter.
    located = sorted(tuple(a.get("Host Bus Adapter Info", {}).get(k) for k in ("PCI Bus", "PCI Device", "PCI Function"))
                     for a in adapters)
    storage = [name for name, f in pci_functions(inv).items() if f[5] and name in lspci_devices(inv)]
    want = [(str(int(name[5:7], 16)), str(int(name[8:10], 16)), name[11]) for name in storage]
    want += [("0", "0", "0") for name in inv.hosts.values() if name not in PCI_HOST_DRIVERS]
    check.equal(f"{what}: the adapters one for one with lspci's storage functions and the SCSI hosts without one",
                located, sorted(want))

    # The usage-log read: every disk in the report refuses LOG SENSE (as
    # sg_logs saw) or READ LOG EXT (as sg_sat_read_gplog saw), so no drive
    # gets a usage-log section, and the report is written all the same.
    listed = {d.serial for a in bed.SCSI_ADAPTERS if a.driver != "megaraid_sas" for d in a.disks}
    refusing = all(inv.found.get(f"sg_logs {d['sg']}", ("", 0))[1] != 0 for d in inv.scsi
                   if d["serial"] in listed) and not any(ata_logs.values())
    if check(refusing, f"{what}: every SCSI disk in the report refuses LOG SENSE and every SATA disk READ LOG EXT"):
        check.equal(f"{what}: no drive has a Workload Information section",
                    [info_key(s.get("Physical Drive Info", {})) for s, _ in drives if "Workload Information" in s], [])


def sense_fields(data):
    """(sense key, ASC, ASCQ) of sense data, read by its response code (fixed
    or descriptor format); None for any other code or too few bytes."""
    code = data[0] & 0x7F if data else 0
    if code in (0x70, 0x71) and len(data) >= 14:
        return (data[2] & 0x0F, data[12], data[13])
    if code in (0x72, 0x73) and len(data) >= 4:
        return (data[1] & 0x0F, data[2], data[3])
    return None


LOG_SENSE_CDB = "4D00400000000000FC00"
REQUEST_SENSE_CDB = "030000008000"


def check_passthrough(output, inv, check):
    """realkernel_passthrough: the read SCSI operation's raw INQUIRY answers
    GOOD on every disk; its raw LOG SENSE to a QEMU disk, which QEMU refuses,
    answers CHECK CONDITION, is followed by a REQUEST SENSE of 128 bytes, and
    publishes what that REQUEST SENSE returned (the refusal itself, ILLEGAL
    REQUEST, stays in the record's own sense buffer; on a LUN other than 0
    QEMU's REQUEST SENSE answers other sense than the refusal, so there the
    two differ); the ATA operation's raw IDENTIFY DEVICE on the SATA disks
    returns the words sg_sat_identify shows, with the eleven result
    registers."""
    what = "program realkernel_passthrough"
    results = {}
    for line in output.splitlines():
        if line.startswith("{"):
            r = json.loads(line)
            results[(r["node"], r["kind"])] = r
    success = "ATTR_VALUE_STATUS_SUCCESS"
    for d in inv.scsi:
        if not d["block"]:
            continue
        node = f"/dev/{d['block']}"
        r = results.get((node, "inquiry"), {})
        if check((r.get("status"), r.get("scsiStatus")) == (success, "0"),
                 f"{what}: {node}: raw INQUIRY through the read SCSI operation answers GOOD", str(r)):
            check.equal(f"{what}: {node}: raw INQUIRY as sg_inq shows it",
                        (text(r["vendor"]), text(r["product"])), (d["vendor"], d["product"]))
    qemu = {disk.serial for adapter in bed.SCSI_ADAPTERS for disk in adapter.disks}
    for d in inv.scsi:
        if d["serial"] not in qemu or not d["block"]:
            continue
        node = f"/dev/{d['block']}"
        r = results.get((node, "log-sense"), {})
        own = r.get("ownSense", [0] * 18)
        check.equal(f"{what}: {node}: raw LOG SENSE to a QEMU disk: CHECK CONDITION, refused as ILLEGAL REQUEST "
                    "in the record's own sense buffer",
                    (r.get("status") != success, r.get("scsiStatus"), own[2] & 0x0F), (True, "2", 5))
        check.equal(f"{what}: {node}: raw LOG SENSE: a REQUEST SENSE of 128 bytes follows it, nothing else is sent",
                    r.get("trace"), f"{LOG_SENSE_CDB} {REQUEST_SENSE_CDB}")
        published = tuple(int(r[k]) if re.fullmatch(r"\d+", r.get(k, "-")) else None
                          for k in ("senseKey", "asc", "ascq"))
        answered = sense_fields(r.get("requestSense", []))
        if check(answered is not None, f"{what}: {node}: raw LOG SENSE: the following REQUEST SENSE answered sense "
                 "data", str(r)):
            check.equal(f"{what}: {node}: raw LOG SENSE: the following REQUEST SENSE's key, ASC and ASCQ published",
                        published, answered)
            if d["hctl"].split(":")[-1] != "0":
                check(published != sense_fields(own),
                      f"{what}: {node}: raw LOG SENSE at a LUN other than 0: the REQUEST SENSE's answer published, "
                      "not the refusal in the record's own sense", str(r))
    for disk in bed.SATA:
        for d in inv.by_serial(disk.serial):
            node = f"/dev/{d['block']}"
            r = results.get((node, "ata-identify"), {})
            words = identify_words(inv.output(f"sg_sat_identify {d['block']}"))
            if check(r.get("status") == success and len(words) == 256,
                     f"{what}: {node}: raw IDENTIFY DEVICE through the ATA operation", str(r)):
                check.equal(f"{what}: {node}: raw IDENTIFY DEVICE as sg_sat_identify shows it",
                            r["words"], [words[n] for n in range(256)])
                check(re.fullmatch(r"[0-9A-F]{2}( [0-9A-F]{2}){10}", r["registers"]) is not None,
                      f"{what}: {node}: raw IDENTIFY DEVICE: eleven result registers", r["registers"])


PROGRAM_CHECKS = {"realkernel_discovery": check_discovery, "realkernel_iterators": check_iterators,
                  "realkernel_commands": check_commands, "realkernel_host": check_host,
                  "realkernel_drive_readers": check_drive_readers, "realkernel_drive_pages": check_drive_pages,
                  "realkernel_passthrough": check_passthrough,
                  "dravix": check_dravix}
