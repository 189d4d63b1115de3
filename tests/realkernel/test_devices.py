#!/usr/bin/env python3
"""Boots the real-kernel guest once and checks that the kernel's drivers and
the reference tools in the guest show every emulated device with the identity
QEMU gave it, and that every project program run in the guest succeeded
without making the kernel log a warning.

    test_devices.py --work DIR [--program NAME=PATH[:ARGS]]...

Exit status 0 when every check passes, 77 (skip) when the guest cannot run on
this machine, 1 otherwise.
"""

import argparse
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
import bed  # noqa: E402
import program_checks  # noqa: E402


def check_probe(output, inv, check):
    """realkernel_probe lists the SCSI hosts through the seam: the same hosts
    and drivers the guest's shell read from sysfs, and every driver expected."""
    listed = {int(h): name for h, name in re.findall(r"^host (\d+) (\S+)$", output, re.M)}
    check.equal("program realkernel_probe: SCSI hosts and drivers as sysfs shows them", listed, inv.hosts)
    want = {"ahci", bed.SCSI_DEBUG.driver} | {a.driver for a in bed.SCSI_ADAPTERS}
    check(want <= set(listed.values()), "program realkernel_probe: every expected driver listed",
          f"missing {sorted(want - set(listed.values()))}")


# Checks for the output of a project program, by program name:
# function(output, inventory, check). Programs without one only have to exit 0.
PROGRAM_CHECKS = {"realkernel_probe": check_probe, **program_checks.PROGRAM_CHECKS}


class Checks:
    """Counts and prints each check's outcome; keeps the names of the failed."""

    def __init__(self, out=sys.stdout):
        self.passed = 0
        self.failed = []
        self.out = out

    def __call__(self, ok, what, detail=""):
        if ok:
            self.passed += 1
            print(f"PASS {what}", file=self.out)
        else:
            self.failed.append(what)
            print(f"FAIL {what}" + (f": {detail}" if detail else ""), file=self.out)
        return ok

    def equal(self, what, got, want):
        return self(got == want, what, f"got {got!r}, want {want!r}")


SCSI_LINE = re.compile(r"^scsi (\S+) type=(\d+) vendor=(.*?) model=(.*?) sg=(\S+) block=(\S+)$", re.M)
HOST_LINE = re.compile(r"^host host(\d+) proc_name=(\S+)$", re.M)
BLOCK_LINE = re.compile(r"^block (\S+) sectors=(\d+) ", re.M)
BLOCK_SIZE_LINE = re.compile(r"^block (\S+) sectors=\d+ logical_block_size=(\d+)$", re.M)
NVME_LINE = re.compile(r"^nvme (\S+) serial=(.*?) model=(.*?) driver=(\S*)$", re.M)


class Inventory:
    """What the guest's kernel and reference tools reported."""

    def __init__(self, found):
        self.found = found
        self.programs = {}  # the host's path of each guest program, by name
        sysfs = found.get("sysfs", ("", 1))[0]
        self.hosts = {int(h): name for h, name in HOST_LINE.findall(sysfs)}
        self.bytes = {dev: int(n) * 512 for dev, n in BLOCK_LINE.findall(sysfs)}
        self.block_size = {dev: int(n) for dev, n in BLOCK_SIZE_LINE.findall(sysfs)}
        self.nvme = {c: (serial, model, driver) for c, serial, model, driver in NVME_LINE.findall(sysfs)}
        self.scsi = []  # one dict per SCSI device
        for hctl, _, vendor, model, sg, block in SCSI_LINE.findall(sysfs):
            inq = found.get(f"sg_inq {sg}", ("", 1))[0]
            self.scsi.append({
                "hctl": hctl, "sg": sg, "block": block,
                "driver": self.hosts.get(int(hctl.split(":")[0]), "?"),
                "sysfs_vendor": vendor.strip(), "sysfs_model": model.strip(),
                "vendor": field(inq, "Vendor identification"),
                "product": field(inq, "Product identification"),
                "serial": field(inq, "Unit serial number"),
            })

    def by_serial(self, serial):
        return [d for d in self.scsi if d["serial"] == serial]

    def output(self, name):
        return self.found.get(name, ("", None))[0]


def field(text, name):
    m = re.search(rf"^\s*{re.escape(name)}:\s*(.*?)\s*$", text, re.M)
    return m.group(1) if m else None


def lsscsi_line(inv, hctl):
    for line in inv.output("lsscsi").splitlines():
        if line.startswith(f"[{hctl}]"):
            return line
    return ""


def check_scsi_disk(check, inv, what, disk, driver, vendor, product, size_mib):
    matches = inv.by_serial(disk.serial)
    if not check(len(matches) == 1, f"{what}: one SCSI device with serial {disk.serial}",
                 f"found {len(matches)}"):
        return None
    d = matches[0]
    check.equal(f"{what}: INQUIRY vendor", d["vendor"], vendor)
    check.equal(f"{what}: INQUIRY product", d["product"], product)
    check.equal(f"{what}: driver", d["driver"], driver)
    check.equal(f"{what}: capacity", inv.bytes.get(d["block"]), size_mib * bed.MIB)
    line = lsscsi_line(inv, d["hctl"])
    check(f" {vendor} " in line and product in line and f"/dev/{d['sg']}" in line
          and f"/dev/{d['block']}" in line,
          f"{what}: lsscsi lists it as {vendor} {product} on /dev/{d['block']} /dev/{d['sg']}", repr(line))
    return d


def transport_line(inv, hctl):
    for line in inv.output("lsscsi-transport").splitlines():
        if line.startswith(f"[{hctl}]"):
            return line
    return ""


def check_sata(check, inv):
    for disk in bed.SATA:
        what = f"SATA disk {disk.serial}"
        d = check_scsi_disk(check, inv, what, disk, "ahci", "ATA", disk.model[:16], disk.size_mib)
        if not d:
            continue
        smart = inv.output(f"smartctl {d['block']}")
        check.equal(f"{what}: ATA IDENTIFY model (smartctl)", field(smart, "Device Model"), disk.model)
        check.equal(f"{what}: ATA IDENTIFY serial (smartctl)", field(smart, "Serial Number"), disk.serial)
        if disk.wwn:
            check(f"sata:{disk.wwn:x}" in transport_line(inv, d["hctl"]),
                  f"{what}: lsscsi shows the world wide name {disk.wwn:#x}", transport_line(inv, d["hctl"]))


def check_scsi_adapters(check, inv):
    for adapter in bed.SCSI_ADAPTERS:
        for disk in adapter.disks:
            what = f"{adapter.device} disk {disk.serial}"
            d = check_scsi_disk(check, inv, what, disk, adapter.driver, disk.vendor, disk.product,
                                disk.size_mib)
            if d and adapter.driver == "mptsas":
                # The disk's wwn is its SAS address on the emulated SAS1068.
                check(f"sas:{disk.wwn:#x}" in transport_line(inv, d["hctl"]),
                      f"{what}: lsscsi shows SAS address {disk.wwn:#x}", transport_line(inv, d["hctl"]))


def check_scsi_debug(check, inv):
    sd = bed.SCSI_DEBUG
    luns = [d for d in inv.scsi if d["driver"] == sd.driver]
    check.equal("scsi_debug: LUN count", len(luns), sd.luns)
    for d in luns:
        what = f"scsi_debug LUN {d['hctl']}"
        check.equal(f"{what}: INQUIRY vendor and product", (d["vendor"], d["product"]), (sd.vendor, sd.product))
        check.equal(f"{what}: capacity", inv.bytes.get(d["block"]), sd.size_mib * bed.MIB)


def check_nvme(check, inv):
    try:
        listed = json.loads(inv.output("nvme-list")).get("Devices", [])
    except ValueError as e:
        check(False, "nvme list: JSON output", str(e))
        listed = []
    controllers = {serial: c for c, (serial, _, _) in inv.nvme.items()}
    for ctrl in bed.NVME:
        what = f"NVMe controller {ctrl.serial}"
        if not check(ctrl.serial in controllers, f"{what}: present", f"controllers: {inv.nvme}"):
            continue
        name = controllers[ctrl.serial]
        check.equal(f"{what}: driver", inv.nvme[name][2], "nvme")
        try:
            ident = json.loads(inv.output(f"nvme-id-ctrl {name}"))
        except ValueError:
            ident = {}
        check.equal(f"{what}: Identify Controller serial and model (nvme id-ctrl)",
                    (ident.get("sn", "").strip(), ident.get("mn", "").strip()), (ctrl.serial, ctrl.model))
        got = sorted((d["NameSpace"], d["PhysicalSize"]) for d in listed
                     if d.get("SerialNumber", "").strip() == ctrl.serial)
        want = sorted((ns.nsid, ns.size_mib * bed.MIB) for ns in ctrl.namespaces)
        check.equal(f"{what}: namespaces and sizes (nvme list)", got, want)
        for ns in ctrl.namespaces:
            check.equal(f"{what}: namespace {ns.nsid} block device size",
                        inv.bytes.get(f"{name}n{ns.nsid}"), ns.size_mib * bed.MIB)


KMSG_LINE = re.compile(r"^<(\d+)>\[\s*[\d.]+\] (.*)$", re.M)
# What an emulated machine on a loaded host reports of its own timing.
TIMING_NOISE = re.compile(r"^(hrtimer: |clocksource: |rcu: |sched: RT throttling|watchdog: |perf: interrupt took|"
                          r"workqueue: .* hogged CPU)")


def kernel_warnings(inv):
    """{program: [message]}: the kernel's own messages of warning level or
    worse that came while each program ran (the guest marks the log before
    each one), but for the emulator's timing complaints."""
    found, program = {}, None
    for priority, message in KMSG_LINE.findall(inv.output("kernel-log")):
        marker = re.match(r"bed: program (\S+)$", message)
        if marker:
            program = marker.group(1)
            found[program] = []
        elif message == "bed: programs done":
            program = None
        elif program and int(priority) < 8 and int(priority) & 7 <= 4 and not TIMING_NOISE.match(message):
            found[program].append(message)
    return found


def check_guest(check, inv, programs):
    found = inv.found
    settle = found.get("settle", ("", 1))
    check(settle[1] == 0, "guest: every expected device appeared", settle[0].strip())
    modules = found.get("modules", ("", 1))[0].strip()
    check(modules == "", "guest: every module loaded", modules)
    check.equal("guest: SCSI device count", len(inv.scsi), bed.scsi_device_count())
    for name in ("lsscsi", "lsscsi-transport", "nvme-list"):
        check.equal(f"guest: {name} exit status", found.get(name, ("", None))[1], 0)
    warnings = kernel_warnings(inv)
    for entry in programs:
        name = entry.split("=", 1)[0]
        out, rc = found.get(f"program {name}", ("", None))
        if check(rc == 0, f"program {name}: ran in the guest and exited 0", f"exit status {rc}\n{out}"):
            check(warnings.get(name) == [], f"program {name}: the kernel logged no warning or error while it ran",
                  f"{warnings.get(name, 'no kernel log of the run')}")
            if name in PROGRAM_CHECKS:
                PROGRAM_CHECKS[name](out, inv, check)


def check_all(check, found, programs):
    """Runs every check on the guest's sections."""
    inv = Inventory(found)
    inv.programs = {entry.split("=", 1)[0]: entry.split("=", 1)[1].split(":", 1)[0] for entry in programs}
    check_guest(check, inv, programs)
    check_sata(check, inv)
    check_scsi_adapters(check, inv)
    check_scsi_debug(check, inv)
    check_nvme(check, inv)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--work", required=True)
    ap.add_argument("--program", action="append", default=[])
    ap.add_argument("--time-limit", type=int, default=150)
    a = ap.parse_args()
    try:
        found = bed.run(a.work, a.program, a.time_limit)
    except bed.Skip as e:
        print(f"realkernel: SKIPPED: {e}")
        return bed.SKIP
    except bed.BootFailed as e:
        print(f"realkernel: {e}")
        print("0 passed, 1 failed")
        return 1

    check = Checks()
    check_all(check, found, a.program)
    print(f"logs: {os.path.join(a.work, 'console.log')} {os.path.join(a.work, 'results.txt')}")
    print(f"{check.passed} passed, {len(check.failed)} failed")
    return 0 if not check.failed else 1


if __name__ == "__main__":
    sys.exit(main())
