#!/usr/bin/env python3
"""What a healthy machine's report says, checked as a support engineer reads it.

Two checks over the reports of every healthy machine (HEALTHY below), and
one over every machine's:

- Sections: no section of the text report is a refusal (a command status or
  sense key other than zero) or all zero (every value zero or empty) unless
  the machine's description explains it: a device object in the machine's
  JSON lists the section, or a feature word that stands for it, under
  "refuses" (the device lacks the feature) or "zeros" (the section is truly
  empty on that device). Each problem names the machine, the device, the
  section and the command behind it.
- Facts: each drive's identity, firmware, serial number, power-on hours,
  temperature, wear and blocks read and written, and each array
  controller's serial number and firmware, as every road shows them (the
  text report, the XML, the operation dump, the report on the console, the
  SSD report and its script, -ctrlinfo, the machine's description) agree,
  and so does a described host bus adapter's serial number (the roads name
  an adapter by its model: one whose model another adapter shares is left
  out);
  a temperature, power-on hours or blocks written that a drive shows is not
  zero on every road; no monitoring counter since the last reset passes the
  same counter since the factory. Each problem names the device, the fact
  and the roads.
- Failure records: no record in place of a section, in any machine's XML
  or text report, has only zero fields and no text saying what failed or
  what was not read and why (read from the golden copies).

  report_checks.py LAUNCHER MACHINES [--list] [MACHINE...]

ctest runs it as e2e.ReportChecks (unittest). --list prints every problem of
the named machines (default: the healthy ones) and exits 1 if there is one.
The functions are shared with e2e_test.py, whose large-machine case checks
its own run's archive.
"""

import collections
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile

LAUNCHER = MACHINES = ""

# The machines that stand for a sound server. Not among them: crashdump
# (a controller without drives kept for its crash dump), empty (no
# controller), failed and faults (controllers that fail on purpose), hostile
# (device strings made to break the writers), locked (a controller that
# refuses while its boot password is not entered), and the benchmark's large,
# large2 and largeworst (its light form large1 is checked by e2e_test.py's
# large-machine case from its own run).
HEALTHY = ["array8", "dualhba", "gaps", "hba", "hbamode", "interfaces", "metadata", "smallspare"]
RUN_LIMIT = 900

# Feature words a description may use for the sections they stand for.
FEATURES = {
    "backplane": ["Backplane Discovery Protocol Data"],
    "statistics": ["Monitor and Performance Statistics (Since Factory)",
                   "Monitor and Performance Statistics (Since Reset)"],
}

# The command behind a section, to name it beside the section.
COMMANDS = {
    "Identify Controller": "controller command 11h (identify controller)",
    "Physical Drive Status": "controller command 15h (identify physical drive)",
    "Logical Drive Identification": "controller command 10h (identify logical drive)",
    "Logical Drive Status": "controller command 12h (logical drive status)",
    "Logical Drive Configuration": "controller command 50h (logical drive configuration)",
    "Mirror/Parity Group Information": "controller command 5Dh (mirror drive pair information)",
    "SubSystem Parameters": "controller command 66h (subsystem information)",
    "Sense Bus Parameters": "controller command 65h (bus parameters)",
    "Controller Parameters": "controller command 64h (controller parameters)",
    "Sense Erase Progress": "controller command E5h (erase progress)",
    "Controller NVRAM": "controller command 43h (local NVRAM)",
    "Extended Drive Data": "controller command 84h (extended drive data)",
    "Monitor and Performance Statistics (Since Factory)":
        "controller command A0h (monitoring statistics, since factory)",
    "Monitor and Performance Statistics (Since Reset)": "controller command A0h (monitoring statistics, since reset)",
    "Serial SCSI Physical Drive Error Log": "controller command A6h (SAS drive error log)",
    "Backplane Discovery Protocol Data": "controller backplane discovery protocol read",
    "VPD Page 80 - Serial Number": "INQUIRY, vital product data page 80h",
    "VPD Page 83 - Array Information": "INQUIRY, vital product data page 83h",
    "Mode Sense 10": "MODE SENSE (10)",
}


class Problem(str):
    """One problem's line; `what` is its section title or fact name."""

    def __new__(cls, text, what):
        made = str.__new__(cls, text)
        made.what = what
        return made


def command_of(title):
    return COMMANDS.get(title, "the command that reads it")


# --- The runs -----------------------------------------------------------------

def run(launcher, machine, *arguments):
    """The files one command writes (name -> bytes, archive members as
    ARCHIVE/MEMBER) and its console output under "console"."""
    with tempfile.TemporaryDirectory(prefix="dravix-checks-") as work:
        done = subprocess.run([launcher, machine, *arguments], cwd=work, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=RUN_LIMIT)
        if done.returncode >= 125 or done.returncode < 0:
            raise RuntimeError("%s %s: exit %d\n%s" % (machine, " ".join(arguments), done.returncode,
                                                       done.stderr.decode("latin-1")))
        outputs = {"console": done.stdout}
        for name in os.listdir(work):
            if name.endswith(".zip"):
                with zipfile.ZipFile(os.path.join(work, name)) as archive:
                    for member in archive.namelist():
                        outputs[name + "/" + member] = archive.read(member)
        return outputs


def capture(launcher, machine):
    """The outputs the checks read: the report archive, the report on the
    console, the SSD archive."""
    report = run(launcher, machine, "-kvr", "-f", "report")
    console = run(launcher, machine, "-kvr", "-txt")
    ssd = run(launcher, machine, "-ssd", "-f", "ssd")
    information = run(launcher, machine, "-ctrlinfo")
    text = lambda data: data.decode("latin-1").replace("\r\n", "\n")
    return {
        "text report": text(report["report.zip/KVRReport.txt"]),
        "XML": text(report["report.zip/KVRReport.xml"]),
        "operation dump": text(report["report.zip/mirtapiDump.txt"]),
        "console report": text(console["console"]),
        "SSD report": text(ssd["ssd.zip/VelaSSDWearGaugeReport.txt"]),
        "SSD script": text(ssd["ssd.zip/VelaSSDWearGaugeReport.js"]),
        "controller information": text(information["console"]),
    }


# --- The text report's sections -----------------------------------------------

class Section:
    def __init__(self, device, title):
        self.device = device  # the device path: "Controller : Enclosure : Drive"
        self.title = title
        self.values = []      # (name, value)
        self.rows = 0         # table rows (set bits, list entries)


def value_of(line):
    """A member line's name and value: the name column is 37 wide; a longer
    name is followed by one blank and the value (its first token that reads
    as a number, else its last token)."""
    body = line[3:]
    if len(line) >= 40 and line[39] == " " and line[38] == " " or len(line) <= 40:
        return body[:37].strip(), line[40:].strip()
    if line[39] == " " and not line[40:41].isspace():
        return body[:36].strip(), line[40:].strip()
    words = body.split(" ")
    for at in range(1, len(words)):
        if re.match(r"^(0x[0-9a-fA-F]+|[0-9]|All$|empty$)", words[at]):
            return " ".join(words[:at]), " ".join(words[at:])
    return " ".join(words[:-1]), words[-1]


def sections(text):
    """The text report's sections in order."""
    text = text.replace("\r\n", "\n")
    found = []
    current = None
    lines = text.split("\n")
    table = 0  # 0: none, 1: header seen, 2: dashes seen
    for number, line in enumerate(lines):
        blank_around = (number > 0 and lines[number - 1].strip() == "" and number + 1 < len(lines)
                        and lines[number + 1].strip() == "")
        if line and not line[0].isspace() and " : " in line and blank_around:
            device, title = line.rsplit(" : ", 1)
            current = Section(device, title)
            found.append(current)
            table = 0
            continue
        if current is None:
            continue
        if line.startswith("Report for ") or line.startswith("-----"):
            current = None
            continue
        if line.startswith(" " * 40) and line.strip():
            if table == 0:
                table = 1
            elif table == 1:
                table = 2 if line.strip().startswith("-") else 1
            else:
                current.rows += 1
            continue
        table = 0
        if line.startswith("   ") and line.strip():
            current.values.append(value_of(line))
        elif line.strip() and not line.startswith(" "):
            # A table section (an error report): its rows are entries.
            current.rows += 1
    return found


ZERO_VALUES = [
    re.compile(r"^$"),
    re.compile(r"^empty$"),
    re.compile(r"^All Zeroes \(.*\)$"),
    re.compile(r"^FALSE$|^False$|^NONE$"),
    re.compile(r"^((0x)?0+(\.0+)?\s*)+$"),              # 0, 0x00, 0.000000, 0x00 0x00 ...
    re.compile(r"^0+(\.0+)?%?( [A-Za-z]+)? \((0x)?0+\)$"),  # 0 (0x00), 0% (0x00), 0 RPM (0x00)
    re.compile(r"^[A-Za-z][A-Za-z /-]* \(0x0+\)$"),       # a zero code's label: No Failure (0x00)
]


def is_zero(value):
    return any(pattern.match(value) for pattern in ZERO_VALUES)


STATUS_NAMES = {"Command Status", "SCSI Status", "Sense Key", "ASC", "ASCQ"}


def verdict(section):
    """"refused", "zero" or None."""
    values = dict(section.values)
    if set(values) <= STATUS_NAMES and "Command Status" in values:
        return "refused"
    if not re.match(r"^(0x)?0+$", values.get("Command Status", "0")) or \
            not re.match(r"^(0x)?0+$", values.get("Sense Key", "0")):
        return "refused"
    if section.rows == 0 and all(is_zero(value) for _, value in section.values):
        return "zero"
    return None


def describe(section):
    values = dict(section.values)
    if section.values and set(values) <= STATUS_NAMES:
        return "refused (command status %s, sense key %s, ASC %s)" % (
            values.get("Command Status", "?"), values.get("Sense Key", "?"), values.get("ASC", "?"))
    return "all zero"


# --- What the description explains ---------------------------------------------

def expand(items):
    titles = set()
    for item in items or []:
        titles.update(FEATURES.get(item, [item]))
    return titles


def explained_titles(machine, device):
    """The section titles the description explains for one report device
    path."""
    parts = device.split(" : ")
    titles = set()
    top = parts[0]
    leaf = parts[-1]

    def take(entry):
        titles.update(expand(entry.get("refuses")))
        titles.update(expand(entry.get("zeros")))

    for controller in machine.get("controllers", []):
        if not top.endswith(" in slot %s" % controller.get("slot")):
            continue
        if len(parts) == 1:
            take(controller)
            continue
        drive = re.search(r"\bPhysical Drive \(.*\) (\w+):(\d+):(\d+)$", leaf)
        if drive:
            port, box, bay = drive.group(1), int(drive.group(2)), int(drive.group(3))
            take(controller.get("generate", {}))
            for entry in controller.get("drives", []):
                if (entry.get("port"), entry.get("box"), entry.get("bay")) == (port, box, bay):
                    take(entry)
            continue
        logical = re.match(r"^Logical Drive (\d+)$", leaf)
        if logical:
            for entry in controller.get("logicalDrives", []):
                if entry.get("number", -1) + 1 == int(logical.group(1)):
                    take(entry)
            continue
        tape = re.match(r"^Tape Drive (\d+)$", leaf)
        if tape:
            tapes = controller.get("tapes", [])
            if int(tape.group(1)) < len(tapes):
                take(tapes[int(tape.group(1))])
            continue
        box = re.search(r"\bBox (\d+)$", leaf)
        if box:
            for entry in controller.get("boxes", []):
                if entry.get("box") == int(box.group(1)):
                    take(entry)
            continue
        for kind in ("seps", "expanders"):
            entries = controller.get(kind, [])
            named = [entry for entry in entries if entry.get("product", "").strip() and
                     entry.get("product", "").strip() in leaf]
            for entry in named or (entries if (kind == "expanders") == leaf.startswith("Expander") else []):
                take(entry)
    for adapter in machine.get("hostAdapters", []):
        if top != adapter.get("description"):
            continue
        if len(parts) == 1:
            take(adapter)
        for disk in adapter.get("disks", []):
            if len(parts) > 1 and "(SN: %s)" % disk.get("serial") in leaf:
                take(disk)
    for nvme in machine.get("nvme", []):
        if "(SN: %s)" % nvme.get("serial") in leaf or (len(parts) == 1 and "NVM Express" in top):
            take(nvme)
    return titles


def described_titles(machine):
    """Every section title some device of the description explains."""
    titles = set()

    def walk(value):
        if isinstance(value, dict):
            titles.update(expand(value.get("refuses")))
            titles.update(expand(value.get("zeros")))
            for inner in value.values():
                walk(inner)
        elif isinstance(value, list):
            for inner in value:
                walk(inner)

    walk(machine)
    return titles


def unexplained(machine, text):
    """The report's refused and all-zero sections the description does not
    explain, one line each; and each explanation of the description that
    explains no section of the report (a device said to lack a feature that
    answers it)."""
    problems = []
    used = set()
    for section in sections(text):
        kind = verdict(section)
        if kind is None:
            continue
        if section.title in explained_titles(machine, section.device):
            used.add(section.title)
            continue
        problems.append(Problem("%s : %s: %s; command: %s" % (section.device, section.title, describe(section),
                                                             command_of(section.title)), section.title))
    for title in sorted(described_titles(machine) - used):
        problems.append(Problem("the description explains %r, which no section of the report refuses or leaves "
                                "zero" % title, title))
    return problems


# --- Failure records that say nothing ------------------------------------------

# The fields a failure record shows in place of a section (the failed
# command's statuses and byte counts); any other field is a text saying
# what failed, or what was not read and why.
RECORD_FIELDS = STATUS_NAMES | {"Low Level Status", "Bytes Received", "Bytes Needed"}
ZERO_FIELD = re.compile(r"^(0x)?0+$")


def empty_records_of_xml(data):
    """(device id, section) of each failure record of an XML report whose
    fields are all zero and that has no text: every field critical (the
    record's kind), every value zero."""
    root = ElementTree.fromstring(data.replace(b"<time>", b"time"))
    found = []
    for device in root.iter("Device"):
        for section in device.findall("MetaStructure"):
            fields = list(section)
            if fields and all(field.get("statusLevel") == "Critical" and ZERO_FIELD.match(field.get("value", ""))
                              for field in fields):
                found.append((device.get("id"), section.get("id")))
    return found


def empty_records_of_text(text):
    """(device path, section) of each text report section that is a failure
    record (only a failed command's fields) with every value zero."""
    return [(section.device, section.title) for section in sections(text)
            if section.values and section.rows == 0 and {name for name, _ in section.values} <= RECORD_FIELDS
            and all(ZERO_FIELD.match(value) for _, value in section.values)]


def empty_records(members):
    """One line per failure record of a report (members: name -> bytes; its
    XML and text report, where present) that is all zeros and says nothing
    of what failed."""
    lines = []
    for name, data in sorted(members.items()):
        if name.endswith(".xml"):
            lines += ["%s: %s : %s" % (name, device, title) for device, title in empty_records_of_xml(data)]
        elif name.endswith("KVRReport.txt") or name.endswith("kvr-txt/console"):
            text = data.decode("latin-1").replace("\r\n", "\n")
            lines += ["%s: %s : %s" % (name, device, title) for device, title in empty_records_of_text(text)]
    return lines


def golden_reports(golden):
    """The report members of every machine's golden copy kept whole (the
    e2e.Golden test holds them equal to the machines' outputs), by machine."""
    reports = {}
    for name in sorted(os.listdir(golden)):
        if not name.endswith(".zip"):
            continue
        with zipfile.ZipFile(os.path.join(golden, name)) as archive:
            reports[name[:-4]] = {member: archive.read(member) for member in archive.namelist()
                                  if member.endswith(("KVRReport.xml", "KVRReport.txt", "kvr-txt/console"))}
    return reports


# --- One drive's facts on every road --------------------------------------------

def number(text):
    text = text.strip().rstrip("%")
    try:
        if re.match(r"^0x[0-9a-fA-F]+$", text):
            return int(text, 16)
        return float(text)
    except ValueError:
        return None


def canonical_text(text):
    return re.sub(r"\s+", " ", text.replace("\x00", " ")).strip()


def model(text):
    # A SATA disk's INQUIRY through a SAS adapter names the vendor "ATA".
    text = canonical_text(text)
    return text[4:] if text.startswith("ATA ") else text


# Member name -> (fact, how its value reads). Value readers return None for
# a value that says nothing ("Not Applicable").
def plain(value):
    return canonical_text(value) or None


def count(value):
    return number(value)


def figure(value):
    """A number, alone or before its hexadecimal form ("4096 (0x1000)")."""
    text = value.strip()
    both = re.match(r"^(\S+) \(0x[0-9a-fA-F]+\)$", text)
    return number(both.group(1) if both else text)


UNITS_IN_MIB = {"KiB": 1 / 1024, "MiB": 1, "GiB": 1024, "TiB": 1024 * 1024}


def mebibytes(value):
    """A size in MiB: a figure (taken as MiB) or one with its unit
    ("4 GiB (0x1000)")."""
    sized = re.match(r"^([0-9.]+) (KiB|MiB|GiB|TiB)\b", value.strip())
    if sized:
        return float(sized.group(1)) * UNITS_IN_MIB[sized.group(2)]
    return figure(value)


def hundredths(value):
    found = number(value)
    return None if found is None else found / 100


def remaining(value):
    # "Not Applicable" beside a wear gauge's figure is a road that lost it,
    # unless the drive keeps no maker's workload log, the row's only source
    # (Facts.without_log).
    found = number(value)
    return canonical_text(value) or None if found is None else 100 - found


FACT_MEMBERS = {
    "Drive Model": ("model", model),
    "Product Revision": ("model", model),  # the monitoring statistics' name for it
    "Drive Serial Number": ("serial", plain),
    "Serial Number": ("serial", plain),
    "Drive Firmware Revision": ("firmware", plain),
    "Firmware Revision": ("firmware", plain),
    "Power On Hours": ("power-on hours", count),
    "Power-on Hours": ("power-on hours", count),
    "Industry Standard Power On Hours": ("power-on hours", count),
    "Exinfo Power On Hours": ("power-on hours", count),
    "Current Temperature": ("temperature", count),
    "Utilization": ("wear used (%)", count),
    "Industry Standard SSD Utilization": ("wear used (%)", count),
    "Exinfo Ssd Utilization": ("wear used (%)", count),
    "Percent Endurance Used": ("wear used (%)", hundredths),
    "SSD Usage Remaining (%)": ("wear used (%)", remaining),
    "Total LBA Written": ("total LBA written", count),
    "Total LBA Read": ("total LBA read", count),
}
# Facts a drive without them shows as 0 or "Not Applicable" (a hard disk's
# wear): those agree unless a road gives a figure.
BLANK_WITHOUT_FIGURE = ["wear used (%)"]
# Facts that, where a drive shows them, are not zero on every road: a
# running drive has a temperature, has run for hours, and has written.
NOT_ALL_ZERO = ["temperature", "power-on hours", "total LBA written"]


def drive_key(path):
    """The report's name of a drive (its controller and its own name), or
    None when the path names no drive."""
    parts = path.split(" : ")
    leaf = parts[-1]
    if re.search(r"\bPhysical Drive \(.*\) \w+:\d+:\d+$|\(SN: .*\)$", leaf):
        return parts[0] + " : " + leaf
    return None


# The monitoring statistics since the factory count what the drive's own
# lifetime figures count.
LIFETIME_COUNTERS = {"Sectors Written": "Total LBA Written", "Sectors Read": "Total LBA Read"}


# A controller's facts: (section or None for any, member) -> (fact, how its
# value reads).
CONTROLLER_MEMBERS = {
    ("VPD Page 80 - Serial Number", "Product Serial Number"): ("serial", plain),
    (None, "Controller Serial Number"): ("serial", plain),  # subsystem parameters, -ctrlinfo
    ("Identify Controller", "RAM Firmware Revision"): ("firmware", plain),
    ("Identify Controller", "ROM Firmware Revision"): ("firmware", plain),
    ("Host Bus Adapter Info", "Serial Number"): ("serial", plain),
    ("Identify Controller", "Board ID"): ("board id", figure),
    ("Controller NVRAM", "Board ID"): ("board id", figure),
    ("Identify Controller", "Configuration Signature"): ("configuration signature", figure),
    ("Controller NVRAM", "Global Configuration Signature"): ("configuration signature", figure),
    ("Identify Controller", "Cache Size In MiB"): ("cache size (MiB)", mebibytes),
    ("Identify Controller", "Total Controller Memory Size"): ("cache size (MiB)", mebibytes),
    ("Cache Config Status", "Total Cache Memory Size"): ("cache size (MiB)", mebibytes),
    ("Cache Config Status", "Total Controller Memory Size"): ("cache size (MiB)", mebibytes),
}


# Controller facts that several of its structures carry: each is read in
# at least two of them, so that a structure that stops decoding (an NVRAM
# layout not chosen) does not leave the fact compared with itself.
CROSS_STRUCTURE_FACTS = ["board id", "configuration signature", "cache size (MiB)"]


def is_controller(name):
    """An array controller's report name (one per slot)."""
    return re.search(r" in (slot \d+|Embedded Slot)$", name) is not None


class Facts:
    def __init__(self):
        self.seen = {}      # drive -> fact -> road -> set of values
        self.counters = {}  # drive -> statistics member -> "Factory"/"Reset" -> set of values
        self.adapters = set()  # the described host bus adapters' names
        # The drives whose description keeps no maker's workload log: their
        # usage remaining reads "Not Applicable" whatever their wear.
        self.without_log = set()

    def add(self, drive, road, member, value):
        statistics = re.search(r"\(Monitor and Performance Statistics \(Since (Factory|Reset)\)\)$", road)
        if statistics:
            found = number(value)
            if found is not None and re.match(r"^(0x[0-9a-fA-F]+|\d+ \(0x[0-9a-fA-F]+\))$", value.strip()):
                found = number(value.split(" ")[0])
                self.counters.setdefault(drive, {}).setdefault(member, {}).setdefault(statistics.group(1),
                                                                                     set()).add(found)
            if statistics.group(1) == "Factory" and member in LIFETIME_COUNTERS:
                member = LIFETIME_COUNTERS[member]
        if member not in FACT_MEMBERS:
            return
        fact, read = FACT_MEMBERS[member]
        found = read(value)
        if found is None:
            return
        self.seen.setdefault(drive, {}).setdefault(fact, {}).setdefault(road, set()).add(found)

    def controller(self, name, road, title, member, value):
        """A controller's own facts: its serial number and firmware."""
        known = CONTROLLER_MEMBERS.get((title, member)) or CONTROLLER_MEMBERS.get((None, member))
        if known is None or not (is_controller(name) or name in self.adapters):
            return
        fact, read = known
        found = read(value)
        if found is not None:
            self.seen.setdefault(name, {}).setdefault(fact, {}).setdefault(road, set()).add(found)

    def text(self, road, report):
        for section in sections(report):
            drive = drive_key(section.device)
            if drive is not None:
                for member, value in section.values:
                    self.add(drive, "%s (%s)" % (road, section.title), member, value)
            elif " : " not in section.device:
                for member, value in section.values:
                    self.controller(section.device, "%s (%s)" % (road, section.title), section.title, member, value)

    def information(self, road, console):
        """-ctrlinfo: each controller's name, then its "Name: value" lines."""
        name = None
        for line in console.replace("\r\n", "\n").split("\n"):
            if line and not line[0].isspace() and ":" not in line:
                name = line.strip()
            elif name is not None and ":" in line:
                member, value = line.split(":", 1)
                self.controller(name, road, None, member.strip(), value)

    def xml(self, road, report):
        root = ElementTree.fromstring(report.encode("latin-1"))
        ids = {}

        def walk(element, path):
            for device in element.findall("Device"):
                here = path + [device.get("marketingName", "")]
                drive = drive_key(" : ".join(here))
                if drive is not None:
                    ids[device.get("id")] = drive
                    for structure in device.findall("MetaStructure"):
                        for member in structure.findall("MetaProperty"):
                            self.add(drive, "%s (%s)" % (road, structure.get("id")), member.get("id"),
                                     member.get("value", ""))
                elif len(here) == 1:
                    for structure in device.findall("MetaStructure"):
                        for member in structure.findall("MetaProperty"):
                            self.controller(here[0], "%s (%s)" % (road, structure.get("id")), structure.get("id"),
                                            member.get("id"), member.get("value", ""))
                walk(device, here)

        for top in root.iter():
            if top.find("Device") is not None and top.tag != "Device":
                walk(top, [])
                break
        return ids

    def dump(self, road, report, ids):
        """The operation dump: blocks of "Name : value" lines, each device's
        with its unique id."""
        for block in re.split(r"\n=+\n", report):
            members = re.findall(r"^\t([^\t:][^:\n]*?) : (.*)$", block, re.M)
            unique = dict(members).get("Unique Id")
            if unique in ids:
                for member, value in members:
                    self.add(ids[unique], road, member, value)

    def script(self, road, report):
        body = report[report.index("{"):report.rindex("}") + 1]
        data = json.loads(body)

        def walk(devices, path):
            for device in devices:
                here = path + [device.get("marketingName", "")]
                drive = drive_key(" : ".join(here))
                for key, value in device.items():
                    if drive is not None and isinstance(value, list):
                        for member in value:
                            if isinstance(member, dict) and "id" in member:
                                self.add(drive, "%s (%s)" % (road, key), member["id"], str(member.get("value", "")))
                walk(device.get("DeviceList", []), here)

        walk(data.get("SSDWearGaugeReport", {}).get("DeviceList", []), [])

    def description(self, machine):
        """The facts the machine's JSON gives, for the drives the report
        names."""
        drives = list(self.seen)
        for controller in machine.get("controllers", []):
            for name in drives:
                if name.endswith(" in slot %s" % controller.get("slot")):
                    if "serial" in controller:
                        self.controller(name, "description", None, "Controller Serial Number", controller["serial"])
                    if "firmware" in controller:
                        self.controller(name, "description", "Identify Controller", "RAM Firmware Revision",
                                        controller["firmware"])
                    cache = controller.get("cacheStatus", {})
                    if "38" in cache:
                        # The cache status's total memory (KiB, shifted left by byte 217).
                        kib = int.from_bytes(bytes(cache["38"][:2]), "little") << (cache.get("217", [0])[0] & 0x1F)
                        self.controller(name, "description", "Identify Controller", "Cache Size In MiB",
                                        str(kib // 1024))
            for entry in controller.get("drives", []):
                place = "%s:%s:%s" % (entry.get("port"), entry.get("box"), entry.get("bay"))
                for drive in drives:
                    if drive.startswith(tuple("%s in slot %s" % (name, controller.get("slot"))
                                              for name in [drive.split(" : ")[0].rsplit(" in slot ", 1)[0]])) \
                            and drive.endswith(" " + place):
                        self.given(drive, entry)
        for adapter in machine.get("hostAdapters", []):
            if "serial" in adapter and adapter.get("description") in drives:
                self.controller(adapter["description"], "description", "Host Bus Adapter Info", "Serial Number",
                                adapter["serial"])
            for disk in adapter.get("disks", []):
                for drive in drives:
                    if drive.startswith(adapter.get("description", "") + " : ") and \
                            drive.endswith("(SN: %s)" % disk.get("serial")):
                        self.given(drive, disk)
        for nvme in machine.get("nvme", []):
            for drive in drives:
                if drive.endswith("(SN: %s)" % nvme.get("serial")):
                    self.given(drive, nvme)

    def given(self, drive, entry):
        road = "description"
        if "workload" not in entry:
            self.without_log.add(drive)
        if "serial" in entry:
            self.add(drive, road, "Serial Number", entry["serial"])
        if "firmware" in entry:
            self.add(drive, road, "Firmware Revision", entry["firmware"])
        if "model" in entry:
            vendor = entry.get("vendor", "")
            self.add(drive, road, "Drive Model", (vendor + " " + entry["model"]) if vendor else entry["model"])
        for kept in (entry.get("wear", {}), entry.get("health", {})):
            if "percentUsed" in kept:
                self.add(drive, road, "Utilization", str(kept["percentUsed"]))
            if "powerOnHours" in kept:
                self.add(drive, road, "Power On Hours", str(kept["powerOnHours"]))
        if "temperature" in entry.get("health", {}):
            # NVMe health logs give kelvins.
            self.add(drive, road, "Current Temperature", str(entry["health"]["temperature"] - 273))
        workload = entry.get("workload", {})
        if "hours" in workload:
            self.add(drive, road, "Power-on Hours", str(workload["hours"]))
        if "written" in workload:
            self.add(drive, road, "Total LBA Written", str(workload["written"]))
        if "read" in workload:
            self.add(drive, road, "Total LBA Read", str(workload["read"]))

    def problems(self):
        found = []
        for drive in sorted(self.seen):
            facts = self.seen[drive]
            for fact in sorted(facts):
                roads = facts[fact]
                values = {}
                for road, kept in roads.items():
                    for value in kept:
                        if fact == "wear used (%)" and value == "Not Applicable" and drive in self.without_log:
                            continue
                        values.setdefault(value, []).append(road)
                if fact in BLANK_WITHOUT_FIGURE and not any(
                        isinstance(value, (int, float)) and value for value in values):
                    continue
                if len(values) > 1:
                    found.append(Problem("%s: %s differs: %s" % (drive, fact, "; ".join(
                        "%s on %s" % (show(value), ", ".join(sorted(set(where))))
                        for value, where in sorted(values.items(), key=lambda item: str(item[0])))), fact))
            for fact in [fact for fact in CROSS_STRUCTURE_FACTS if fact in facts]:
                titles = {re.sub(r"^.*\((.*)\)$", r"\1", road) for road in facts[fact] if road != "description"}
                if len(titles) < 2:
                    found.append(Problem("%s: %s read only in %s" % (drive, fact, ", ".join(sorted(titles))), fact))
            for fact in [fact for fact in NOT_ALL_ZERO if fact in facts]:
                if not any(value for values in facts[fact].values() for value in values):
                    found.append(Problem("%s: %s is 0 on %s" % (drive, fact, ", ".join(sorted(facts[fact]))), fact))
        # A counter since the last reset never passes the same counter since
        # the factory.
        for drive in sorted(self.counters):
            for member, kept in sorted(self.counters[drive].items()):
                if "Factory" in kept and "Reset" in kept and max(kept["Reset"]) > min(kept["Factory"]):
                    found.append(Problem("%s: %s since reset (%s) passes the count since the factory (%s)" % (
                        drive, member, show(max(kept["Reset"])), show(min(kept["Factory"]))), "statistics counters"))
        return found


# The controller's counts of its physical drives, as the operation dump
# names them, and the drive types (the dump's "Drive Type") each takes.
# Counts that take the same types are one: a data drive counts as a cache
# drive when its array is a cache array. A drive of unknown role says so
# ("Unknown"); one without a type has none. An unassigned or a pending
# drive the system sees (its "Drive Exposed To Os" true) is in the HBA-mode
# count, the unassigned one in the unassigned count as well.
DRIVE_COUNTS = [
    (("Data Physical Drive Count", "Cache Physical Drive Count"), ("Data",)),
    (("Spare Physical Drive Count",), ("Spare",)),
    (("Unassigned Physical Drive Count",), ("Unassigned",)),
    (("Hba Mode Physical Drive Count",), ("Hba Mode", "Hba Mode Pending seen", "Unassigned seen")),
    (("Unexposed Hba Mode Pending Physical Drive Count",), ("Hba Mode Pending",)),
    (("Unsupported For Raid Physical Drive Count",), ("Unsupported For Raid",)),
    (("Unknown Role Physical Drive Count",), ("Unknown",)),
    (("Untyped Physical Drive Count",), (None,)),
]


def dump_blocks(text):
    """The operation dump's device blocks: each a dict of its attributes
    ("Name : Value" lines one tab in, up to its operations)."""
    blocks = []
    for chunk in re.split(r"\n=+\n", text):
        attributes = {}
        for line in chunk.split("\n"):
            if "Supported Operations" in line or "Device Associations" in line:
                break
            found = re.match(r"\t([^\t]+?) : (.*)$", line)
            if found:
                attributes.setdefault(found.group(1), found.group(2).strip())
        if attributes:
            blocks.append(attributes)
    return blocks


def uncounted_drives(text):
    """Each array controller of the operation dump whose physical drive counts
    do not hold each of its drives once (but as DRIVE_COUNTS allows), one
    line each: what they count and what its drives are."""
    blocks = dump_blocks(text)
    problems = []
    for controller in blocks:
        if controller.get("Type") != "Array Controller" or "Data Physical Drive Count" not in controller:
            continue
        prefix = controller.get("Unique Id", "") + ",PD:"
        types = collections.Counter()
        drives = 0
        for block in blocks:
            if block.get("Type") != "Physical Drive" or not block.get("Unique Id", "").startswith(prefix):
                continue
            drives += 1
            kind = block.get("Drive Type")
            types[kind] += 1
            if kind in ("Unassigned", "Hba Mode Pending") and block.get("Drive Exposed To Os") == "True":
                types[kind + " seen"] += 1
                if kind == "Hba Mode Pending":
                    types[kind] -= 1
        counted = 0
        wrong = []
        for names, kinds in DRIVE_COUNTS:
            published = sum(int(controller.get(name, "0")) for name in names)
            held = sum(types[kind] for kind in kinds)
            counted += published
            if published != held:
                wrong.append("%s %d, drives %d" % (" + ".join(names), published, held))
        kinds = sorted((kind if kind is not None else "none", number) for kind, number in types.items() if number)
        if wrong:
            problems.append("%s: %d drives (%s); %s" % (
                controller.get("Unique Id", "?"), drives, ", ".join("%s %d" % kind for kind in kinds),
                "; ".join(wrong)))
        elif counted != drives + types["Unassigned seen"]:
            problems.append("%s: %d drives, counted %d" % (controller.get("Unique Id", "?"), drives, counted))
    return problems


def show(value):
    if isinstance(value, float) and value == int(value):
        return str(int(value))
    return repr(value) if isinstance(value, str) else str(value)


def read_roads(machine, outputs):
    """Every drive fact of every road in outputs (a road missing from them is
    not read) and of the description."""
    facts = Facts()
    # (a name several adapters share names none of them: their serial
    # numbers are not compared by it)
    names = [adapter.get("description") for adapter in machine.get("hostAdapters", [])]
    facts.adapters = {name for name in names if names.count(name) == 1}
    for road in ("text report", "console report", "SSD report"):
        if road in outputs:
            facts.text(road, outputs[road])
    ids = facts.xml("XML", outputs["XML"]) if "XML" in outputs else {}
    if "operation dump" in outputs:
        facts.dump("operation dump", outputs["operation dump"], ids)
    if "SSD script" in outputs:
        facts.script("SSD script", outputs["SSD script"])
    if "controller information" in outputs:
        facts.information("controller information", outputs["controller information"])
    facts.description(machine)
    return facts


def disagreements(machine, outputs):
    """Each drive fact that differs between roads, one line each."""
    return read_roads(machine, outputs).problems()


# --- The tests ------------------------------------------------------------------

CAPTURED = {}


def load(name):
    with open(os.path.join(MACHINES, name + ".json"), encoding="utf-8") as source:
        return json.load(source)


def captured(names):
    missing = [name for name in names if name not in CAPTURED]
    workers = max(1, min(3, len(os.sched_getaffinity(0))))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for name, outputs in zip(missing, pool.map(
                lambda name: capture(LAUNCHER, os.path.join(MACHINES, name + ".json")), missing)):
            CAPTURED[name] = outputs
    return {name: CAPTURED[name] for name in names}


# The cases still open: machine -> the section titles (OPEN_SECTIONS) and
# drive facts (OPEN_FACTS) whose problems are known and not mended yet. A
# problem outside these tables fails the checks; an entry that no longer
# matches any problem is named in the output, to be taken out.
OPEN_SECTIONS = {}
OPEN_FACTS = {}


def held(problems_by_machine, table):
    """The lines that fail the checks: problems the open table does not
    hold, and open entries no problem matches."""
    failing = []
    for name, problems in problems_by_machine.items():
        still = table.get(name, set())
        seen = set()
        for problem in problems:
            if problem.what in still:
                seen.add(problem.what)
            else:
                failing.append("%s: %s" % (name, problem))
        for what in sorted(still - seen):
            print("%s: open case %r is mended: take it out of the open table" % (name, what))
    return failing


def archive_failures(machines, name, members):
    """The failing lines of the three checks on one report archive's members
    (name -> bytes), for a test that wrote it (e2e_test.py's large
    machine)."""
    with open(os.path.join(machines, name + ".json"), encoding="utf-8") as source:
        machine = json.load(source)
    text = lambda data: data.decode("latin-1").replace("\r\n", "\n")
    outputs = {"text report": text(members["KVRReport.txt"]), "XML": text(members["KVRReport.xml"]),
               "operation dump": text(members["mirtapiDump.txt"])}
    return (held({name: unexplained(machine, outputs["text report"])}, OPEN_SECTIONS) +
            held({name: disagreements(machine, outputs)}, OPEN_FACTS) +
            ["%s: %s" % (name, line) for line in empty_records(members)])


class ReportChecks(unittest.TestCase):
    def test_no_unexplained_refusal_or_zero_section(self):
        outputs = captured(HEALTHY)
        found = {}
        for name in HEALTHY:
            self.assertNotEqual(sections(outputs[name]["text report"]), [], name)
            found[name] = unexplained(load(name), outputs[name]["text report"])
        failing = held(found, OPEN_SECTIONS)
        self.assertEqual(failing, [], "\n" + "\n".join(failing))

    def test_each_drive_fact_agrees_on_every_road(self):
        outputs = captured(HEALTHY)
        found = {}
        roads = set()
        for name in HEALTHY:
            facts = read_roads(load(name), outputs[name])
            found[name] = facts.problems()
            roads.update(road.split(" (")[0] for drive in facts.seen.values() for fact in drive.values()
                         for road in fact)
        # Every road was read: a reader that finds nothing compares nothing.
        self.assertEqual(roads, {"text report", "console report", "SSD report", "XML", "operation dump",
                                 "SSD script", "controller information", "description"})
        failing = held(found, OPEN_FACTS)
        self.assertEqual(failing, [], "\n" + "\n".join(failing))


class FailureRecords(unittest.TestCase):
    """No failure record of any machine's report is all zeros without a
    text: read from the golden copies, which e2e.Golden holds equal to every
    machine's outputs (the large ones keep digests only; e2e.LargeMachine
    checks the light one's own archive)."""

    GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "golden")

    def test_no_failure_record_is_all_zeros_without_a_text(self):
        reports = golden_reports(self.GOLDEN)
        self.assertGreater(sum(len(members) for members in reports.values()), 20)
        failing = ["%s: %s" % (machine, line) for machine, members in reports.items()
                   for line in empty_records(members)]
        self.assertEqual(failing, [], "\n" + "\n".join(failing))

    def test_records_that_say_nothing_are_found(self):
        xml = (b'<KVRReport><Device id="PD:1"><MetaStructure id="Mode Sense 10">'
               b'<MetaProperty id="Command Status" statusLevel="Critical" value="0x0000" />'
               b'<MetaProperty id="SCSI Status" statusLevel="Critical" value="0x00" /></MetaStructure>'
               b'<MetaStructure id="VPD Page 80 - Serial Number">'
               b'<MetaProperty id="Low Level Status" statusLevel="Critical" value="0x00000059" />'
               b'<MetaProperty id="Not Read" statusLevel="Critical" value="the unit has no address" />'
               b'</MetaStructure><MetaStructure id="Mode Sense 6">'
               b'<MetaProperty id="Header" value="0x00" /></MetaStructure></Device></KVRReport>')
        drive = "Vela Array K8i in slot 3 : Physical Drive (1.2 TB SAS HDD) 1I:1:1"
        text = "\n".join(["", drive + " : Mode Sense 10", "",
                           "   Command Status                       0x0000",
                           "   ASCQ                                 0x00", "",
                           drive + " : VPD Page 80 - Serial Number", "",
                           "   Low Level Status                     0x00000059",
                           "   Not Read                             the unit has no address", "",
                           drive + " : Raw", "", "   Header                               0x00", ""])
        self.assertEqual(empty_records({"r/KVRReport.xml": xml, "r/KVRReport.txt": text.encode()}),
                         ["r/KVRReport.txt: %s : Mode Sense 10" % drive, "r/KVRReport.xml: PD:1 : Mode Sense 10"])


class Readers(unittest.TestCase):
    """The checks' readers on small reports: a check that reads nothing
    passes everything."""

    REPORT = "\n".join([
        "Report for Vela Array K8i in slot 3",
        "-----------------------------------",
        "",
        "Vela Array K8i in slot 3 : VPD Page 80 - Serial Number",
        "",
        "   Command Status                       0x0001",
        "   SCSI Status                          0x02",
        "   Sense Key                            0x05",
        "   ASC                                  0x24",
        "   ASCQ                                 0x00",
        "",
        "Vela Array K8i in slot 3 : Controller NVRAM",
        "",
        "   Raw NVRAM                            All Zeroes (4096 x [0x00])",
        "   Current Redundant Controller Mode    Not Redundant (0x00)",
        "   Maximum Physical Drives Per Logical Unit 0 (0x0000)",
        "",
        "Vela Array K8i in slot 3 : Sense Erase Progress",
        "",
        "   Physical Drive Erase State           0x0000 0x2a02",
        "",
        "Vela Array K8i in slot 3 : Yet More",
        "",
        "   Yet More Controller Flags            0x00000000",
        "                                        Position Controller Flag Status",
        "                                        -------- --------------- -------------",
        "                                        20       Fixed Fields    Informational",
        "",
        "Vela Array K8i in slot 3 : Internal Drive Cage at Port 1I : Box 1 : Physical Drive (1.2 TB SAS HDD) 1I:1:1 : "
        "Physical Drive Status",
        "",
        "   Drive Serial Number                  SD8A0000      ",
        "   Current Temperature                  0x00",
        "   Power On Hours                       0x2238",
        "   Maximum Physical Drives Per Logical Unit 12 (0x000c)",
        "",
        "Vela Array K8i in slot 3 : Internal Drive Cage at Port 1I : Box 1 : Physical Drive (1.2 TB SAS HDD) 1I:1:1 : "
        "Workload Information",
        "",
        "   Power-on Hours                       8761",
        "   SSD Usage Remaining (%)              Not Applicable",
        "",
    ])

    def test_sections_and_their_verdicts(self):
        found = sections(self.REPORT)
        self.assertEqual([(section.title, verdict(section)) for section in found], [
            ("VPD Page 80 - Serial Number", "refused"), ("Controller NVRAM", "zero"),
            ("Sense Erase Progress", None), ("Yet More", None), ("Physical Drive Status", None),
            ("Workload Information", None)])
        self.assertEqual(found[4].device, "Vela Array K8i in slot 3 : Internal Drive Cage at Port 1I : Box 1 : "
                                          "Physical Drive (1.2 TB SAS HDD) 1I:1:1")
        self.assertIn(("Maximum Physical Drives Per Logical Unit", "12 (0x000c)"), found[4].values)

    def test_description_explains_by_device_and_feature(self):
        cases = [
            ({}, 2),
            ({"controllers": [{"slot": 3, "refuses": ["VPD Page 80 - Serial Number"]}]}, 1),
            # Another controller's words explain nothing here, and are stale.
            ({"controllers": [{"slot": 4, "refuses": ["VPD Page 80 - Serial Number"], "zeros": ["Controller NVRAM"]}]},
             4),
            ({"controllers": [{"slot": 3, "refuses": ["VPD Page 80 - Serial Number"], "zeros": ["Controller NVRAM"]}]},
             0),
            # A drive's word does not explain its controller's section.
            ({"controllers": [{"slot": 3, "drives": [{"port": "1I", "box": 1, "bay": 1,
                                                       "zeros": ["Controller NVRAM"]}]}]}, 3),
        ]
        for machine, left in cases:
            problems = unexplained(machine, self.REPORT)
            self.assertEqual(len(problems), left, (machine, problems))
        self.assertIn("VPD Page 80 - Serial Number: refused (command status 0x0001, sense key 0x05, ASC 0x24); "
                      "command: INQUIRY, vital product data page 80h", unexplained({}, self.REPORT)[0])
        self.assertEqual(expand(["statistics"]), set(FEATURES["statistics"]))
        # An explanation nothing needs is a problem of its own.
        stale = unexplained({"controllers": [{"slot": 3, "refuses": ["VPD Page 80 - Serial Number", "backplane"],
                                              "zeros": ["Controller NVRAM"]}]}, self.REPORT)
        self.assertEqual([problem.what for problem in stale], ["Backplane Discovery Protocol Data"])

    def test_statistics_since_reset_stay_within_those_since_the_factory(self):
        drive = ("Vela Array K8i in slot 3 : Internal Drive Cage at Port 1I : Box 1 : "
                 "Physical Drive (1.2 TB SAS HDD) 1I:1:1")
        report = "\n".join(["", drive + " : Monitor and Performance Statistics (Since Factory)", "",
                             "   Sectors Written                      0x00000100",
                             "   Read Errors Hard                     0x00000002", "",
                             drive + " : Monitor and Performance Statistics (Since Reset)", "",
                             "   Sectors Written                      0x00000010",
                             "   Read Errors Hard                     0x00000003", "",
                             drive + " : Workload Information", "",
                             "   Total LBA Written                    256", ""])
        facts = Facts()
        facts.text("text report", report)
        self.assertEqual([problem.what for problem in facts.problems()], ["statistics counters"])
        self.assertIn("Read Errors Hard since reset (3) passes the count since the factory (2)", facts.problems()[0])

    def test_a_controllers_serial_number_on_every_road(self):
        report = "\n".join(["", "Vela Array K8i in slot 3 : VPD Page 80 - Serial Number", "",
                             "   Product Serial Number                PSKVA03C03", "",
                             "Vela Array K8i in slot 3 : SubSystem Parameters", "",
                             "   Controller Serial Number             empty", ""])
        information = "\nController List:\n\nVela Array K8i in slot 3\nController Serial Number: PSKVA03C03\n"
        facts = Facts()
        facts.text("text report", report)
        facts.information("controller information", information)
        self.assertEqual(facts.problems(), [
            "Vela Array K8i in slot 3: serial differs: 'PSKVA03C03' on controller information, text report (VPD Page "
            "80 - Serial Number); 'empty' on text report (SubSystem Parameters)"])

    def test_a_controllers_identity_and_cache_on_every_road(self):
        report = "\n".join(["", "Vela Array K8i in slot 3 : Identify Controller", "",
                             "   Configuration Signature              0x8d2e61c4",
                             "   Board ID                             0x0e113c1b",
                             "   Cache Size In MiB                    4 GiB (0x1000)",
                             "   Total Controller Memory Size         0x1000", "",
                             "Vela Array K8i in slot 3 : Cache Config Status", "",
                             "   Total Cache Memory Size              4 GiB (0x1000)", "",
                             "Vela Array K8i in slot 3 : Controller NVRAM", "",
                             "   Board ID                             0x0e113c1a",
                             "   Global Configuration Signature       0x8d2e61c4", ""])
        facts = Facts()
        facts.text("text report", report)
        facts.description({"controllers": [{"slot": 3, "cacheStatus": {"38": [0, 4], "217": [2]}}]})
        self.assertEqual(sorted(facts.seen["Vela Array K8i in slot 3"]),
                         ["board id", "cache size (MiB)", "configuration signature"])
        alone = Facts()
        alone.text("text report", report.split("Vela Array K8i in slot 3 : Controller NVRAM")[0])
        self.assertIn("Vela Array K8i in slot 3: board id read only in Identify Controller", alone.problems())
        self.assertEqual(facts.problems(), [
            "Vela Array K8i in slot 3: board id differs: 236010522 on text report (Controller NVRAM); 236010523 on "
            "text report (Identify Controller)",
            "Vela Array K8i in slot 3: cache size (MiB) differs: 4 on description; 4096 on text report (Cache Config "
            "Status), text report (Identify Controller)"])

    def test_usage_remaining_needs_the_makers_workload_log(self):
        drive = "Dravsim SAS3 HBA 9300 : 480 GB SATA SSD (SN: SATA0000B2)"
        report = "\n".join(["", drive + " : SSD Wear Gauge", "", "   Utilization                          8", "",
                             drive + " : Workload Information", "",
                             "   SSD Usage Remaining (%)              Not Applicable", ""])
        machine = lambda disk: {"hostAdapters": [{"description": "Dravsim SAS3 HBA 9300", "disks": [disk]}]}
        cases = [
            ("no log: the row has no source", {"serial": "SATA0000B2"}, []),
            ("a log the row lost", {"serial": "SATA0000B2", "workload": {"rating": 550}}, ["wear used (%)"]),
        ]
        for name, disk, expected in cases:
            with self.subTest(name):
                facts = Facts()
                facts.text("text report", report)
                facts.description(machine(disk))
                self.assertIn("wear used (%)", facts.seen[drive])
                self.assertEqual([problem.what for problem in facts.problems()], expected)

    def test_every_drive_in_one_count(self):
        def dump(counts, drives):
            blocks = ["Controller:    Vela Array K8i\tSlot:3\n\nController Attributes\n-----\n" +
                      "".join("\t%s : %s\n" % item for item in
                              [("Type", "Array Controller"), ("Unique Id", "AC:1")] + counts) +
                      "\n\n\tSupported Operations\n\t\tRead Scsi Command : Not Applicable\n"]
            for number, (kind, seen) in enumerate(drives):
                lines = [("Type", "Physical Drive"), ("Unique Id", "AC:1,PD:%d" % number),
                         ("Drive Exposed To Os", "True" if seen else "False")]
                blocks.append("".join("\t%s : %s\n" % item for item in
                                      lines + ([("Drive Type", kind)] if kind else [])))
            return "\n================\n".join(blocks)
        counts = lambda **given: [(name.replace("_", " ") + " Physical Drive Count", str(number))
                                  for name, number in given.items()]
        drives = [("Data", False), ("Unassigned", True), ("Hba Mode Pending", False), ("Unsupported For Raid", False),
                  ("Unknown", False), (None, False)]
        held = counts(Data=1, Unassigned=1, Hba_Mode=1, Unexposed_Hba_Mode_Pending=1, Unsupported_For_Raid=1,
                      Unknown_Role=1, Untyped=1)
        self.assertEqual(uncounted_drives(dump(held, drives)), [])
        self.assertEqual(uncounted_drives(dump(held[:-3], drives)), [
            "AC:1: 6 drives (Data 1, Hba Mode Pending 1, Unassigned 1, Unassigned seen 1, Unknown 1, Unsupported For "
            "Raid 1, none 1); Unsupported For Raid Physical Drive Count 0, drives 1; Unknown Role Physical Drive "
            "Count 0, drives 1; Untyped Physical Drive Count 0, drives 1"])
        self.assertEqual(len(uncounted_drives(dump(held, drives + [("Something New", False)]))), 1)

    def test_open_cases_hold_only_their_own_problems(self):
        problems = {"m": [Problem("m one", "A"), Problem("m two", "B")], "n": [Problem("n one", "A")]}
        self.assertEqual(held(problems, {"m": {"A", "C"}}), ["m: m two", "n: n one"])
        self.assertEqual(held(problems, {"m": {"A", "B"}, "n": {"A"}}), [])

    def test_facts_compare_across_roads(self):
        facts = Facts()
        facts.text("text report", self.REPORT)
        facts.description({"controllers": [{"slot": 3, "drives": [
            {"port": "1I", "box": 1, "bay": 1, "serial": "SD8A0000", "firmware": "D100"}]}]})
        problems = facts.problems()
        self.assertEqual(len(facts.seen), 1)
        self.assertEqual(problems, [
            "Vela Array K8i in slot 3 : Physical Drive (1.2 TB SAS HDD) 1I:1:1: power-on hours differs: "
            "8760 on text report (Physical Drive Status); 8761 on text report (Workload Information)",
            "Vela Array K8i in slot 3 : Physical Drive (1.2 TB SAS HDD) 1I:1:1: temperature is 0 on "
            "text report (Physical Drive Status)"])


def main(argv):
    global LAUNCHER, MACHINES
    if len(argv) < 2:
        print(__doc__)
        return 2
    LAUNCHER, MACHINES = os.path.abspath(argv[0]), os.path.abspath(argv[1])
    if "--list" in argv:
        names = [name for name in argv[2:] if name != "--list"] or HEALTHY
        outputs = captured(names)
        failed = False
        for name in names:
            machine = load(name)
            for line in unexplained(machine, outputs[name]["text report"]):
                print("%s: section: %s" % (name, line))
                failed = True
            for line in disagreements(machine, outputs[name]):
                print("%s: fact: %s" % (name, line))
                failed = True
        return 1 if failed else 0
    unittest.main(argv=[sys.argv[0], *argv[2:]], verbosity=2)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
