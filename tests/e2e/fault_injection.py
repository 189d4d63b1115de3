#!/usr/bin/env python3
"""A whole report under injected faults, one command at a time.

A clean run of an e2e machine lists every distinct device command the
report sends, whatever road carries it (the launcher's
DRAVIX_MACHINE_COMMANDS: the RAID driver's pass-through to a controller and
the devices behind it, SCSI generic requests, CSMI requests and the SCSI and
ATA commands they carry, NVMe admin commands), with what each addresses and
the ways its road can fail it (tests/e2e/FaultingPlatform.h: a transport
error, a host or connection error, a command status, BUSY, CHECK CONDITION
with NOT READY, UNIT ATTENTION, MEDIUM ERROR or HARDWARE ERROR sense, a
short answer, garbage, an NVMe status, the node vanishing). The clean run
must list at least the commands the machine is known to receive
(MINIMUM_COMMANDS). Then, for each command and each of its ways, one run of
`dravix -kvr` on the machine with that command failing so every time it is
sent (DRAVIX_MACHINE_FAULT).

Every run must send the failing command, end by itself, without a crash or
a sanitizer report, with exit code 0 and nothing but the version header on
the console (a report that could be made: README), and an archive that
`dravix -val`, zipfile and an XML parser accept; it may pause for retries no
longer than the clean run plus one retry window (60 pauses of 2 s); and,
for every way but garbage (an answer that merely looks wrong) and a short
answer that is whole all the same (it lost no byte: an answer of 8 bytes or
fewer; or the 8 bytes kept are all the command's answer holds,
WHOLE_WHEN_SHORT), the device
the command addresses must carry a failure record of its own in
KVRReport.xml that the clean run's report does not hold: below that
device's element (not inside a device below it), a structure with a
failed-status property, or a message of the device's own. Where the
failure keeps the device out of the report (the command that finds it) or
takes its node away, the owner of the node (the controller, the adapter)
must carry that record instead. A controller's log that could not be read
is recorded in the archive's LogReadFailures member of its slot, written
after the device sections: for a command to the controller itself, that
member counts as its record (a clean run has none).

Failures the report does not record yet are listed in KNOWN_GAPS; the runs
they cover must hold in every other way, and an entry that no longer covers
a failing run makes the test fail, so that the list only shrinks.

  fault_injection.py LAUNCHER MACHINES [--machine NAME ...] [--sample N] [--only REGEX] [--jobs J]

--machine (repeatable; default: every machine of MINIMUM_COMMANDS) picks
the machines. --sample N takes N commands of each spread evenly over its
list (the first one always), each with every way; without it, every
command. --only REGEX keeps the runs whose "WAY KEY" it matches (searched,
as the KNOWN_GAPS patterns are). The exit code is 0 when every run holds; each run that does not is
printed with its reasons, naming the command and the device.
"""

import argparse
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree
import zipfile

# The distinct commands a clean report is known to send on each machine: a
# floor (the machines may come to answer more, and the report to ask more).
MINIMUM_COMMANDS = {
    "array8": 443,
    "hba": 48,
}
# Failures the report does not record yet, by machine: a pattern over
# "WAY KEY" of the runs it covers, and what is missing. A run they cover
# still has to hold in every other way. Each entry must still cover a run
# that fails when every command is taken: once the product records those
# failures, the entry goes (the list only shrinks).
KNOWN_GAPS = {
    "array8": [],
    "hba": [],
}
# The ways after which the failure needs no record: an answer that arrived
# whole and merely looks wrong.
UNRECORDED = {"garbage"}
# Short answers that are whole: the 8 bytes kept hold all a whole answer to
# the command does (a short run that cut no byte, of an answer of 8 bytes or
# fewer, needs no record either).
WHOLE_WHEN_SHORT = {
    "array8": [
        (r"^short ciss \S+ 0{16} 260000000003EE", "the default power mode (EEh, parameter 3) is 1 byte, "
         "read into the 17-byte buffer its operational form sets"),
    ],
}
HEADER = b"\nVela Storage Diagnostics 6.15.11.0 2022-11-01\n"
WINDOW_PAUSES = 60
RUN_LIMIT = 600
COMMAND_LINE = re.compile(r"^command ([^\t\n]+)\t([^\t\n]+)\t([^\t\n]+)$", re.M)
SENT_LINE = re.compile(r"^fault sent (\d+) times$", re.M)
SHORTENED_LINE = re.compile(r"^fault shortened (\d+) answers$", re.M)
PAUSE_LINE = re.compile(r"^slept (\d+) x 2000 ms$", re.M)
SANITIZER = re.compile(r"ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:")

# Controller commands (26h reads and 27h writes through the RAID driver's
# pass-through to the controller itself) that address one unit: the
# physical unit in CDB byte 2, the logical drive in the index (bytes 1 and 9).
PHYSICAL_UNIT_OPCODES = {0x15, 0x92, 0xA0, 0xA6}
LOGICAL_DRIVE_OPCODES = {0x10, 0x12, 0x50, 0x5D}


NOT_RECORDED = "no failure recorded"


def known_gap(machine, kind, key):
    """The index of the known gap covering that run, or None."""
    for index, (pattern, _) in enumerate(KNOWN_GAPS.get(machine, [])):
        if re.search(pattern, kind + " " + key):
            return index
    return None


def run(launcher, machine, arguments, work, env=None):
    return subprocess.run([launcher, machine, *arguments], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=RUN_LIMIT, env={**os.environ, **(env or {})})


def pauses(stderr):
    found = PAUSE_LINE.search(stderr)
    return int(found.group(1)) if found else 0


def log_read_failures(archive):
    """The archive's records of controller logs it could not read (its
    LogReadFailures_slot_N.txt members): the controller's own record of a
    failed log read, which comes after the report's device sections."""
    with zipfile.ZipFile(archive) as opened:
        return [name for name in opened.namelist() if name.startswith("LogReadFailures_")]


def report_root(archive):
    with zipfile.ZipFile(archive) as opened:
        return ElementTree.fromstring(opened.read("KVRReport.xml"))


def own_records(device):
    """The failure records a Device element carries itself: its structures
    with a failed-status property, and the messages that name it."""
    records = set()
    for child in device:
        if child.tag == "MetaStructure":
            failed = tuple((p.get("id"), p.get("value")) for p in child.iter("MetaProperty")
                           if p.get("statusLevel") is not None)
            if failed:
                records.add(("structure", child.get("id"), failed))
        elif child.tag == "Errors":
            for message in child.iter("Message"):
                if message.get("id") == device.get("id"):
                    records.add(("message", message.get("message")))
    return records


def devices(root):
    return {device.get("id"): device for device in root.iter("Device")}


def unit_suffixes(addressee, key):
    """The device id endings (",PD:3") a command to an array controller
    addresses; empty for the controller itself."""
    if addressee.startswith("lun "):
        lun = bytes.fromhex(addressee[4:])
        if lun[3] & 0x40:
            return [",LD:%d" % (lun[0] | (lun[1] & 0x3F) << 8)]
        number = lun[6] | lun[5] << 8
        return [",%s:%d" % (kind, number) for kind in ("PD", "S", "E", "TD")]
    if len(key.split()) < 3:
        return []
    cdb = bytes.fromhex(key.split()[-1])
    if cdb[0] in (0x26, 0x27) and len(cdb) >= 10:
        if cdb[6] in PHYSICAL_UNIT_OPCODES:
            return [",%s:%d" % (kind, cdb[2]) for kind in ("PD", "S", "E", "TD")]
        if cdb[6] in LOGICAL_DRIVE_OPCODES:
            return [",LD:%d" % (cdb[1] | cdb[9] << 8)]
    return []


def addressed(root, description, key, addressee):
    """The Device elements of the report that stand for what the command
    addresses (a device may be shown twice: an NVMe drive and its adapter),
    and a text naming it."""
    found = devices(root)
    parents = {child: parent for parent in root.iter() for child in parent}
    if addressee.startswith("sas "):
        wwid = addressee[4:]
        return [d for d in found.values() if any(p.get("id") == "WWID" and p.get("value") == wwid
                                                 for s in d.findall("MetaStructure") for p in s)], \
            "the drive at SAS address " + wwid
    node = addressee[5:] if addressee.startswith("node ") else key.split()[1]
    if node.startswith("/dev/nvme"):
        number = int(re.match(r"/dev/nvme(\d+)", node).group(1))
        serial = next(n.get("serial") for n in description.get("nvme", []) if n.get("number", 0) == number)
        drives = [d for d in found.values() if d.get("marketingName", "").endswith("(SN: %s)" % serial)]
        return drives + [parents[d] for d in drives if parents.get(d) is not None and parents[d].tag == "Device"], \
            "NVMe drive %s (%s)" % (serial, node)
    if key.startswith("csmi ") and addressee.startswith("node "):
        names = {a.get("description") for a in description.get("hostAdapters", []) if a.get("csmi")}
        return [d for d in found.values() if d.get("deviceType") == "HBA" and d.get("marketingName") in names], \
            "the CSMI adapter (%s)" % node
    # An array controller (a single one on the machines this test runs) or a
    # unit behind it.
    controllers = [d for d in found.values() if d.get("deviceType") in ("ArrayController", "FailedArrayController")
                   or d.get("id", "").startswith(("AC:", "FAC:")) and "," not in d.get("id", "")]
    suffixes = unit_suffixes(addressee, key)
    if not suffixes:
        return controllers, "the array controller (%s)" % node
    return [d for d in found.values() if any(d.get("id", "").endswith(s) for s in suffixes)], \
        "unit %s" % "/".join(s[1:] for s in suffixes)


def owner(root, description, key):
    """The Device elements of what owns the node the command went through
    (the controller, the adapter, the NVMe drive), and a text naming it."""
    node = key.split()[1]
    return addressed(root, description, " ".join(key.split()[:2]), "node " + node)


def unrecorded(root, clean_root, description, key, addressee, kind):
    """Why the failure is not recorded as it should be; None when it is.
    The device the command addresses must carry a new record of its own;
    where the failure keeps it out of the report (the command that finds
    it) or takes its node away, the owner of the node must instead."""
    clean = devices(clean_root)

    def recorded(elements):
        return any(own_records(e) - own_records(clean.get(e.get("id"), ElementTree.Element("Device")))
                   for e in elements)

    elements, named = addressed(root, description, key, addressee)
    owners, owner_named = owner(root, description, key)
    if elements and recorded(elements) or (kind == "nodeGone" or not elements) and recorded(owners):
        return None
    if not elements:
        return "no failure recorded: %s is missing from the report and %s carries no record of it" % (
            named, owner_named)
    return "no failure recorded under %s (%s)" % (named, ", ".join(e.get("id") for e in elements))


def clean_run(launcher, machine):
    """The distinct commands of a clean run (key, addressee, ways), its
    retry pauses and its report."""
    with tempfile.TemporaryDirectory(prefix="dravix-faults-") as work:
        done = run(launcher, machine, ["-kvr", "-f", "report"], work,
                   {"DRAVIX_MACHINE_COMMANDS": "1", "DRAVIX_MACHINE_SLEEPS": "1"})
        stderr = done.stderr.decode("latin-1")
        if done.returncode != 0:
            raise RuntimeError("the clean run failed (exit %d)\n%s" % (done.returncode, stderr))
        commands = [(key, addressee, kinds.split(",")) for key, addressee, kinds in COMMAND_LINE.findall(stderr)]
        if log_read_failures(os.path.join(work, "report.zip")):
            raise RuntimeError("the clean run could not read a controller log: %s" %
                               log_read_failures(os.path.join(work, "report.zip")))
        return commands, pauses(stderr), report_root(os.path.join(work, "report.zip"))


def check(launcher, machines, description, command, kind, clean_pauses, clean_root):
    """The reasons a run does not hold (empty: it holds)."""
    key, addressee, _ = command
    problems = []
    work = tempfile.mkdtemp(prefix="dravix-faults-")
    try:
        try:
            done = run(launcher, os.path.join(machines, description["name"] + ".json"), ["-kvr", "-f", "report"], work,
                       {"DRAVIX_MACHINE_SLEEPS": "1", "DRAVIX_MACHINE_FAULT": kind + " " + key})
        except subprocess.TimeoutExpired:
            return ["did not end within %d s" % RUN_LIMIT]
        stderr = done.stderr.decode("latin-1")
        sent = SENT_LINE.search(stderr)
        if not sent or int(sent.group(1)) == 0:
            problems.append("the failing command was never sent")
        if done.returncode != 0:
            problems.append("exit %d" % done.returncode)
        if SANITIZER.search(stderr):
            problems.append("sanitizer: " + SANITIZER.search(stderr).group(0))
        if done.stdout != HEADER:
            problems.append("console: %r" % done.stdout[-300:])
        if pauses(stderr) > clean_pauses + WINDOW_PAUSES:
            problems.append("%d retry pauses (clean run %d)" % (pauses(stderr), clean_pauses))
        archive = os.path.join(work, "report.zip")
        if not os.path.exists(archive):
            return problems + ["no archive"]
        validation = run(launcher, os.path.join(machines, "empty.json"), ["-val", "-f", archive], work)
        if validation.returncode != 0:
            problems.append("dravix -val: %d" % validation.returncode)
        try:
            with zipfile.ZipFile(archive) as opened:
                damaged = opened.testzip()
            if damaged is not None:
                problems.append("damaged member " + damaged)
            root = report_root(archive)
        except (zipfile.BadZipFile, ElementTree.ParseError, KeyError) as error:
            return problems + ["report unreadable: %s" % error]
        shortened = SHORTENED_LINE.search(stderr)
        whole = kind == "short" and (shortened is not None and int(shortened.group(1)) == 0 or any(
            re.search(pattern, kind + " " + key) for pattern, _ in WHOLE_WHEN_SHORT.get(description["name"], [])))
        if kind not in UNRECORDED and not whole:
            reason = unrecorded(root, clean_root, description, key, addressee, kind)
            if reason and not unit_suffixes(addressee, key) and log_read_failures(archive):
                reason = None  # the controller's log read, recorded in the archive
            if reason:
                problems.append(reason)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return problems


def sample(commands, count):
    if count is None or count >= len(commands):
        return commands
    step = len(commands) / count
    return [commands[int(i * step)] for i in range(count)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("launcher")
    parser.add_argument("machines")
    parser.add_argument("--machine", action="append", choices=sorted(MINIMUM_COMMANDS))
    parser.add_argument("--sample", type=int)
    parser.add_argument("--only", type=re.compile)
    parser.add_argument("--show-gaps", action="store_true", help="print each run a known gap covers")
    parser.add_argument("--jobs", type=int, default=max(1, min(6, len(os.sched_getaffinity(0)))))
    options = parser.parse_args(argv)
    launcher = os.path.abspath(options.launcher)
    machines = os.path.abspath(options.machines)
    started = time.monotonic()
    cases = []
    short_lists = 0
    for name in options.machine or sorted(MINIMUM_COMMANDS):
        machine = os.path.join(machines, name + ".json")
        with open(machine, encoding="utf-8") as source:
            description = json.load(source)
        description["name"] = name
        commands, clean_pauses, clean_root = clean_run(launcher, machine)
        if len(commands) < MINIMUM_COMMANDS[name]:
            print("%s: the clean run lists %d distinct commands, fewer than the %d the machine is known to receive" %
                  (name, len(commands), MINIMUM_COMMANDS[name]), flush=True)
            short_lists += 1
        chosen = sample(commands, options.sample)
        taken = [(description, command, kind, clean_pauses, clean_root) for command in chosen for kind in command[2]
                 if options.only is None or options.only.search(kind + " " + command[0])]
        print("%s: %d distinct commands, %d taken, %d runs (clean run: %d retry pauses)" %
              (name, len(commands), len(chosen), len(taken), clean_pauses), flush=True)
        cases += taken
    failed = 0
    covered = {(name, index): 0 for name in KNOWN_GAPS for index in range(len(KNOWN_GAPS[name]))}
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = pool.map(lambda case: check(launcher, machines, *case), cases)
        for (description, command, kind, _, _), problems in zip(cases, results):
            name = description["name"]
            gap = known_gap(name, kind, command[0]) if all(p.startswith(NOT_RECORDED) for p in problems) else None
            if problems and gap is not None:
                covered[(name, gap)] += 1
                if options.show_gaps:
                    print("%s: %s %s: (known gap) %s" % (name, kind, command[0], "; ".join(problems)), flush=True)
            elif problems:
                failed += 1
                print("%s: %s %s: %s" % (name, kind, command[0], "; ".join(problems)), flush=True)
    stale = 0
    for (name, index), count in sorted(covered.items()):
        if name not in {case[0]["name"] for case in cases}:
            continue
        reason = KNOWN_GAPS[name][index][1]
        if count:
            print("%s: known gap, %d runs: %s" % (name, count, reason))
        elif options.sample is None and options.only is None:
            stale += 1
            print("%s: the known gap \"%s\" covers no failing run: the report records it now; take it out" %
                  (name, reason))
    print("%d of %d runs hold, %d of them only by a known gap (%.0f s)" %
          (len(cases) - failed, len(cases), sum(covered.values()), time.monotonic() - started))
    return 1 if failed or short_lists or stale or not cases else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
