#!/usr/bin/env python3
"""A whole report under injected faults, one command at a time.

A clean run of an e2e machine (the faults machine fails on purpose: its
clean run is its own baseline) lists every distinct device command the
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
WHOLE_WHEN_SHORT) and a fault the machine's clean run already holds,
every time (clean_faults: its record is the clean run's), the device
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

Every run, in every way, garbage included, must also keep what the clean
report shows beyond the addressed device (losses): each other device of the
clean report, by id, must still be there (a controller that turned failed
is gone), with each of its clean sections, none of them turned into a
failure record (one that was a record may become another: is_record). The
addressed device is not counted (what it lost is its
failure), nor, when the node vanished, the node's owner and everything
below it; a device below the addressed one is counted (the drives of a
lost logical drive are lost). A section may turn into a failure record
where the failing answer is one of its sources: any section below the
owner when the command goes to the controller or adapter itself (its
configuration, status and list reads describe the units behind it), and
a section of a device between the owner and the addressed unit, which may
also go (an enclosure's subcomponent versions are read from its SEP, and
only for the products the SEP's identify names). A run may lose what
an entry of SOLE_SOURCES names for its command: the commands whose answer
is the only source of a device (Identify Controller: when it fails, the
controller is a failed controller, without the devices below it).

Failures the report does not record yet are listed in KNOWN_GAPS; the runs
they cover must hold in every other way. An entry of KNOWN_GAPS or
SOLE_SOURCES that no longer covers a failing run makes the test fail when
every command is taken, so that the lists only shrink.

  fault_injection.py LAUNCHER MACHINES [--machine NAME ...] [--sample [MACHINE=]N ...] [--only REGEX] [--jobs J]

--machine (repeatable; default: every machine of MINIMUM_COMMANDS) picks
the machines. --sample N takes, of each machine, the commands that find
devices (finds_devices: identify, unit lists, bus parameters, topology)
and N more spread evenly over its list (the first one always), each with
every way; MACHINE=N sets it for one machine (repeatable); without it,
every command. --only REGEX keeps the runs whose "WAY KEY" it matches
(searched, as the KNOWN_GAPS patterns are). The exit code is 0 when every
run holds; each run that does not is printed with its reasons, naming the
command and the device.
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
    "faults": 60,
    "hba": 60,
    "hostadapters": 400,
}
# Failures the report does not record yet, by machine: a pattern over
# "WAY KEY" of the runs it covers, and what is missing. A run they cover
# still has to hold in every other way. Each entry must still cover a run
# that fails when every command is taken: once the product records those
# failures, the entry goes (the list only shrinks).
VOLUME_PAGES = (r"^\S+ scsi /dev/sd[a-z]+ 1201(00|80|83)006000$",
                "the operating system's volume discovery reads each block device's page list, serial number page "
                "and identification page; a failure leaves the storage volume without what the page holds and is "
                "recorded nowhere (a storage volume has no place in the report)")
KNOWN_GAPS = {
    "array8": [],
    "faults": [],
    "hba": [VOLUME_PAGES],
    "hostadapters": [VOLUME_PAGES],
}
# The commands whose answer is the only source of devices, by machine: a
# pattern over "WAY KEY" of the runs, one over what they may lose (searched
# over "PARENT/LOSS": the clean parent's id, "/", and the device id, or the
# id and the sections gone, as the run's line names them), and why nothing
# else finds it. Each entry must still cover a loss when every command is
# taken (the list only shrinks).
IDENTIFY_CONTROLLER = (r"^\S+ ciss \S+ 0{16} 26000000000011040000$", r"/AC:1961633729,",
                       "Identify Controller: when it fails, the controller is a failed controller, without the "
                       "devices below it")
PHYSICAL_LUNS = (r"^\S+ ciss \S+ 0{16} C302", r",TD:\d+$",
                 "the controller's physical-LUN report is the only list of its tape drives (its SEPs and expanders "
                 "are also listed by their boxes, its drives by the drive map)")
# A garbled list answers whole: its entries are taken as they stand, and
# the boxes' lists stand in for it only when it failed.
GARBLED_PHYSICAL_LUNS = (r"^garbage ciss \S+ 0{16} C302", r",(S|E):\d+$|,SE:\w+ \(Subcomponent Versions\)$",
                         "a garbled physical-LUN report is whole and names other units: the SEPs and expanders "
                         "their boxes list are taken from the boxes only when the report failed, and an enclosure's "
                         "subcomponent versions are read from its SEPs")
SOLE_SOURCES = {
    "array8": [
        IDENTIFY_CONTROLLER,
        PHYSICAL_LUNS,
        GARBLED_PHYSICAL_LUNS,
        (r"^\S+ ciss \S+ 0{16} 26010000000050040000$", r",A:1$",
         "array B holds logical drive 2 alone: the controller reports no arrays, they are the groups of its logical "
         "drives' configurations (50h), so that configuration is the array's only source"),
        (r"^\S+ ciss \S+ 0{16} 26000000000065060000$", r",SE:CG8A000100$",
         "box 0's bus parameters are the only source of its enclosure, whose identifier is the serial number they "
         "hold (the drives, SEP and expander in it are found otherwise)"),
        (r"^\S+ ciss \S+ 0{16} 26000000000165060000$", r",SE:CG8A000210$",
         "box 1's bus parameters are the only source of its enclosure, whose identifier is the serial number they "
         "hold (the SEPs in it are found otherwise)"),
    ],
    "faults": [
        IDENTIFY_CONTROLLER,
        (r"^\S+ ciss \S+ 0{16} 26000000000050040000$", r",A:0$",
         "array A holds logical drive 1 alone: the controller reports no arrays, they are the groups of its logical "
         "drives' configurations (50h), so that configuration is the array's only source"),
        (r"^\S+ ciss \S+ 0{16} 26000000000065060000$", r",SE:CG4X000100$",
         "box 0's bus parameters are the only source of its enclosure, whose identifier is the serial number they "
         "hold (the drives in it are found otherwise)"),
    ],
    "hba": [],
    "hostadapters": [],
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
LOST = "lost beyond the addressed device: "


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
    # The array controller of the node (AC: while it answers, FAC: once it
    # failed) or a unit behind it.
    number = description.get("controllerNodes", {}).get(node)
    controllers = [d for d in found.values() if d.get("id") in ("AC:%s" % number, "FAC:%s" % number)]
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


def is_record(structure):
    """Whether a structure is a failure record: each of its properties a
    failed status (a clean run's record may become another one)."""
    properties = list(structure.iter("MetaProperty"))
    return bool(properties) and all(p.get("statusLevel") is not None for p in properties)


def failed_properties(structure):
    return {(p.get("id"), p.get("value")) for p in structure.iter("MetaProperty") if p.get("statusLevel") is not None}


def losses(root, clean_root, description, key, addressee, kind):
    """What the run lost beyond the device the command addresses (the
    module's rule), as pairs of the clean parent's id and the loss: a
    device id (it is missing), or an id and the clean sections it lost
    ("(failed)": turned into a failure record)."""
    clean = devices(clean_root)
    found = devices(root)
    targets = addressed(clean_root, description, key, addressee)[0]
    spared = {e.get("id") for tree in (clean_root, root) for e in addressed(tree, description, key, addressee)[0]}
    spared |= {i.replace("FAC:", "AC:", 1) for i in spared} | {i.replace("AC:", "FAC:", 1) for i in spared}
    owners = owner(clean_root, description, key)[0]
    if kind == "nodeGone":
        spared |= {d.get("id") for o in owners for d in o.iter("Device")}
    parents = {child: parent for parent in clean_root.iter() for child in parent}
    between = set()
    for target in targets:
        above = parents.get(target)
        while above is not None and above.tag == "Device" and above not in owners:
            between.add(above.get("id"))
            above = parents.get(above)
    wide = shares_reads(addressee, key)
    lost = []
    for identity, device in clean.items():
        if identity in spared:
            continue
        now = found.get(identity)
        above = parents.get(device)
        above = above.get("id") if above is not None and above.tag == "Device" else ""
        if now is None:
            lost.append((above, identity))
            continue
        sections = {s.get("id"): s for s in now.findall("MetaStructure")}
        gone = []
        for section in device.findall("MetaStructure"):
            there = sections.get(section.get("id"))
            if there is None and wide:
                # A failed read's record names what it asked beside the
                # section's name ("Workload Information (Log 00h Page 00h)").
                there = next((s for i, s in sections.items()
                              if i.startswith(section.get("id") + " (") and is_record(s)), None)
            if there is None and identity not in between:
                gone.append(section.get("id"))
            elif there is not None and not wide and identity not in between and not is_record(section) and \
                    failed_properties(there) - failed_properties(section):
                gone.append(section.get("id") + " (failed)")
        if gone:
            lost.append((above, "%s (%s)" % (identity, ", ".join(gone))))
    return lost


def shares_reads(addressee, key):
    """Whether the command's answer may serve several devices: a command
    to a controller or an adapter itself (its configuration, status and
    enclosure reads describe the units behind it), not to one unit."""
    return not addressee.startswith(("sas ", "lun ")) and not unit_suffixes(addressee, key) and \
        not key.startswith("nvme ")


def controller_nodes(description, clean_root):
    """The unique id of the controller behind each array controller node
    (/dev/sgN is the machine's N-th controller), by the slot the clean
    report names."""
    nodes = {}
    for index, item in enumerate(description.get("controllers", [])):
        for device in clean_root.iter("Device"):
            identity = device.get("id", "")
            if identity.startswith("AC:") and "," not in identity and \
                    device.get("marketingName", "").endswith(" in slot %s" % item.get("slot")):
                nodes["/dev/sg%d" % index] = identity[3:]
    return nodes


def clean_faults(description):
    """Patterns over "WAY KEY" of the machine's own faults that fail a
    controller command every time with the status this test injects too:
    the run's record is the clean run's (the faults machine's busy logical
    drive status)."""
    found = set()
    for number, item in enumerate(description.get("controllers", [])):
        for fault in item.get("faults", []):
            # (the machine's short and garbage answers are other answers than this test's)
            if fault.get("times", 0) == 0 and fault["kind"] in ("busy", "notReady", "unitAttention"):
                index, parameter = int(str(fault.get("index", 0)), 0), int(str(fault.get("parameter", 0)), 0)
                found.add("^%s ciss /dev/sg%d 0{16} 26%02X%08X%02X[0-9A-F]{4}%02X$" % (
                    fault["kind"], number, index & 0xFF, parameter, int(str(fault["opcode"]), 0), index >> 8))
    return found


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
    """The reasons a run does not hold but for what it lost (empty: it
    holds), and what it lost beyond the addressed device (losses)."""
    key, addressee, _ = command
    problems = []
    work = tempfile.mkdtemp(prefix="dravix-faults-")
    try:
        try:
            done = run(launcher, os.path.join(machines, description["name"] + ".json"), ["-kvr", "-f", "report"], work,
                       {"DRAVIX_MACHINE_SLEEPS": "1", "DRAVIX_MACHINE_FAULT": kind + " " + key})
        except subprocess.TimeoutExpired:
            return ["did not end within %d s" % RUN_LIMIT], []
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
            return problems + ["no archive"], []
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
            return problems + ["report unreadable: %s" % error], []
        shortened = SHORTENED_LINE.search(stderr)
        whole = kind == "short" and (shortened is not None and int(shortened.group(1)) == 0 or any(
            re.search(pattern, kind + " " + key) for pattern, _ in WHOLE_WHEN_SHORT.get(description["name"], [])))
        lost = losses(root, clean_root, description, key, addressee, kind)
        same = any(re.search(pattern, kind + " " + key) for pattern in clean_faults(description))
        if kind not in UNRECORDED and not whole and not same:
            reason = unrecorded(root, clean_root, description, key, addressee, kind)
            if reason and not unit_suffixes(addressee, key) and log_read_failures(archive):
                reason = None  # the controller's log read, recorded in the archive
            if reason:
                problems.append(reason)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return problems, lost


def finds_devices(key, clean_root):
    """Whether the command is one of those that find devices: a
    controller's identify (11h), its unit lists (C2h, C3h REPORT LUNS),
    logical drive configuration (50h), box bus parameters (65h) and the
    identify (15h) of a unit that is no physical drive (a SEP, an expander,
    a tape drive); the SCSI generic INQUIRY of a node; an adapter's own
    CSMI requests and its SMP requests (the topology); NVMe identify."""
    words = key.split()
    if words[0] == "scsi":
        return words[2].startswith("12")
    if words[0] == "nvme":
        return words[2] == "06"
    if words[0] == "csmi":
        return len(words) == 3 or words[3] == "CC770017"
    cdb = bytes.fromhex(words[-1])
    if cdb[0] in (0xC2, 0xC3):
        return True
    if cdb[0] != 0x26 or len(cdb) < 10:
        return False
    if cdb[6] == 0x15:
        return any(d.get("id", "").endswith(",%s:%d" % (kind, cdb[2])) for d in clean_root.iter("Device")
                   for kind in ("S", "E", "TD"))
    return cdb[6] in (0x11, 0x50, 0x65)


def sample(commands, count, clean_root):
    """Every command that finds devices and `count` more spread evenly over
    the list (the first one always), in the list's order."""
    if count is None or count >= len(commands):
        return commands
    step = len(commands) / count if count else 0
    spread = {int(i * step) for i in range(count)}
    return [c for i, c in enumerate(commands) if i in spread or finds_devices(c[0], clean_root)]


def sample_count(text):
    """--sample's value: N, or MACHINE=N for one machine."""
    name, _, count = text.rpartition("=")
    return name or None, int(count)


def sole_sources(name, kind, key, lost):
    """The losses of a run that no entry of SOLE_SOURCES covers, and the
    indexes of the entries that covered one. An entry's second pattern is
    searched over "PARENT/LOSS": the clean parent's id, "/" and the loss."""
    entries = [(i, e) for i, e in enumerate(SOLE_SOURCES.get(name, [])) if re.search(e[0], kind + " " + key)]
    covers = {i: [item for item in lost if re.search(e[1], "/".join(item))] for i, e in entries}
    left = [item[1] for item in lost if not any(item in items for items in covers.values())]
    return left, {i for i, items in covers.items() if items}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("launcher")
    parser.add_argument("machines")
    parser.add_argument("--machine", action="append", choices=sorted(MINIMUM_COMMANDS))
    parser.add_argument("--sample", action="append", type=sample_count, default=[])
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
        description["controllerNodes"] = controller_nodes(description, clean_root)
        unknown = {key.split()[1] for key, _, _ in commands if key.startswith("ciss ")} - \
            set(description["controllerNodes"])
        if unknown:
            raise RuntimeError("%s: no answering controller in the clean report for %s" % (name, sorted(unknown)))
        if len(commands) < MINIMUM_COMMANDS[name]:
            print("%s: the clean run lists %d distinct commands, fewer than the %d the machine is known to receive" %
                  (name, len(commands), MINIMUM_COMMANDS[name]), flush=True)
            short_lists += 1
        counts = dict(options.sample)
        chosen = sample(commands, counts.get(name, counts.get(None)), clean_root)
        taken = [(description, command, kind, clean_pauses, clean_root) for command in chosen for kind in command[2]
                 if options.only is None or options.only.search(kind + " " + command[0])]
        print("%s: %d distinct commands, %d taken, %d runs (clean run: %d retry pauses)" %
              (name, len(commands), len(chosen), len(taken), clean_pauses), flush=True)
        cases += taken
    failed = 0
    covered = {(name, index): 0 for name in KNOWN_GAPS for index in range(len(KNOWN_GAPS[name]))}
    sole = {(name, index): 0 for name in SOLE_SOURCES for index in range(len(SOLE_SOURCES[name]))}
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        results = pool.map(lambda case: check(launcher, machines, *case), cases)
        for (description, command, kind, _, _), (problems, lost) in zip(cases, results):
            name = description["name"]
            lost, used = sole_sources(name, kind, command[0], lost)
            for index in used:
                sole[(name, index)] += 1
            if lost:
                problems = problems + [LOST + ", ".join(lost)]
            gap = known_gap(name, kind, command[0]) if all(p.startswith(NOT_RECORDED) for p in problems) else None
            if problems and gap is not None:
                covered[(name, gap)] += 1
                if options.show_gaps:
                    print("%s: %s %s: (known gap) %s" % (name, kind, command[0], "; ".join(problems)), flush=True)
            elif problems:
                failed += 1
                print("%s: %s %s: %s" % (name, kind, command[0], "; ".join(problems)), flush=True)
    stale = 0
    taken_machines = {case[0]["name"] for case in cases}
    for table, counts, what, gone in ((KNOWN_GAPS, covered, "known gap", "the report records it now"),
                                      (SOLE_SOURCES, sole, "sole source", "no run loses what it names")):
        for (name, index), count in sorted(counts.items()):
            if name not in taken_machines:
                continue
            reason = table[name][index][-1]
            if count:
                print("%s: %s, %d runs: %s" % (name, what, count, reason))
            elif not options.sample and options.only is None:
                stale += 1
                print("%s: the %s \"%s\" covers no failing run: %s; take it out" % (name, what, reason, gone))
    print("%d of %d runs hold, %d of them only by a known gap (%.0f s)" %
          (len(cases) - failed, len(cases), sum(covered.values()), time.monotonic() - started))
    return 1 if failed or short_lists or stale or not cases else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
