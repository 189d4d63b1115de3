#!/usr/bin/env python3
"""dravix end to end on simulated machines, run as a user runs it.

Each case runs the launcher (dravix on a machine described under machines/)
in a fresh directory and checks what a support engineer would: the exact
text on standard output, the exit code, the files written, and the archive
with tools that owe nothing to dravix (unzip, Python's zipfile and zlib,
xmllint, jq, node), besides dravix's own validation and report reader.

Run one group: e2e_test.py LAUNCHER SCANNER MACHINES GROUP (ctest does).
"""

import glob
import io
import json
import os
import re
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree
import zipfile
import zlib

import golden
import report_checks

LAUNCHER = SCANNER = MACHINES = ""
HERE = os.path.dirname(os.path.abspath(__file__))

HEADER = "\nVela Storage Diagnostics 6.15.11.0 2022-11-01\n"
SLOT_ERROR = "Error: The slot number entered does not identify a valid controller.\n"
REPORT_MEMBERS = ["KVRReport.htm", "KVRReport.txt", "KVRReport.xml", "mirtapiDump.txt", "report.checksum"]
SSD_MEMBERS = ["VelaSSDWearGaugeReport.txt", "VelaSSDWearGaugeReport.htm", "VelaSSDWearGaugeReport.js",
               "mirtapiDump.txt", "report.checksum"]
# Every run must end inside this (a hang is a failure, not a stuck CI job).
# Generous: a busy or two-core machine stretches the sanitized runs.
RUN_LIMIT = 300
# The large machine's report dumps 238 drives, each with its statistics and
# a 64-entry error log: in the sanitised test build on a loaded CI machine
# that takes minutes (its speed is the benchmark's to measure). A hang bound
# only: two minutes on two cores, far more with other builds beside it.
LARGE_RUN_LIMIT = 1500


def usage():
    with open(os.path.join(HERE, "expected", "usage.txt"), encoding="utf-8") as text:
        return HEADER + text.read()


def dumpVolumes(dump):
    """The operation dump's storage volumes by node ("/dev/sda"): the ids
    their associations name, and the names of their attributes that say a
    page could not be read ("... Failure")."""
    volumes = {}
    for block in re.split(r"\n={20,}\n", dump):
        if "\tType : Storage Volume\n" not in block:
            continue
        node = re.search(r"^\tDrive Access Name : (.*)$", block, re.M).group(1).replace("&#x2F;", "/")
        linked = re.findall(r"^\t\t\t(\S+)$", block.split("\tDevice Associations\n", 1)[-1], re.M) \
            if "\tDevice Associations\n" in block else []
        volumes[node] = (linked, re.findall(r"^\t([^:\n]* Failure) :", block, re.M))
    return volumes


class Run:
    def __init__(self, code, out):
        self.code = code
        self.out = out


class Case(unittest.TestCase):
    """A fresh working directory per test; dravix runs inside it."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="dravix-e2e-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def dravix(self, machine, *arguments, limit=RUN_LIMIT, env=None):
        """Runs dravix on the machine (a name under machines/, or a file's
        path); its stdout as text (bytes kept as Latin-1), and its standard
        error in .err."""
        file = machine if machine.endswith(".json") else os.path.join(MACHINES, machine + ".json")
        done = subprocess.run([LAUNCHER, file, *arguments], cwd=self.dir, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=limit, env=None if env is None else {**os.environ, **env})
        self.assertLess(done.returncode, 125, done.stderr.decode("latin-1"))
        self.assertGreaterEqual(done.returncode, 0, done.stderr.decode("latin-1"))
        run = Run(done.returncode, done.stdout.decode("latin-1"))
        run.err = done.stderr.decode("latin-1")
        return run

    def machine(self, name, change):
        """A copy of a machine, changed by change(description), in the working
        directory; its path."""
        with open(os.path.join(MACHINES, name + ".json"), encoding="utf-8") as source:
            description = json.load(source)
        change(description)
        path = self.path(name + "-changed.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump(description, out)
        return path

    @staticmethod
    def retryPauses(run):
        """The 2-second pauses of the run (DRAVIX_MACHINE_SLEEPS)."""
        found = re.search(r"^slept (\d+) x 2000 ms$", run.err, re.MULTILINE)
        return int(found.group(1)) if found else 0

    def files(self):
        return sorted(os.listdir(self.dir))

    def tool(self, *command, stdin=None):
        """Runs an independent tool; its exit code and output."""
        done = subprocess.run(command, cwd=self.dir, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=RUN_LIMIT)
        return done.returncode, done.stdout.decode("latin-1")

    # --- The archive, checked by tools other than dravix ----------------------

    def checkArchive(self, name, members):
        """The archive at name passes unzip -t, zipfile, its checksum file and
        dravix -val; answers its members by name."""
        archive = self.path(name)
        code, output = self.tool("unzip", "-t", archive)
        self.assertEqual(code, 0, output)
        with zipfile.ZipFile(archive) as opened:
            self.assertIsNone(opened.testzip())
            self.assertEqual(opened.namelist(), members)
            contents = {member: opened.read(member) for member in members}
        # Every member but the checksum file has a line "name:SIZE:ADLER32;"
        # (hexadecimal, eight digits), in archive order, CR LF after each.
        lines = contents["report.checksum"].decode("ascii").split("\r\n")
        self.assertEqual(lines[-1], "")
        expected = ["%s:%08X:%08X;" % (member, len(contents[member]), zlib.adler32(contents[member]))
                    for member in members if member != "report.checksum"]
        self.assertEqual(lines[:-1], expected)
        validation = self.dravix("empty", "-val", "-f", archive, "-v")
        self.assertEqual(validation.out, HEADER + "Report File is valid.\n")
        self.assertEqual(validation.code, 0)
        return contents

    def checkReportArchive(self, name, members=REPORT_MEMBERS):
        contents = self.checkArchive(name, members)
        xml = self.path("KVRReport.xml")
        with open(xml, "wb") as out:
            out.write(contents["KVRReport.xml"])
        code, output = self.tool("xmllint", "--noout", xml)
        self.assertEqual(code, 0, output)
        os.remove(xml)
        return contents

    def devices(self, xmlBytes):
        """(type, marketing name) of every device of the XML report, in order."""
        root = ElementTree.fromstring(xmlBytes)
        return [(device.get("deviceType"), device.get("marketingName")) for device in root.iter("Device")]


class Listing(Case):
    """No command: the usage, then the diagnosable devices."""

    def test_each_machine(self):
        cases = {
            "empty": "No diagnosable devices found.\n",
            "hba": "No diagnosable devices found.\n",
            "array8": "Diagnosable devices:\n   Vela Array K8i in Slot 3\n",
            "failed": "Diagnosable devices:\n   Vela Array K16i in Slot 2\n",
            "faults": "Diagnosable devices:\n   Vela Array K8i in Slot 4\n",
        }
        for machine, listing in cases.items():
            with self.subTest(machine=machine):
                run = self.dravix(machine)
                self.assertEqual(run.out, usage() + listing)
                self.assertEqual(run.code, 0)
        self.assertEqual(self.files(), [])

    def test_command_lines_that_only_earn_the_usage(self):
        for arguments in (["-bogus"], ["-kvr"], ["-kvr", "-ssd"], ["-ssd", "-v"], ["-kvr", "-f"]):
            with self.subTest(arguments=arguments):
                run = self.dravix("array8", *arguments)
                self.assertEqual(run.out, usage())
                self.assertEqual(run.code, 2)
        self.assertEqual(self.files(), [])


class Reports(Case):
    """-kvr to an archive on every machine: the archive and what it lists."""

    def report(self, machine):
        run = self.dravix(machine, "-kvr", "-f", machine)
        self.assertEqual(run.out, HEADER)
        self.assertEqual(run.code, 0)
        self.assertEqual(self.files(), [machine + ".zip"])
        return self.checkReportArchive(machine + ".zip")

    def test_array_controller_machine(self):
        contents = self.report("array8")
        devices = self.devices(contents["KVRReport.xml"])
        types = [kind for kind, _ in devices]
        self.assertEqual(devices[0], ("ArrayController", "Vela Array K8i in slot 3"))
        self.assertEqual(types.count("Array"), 2)
        self.assertEqual([name for kind, name in devices if kind == "LogicalDrive"],
                         ["Logical Drive 1", "Logical Drive 3", "Logical Drive 2"])
        self.assertEqual(types.count("PhysicalDrive"), 8)
        self.assertEqual(types.count("StorageEnclosure"), 2)
        self.assertIn(("SEP", "XRB60 Enclosure Processor"), devices)
        self.assertEqual(types.count("Expander"), 1)
        # The internal cage's SEP and expander stand in its box, which lists them.
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        cage = [device for device in root.iter("Device")
                if device.get("marketingName") == "Internal Drive Cage at Port 1I : Box 1"]
        self.assertEqual(len(cage), 1)
        self.assertEqual([(device.get("deviceType"), device.get("marketingName")) for device in cage[0]
                          if device.tag == "Device" and device.get("deviceType") != "PhysicalDrive"],
                         [("SEP", "Enclosure SEP (DRAVSIM SIM SEP)"), ("Expander", "Enclosure Expander")])
        self.assertEqual(types.count("TapeDrive"), 1)
        text = contents["KVRReport.txt"].decode("latin-1")
        self.assertIn("Device Summary:\r\n   Vela Array K8i in slot 3\r\n", text)
        # The dump names the controller, the box and the tape by serial number.
        dump = contents["mirtapiDump.txt"].decode("latin-1")
        self.assertIn("Controller:    Vela Array K8i\tSlot:3", dump)
        for serial in ("CG8A0001", "TP8A0001"):
            self.assertIn("Serial Number : " + serial + "\n", dump)
        # Every drive's status, serial number, model and port from its
        # information read; drive 7 lost one of its two paths.
        for number in range(8):
            self.assertIn("\tSerial Number : SD8A%04d" % number, dump)
        self.assertEqual(dump.count("\tDrive Model : DRAVSIM SD1200"), 6)
        self.assertEqual(dump.count("\tDrive Model : DRAVSIM HD4000"), 2)
        self.assertGreaterEqual(dump.count("\tPort : 1I\n"), 8)
        self.assertGreaterEqual(dump.count("\tStatus : Ok\n"), 8)
        self.assertIn("Redundant Path Failure: The physical drive is degraded due to the loss of a redundant path.",
                      text)
        html = contents["KVRReport.htm"].decode("latin-1")
        self.assertIn("Vela Array K8i in slot 3", html)

    def test_array_with_a_spare_smaller_than_its_data_drives(self):
        """smallspare's RAID 5 array B has a spare of half its data drives'
        size: the report warns of it; the dump shows each array's label and
        space, and offers the rebuild progress read on the rebuilding
        logical drive only."""
        contents = self.report("smallspare")
        text = contents["KVRReport.txt"].decode("latin-1")
        self.assertIn("Array status: The array has a spare drive assigned which is smaller", text)
        dump = contents["mirtapiDump.txt"].decode("latin-1")
        arrays = [dump[start:dump.index("\tDevice: ", start + 1)]
                  for start in (dump.index("Device: ATTR_VALUE_TYPE_ARRAY \n", at)
                                for at in (0, dump.index("Device: ATTR_VALUE_TYPE_ARRAY \n") + 1))]
        # Array A: logical drives 0 and 2 (1300000000 blocks) on two drives
        # of 2344225968; array B: logical drive 1 (2000000000) on three.
        for array, lines in zip(arrays, (
                ("\tArray Label : A\n", "\tStatus : Ok\n", "\tFree Blocks : 2088451936\n",
                 "\tNext Data Offset : 1300000000\n", "\tPercent Used : 55.46\n", "\tPercent Free : 44.54\n",
                 "\tTotal Blocks Per Physical Drive : 2344225968\n"),
                ("\tArray Label : B\n", "\tStatus : Spare Drive Size Too Small\n",
                 "\tFree Blocks : 1032677904\n", "\tPercent Used : 85.32\n", "\tPercent Free : 14.68\n"))):
            for line in lines:
                self.assertIn(line, array)
        start = dump.index("\tUnique Id : AC:1961633729,LD:1\n")
        rebuilding = dump[start:dump.index("Unsupported Operations", start)]
        self.assertIn("\t\tRead Expand Rebuild Info\n", rebuilding)
        self.assertIn("\tRebuild Percent Complete : 75.000000\n", dump)
        self.assertIn("\tRebuild Fault Tolerance Percent Complete : 75.000000\n", dump)
        self.assertEqual(dump.count("\t\tRead Expand Rebuild Info :\tNot Applicable\n"), 2)

    def test_drive_and_tape_dump_sections(self):
        """Each physical drive's dump holds its sections in order (the two
        solid-state drives their wear gauge after their status, the SATA one
        its workload last; drive 3, the one whose extended data the
        controller keeps, those last); the tape its four, its pages read
        from the tape itself: its serial number and its device
        identification."""
        contents = self.report("array8")
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        drive = ["Physical Drive Status", "Monitor and Performance Statistics (Since Factory)",
                 "Monitor and Performance Statistics (Since Reset)", "Serial SCSI Physical Drive Error Log",
                 "Mode Sense 10", "VPD Page 80 - Serial Number", "VPD Page 83 - Array Information"]
        tape = ["Physical Drive Status", "Pass Through Special Inquiry", "VPD Page 80 - Serial Number",
                "VPD Page 83 - Array Information"]
        found = {"PhysicalDrive": [], "TapeDrive": []}
        tapes = []
        for device in root.iter("Device"):
            if device.get("deviceType") in found:
                found[device.get("deviceType")].append(
                    [child.get("id") for child in device if child.tag == "MetaStructure"])
            if device.get("deviceType") == "TapeDrive":
                tapes.append({child.get("id"): child for child in device if child.tag == "MetaStructure"})
        ssd = drive[:1] + ["SSD Wear Gauge"] + drive[1:]
        # The SATA SSD's ATA logs give its workload too.
        sata_ssd = ssd + ["Workload Information"]
        self.assertEqual(found["PhysicalDrive"],
                         [drive] * 3 + [drive + ["Extended Drive Data"]] + [sata_ssd, ssd] + [drive] * 2)
        self.assertEqual(found["TapeDrive"], [tape])
        # Sections, not failure records: the serial, and the vendor
        # identification of vendor, product and serial.
        serial, identification = tapes[0]["VPD Page 80 - Serial Number"], tapes[0]["VPD Page 83 - Array Information"]
        self.assertEqual([field.get("value") for field in serial], ["TP8A0001"])
        self.assertEqual([field.get("value") for field in identification.iter("MetaProperty")][-1],
                         "DRAVSIM SIM TAPE LTO    TP8A0001")

    def test_enclosure_processor_expander_array_and_adapter_sections(self):
        """Each box's bus parameters (one location each), the subcomponent
        versions its first processor keeps (XRB60: the manufacturing
        inquiry), the processors' and the expander's identify data, the
        Fentral processor's chip revision, the arrays' empty sections; on the
        adapter machine each adapter's information and each adapter drive's,
        the SSDs with their wear gauge."""
        def devices(machine):
            contents = self.report(machine)
            os.remove(self.path(machine + ".zip"))
            return contents, ElementTree.fromstring(contents["KVRReport.xml"]).iter("Device")

        def sections(device):
            return [child.get("id") for child in device if child.tag == "MetaStructure"]

        def values(device, name):
            """(label, value) of the section's plain members, in order."""
            found = [child for child in device if child.tag == "MetaStructure" and child.get("id") == name]
            self.assertEqual(len(found), 1, (device.get("id"), name))
            return [(item.get("id"), item.get("value")) for item in found[0] if item.tag == "MetaProperty"]

        contents, listed = devices("array8")
        found = {device.get("id"): device for device in listed}
        of = lambda kind: [device for device in found.values() if device.get("deviceType") == kind]
        controller = "AC:1961633729,"
        enclosures = of("StorageEnclosure")
        self.assertEqual([(device.get("id"), sections(device)) for device in enclosures],
                         [(controller + "SE:CG8A000100", ["Sense Bus Parameters"]),
                          (controller + "SE:CG8A000210", ["Sense Bus Parameters", "Subcomponent Versions"])])
        # Each location's own box: its serial number, port and flags.
        for device, serial, port in zip(enclosures, ("CG8A0001", "CG8A0002"), ("1I", "2E")):
            members = dict(values(device, "Sense Bus Parameters"))
            self.assertEqual((members["Chassis Serial Number"], members["Physical Port"]), (serial, port))
        bus = next(child for child in enclosures[1] if child.get("id") == "Sense Bus Parameters")
        flags = next(child for child in bus if child.get("id") == "Connection Flags")
        self.assertEqual([[(cell.get("id"), cell.get("value")) for cell in row] for row in flags],
                         [[("Position", "0"), ("Connection Flag", "External Connector Is Used"),
                           ("Status", "Informational")]])
        self.assertEqual(values(enclosures[1], "Subcomponent Versions"),
                         [("SEP", "(1) 1.20"), ("Backplane Module (BPM)", "(1) 2.05"),
                          ("Power Supply", "(1) 1.00, (2) 1.10")])
        # The processors and the expander by their identify data; only the
        # Fentral processor has its chip revision read.
        units = {"S:16": "SEP8A0001", "S:18": "SEP8A0002", "S:19": "SEP8A0003", "E:17": "EXP8A0001"}
        for unit, serial in units.items():
            device = found[controller + unit]
            self.assertEqual(sections(device), ["Physical Drive Status"] + (["Hardware Revisions"] if unit == "S:19"
                                                                            else []), unit)
            self.assertEqual(dict(values(device, "Physical Drive Status"))["Drive Serial Number"], serial)
        revision = next(child for child in found[controller + "S:19"] if child.get("id") == "Hardware Revisions")
        self.assertEqual([(item.get("id"), item.get("value"), item.get("size")) for item in revision],
                         [("ASIC Revision", "Rev C", "5")])
        self.assertEqual([sections(device) for device in of("Array")], [[], []])
        # Drive cages are no device of the report: each box's cage is in the
        # tree, offering its diagnostic read, which the report never asks.
        self.assertEqual(of("DriveCage"), [])
        dump = contents["mirtapiDump.txt"].decode("latin-1")
        cages = dump.split("Device: ATTR_VALUE_TYPE_DRIVE_CAGE \n")[1:]
        self.assertEqual(len(cages), 2)
        for cage in cages:
            self.assertIn("\t\tRead Device Diagnostic Info\n", cage.split("\nController: ")[0])
        text = contents["KVRReport.txt"].decode("latin-1")
        self.assertRegex(text, r"\n   Power Supply +\(1\) 1\.00, \(2\) 1\.10\r\n")
        self.assertRegex(text, r"\n   ASIC Revision +Rev C\r\n")

        contents, listed = devices("hba")
        listed = list(listed)
        adapters = [device for device in listed if device.get("deviceType") == "HBA"]
        self.assertEqual([sections(device) for device in adapters], [["Host Bus Adapter Info"]] * 3)
        self.assertEqual([dict(values(device, "Host Bus Adapter Info"))["Adapter Type"] for device in adapters],
                         ["QV SAS HBA", "NVMe", "NVMe"])
        drives = [device for device in listed if device.get("deviceType") == "NonVelaArrayPhysicalDrive"]
        self.assertEqual([sections(device) for device in drives],
                         # The SAS disks' workload logs and the SATA disks' device
                         # statistics give their workload too.
                         [["Physical Drive Info", "Workload Information"]] * 3 +
                         [["Physical Drive Info", "SSD Wear Gauge", "Workload Information"]] +
                         # (the disk its host does not list, which keeps no workload log)
                         [["Physical Drive Info"]] +
                         [["Physical Drive Info", "SSD Wear Gauge"]] * 2)
        self.assertEqual([(info["Interface"], info["Serial Number"], info["Logical Block Size"])
                          for info in (dict(values(device, "Physical Drive Info")) for device in drives)],
                         [("SAS", "SAS0000A1", "512"), ("SAS", "SAS0000A2", "512"), ("SATA", "SATA0000B1", "512"),
                          ("SATA_SSD", "SATA0000B2", "512"), ("SAS", "SAS0000A5", "512"),
                          ("NVME_SSD", "NVM0000C1", "512"), ("NVME_SSD", "NVM0000C2", "512")])
        # The SATA SSD's device statistics, the worn NVMe SSD's health log
        # (reliability degraded, 97 % used) and the healthy one's.
        gauges = [dict(values(device, "SSD Wear Gauge")) for device in drives[3:4] + drives[5:]]
        self.assertEqual([(g.get("Status"), g["Supported"], g["Utilization"], g["Power On Hours"],
                           g["Remaining Days Until Wearout"], g["Has 56 Day Warning"], g["Has Utilization Warning"],
                           g.get("Has Device Reliability Warning")) for g in gauges],
                         [(None, "TRUE", "8", "9120", "4370", "FALSE", "NONE", None),
                          ("PREDICTIVE_FAILURE", "TRUE", "97", "30000", "38", "TRUE", "5PERCENT", "TRUE"),
                          ("OK", "TRUE", "2", "4100", "8370", "FALSE", "NONE", "FALSE")])
        self.assertEqual([dict(values(device, "Physical Drive Info")).get("Current Temperature")
                          for device in drives[5:]], ["45", "33"])

    def test_controller_features_from_its_feature_pages(self):
        contents = self.report("array8")
        text = contents["KVRReport.txt"].decode("latin-1")
        # Power warning map 06h: a critical temperature, a new mode configured.
        self.assertIn("A new power mode was configured.", text)
        self.assertIn("The controller has crossed a critical temperature threshold and performance has been "
                      "reduced to prevent", text)
        self.assertNotIn("requires a reboot", text)
        # The dump lists what the pages say of the controller.
        dump = contents["mirtapiDump.txt"].decode("latin-1")
        for line in ("Controller Port Rate Limit Default : 12g", "Controller Port Rate Limit Bitmap : 14",
                     "Gasgauge Supported : True", "Drive Write Cache Policy Support : True",
                     "Is Vur Supported : True", "Power Consumption : 25",
                     "Power Mode Configured : ATTR_VALUE_POWER_MODE_LOW_AUTOMATED",
                     "Power Mode Operational : ATTR_VALUE_POWER_MODE_PERFORMANT",
                     "Power Mode Default : ATTR_VALUE_POWER_MODE_LOW_AUTOMATED",
                     "Power Mode Warning Temperature : True", "Power Mode Warning Changed Mode : True",
                     "Survival Mode Configurable : True"):
            self.assertIn("\t" + line + "\n", dump)

    def test_encrypted_controller_locked_by_its_boot_password(self):
        """Encryption on, the boot password set and not entered: the report
        says the controller is locked; the dump lists the encryption and
        managed self-encrypting drive state (labels and counters, no key)."""
        contents = self.report("locked")
        text = contents["KVRReport.txt"].decode("latin-1")
        self.assertIn("The controller is locked because a valid password has not been entered.", text)
        dump = contents["mirtapiDump.txt"].decode("latin-1")
        for line in ("Encryption Supported : True", "Encryption Enabled : True",
                     "Encryption Controller Locked : True", "Encryption Boot Password Set : True",
                     "Encryption Boot Password Unlock Attempts : 3",
                     "Encryption Password Unlock Attempts Remaining Crypto : 3",
                     "Encryption Feature Enabled Users : True", "Encryption Feature Enabled Encode : False",
                     "Controller Managed Sed Supported : True", "Controller Managed Sed Controller Password Set : True",
                     "Controller Managed Sed Controller Password Unlock Attempts Left : 3",
                     "Controller Managed Sed Rekeying : True",
                     "Controller Managed Sed Master Key Identifier : DRAVSIM-MASTER-KEY-07"):
            self.assertIn("\t" + line + "\n", dump)

    def test_feature_page_sections(self):
        """The controller's feature pages 1/1 to 11/1 stand in their fixed
        order in both reports, every flag bit by its decimal position; bit 7 of
        page 3/1 has no meaning and says so. The 16 backplane protocol entries
        of page E/7 form one flag table; page E/8 shows its OEM id's meaning
        on the member itself."""
        contents = self.report("array8")
        pages = ["Sense Feature Page 1 Cache Subpage 1", "Sense Feature Page 1 Cache Subpage 2 Lu Cache",
                 "Sense Feature Page 1 Cache Subpage 3", "Sense Feature Page 2 Raid Sub Page 1",
                 "Sense Feature Page 3 Backup Sub Page 1", "Sense Feature Page 4 Background Sub Page 1",
                 "Sense Feature Page 4 Background Sub Page 2 Erase", "Sense Feature Page 5 Connectivity Sub Page 1",
                 "Sense Feature Page 6 Drive Sub Page 1", "Sense Feature Page 7 Encryption Sub Page 1",
                 "Sense Feature Page 8 Io Sub Page 1", "Sense Feature Page 8 Io Sub Page 2",
                 "Sense Feature Page 9 Power Management Sub Page 1", "Sense Feature Page A Software Raid Sub Page 1",
                 "Sense Feature Page B Klombar Sub Page 1", "Sense Feature Page C Misc Sub Page 1",
                 "Sense Feature Page D Nvme Sub Page 1", "Sense Feature Page E Command Sub Page 2 Perform Device Mgmt",
                 "Sense Feature Page E Command Sub Page 3 Oob Command",
                 "Sense Feature Page E Command Sub Page 4 Id Controller",
                 "Sense Feature Page E Command Sub Page 5 Controller Parameters",
                 "Sense Feature Page E Command Sub Page 6 Ofa",
                 "Sense Feature Page E Command Sub Page 7 Bp Discovery Protocol",
                 "Sense Feature Page E Command Sub Page 8 Manufacturing Data Command",
                 "Sense Feature Page E Command Sub Page 0d Spdm Command", "Sense Feature Page 10 Pldm Sub Page 1",
                 "Sense Feature Page 11 Command Sub Page 1 Managed Sed"]
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        sections = [element.get("id") for element in root.iter("MetaStructure")
                    if (element.get("id") or "").startswith("Sense Feature Page")]
        self.assertEqual(sections, pages)
        backup = next(element for element in root.iter("MetaStructure") if element.get("id") == pages[4])
        flags = next(element for element in backup.iter("MetaPropertyStructure") if element.get("id") == "Flags")
        self.assertEqual([[(cell.get("id"), cell.get("value")) for cell in row.iter("MetaProperty")]
                          for row in flags.iter("MetaStructure")],
                         [[("Position", "0"), ("Value", "0"), ("Flag", "No Battery Write Cache Not Supported"),
                           ("Status", "Informational")],
                          [("Position", "7"), ("Value", "1"), ("Flag", "Unknown"), ("Status", "Unknown bit set")]])
        raid = next(element for element in root.iter("MetaStructure") if element.get("id") == pages[3])
        levels = next(element for element in raid.iter("MetaPropertyStructure")
                      if element.get("id") == "RAID Level Support Bitmap")
        self.assertEqual([cell.get("value") for cell in levels.iter("MetaProperty") if cell.get("id") == "Position"],
                         [str(bit) for bit in range(11)])
        text = contents["KVRReport.txt"].decode("latin-1")
        headings = re.findall(r"^Vela Array K8i in slot 3 : (Sense Feature Page [^\r]*)\r$", text, re.MULTILINE)
        self.assertEqual(headings, pages)
        section = text[text.index(": " + pages[4]):text.index(": " + pages[5])]
        self.assertRegex(section, r"\n +0 +0 +No Battery Write Cache Not Supported +Informational +\r\n")
        self.assertRegex(section, r"\n +7 +1 +Unknown +Unknown bit set +\r\n")
        # E/7: entries 0-7 01h, 8-14 02h, 15 08h: five rows each, and the
        # unknown bit 3 of the last entry between its bits 2 and 6.
        backplane = next(element for element in root.iter("MetaStructure") if element.get("id") == pages[22])
        protocols = [element for element in backplane.iter("MetaPropertyStructure")
                     if element.get("id") == "Allowed Protocols"]
        self.assertEqual(len(protocols), 1)
        rows = [[cell.get("value") for cell in row.iter("MetaProperty")] for row in protocols[0].iter("MetaStructure")]
        self.assertEqual(len(rows), 81)
        self.assertEqual([row[0] for row in rows], ["0", "1", "2", "6", "7"] * 15 + ["0", "1", "2", "3", "6", "7"])
        self.assertEqual(rows[0][:3], ["0", "1", "Autodetect Supported"])
        self.assertEqual(rows[41][:3], ["1", "1", "Ubm Sas Sata Supported"])
        self.assertEqual(rows[78][:4], ["3", "1", "Unknown", "Unknown bit set"])
        manufacturing = next(element for element in root.iter("MetaStructure") if element.get("id") == pages[23])
        oem = next(element for element in manufacturing.iter("MetaProperty") if element.get("id") == "OEMID")
        self.assertEqual((oem.get("metaValue"), oem.get("value")), ("Default", "0x00"))
        section = text[text.index(": " + pages[23]):text.index(": " + pages[24])]
        self.assertRegex(section, r"\n +OEMID +Default \(0x00\)\r\n")
        section = text[text.index(": " + pages[22]):text.index(": " + pages[23])]
        table = section[section.index("Allowed Protocols"):section.index("Supported Sub Commands")]
        self.assertEqual(len(re.findall(r"\n +[0-7] +[01] +", table)), 81)
        self.assertRegex(table, r"\n +3 +1 +Unknown bit set +Unknown +\r\n")
        # E/3: the interfaces enabled, each named whole.
        section = text[text.index(": " + pages[18]):text.index(": " + pages[19])]
        self.assertRegex(section, r"\n +0 +0 +Pbsi Disabled +Informational +\r\n")
        self.assertRegex(section, r"\n +1 +0 +Mctp Disabled +Informational +\r\n")

    def test_permanently_disabled_cache(self):
        # array8's cache is permanently disabled (status bits 1 and 2).
        text = self.report("array8")["KVRReport.txt"].decode("latin-1")
        self.assertIn("The cache is permanently disabled.", text)

    def test_cache_module_sizes_ratios_and_batteries(self):
        # The good controller of the failed machine: a 1024 KiB cache on two
        # charged batteries.
        dump = self.report("failed")["mirtapiDump.txt"].decode("latin-1")
        for line in ("Cache Status : Ok", "Cache Size Total : 2048", "Cache Size Total Kb : 1024",
                     "Cache Size Total Bbbwc : 2048", "Cache Size Total Non Bbbwc : 0", "Cache Has Bbwc : True",
                     "Cache Ratio : 25 75", "Default Cache Ratio : ATTR_VALUE_CACHE_RATIO_75_25",
                     "Battery Pack Count : 2", "Battery Good Count : 3", "Battery Status : Ok",
                     "Transformation Cache Size Kb : 1024",
                     # The drive-type counts of the bottom-up pass over the whole tree.
                     "Array Count : 1", "Data Logical Drive Count : 1", "Data Physical Drive Count : 2",
                     "Spare Physical Drive Count : 0"):
            self.assertIn("\t" + line + "\n", dump)

    def test_controller_configuration_sections(self):
        """The controller's cache configuration status comes before its
        parameters, each with the statuses the machine's answers earn; the
        option-ROM password it sets ("Qz7!") is nowhere in the archive."""
        contents = self.report("array8")
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        sections = [element.get("id") for element in root.iter("MetaStructure") if element.get("id") is not None]
        self.assertLess(sections.index("Cache Config Status"), sections.index("Controller Parameters"))
        cache = next(element for element in root.iter("MetaStructure") if element.get("id") == "Cache Config Status")
        code = next(element for element in cache.iter("MetaProperty") if element.get("id") == "Cache Disable Code")
        self.assertEqual((code.get("metaValue"), code.get("statusLevel")),
                         ("Cache Size Mismatch Redundant Env", "Critical"))
        parameters = next(element for element in root.iter("MetaStructure")
                          if element.get("id") == "Controller Parameters")
        slamming = next(element for element in parameters.iter("MetaPropertyStructure")
                        if element.get("id") == "Automatic Drive Slamming")
        self.assertEqual([(row.get("id"), row.get("value")) for row in slamming.iter("MetaProperty")],
                         [("Position", "0"), ("Automatic Drive Slamming", "Enabled"), ("Status", "Warning")])
        self.assertEqual([element for element in root.iter() if "WIMBO" in (element.get("id") or "")], [])
        for name, data in contents.items():
            lowered = data.lower()
            for secret in (b"qz7!", b"0x51 0x7a 0x37 0x21", b"0x21377a51", b"51 7a 37 21"):
                self.assertNotIn(secret, lowered, name)

    def test_controller_state_sections(self):
        """The maintenance, surface status, expansion ability and erase
        progress sections stand in the controller dump's order; drive 5's
        blinking LED is a per-drive row naming that drive, and so is drive 6's
        erase; each clear support bit is a row of its own."""
        contents = self.report("array8")
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        sections = [element.get("id") for element in root.iter("MetaStructure") if element.get("id") is not None]
        order = ["Controller Parameters", "Maintenance Operation", "MNP Status", "SubSystem Parameters",
                 "Surface Status", "Sense Expansion Ability", "Sense Erase Progress"]
        self.assertEqual([section for section in sections if section in order], order)
        erase = next(element for element in root.iter("MetaStructure") if element.get("id") == "Sense Erase Progress")
        states = {element.get("id"): [[(cell.get("id"), cell.get("value")) for cell in row.iter("MetaProperty")]
                                      for row in element.iter("MetaStructure")]
                  for element in erase.iter("MetaPropertyStructure")}
        # No logical drive is being erased: that array is a plain value.
        self.assertNotIn("Logical Drive Erase State", states)
        self.assertEqual(len(states["Physical Drive Erase State"]), 1)
        row = dict(states["Physical Drive Erase State"][0])
        self.assertEqual(row["Position"], "6")
        self.assertRegex(row["Device"], r"^Physical Drive \(.*\) 1I:1:7$")
        maintenance = next(element for element in root.iter("MetaStructure")
                           if element.get("id") == "Maintenance Operation")
        flags = next(element for element in maintenance.iter("MetaPropertyStructure")
                     if element.get("id") == "Maintenance Flags")
        rows = [[(cell.get("id"), cell.get("value")) for cell in row.iter("MetaProperty")]
                for row in flags.iter("MetaStructure")]
        self.assertEqual(len(rows), 1)
        self.assertEqual(rows[0][0], ("Index", "5"))
        self.assertEqual(rows[0][1][0], "Device")
        self.assertRegex(rows[0][1][1], r"^Physical Drive \(.*\) 1I:1:6$")
        self.assertIn(("Maintenance Flags", "Blinking"), rows[0])
        expansion = next(element for element in root.iter("MetaStructure")
                         if element.get("id") == "Sense Expansion Ability")
        support = next(element for element in expansion.iter("MetaPropertyStructure")
                       if element.get("id") == "Support Flags")
        bits = [{cell.get("id"): cell.get("value") for cell in row.iter("MetaProperty")}
                for row in support.iter("MetaStructure")]
        self.assertEqual([bit["Position"] for bit in bits], ["0", "1", "2", "3", "4", "5"])
        self.assertEqual(bits[0]["Support Flag"], "Volume Expansion Not Supported")
        self.assertEqual([bit.get("Status") for bit in bits[:4]], ["Informational"] * 4)
        # The per-drive arrays whose entries carry no flags show as their values.
        surface = next(element for element in root.iter("MetaStructure") if element.get("id") == "Surface Status")
        values = {element.get("id"): element.get("value") for element in surface.findall("MetaProperty")}
        self.assertEqual(values["Big Current Block"], "All Zeroes (128 x [0x00000000])")
        self.assertEqual(values["Surface Analysis Pass Time"], "All Zeroes (32 x [0x00000000])")
        codes = {element.get("id"): element.get("value") for element in expansion.findall("MetaProperty")}
        self.assertEqual(codes["Transformation Capability Status"], "All Zeroes (32 x [0x00])")

    def test_controller_interface_sections(self):
        """A controller announcing sensor data, out-of-band messaging, online
        firmware activation and backplane discovery configuration: their
        sections stand in the controller dump's order in both reports; the
        activation reasons and I2C settings are named; each backplane set
        decodes one row per port."""
        contents = self.report("interfaces")
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        sections = [element.get("id") for element in root.iter("MetaStructure") if element.get("id") is not None]
        order = ["Maintenance Operation", "MNP Status", "Sensor Information", "Ofa Initiate Status Data",
                 "Ofa Response Data", "OOB Message Interface", "Backplane Discovery Protocol Current",
                 "Backplane Discovery Protocol Pending Next Reboot", "Backplane Discovery Protocol Default"]
        self.assertEqual([section for section in sections if section in order], order)
        text = contents["KVRReport.txt"].decode("latin-1")
        headings = re.findall(r"^Vela Array K8i in slot 8 : ([^\r]*)\r$", text, re.MULTILINE)
        self.assertEqual([heading for heading in headings if heading in order], order)

        def section(name):
            return next(element for element in root.iter("MetaStructure") if element.get("id") == name)

        def rows(element):
            return [[(cell.get("id"), cell.get("value")) for cell in row.iter("MetaProperty")]
                    for row in element.iter("MetaStructure")]

        reasons = next(element for element in section("Ofa Response Data").iter("MetaPropertyStructure"))
        self.assertEqual([dict(row)["Position"] for row in rows(reasons)], ["0", "7", "13"])
        interface = section("OOB Message Interface")
        active = next(element for element in interface.iter("MetaProperty") if element.get("id") == "Active Interface")
        self.assertEqual(active.get("metaValue"), "Pbsi")
        pending = next(element for element in interface.iter("MetaPropertyStructure")
                       if element.get("id") == "Pending I2C Config")
        self.assertEqual([(dict(row)["Position"], dict(row)["Value"]) for row in rows(pending)],
                         [("0-1", "0"), ("2", "0"), ("3", "1"), ("4", "1")])
        ports = {}
        for name in order[-3:]:
            decoded = [element for element in section(name).iter("MetaPropertyStructure")
                       if "Port" in element.get("id")]
            self.assertEqual(len(decoded), 1, name)
            ports[name] = rows(decoded[0])
        self.assertEqual(ports[order[-3]], [
            [("Port", "1"), ("Discovery Protocol", "UBM(I2C) with SAS/SATA fallback   "),
             ("Found Protocol", "I2C UBM Backplane"), ("Link Width", "4"), ("Supports Clock Routing", "1")],
            [("Port", "2"), ("Discovery Protocol", "Direct Attach"), ("Found Protocol", "Not Connected"),
             ("Link Width", "0"), ("Supports Clock Routing", "0")]])
        self.assertEqual(ports[order[-2]], [[("Port", "1"), ("Discovery Protocol", "SGPIO")]])
        self.assertEqual(ports[order[-1]], [])
        current = text[text.index(": " + order[-3]):text.index(": " + order[-2])]
        self.assertRegex(current, r"\n +1 +UBM\(I2C\) with SAS/SATA fallback +I2C UBM Backplane +4 +1 +\r\n")
        self.assertRegex(current, r"\n +2 +Direct Attach +Not Connected +0 +0 +\r\n")

    def test_status_reads_of_the_report(self):
        """What the status reads of re-enumeration add to the report: the
        enclosure's box, location, status and backplane processor; on a
        machine without legacy variables the boot controller read is
        refused with EV_NOT_SUPPORTED, and on a controller without online
        firmware activation (gaps': array8's has it) the activation read
        with its comment."""
        dump = self.report("array8")["mirtapiDump.txt"].decode("latin-1")
        self.assertIn("\t\tRead Array Controller Bootable Status :\tEv Not Supported\n", dump)
        start = dump.index("Device: ATTR_VALUE_TYPE_STORAGE_ENCLOSURE")
        enclosure = dump[start:dump.index("\tDevice: ", start)]
        for line in ("\tMarketing Name : Storage Enclosure\n", "\tBox : 1\n", "\tLocation : Internal\n",
                     "\tStatus : Ok\n", "\tBackplane Pic Present : False\n"):
            self.assertIn(line, enclosure)
        os.remove(self.path("array8.zip"))
        dump = self.report("gaps")["mirtapiDump.txt"].decode("latin-1")
        self.assertIn("\t\tRead Controller Ofa Status :\tNot Applicable\n"
                      "\t\t\tComment: OFA Not supported on this controller\n", dump)

    def test_activation_status_and_port_protocols(self):
        """Where online firmware activation is supported and enabled its
        status is published (not running: no percent); each port has its
        backplane discovery protocols."""
        dump = self.report("interfaces")["mirtapiDump.txt"].decode("latin-1")
        self.assertIn("\tOfa Status : Not Running\n", dump)
        self.assertNotIn("Ofa Status Percent Complete", dump)
        self.assertIn("\tBp Current Discovery Protocol : Ubm Sas Sata\n", dump)
        self.assertIn("\tBp Next Reboot Discovery Protocol : Sgpio\n", dump)

    def test_maintenance_operations_offered_or_refused(self):
        """The maintenance and pass-through operations are offered or refused
        in the operation dump: the controller of array8 offers the identify
        LEDs, their status and the controller pass-through, its SAS drives
        the SCSI pass-through and not the ATA one; a controller in HBA mode
        refuses the identify LEDs with their comment."""
        dump = self.report("array8")["mirtapiDump.txt"].decode("latin-1")
        for name in ("Write Device Blink", "Read Device Led Info", "Write Bmic Command", "Read Scsi Command",
                     "Write Scsi Command"):
            self.assertIn("\t\t" + name + "\n", dump)
        self.assertIn("\t\tSend Ata Command :\tNot Applicable\n", dump)
        os.remove(self.path("array8.zip"))
        dump = self.report("hbamode")["mirtapiDump.txt"].decode("latin-1")
        self.assertIn("\t\tWrite Device Blink :\tController In Hba Mode\n"
                      "\t\t\tComment: Cannot blink LEDs in HBA mode\n", dump)

    def test_host_bus_adapter_machine(self):
        contents = self.report("hba")
        devices = self.devices(contents["KVRReport.xml"])
        self.assertEqual(devices, [
            ("HBA", "Dravsim SAS3 HBA 9300"),
            ("StorageEnclosure", "SIM JBOD 2U SAS3 at Box 1"),
            ("SEP", "Enclosure SEP (SIM JBOD 2U SAS3)"),
            ("NonVelaArrayPhysicalDrive", "1.2 TB SAS HDD (SN: SAS0000A1)"),
            ("NonVelaArrayPhysicalDrive", "1.2 TB SAS HDD (SN: SAS0000A2)"),
            ("NonVelaArrayPhysicalDrive", "480 GB SATA HDD (SN: SATA0000B1)"),
            ("NonVelaArrayPhysicalDrive", "480 GB SATA SSD (SN: SATA0000B2)"),
            # (found by the adapter's CSMI walk alone: its host does not list it)
            ("NonVelaArrayPhysicalDrive", "1.2 TB SAS HDD (SN: SAS0000A5)"),
            ("HBA", "Standard NVM Express Controller"),
            ("NonVelaArrayPhysicalDrive", "1.6 TB NVMe SSD (SN: NVM0000C1)"),
            ("HBA", "Standard NVM Express Controller"),
            ("NonVelaArrayPhysicalDrive", "256 GB NVMe SSD (SN: NVM0000C2)"),
        ])
        # (the enclosure behind the expander, named by its processor's unit
        # serial number page)
        self.assertIn("\tSerial Number : SEPHBA0001\n\tType : Storage Enclosure\n",
                      contents["mirtapiDump.txt"].decode("latin-1"))

    def test_two_csmi_adapters_each_list_their_own_disks(self):
        """Two adapters of one model behind the driver's one control node:
        each shows its own configuration, and each disk is shown once,
        below the adapter its description attaches it to."""
        contents = self.report("dualhba")
        with open(os.path.join(MACHINES, "dualhba.json"), encoding="utf-8") as source:
            described = json.load(source)["hostAdapters"]
        root = ElementTree.fromstring(contents["KVRReport.xml"])

        def info(device, section):
            found = [child for child in device if child.tag == "MetaStructure" and child.get("id") == section]
            self.assertEqual(len(found), 1, (device.get("id"), section))
            return {item.get("id"): item.get("value") for item in found[0] if item.tag == "MetaProperty"}
        shown = []
        for adapter in (device for device in root.iter("Device") if device.get("deviceType") == "HBA"):
            adapterInfo = info(adapter, "Host Bus Adapter Info")
            shown.append((adapterInfo["PCI Bus"], adapterInfo["Serial Number"],
                          [info(drive, "Physical Drive Info")["Serial Number"]
                           for drive in adapter if drive.tag == "Device"]))
        self.assertEqual(shown, [(str(int(adapter["pci"][5:7], 16)), adapter["serial"],
                                  [disk["serial"] for disk in adapter["disks"]]) for adapter in described])
        drives = [device for device in root.iter("Device") if device.get("deviceType") == "NonVelaArrayPhysicalDrive"]
        self.assertEqual(len(drives), sum(len(adapter["disks"]) for adapter in described))
        text = contents["KVRReport.txt"].decode("latin-1")
        for disk in (disk for adapter in described for disk in adapter["disks"]):
            self.assertEqual(text.count("(SN: %s) : Physical Drive Info\r\n" % disk["serial"]), 1, disk["serial"])

    def test_empty_machine(self):
        contents = self.report("empty")
        self.assertEqual(self.devices(contents["KVRReport.xml"]), [])

    def test_failed_controller_beside_a_good_one(self):
        contents = self.report("failed")
        devices = self.devices(contents["KVRReport.xml"])
        self.assertEqual(devices[0], ("ArrayController", "Vela Array K16i in slot 2"))
        self.assertIn(("ArrayController", "Vela Array K8i in slot UNKNOWN"), devices)
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        failed = [device for device in root.iter("Device") if device.get("id").startswith("FAC:")]
        self.assertEqual(len(failed), 1)
        messages = [message.get("message") for message in failed[0].iter("Message")]
        self.assertEqual(messages, ["Controller communication failure error. The controller is not responding to "
                                    "configuration commands. Please restart the system."])
        self.assertEqual(failed[0].find("Errors/Message").get("severity"), "Critical")


class TextReports(Case):
    """-kvr -txt and -ssd -txt, to a file and to the console."""

    def test_text_report_to_a_file_reads_back(self):
        run = self.dravix("array8", "-kvr", "-txt", "-f", "report.txt")
        self.assertEqual(run.out, HEADER)
        self.assertEqual(run.code, 0)
        self.assertEqual(self.files(), ["report.txt"])
        with open(self.path("report.txt"), "rb") as saved:
            text = saved.read().decode("latin-1")
        self.assertTrue(text.startswith("KVR Version                             6.15.11.0 2022-11-01\r\n"))
        self.assertIn("Report for Vela Array K8i in slot 3\r\n", text)
        code, output = self.tool(SCANNER, self.path("report.txt"))
        self.assertEqual(code, 0, output)
        self.assertTrue(output.startswith("Application Name : KVR\nVersion : 6.15.11.0 2022-11-01\n"), output)
        code, output = self.tool(SCANNER, "--json", self.path("report.txt"))
        self.assertEqual(code, 0, output)
        self.assertEqual(self.tool("jq", ".", stdin=output.encode("latin-1"))[0], 0)

    def test_text_report_to_the_console(self):
        run = self.dravix("array8", "-kvr", "-txt")
        self.assertTrue(run.out.startswith(HEADER + "\n\n\rKVR Version "), run.out[:120])
        self.assertIn("Report for Vela Array K8i in slot 3\r\n", run.out)
        self.assertEqual(run.code, 0)
        self.assertEqual(self.files(), [])

    def test_ssd_text_report(self):
        run = self.dravix("hba", "-ssd", "-txt", "-f", "ssd.txt")
        self.assertEqual(run.out, HEADER)
        self.assertEqual(run.code, 0)
        self.assertEqual(self.files(), ["ssd.txt"])


# The wear of each SSD of the machines that have some: its name, then
# utilization, power-on hours, days until wear-out and the 56-day warning.
SSD_WEAR = {
    "array8": [("Physical Drive (1.2 TB SATA SSD) 1I:1:5", "96.000000", "26280", "45", "TRUE"),
               ("Physical Drive (1.2 TB SAS SSD) 1I:1:6", "12.500000", "8760", "2555", "FALSE")],
    "hba": [("480 GB SATA SSD (SN: SATA0000B2)", "8", "9120", "4370", "FALSE"),
            ("1.6 TB NVMe SSD (SN: NVM0000C1)", "97", "30000", "38", "TRUE"),
            ("256 GB NVMe SSD (SN: NVM0000C2)", "2", "4100", "8370", "FALSE")],
}
WEAROUT_MESSAGE = ("SSD has less than 5% of usage remaining before wearout. It has less than an estimated 56 days "
                   "before it reaches the maximum usage limit and should be replaced as soon as possible.")


class SsdReports(Case):
    def wear_of_script(self, script):
        """[(device name, {wear-gauge item: value})] of the script data, in order."""
        code, output = self.tool("node", "-e", "const fs = require('fs'); eval(fs.readFileSync(process.argv[1], "
                                 "'latin1')); console.log(JSON.stringify(SSDWearGaugeReportJSON));", script)
        self.assertEqual(code, 0, output)
        found = []

        def walk(devices):
            for device in devices:
                if "SSDWearGauge" in device:
                    found.append((device["marketingName"],
                                  {item["id"]: item["value"] for item in device["SSDWearGauge"]}))
                walk(device.get("DeviceList", []))
        walk(json.loads(output)["SSDWearGaugeReport"]["DeviceList"])
        return found

    def test_wear_of_every_ssd(self):
        """The SSD wear-gauge archive, its text report and its script data
        show each SSD's wear as its logs hold it: SAS and SATA SSDs behind the
        controller (the controller's wear gauge), a SATA SSD (its device
        statistics) and NVMe SSDs (their health logs) on host bus adapters."""
        for machine, wanted in SSD_WEAR.items():
            with self.subTest(machine=machine):
                run = self.dravix(machine, "-ssd", "-f", "ssd-" + machine)
                self.assertEqual((run.out, run.code), (HEADER, 0))
                contents = self.checkArchive("ssd-%s.zip" % machine, SSD_MEMBERS)
                text = contents["VelaSSDWearGaugeReport.txt"].decode("latin-1")
                places = [text.find(" : %s : SSD Wear Gauge\r\n" % name) for name, *_ in wanted]
                self.assertEqual((text.count(" : SSD Wear Gauge\r\n"), sorted(places)), (len(wanted), places))
                self.assertNotIn(-1, places)
                for name, used, hours, days, warning in wanted:
                    section = text[text.index(name + " : SSD Wear Gauge"):]
                    section = section[:section.index("\r\n\r\n", section.index("\r\n\r\n") + 4)]
                    self.assertRegex(section, r"\n   Utilization +%s\r\n" % re.escape(used))
                    self.assertRegex(section, r"\n   Power On Hours +%s\r\n" % hours)
                    self.assertRegex(section, r"\n   Remaining Days Until Wearout +%s\r\n" % days)
                    self.assertRegex(section, r"\n   Has 56 Day Warning +%s\r\n" % warning)
                script = self.path("ssd-%s.js" % machine)
                with open(script, "wb") as out:
                    out.write(contents["VelaSSDWearGaugeReport.js"])
                self.assertEqual([(name, wear["Utilization"], wear["Power On Hours"],
                                   wear["Remaining Days Until Wearout"], wear["Has 56 Day Warning"])
                                  for name, wear in self.wear_of_script(script)], wanted)
        # The drive at 96 % carries the wear-out message in the full report.
        text = self.dravix("array8", "-kvr", "-txt").out
        self.assertIn("Physical Drive (1.2 TB SATA SSD) 1I:1:5 Info     " + WEAROUT_MESSAGE, text)

    def test_ssd_archive_on_each_machine(self):
        for machine in ("array8", "hba", "empty"):
            with self.subTest(machine=machine):
                run = self.dravix(machine, "-ssd", "-f", "ssd-" + machine)
                self.assertEqual(run.out, HEADER)
                self.assertEqual(run.code, 0)
                contents = self.checkArchive("ssd-%s.zip" % machine, SSD_MEMBERS)
                script = self.path("ssd.js")
                with open(script, "wb") as out:
                    out.write(contents["VelaSSDWearGaugeReport.js"])
                code, output = self.tool("node", script)
                self.assertEqual(code, 0, output)
                os.remove(script)


# The array controllers -ctrlinfo and -eventlog list on each machine.
CONTROLLERS = {
    "array8": ["Vela Array K8i in slot 3"],
    "hba": [],
    "empty": [],
    "failed": ["Vela Array K16i in slot 2"],
    "faults": ["Vela Array K8i in slot 4"],
    "hostile": ["Vela Array K8i in slot 6"],
}


class ControllerInformation(Case):
    """-ctrlinfo and -eventlog read the report back and print it."""

    def test_controller_information(self):
        run = self.dravix("array8", "-ctrlinfo")
        self.assertTrue(run.out.startswith(HEADER + "\n\nApplication Name : KVR\nVersion : 6.15.11.0 2022-11-01\n"
                                           "Diagnostic Module Version : 6.15.11.0 2022-11-01\nTime Generated : "),
                        run.out)
        self.assertEqual(run.code, 0)
        # Every working array controller, by its name, with the drives whose
        # configuration metadata the report holds (the simulated drives keep
        # no events and a blank creation id), and nothing else; a failed
        # controller and host adapters are not listed.
        for machine, names in CONTROLLERS.items():
            with self.subTest(machine=machine):
                run = self.dravix(machine, "-ctrlinfo")
                self.assertEqual(run.code, 0)
                listing = run.out.split("\n\nController List:\n\n", 1)[1]
                entry = r"(?:\nDevice\(s\) {15}: Physical Drive [^\n]*\nController Serial Number: [^\n]*\n)?\n+"
                pattern = "".join(re.escape(name) + entry for name in names) + r"\n*"
                self.assertRegex(listing, "^" + pattern + "$")
                if machine == "array8":
                    kinds = {5: "SATA SSD", 6: "SAS SSD"}
                    self.assertIn("Device(s)               : " + ",".join(
                        "Physical Drive (%s TB %s) 1I:1:%d" % ("1.8" if bay > 6 else "1.2", kinds.get(bay, "SAS HDD"),
                                                               bay)
                        for bay in range(1, 9)) + "\n", listing)

    def test_event_log_is_json(self):
        for machine, names in CONTROLLERS.items():
            with self.subTest(machine=machine):
                run = self.dravix(machine, "-eventlog")
                self.assertEqual(run.code, 0)
                self.assertTrue(run.out.startswith(HEADER + "\n\n{\n"), run.out[:80])
                document = run.out[len(HEADER) + 2:]
                code, output = self.tool("jq", ".", stdin=document.encode("latin-1"))
                self.assertEqual(code, 0, output)
                parsed = json.loads(document)
                listed = parsed["RISData"]["ControllerList"]
                self.assertEqual([controller["Name"] for controller in listed], names)
                for controller in listed:
                    for log in controller.get("EventLogs", []):
                        self.assertEqual(log["NumEvents"], "0")
        self.assertEqual(self.files(), [])


class ConfigurationMetadata(Case):
    """A machine whose drives carry the controller's configuration metadata
    (a 163,840-byte region with the controller's serial number at 4192 and
    three events) and one drive a workload log: -ctrlinfo, -eventlog and the
    report show what the drives hold."""

    NAME = "Vela Array K8i in slot 7"

    def test_controller_information_gives_the_serial_number(self):
        run = self.dravix("metadata", "-ctrlinfo")
        self.assertEqual(run.code, 0)
        listing = run.out.split("\n\nController List:\n\n", 1)[1]
        drives = ",".join("Physical Drive (1.2 TB SAS HDD) 1I:1:%d" % bay for bay in (1, 2, 3))
        self.assertRegex(listing, "^" + re.escape(self.NAME + "\nDevice(s)               : " + drives +
                                                  "\nController Serial Number: MDCTL7001234\n") + "\n*$")

    def test_event_log_gives_the_three_events(self):
        run = self.dravix("metadata", "-eventlog")
        self.assertEqual(run.code, 0)
        parsed = json.loads(run.out[len(HEADER) + 2:])
        listed = parsed["RISData"]["ControllerList"]
        self.assertEqual([controller["Name"] for controller in listed], [self.NAME])
        logs = listed[0]["EventLogs"]
        self.assertEqual(len(logs), 1)
        self.assertEqual(logs[0]["NumEvents"], "3")
        self.assertEqual([(event["ID"], event["Class"], event["Subclass"]) for event in logs[0]["Events"]],
                         [("Event 1", "Hot Plug", "Physical Drive Change"), ("Event 2", "Hardware", "SAS Link"),
                          ("Event 3", "Environment", "Temperature")])

    def test_workload_values_reach_the_report(self):
        run = self.dravix("metadata", "-kvr", "-txt", "-f", "report.txt")
        self.assertEqual(run.code, 0)
        with open(self.path("report.txt"), encoding="latin-1") as report:
            text = report.read()
        for line in (r"Power-on Hours +8760", r"Total LBA Read +2000000000", r"Total LBA Written +3000000000",
                     r"Workload Rating \(TB/Yr\) +None Available", r"Month\(s\) of Operation +12\.000000"):
            self.assertRegex(text, line)
        self.assertEqual(text.count("Power-on Hours"), 1)


    def test_report_walk_places_the_reads(self):
        """The report walk runs the configuration metadata and usage-log
        reads themselves: the metadata section is the controller's last, its
        drive numbers naming the three drives and the image signed; the
        workload section is the last of drive 2's sections and of no other
        device's."""
        run = self.dravix("metadata", "-kvr", "-f", "walk")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        root = ElementTree.fromstring(self.checkReportArchive("walk.zip")["KVRReport.xml"])
        found = {device.get("id"): [child for child in device if child.tag == "MetaStructure"]
                 for device in root.iter("Device")}
        metadata = found["AC:1961633729"][-1]
        self.assertEqual(metadata.get("id"), "VelaArray Configuration Metadata")
        numbers = next(child for child in metadata if child.get("id") == "Device Number")
        self.assertEqual([dict((cell.get("id"), cell.get("value")) for cell in row)["Device"] for row in numbers],
                         ["Physical Drive (1.2 TB SAS HDD) 1I:1:%d" % bay for bay in (1, 2, 3)])
        self.assertIn(("RIS Signature", "KVSD_RIS"), [(child.get("id"), child.get("value")) for child in metadata])
        holders = [device for device, sections in found.items()
                   if "Workload Information" in [section.get("id") for section in sections]]
        self.assertEqual(holders, ["AC:1961633729,PD:2"])
        self.assertEqual(found["AC:1961633729,PD:2"][-1].get("id"), "Workload Information")


class Slots(Case):
    def test_slot_match_and_mismatch(self):
        run = self.dravix("array8", "-kvr", "-f", "three", "-slot", "3")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        self.checkReportArchive("three.zip")
        for slot in ("03", "7"):
            with self.subTest(slot=slot):
                run = self.dravix("array8", "-kvr", "-f", "other", "-slot", slot)
                self.assertEqual((run.out, run.code), (HEADER + SLOT_ERROR, 1))
                run = self.dravix("array8", "-ssd", "-f", "other", "-slot", slot)
                self.assertEqual((run.out, run.code), (HEADER + SLOT_ERROR, 1))
        self.assertEqual(self.files(), ["three.zip"])
        # The failed controller has no slot to match.
        run = self.dravix("failed", "-kvr", "-f", "one", "-slot", "1")
        self.assertEqual((run.out, run.code), (HEADER + SLOT_ERROR, 1))


class Verbose(Case):
    def test_progress_then_done(self):
        run = self.dravix("array8", "-kvr", "-f", "verbose", "-v")
        self.assertEqual(run.code, 0)
        self.assertTrue(run.out.startswith(HEADER + "\r"), run.out[:80])
        self.assertTrue(run.out.endswith("\nDone\n"), run.out[-80:])
        lines = run.out[len(HEADER) + 1:-len("\nDone\n")].split("\r")
        # Each rewrite is padded to the longest one before it.
        width = 0
        for line in lines:
            self.assertGreaterEqual(len(line), width, line)
            width = max(width, len(line))
        texts = [line.rstrip(" ") for line in lines]
        progress = re.compile(r"^(Processing Device \d+ of \d+|Formatting) \.{1,5}$")
        self.assertTrue(all(progress.match(text) for text in texts[:-3]), texts)
        self.assertEqual(texts[-3:], ["Done", "Writing verbose.zip", "Wrote verbose.zip"])
        self.checkReportArchive("verbose.zip")


class Logs(Case):
    """The controllers' logs: -logs, the crash dump of the report archive, the
    subsystem revisions; the debug log commands (77h) the controllers saw."""

    BASECODE = b"base\n\x00code\n"
    CRASH_DUMP = b"CRASH\x00LOG"

    def debugLogCommands(self, machine, *arguments):
        """Runs dravix; answers its run and the (log type, action) of every
        debug log command, in order (action 0 size, 1 read, 2 clear)."""
        done = subprocess.run([LAUNCHER, os.path.join(MACHINES, machine + ".json"), *arguments], cwd=self.dir,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_LIMIT,
                              env=dict(os.environ, DRAVIX_MACHINE_OPCODE="77"))
        self.assertLess(done.returncode, 125, done.stderr.decode("latin-1"))
        commands = []
        for line in done.stderr.decode("latin-1").splitlines():
            if line.startswith("controller "):
                cdb = line.split(" cdb ")[1].split()
                commands.append((int(cdb[1], 16), int(cdb[9], 16)))
        return Run(done.returncode, done.stdout.decode("latin-1")), commands

    def test_logs_archive(self):
        run, commands = self.debugLogCommands("array8", "-logs", "-f", "logs")
        self.assertEqual((run.out, run.code), (HEADER + "Wrote logs.zip\nDone\n", 0))
        code, output = self.tool("unzip", "-t", self.path("logs.zip"))
        self.assertEqual(code, 0, output)
        with zipfile.ZipFile(self.path("logs.zip")) as opened:
            self.assertEqual(opened.namelist(), ["serial_log_slot_3.txt", "basecode_log_slot_3.bin"])
            self.assertEqual(opened.read("basecode_log_slot_3.bin"), self.BASECODE)
        # The base-code log's size, then its bytes; never a clear.
        self.assertEqual(commands, [(2, 0), (2, 1)])

    def test_report_archive_carries_the_crash_dump(self):
        run, commands = self.debugLogCommands("crashdump", "-kvr", "-f", "crash")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        members = REPORT_MEMBERS[:3] + ["LockupDetails_slot_5.bin"] + REPORT_MEMBERS[3:]
        contents = self.checkArchive("crash.zip", members)
        self.assertEqual(contents["LockupDetails_slot_5.bin"], self.CRASH_DUMP)
        self.assertEqual(commands, [(1, 0), (1, 1)])

    def test_a_crash_dump_that_cannot_be_read_is_named_in_the_archive(self):
        # Read while the archive is built, after the report's texts: the
        # archive itself says the crash dump is missing, and why.
        def busy(description):
            description["controllers"][0]["faults"] = [{"opcode": "0x77", "index": 1, "kind": "busy"}]
        run = self.dravix(self.machine("crashdump", busy), "-kvr", "-f", "crash")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        members = REPORT_MEMBERS[:3] + ["LogReadFailures_slot_5.txt"] + REPORT_MEMBERS[3:]
        contents = self.checkArchive("crash.zip", members)
        self.assertEqual(contents["LogReadFailures_slot_5.txt"],
                         b"Last crash dump not read: ATTR_VALUE_STATUS_FAILURE (command status 1, SCSI status 8, "
                         b"sense key 0, ASC 0, ASCQ 0)\r\n")

    def test_report_shows_the_subsystem_revisions(self):
        run = self.dravix("array8", "-kvr", "-txt", "-f", "report.txt")
        self.assertEqual(run.code, 0)
        with open(self.path("report.txt"), encoding="latin-1") as report:
            text = report.read()
        self.assertIn("Vela Array K8i in slot 3 : SubSystem Parameters\n", text)
        self.assertRegex(text, r"\n   HBA Firmware Version +\S+ 2\.10 \(0x48 0x42 0x41 ")
        self.assertRegex(text, r"\n   HBA Mode Option ROM Version +\S+ 1\.04 \(0x4f 0x50 ")

    def test_no_controller_to_capture(self):
        for machine in ("empty", "hba"):
            run = self.dravix(machine, "-logs", "-f", "logs")
            self.assertEqual((run.out, run.code), (HEADER + "Error: Unable to create logs report.\n", 1))
        self.assertEqual(self.files(), [])


class NamedOperations(Case):
    """The operations callers perform by name only (performance monitoring,
    SSD cache statistics, link errors, the maintenance writes, the identify
    LEDs, re-query and the pass-through operations): listed in the operation
    dump as their filters decide, never performed by dravix."""

    # A7h-A9h performance monitoring, 98h/99h pause and resume, 51h/52h/54h
    # logical-drive writes, C3h cache recovery, F1h failing a drive, 68h the
    # link-error request, 16h the identify LEDs' Set Maintenance, 9Ah the
    # re-query.
    NEVER_SENT = "A7,A8,A9,98,99,51,52,54,C3,F1,68,16,9A"
    # Offered on devices of a report's tree, performed only by a caller.
    NEVER_PERFORMED = ["OPERATION_WRITE_DEVICE_BLINK", "OPERATION_READ_DEVICE_LED_INFO",
                       "OPERATION_REQUERY_PHYSICAL_DEVICE", "OPERATION_WRITE_REENUMERATE",
                       "OPERATION_WRITE_BUS_RESCAN_TYPE", "OPERATION_WRITE_SCSI_COMMAND", "OPERATION_READ_SCSI_COMMAND",
                       "OPERATION_WRITE_BMIC_COMMAND", "OPERATION_READ_BMIC_COMMAND", "OPERATION_SEND_SMP_COMMAND",
                       "OPERATION_SEND_ATA_COMMAND"]
    MACHINES = ("array8", "faults", "hostile", "failed", "crashdump")
    BY_TYPE = {
        "ATTR_VALUE_TYPE_ARRAY_CONTROLLER": ["Write Set Pms State", "Read Pms Data", "Write Rescan Physical Devices",
                                             "Write Recover Cache Module"],
        "ATTR_VALUE_TYPE_ARRAY": ["Write Refresh Logical Drives"],
        "ATTR_VALUE_TYPE_LOGICAL_DRIVE": ["Read Ssd Cache Stats"],
        "ATTR_VALUE_TYPE_PHYSICAL_DRIVE": ["Write Fail Physical Drive"],
    }

    def sentCommands(self, machine, *arguments):
        done = subprocess.run([LAUNCHER, os.path.join(MACHINES, machine + ".json"), *arguments], cwd=self.dir,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=RUN_LIMIT,
                              env=dict(os.environ, DRAVIX_MACHINE_OPCODE=self.NEVER_SENT))
        self.assertLess(done.returncode, 125, done.stderr.decode("latin-1"))
        return [line for line in done.stderr.decode("latin-1").splitlines() if line.startswith("controller ")]

    def test_no_run_sends_them(self):
        for machine in self.MACHINES:
            for mode in ("-kvr", "-ssd", "-logs"):
                with self.subTest(machine=machine, mode=mode):
                    self.assertEqual(self.sentCommands(machine, mode, "-f", machine + mode), [])

    def test_no_report_performs_the_maintenance_or_pass_through_operations(self):
        for machine in ("array8", "hba", "hbamode"):
            with self.subTest(machine=machine):
                done = subprocess.run([LAUNCHER, os.path.join(MACHINES, machine + ".json"), "-kvr", "-f", machine],
                                      cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      timeout=RUN_LIMIT, env=dict(os.environ, DRAVIX_MACHINE_OPERATIONS="1"))
                self.assertEqual(done.returncode, 0, done.stderr.decode("latin-1"))
                performed = [line[len("performed "):] for line in done.stderr.decode("latin-1").splitlines()
                             if line.startswith("performed ")]
                # The recorder sees the report's own performs.
                self.assertIn("OPERATION_READ_DEVICE_DIAGNOSTIC_INFO", performed)
                for name in self.NEVER_PERFORMED:
                    self.assertNotIn(name, performed)

    def test_no_report_flashes_anything(self):
        """A whole report on the machines with enclosure processors and on the
        adapter machine: no WRITE BUFFER reaches a processor or a drive, no
        controller is paused or resumed (98h/99h), no CSMI adapter pauses or
        resumes a device, and the operation dump names no flash operation.
        The record is not empty: the targets did get the report's reads.
        Every processor of a machine has a SCSI side that records."""
        # The flash module's operations, as the operation dump names them.
        flashOperations = ["Write Flash Array Controller Firmware", "Write Flash Nvram", "Read Nvram",
                           "Write Flash Fbwc", "Write Flash Sep Firmware", "Write Toggle Active Rom Image",
                           "Write Soft Reset Array Controller", "Write Set Background Activity State",
                           "Write Flash Ses Firmware", "Write Reset Sep", "Write Flash Drive Vela Carrier",
                           "Write Flash Physical Drive", "Write Flash Tape Drive", "Sense Deferred Update Status",
                           "Physical Drive Write Deferred Update", "Write Flash Backplane Pic"]
        for machine in ("array8", "hostile", "hba"):
            with self.subTest(machine=machine):
                done = subprocess.run([LAUNCHER, os.path.join(MACHINES, machine + ".json"), "-kvr", "-f", machine],
                                      cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      timeout=RUN_LIMIT, env=dict(os.environ, DRAVIX_MACHINE_TARGETS="3B,3C,12",
                                                                  DRAVIX_MACHINE_OPCODE="98,99"))
                self.assertEqual(done.returncode, 0, done.stderr.decode("latin-1"))
                lines = done.stderr.decode("latin-1").splitlines()
                received = [line for line in lines if line.startswith("target ")]
                self.assertEqual([line for line in received if line.endswith(" 3B")], [])
                self.assertEqual([line for line in lines if line.startswith(("controller ", "csmi "))], [])
                # The drives were asked their INQUIRY; on array8 the
                # processors their manufacturing inquiry and chip revision
                # (hostile's processor is of no product a report reads).
                self.assertIn("target device 12", received)
                if machine == "array8":
                    self.assertIn("target enclosure 3C", received)
                with zipfile.ZipFile(self.path(machine + ".zip")) as opened:
                    dump = opened.read("mirtapiDump.txt").decode("latin-1")
                os.remove(self.path(machine + ".zip"))
                self.assertIn("\t\tRead Device Diagnostic Info", dump)
                for name in flashOperations:
                    self.assertNotRegex(dump, r"\t\t" + re.escape(name) + r"(?:\n| :\t)", (machine, name))
                self.assertNotIn("OPERATION_WRITE_FLASH", dump)

    def test_operation_dump_lists_them(self):
        for machine in self.MACHINES:
            with self.subTest(machine=machine):
                run = self.dravix(machine, "-kvr", "-f", machine)
                self.assertEqual(run.code, 0)
                with zipfile.ZipFile(self.path(machine + ".zip")) as opened:
                    dump = opened.read("mirtapiDump.txt").decode("latin-1")
                os.remove(self.path(machine + ".zip"))
                self.assertNotIn("Link Errors", dump)
                # Where a device of those types is listed, each of its
                # operations is listed too, offered or refused with a reason.
                for kind, names in self.BY_TYPE.items():
                    readable = kind[len("ATTR_VALUE_TYPE_"):].replace("_", " ").title()
                    if "\tType : " + readable + "\n" not in dump:
                        continue
                    for name in names:
                        self.assertRegex(dump, r"\n\t\t" + re.escape(name) + r"(?:\n| :\t)", (kind, name))


class Validation(Case):
    """-val on a good archive and on archives a report never writes, each made
    from a real array8 report by taking its records apart and putting them
    back with one change (as a hand or another zip tool would), so that the
    one change is all that differs from what the writer wrote."""

    INVALID = "Report File is Invalid: The file is either incomplete, or one of the individual files failed " \
              "the validation tests.\n"
    NOT_ZIP = "Report File cannot be validated: The report file is not a ZIP archive.\n"
    NO_CHECKSUM = "Report File cannot be validated: Checksum file not found.\n"

    @staticmethod
    def records(data):
        """The archive's members, each [local header, data, directory entry],
        and its end record."""
        end = data[-22:]
        count, = struct.unpack_from("<H", end, 10)
        at, = struct.unpack_from("<I", end, 16)
        members = []
        for _ in range(count):
            lengths = struct.unpack_from("<HHH", data, at + 28)
            entry = data[at:at + 46 + sum(lengths)]
            size, = struct.unpack_from("<I", entry, 20)
            offset, = struct.unpack_from("<I", entry, 42)
            header = data[offset:offset + 30 + sum(struct.unpack_from("<HH", data, offset + 26))]
            members.append([header, data[offset + len(header):offset + len(header) + size], entry])
            at += len(entry)
        return members, end

    @staticmethod
    def layout(members, end, base=0, gaps=None):
        """The members in order (with the bytes of gaps[i] after member i),
        their directory and the end record, each entry giving its member's
        place and the end record the directory's count, size and place."""
        out, directory, at = [], [], base
        for index, (header, data, entry) in enumerate(members):
            directory.append(entry[:42] + struct.pack("<I", at) + entry[46:])
            out.append(header + data + (gaps or {}).get(index, b""))
            at += len(out[-1])
        directory = b"".join(directory)
        return b"".join(out) + directory + end[:8] + struct.pack("<HHII", len(members), len(members),
                                                                 len(directory), at) + end[20:]

    @staticmethod
    def member(name, data, like):
        """A member laid out as the writer lays it out: data deflated at
        zlib's default level, dated as the member `like`."""
        name = name.encode("latin-1")
        packer = zlib.compressobj(zlib.Z_DEFAULT_COMPRESSION, zlib.DEFLATED, -15, 8)
        packed = packer.compress(data) + packer.flush()
        sums = struct.pack("<III", zlib.crc32(data), len(packed), len(data))
        return [like[0][:14] + sums + struct.pack("<HH", len(name), 0) + name, packed,
                like[2][:16] + sums + struct.pack("<HHHHHII", len(name), 0, 0, 0, 0, 0, 0) + name]

    @staticmethod
    def setField(record, at, value, width):
        return record[:at] + value.to_bytes(width, "little") + record[at + width:]

    def good(self):
        """A report of array8: its bytes, members, end record and checksum
        lines."""
        self.assertEqual(self.dravix("array8", "-kvr", "-f", "good").code, 0)
        with open(self.path("good.zip"), "rb") as good:
            whole = good.read()
        members, end = self.records(whole)
        self.assertEqual(self.layout(members, end), whole)
        self.assertEqual([self.name(m) for m in members], REPORT_MEMBERS)
        return whole, members, end, zlib.decompress(members[-1][1], -15)

    @staticmethod
    def name(member):
        return member[0][30:30 + struct.unpack_from("<H", member[0], 26)[0]].decode("latin-1")

    def listed(self, members, lines, added):
        """The members with `added` (name, bytes, or a ready member) before
        the checksum member, whose text gets each added member's line."""
        made = [item if isinstance(item, list) else self.member(item[0], item[1], members[0]) for item in added]
        text = [lines]
        for item, record in zip(added, made):
            data = item[1] if not isinstance(item, list) else zlib.decompress(record[1], -15)
            text.append(b"%s:%08X:%08X;\r\n" % (self.name(record).encode("latin-1"), len(data), zlib.adler32(data)))
        return members[:-1] + made + [self.member("report.checksum", b"".join(text), members[-1])]

    def expect(self, archive, code, detail=""):
        run = self.dravix("empty", "-val", "-f", archive, "-v")
        message = {0: "Report File is valid.\n", 2: self.NOT_ZIP, 3: self.INVALID, 4: self.NO_CHECKSUM}[code]
        self.assertEqual((run.out, run.code), (HEADER + message + (detail + "\n" if detail else ""), code))

    def test_archives_a_report_never_writes(self):
        """Each way an upload can differ from the archive the report wrote:
        invalid (3), and the message's second line names the member and the
        rule. Extractors take each of them otherwise than as the report wrote
        it (a second member of one name, a link, a name out of the folder, a
        member hidden from the directory or behind another's name)."""
        whole, members, end, lines = self.good()
        xml = members[2]
        evil = ("KVRReport.xml", b"<evil/>")

        def link(host):
            made = self.member("link", b"/etc/shadow", members[0])
            entry = self.setField(made[2], 4, host << 8 | 0x1E, 2)
            made[2] = self.setField(entry, 38, 0o120777 << 16, 4)
            return made

        def uncounted(extra):
            """One more member after the five, the end record counting five,
            its directory size covering six: a reader that follows the count
            never sees it, an extractor that follows the directory unpacks
            it."""
            made = extra if isinstance(extra, list) else self.member(extra[0], extra[1], xml)
            data = self.layout(members + [made], end)
            return data[:-14] + struct.pack("<HH", 5, 5) + data[-10:]

        def flagged(flag, descriptor=None):
            """KVRReport.xml with a flag set in both its records, and after
            its data the descriptor, if given."""
            changed = [list(m) for m in members]
            changed[2][0] = self.setField(xml[0], 6, flag, 2)
            changed[2][2] = self.setField(xml[2], 8, flag, 2)
            return self.layout(changed, end, gaps={2: descriptor} if descriptor else None)

        def renamedLocally():
            changed = [list(m) for m in members]
            changed[2][0] = xml[0][:30] + b"../../tmp/x.z"
            return self.layout(changed, end)

        def overlapping():
            """A second directory entry, right after KVRReport.xml's, over its
            data, and listed."""
            data = zlib.decompress(xml[1], -15)
            text = lines + b"KVRCopy01.xml:%08X:%08X;\r\n" % (len(data), zlib.adler32(data))
            laid = self.layout(members[:-1] + [self.member("report.checksum", text, members[-1])], end)
            entries = [m[2] for m in self.records(laid)[0]]
            copy = entries[2][:46] + b"KVRCopy01.xml"
            directory = b"".join(entries[:3]) + copy + b"".join(entries[3:])
            start = struct.unpack_from("<I", laid, len(laid) - 6)[0]
            return laid[:start] + directory + end[:8] + struct.pack("<HHII", 6, 6, len(directory), start) + end[20:]

        def extraField():
            changed = [list(m) for m in members]
            extra = b"UT\x05\x00\x01\x00\x00\x00\x00"
            changed[2][0] = self.setField(xml[0], 28, len(extra), 2) + extra
            changed[2][2] = self.setField(xml[2], 30, len(extra), 2) + extra
            return self.layout(changed, end)

        def localHeader(header):
            """KVRReport.xml's local header replaced, its entry as written:
            the members after it lie where the longer header puts them."""
            changed = [list(m) for m in members]
            changed[2][0] = header
            return self.layout(changed, end)

        def hiddenDirectory():
            """KVRReport.xml, dump.bin and the checksum member listing both,
            as the writer lays them out; dump.bin's deflate data, one stored
            block, carries a member of its own (KVRReport.xml of <evil/>),
            its directory, a zip64 end record naming that directory and a
            zip64 locator naming that record, which a reader that searches
            the file's last 64 KiB for a locator (minizip) takes."""
            dump = self.member("dump.bin", b"", xml)
            at = len(xml[0]) + len(xml[1]) + len(dump[0]) + 5
            evil = b"<evil/>"
            sums = struct.pack("<III", zlib.crc32(evil), len(evil), len(evil))
            header = struct.pack("<IHHHHH", 0x04034B50, 20, 0, 0, 0, 0x21) + sums + \
                struct.pack("<HH", 13, 0) + b"KVRReport.xml"
            entry = struct.pack("<IHHHHHH", 0x02014B50, 0, 20, 0, 0, 0, 0x21) + sums + \
                struct.pack("<HHHHHII", 13, 0, 0, 0, 0, 0, at) + b"KVRReport.xml"
            directory = at + len(header) + len(evil)
            record = directory + len(entry)
            zip64 = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 1, 1, len(entry), directory)
            locator = struct.pack("<IIQI", 0x07064B50, 0, record, 1)
            data = header + evil + entry + zip64 + locator
            stored = b"\x01" + struct.pack("<HH", len(data), len(data) ^ 0xFFFF) + data
            dump = [dump[0][:14] + struct.pack("<III", zlib.crc32(data), len(stored), len(data)) + dump[0][26:],
                    stored,
                    dump[2][:16] + struct.pack("<III", zlib.crc32(data), len(stored), len(data)) + dump[2][28:]]
            xmlData = zlib.decompress(xml[1], -15)
            text = b"".join(b"%s:%08X:%08X;\r\n" % (name, len(body), zlib.adler32(body))
                            for name, body in ((b"KVRReport.xml", xmlData), (b"dump.bin", data)))
            laid = self.layout([xml, dump, self.member("report.checksum", text, members[-1])], end)
            self.assertEqual(laid.find(b"PK\x06\x07"), at + len(data) - 20)
            # Python's zipfile lists the three checked members.
            with open(self.path("hidden.zip"), "wb") as out:
                out.write(laid)
            with zipfile.ZipFile(self.path("hidden.zip")) as opened:
                self.assertEqual(opened.namelist(), ["KVRReport.xml", "dump.bin", "report.checksum"])
            return laid, "The archive holds a zip64 locator at byte %d that leads to a zip64 end record at byte " \
                "%d: a reader that searches for one takes the directory that record names." % (at + len(data) - 20,
                                                                                               record)

        zip64 = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 5, 5, 0, 0) + \
            struct.pack("<IIQI", 0x07064B50, 0, 0, 1)
        start = struct.unpack_from("<I", end, 16)[0]
        size = struct.unpack_from("<I", end, 12)[0]
        descriptor = struct.pack("<IIII", 0x08074B50, *struct.unpack_from("<III", xml[0], 14))
        wrongDescriptor = descriptor[:4] + b"\0\0\0\0" + descriptor[8:]
        uncountedMessage = "The archive's directory holds more than the 5 entries its end record counts."
        unsafe = " has an unsafe name: a report names its members with letters, digits, \".\", \"_\" and \"-\" only."
        duplicate = "Member \"KVRReport.xml\" is a duplicate: the archive holds that name more than once."
        cutShort = "The file begins as a ZIP archive but is cut short: its end record is incomplete or missing."
        longName = "n" * 252 + ".txt"

        def added(name, data):
            """The report with one member more, listed with its right line."""
            return self.layout(self.listed(members, lines, [(name, data)]), end)

        rows = [
            ("twice-after", self.layout(members[:3] + [self.member(*evil, xml)] + members[3:], end), duplicate),
            ("twice-before", self.layout(members[:2] + [self.member(*evil, xml)] + members[2:], end), duplicate),
            ("unlisted", self.layout(members[:-1] + [self.member("notes.txt", b"notes", xml)] + members[-1:], end),
             "Member \"notes.txt\" is unlisted: report.checksum has no line for it."),
            ("stepping-out", self.layout(self.listed(members, lines, [("../../etc/x", b"x")]), end),
             "Member \"../../etc/x\"" + unsafe),
            ("absolute", self.layout(self.listed(members, lines, [("/etc/x", b"x")]), end),
             "Member \"/etc/x\"" + unsafe),
            ("link", self.layout(self.listed(members, lines, [link(3)]), end),
             "Member \"link\" is a link, not a plain file."),
            ("folder", self.layout(members[:-1] + [self.member("logs/", b"", xml)] + members[-1:], end),
             "Member \"logs/\" is a folder, not a plain file."),
            # An entry the end record does not count.
            ("uncounted-twice", uncounted(evil), uncountedMessage),
            ("uncounted-link", uncounted(link(3)), uncountedMessage),
            ("uncounted-outside", uncounted(("../../tmp/x", b"x")), uncountedMessage),
            # A link made on another host: VMS, Atari, BeOS, AtheOS.
            *[("link-host-%d" % host, self.layout(self.listed(members, lines, [link(host)]), end),
               "Member \"link\" is a link, not a plain file.") for host in (2, 5, 16, 30)],
            # A local header named otherwise than its entry, same length.
            ("renamed-locally", renamedLocally(),
             "Member \"KVRReport.xml\" is named \"../../tmp/x.z\" in its local header."),
            # Two entries over one member's data.
            ("overlapping", overlapping(),
             "Member \"KVRCopy01.xml\" overlaps member \"KVRReport.xml\": its local header begins before the "
             "other's data ends."),
            ("encrypted", flagged(1), "Member \"KVRReport.xml\" is marked encrypted, which no report member is."),
            ("script-before", b"#!/bin/sh\necho hello\nexit 0\n".ljust(4096, b"#") + whole,
             "The file holds 4096 bytes before its ZIP archive begins."),
            ("script-before-shifted", b"#".ljust(4096, b"#") + self.layout(members, end, base=4096),
             "The file holds 4096 bytes before its ZIP archive begins."),
            ("comment", whole[:-2] + struct.pack("<H", 7) + b"comment",
             "The archive carries a comment, which a report never writes."),
            ("gap", self.layout(members, end, gaps={0: bytes(16)}),
             "The archive holds 16 bytes between members \"KVRReport.htm\" and \"KVRReport.txt\"."),
            ("second-end", whole + end, "The archive holds a second end record before its last."),
            ("descriptor", flagged(8, descriptor),
             "Member \"KVRReport.xml\" has a data descriptor, which a report never writes."),
            ("descriptor-wrong-crc", flagged(8, wrongDescriptor),
             "Member \"KVRReport.xml\" has a data descriptor, which a report never writes."),
            ("descriptor-unflagged", self.layout(members, end, gaps={2: descriptor}),
             "Member \"KVRReport.xml\" is followed by a data descriptor, which a report never writes."),
            ("zip64", whole[:start + size] + zip64 + end,
             "The archive holds a zip64 end record, which a report never writes."),
            ("extra-field", extraField(),
             "Member \"KVRReport.xml\" carries an extra field, which a report never writes."),
            ("case", self.layout(self.listed(members, lines, [("kvrreport.xml", b"<evil/>")]), end),
             "Member \"kvrreport.xml\" differs from \"KVRReport.xml\" only in letter case: where case is not "
             "told apart, one replaces the other."),
            # Names no extractor writes as they stand, each listed with its
            # right line.
            ("name-256", added(longName, b"x"),
             "Member \"%s\" has a name of 256 bytes, where a file system takes at most 255: no extractor "
             "writes it as it stands." % longName),
            ("trailing-dot", added("KVRReport.xml.", b"<evil/>"),
             "Member \"KVRReport.xml.\" is \"KVRReport.xml\" on Windows, which drops a name's trailing dots "
             "and spaces and does not tell letter case apart: one replaces the other."),
            ("trailing-dot-alone", added("notes.txt.", b"x"),
             "Member \"notes.txt.\" ends in \".\", which Windows drops from a file's name: it is unpacked "
             "there as \"notes.txt\"."),
            ("trailing-space", added("notes.txt ", b"x"),
             "Member \"notes.txt \" ends in a space, which Windows drops from a file's name: it is unpacked "
             "there as \"notes.txt\"."),
            ("device", added("CON", b"x"),
             "Member \"CON\" is named as the Windows device CON: unpacked there, it is written to the device, "
             "not to a file."),
            ("device-extension", added("nul.txt", b"x"),
             "Member \"nul.txt\" is named as the Windows device NUL: unpacked there, it is written to the "
             "device, not to a file."),
            # A second directory for a reader that searches the end.
            ("zip64-hidden", *hiddenDirectory()),
            # A local header longer than its entry.
            ("local-extra", localHeader(self.setField(xml[0], 28, 200, 2) + b"\xfe\xca\xc4\x00" + bytes(196)),
             "Member \"KVRReport.xml\" carries an extra field in its local header, which a report never writes."),
            ("local-zip64", localHeader(self.setField(xml[0], 28, 20, 2) +
                                        struct.pack("<HHQQ", 1, 16, len(zlib.decompress(xml[1], -15)),
                                                    len(xml[1]))),
             "Member \"KVRReport.xml\" carries a zip64 extra field in its local header, which a report never "
             "writes."),
            ("local-name", localHeader(self.setField(xml[0], 26, 14, 2) + b"x"),
             "Member \"KVRReport.xml\" has a local header that differs from its directory entry in its name "
             "length."),
        ]
        for archive, data, detail in rows:
            with self.subTest(archive=archive):
                with open(self.path(archive + ".zip"), "wb") as out:
                    out.write(data)
                self.expect(archive, 3, detail)
        for count in (1, 4, 22, 1000):
            with self.subTest(cut=count):
                with open(self.path("cut.zip"), "wb") as out:
                    out.write(whole[:-count])
                self.expect("cut", 3, cutShort)
        # A symbolic link to the report file is followed, as before.
        os.symlink("good.zip", self.path("linked.zip"))
        self.expect("linked", 0)

    def test_archives_without_a_checksum_member(self):
        """An archive whose directory names no report.checksum, or an empty
        one, is no report (4), whatever else its layout breaks: one another
        tool made (Python's zipfile, its members stored, made on Unix), a
        report's members with a comment, a gap or a local header named
        otherwise. With a checksum member, the layout is judged (3)."""
        _, members, end, _ = self.good()

        def foreign(*items):
            made = io.BytesIO()
            with zipfile.ZipFile(made, "w") as archive:
                for name, data in items:
                    archive.writestr(name, data)
            return made.getvalue()

        withoutChecksum = self.layout(members[:-1], end)
        renamed = [list(m) for m in members[:-1]]
        renamed[2][0] = renamed[2][0][:30] + b"../../tmp/x.z"
        emptyChecksum = self.layout(members[:-1] + [self.member("report.checksum", b"", members[-1])], end,
                                    gaps={0: bytes(16)})
        rows = [
            ("foreign", foreign(("KVRReport.txt", "x")), 4, ""),
            ("foreign-empty", foreign(("KVRReport.txt", "x"), ("report.checksum", "")), 4, ""),
            ("comment", withoutChecksum[:-2] + struct.pack("<H", 7) + b"comment", 4, ""),
            ("gap", emptyChecksum, 4, ""),
            ("renamed-locally", self.layout(renamed, end), 4, ""),
            ("foreign-listed", foreign(("KVRReport.txt", "x"), ("report.checksum", b"KVRReport.txt:00000001:%08X;\r\n"
                                                                  % zlib.adler32(b"x"))), 3,
             "Member \"KVRReport.txt\" has the made-by field 0x0314, where a report writes 0x0000."),
        ]
        for archive, data, code, detail in rows:
            with self.subTest(archive=archive):
                with open(self.path(archive + ".zip"), "wb") as out:
                    out.write(data)
                self.expect(archive, code, detail)

    def test_largest_archive_a_report_writes(self):
        """65,535 members (the most the writer writes, without zip64), 65,530
        of them added to a report and listed: valid."""
        _, members, end, lines = self.good()
        added = [("m%05d.txt" % index, b"%d" % index) for index in range(65530)]
        with open(self.path("many.zip"), "wb") as out:
            out.write(self.layout(self.listed(members, lines, added), end))
        self.expect("many", 0)

    def test_damaged_archives(self):
        whole, members, end, lines = self.good()
        self.checkReportArchive("good.zip")
        xml = members[2]
        altered = self.member("KVRReport.xml", zlib.decompress(xml[1], -15).replace(b"Vela Array", b"Vela Arrax"),
                              xml)
        archives = {
            "altered": self.layout(members[:2] + [altered] + members[3:], end),
            "incomplete": self.layout(members[1:], end),
            "nochecksum": self.layout(members[:-1], end),
            "badchecksum": self.layout(members[:-1] + [self.member("report.checksum", b"\x00garbage\xff", xml)], end),
            "notzip": b"this is no archive\n",
            "cut": whole[:len(whole) // 2],
        }
        for name, data in archives.items():
            with open(self.path(name + ".zip"), "wb") as out:
                out.write(data)
        cases = [("good.zip", 0), ("badchecksum.zip", 1), ("notzip.zip", 2), ("cut.zip", 3), ("altered.zip", 3),
                 ("incomplete.zip", 3), ("nochecksum.zip", 4), ("missing.zip", 2)]
        for archive, expected in cases:
            with self.subTest(archive=archive):
                run = self.dravix("empty", "-val", "-f", archive)
                self.assertEqual((run.out, run.code), (HEADER, expected))
        # A file that cannot be read says why.
        self.expect("missing", 2, "The file cannot be read: No such file or directory.")
        os.mkdir(self.path("folder.zip"))
        self.expect("folder", 2, "The file is a folder, not a regular file.")


class Faults(Case):
    """The fault machine: no run crashes or hangs, the report is written."""

    def test_every_command_on_the_fault_machine(self):
        run = self.dravix("faults", "-kvr", "-f", "faults")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        contents = self.checkReportArchive("faults.zip")
        devices = self.devices(contents["KVRReport.xml"])
        # The controller whose node is gone is one that cannot be used; its
        # slot is not known ("UNKNOWN" sorts first).
        self.assertEqual(devices[:2], [("ArrayController", "Vela Array K16i in slot UNKNOWN"),
                                       ("ArrayController", "Vela Array K8i in slot 4")])
        for arguments in (["-kvr", "-txt", "-f", "faults.txt"], ["-ssd", "-f", "ssd"], ["-ctrlinfo"],
                          ["-eventlog"], ["-logs", "-f", "logs"], ["-kvr", "-f", "slot", "-slot", "4", "-v"]):
            with self.subTest(arguments=arguments):
                self.assertEqual(self.dravix("faults", *arguments).code, 0)
        self.checkArchive("ssd.zip", SSD_MEMBERS)
        self.checkReportArchive("slot.zip")

    def test_injected_failures_are_recorded(self):
        # A command that fails is recorded in its device's section: the
        # section holds only the failed command's status fields, each
        # critical. Failing every time: the status of logical drive 0 (busy),
        # the configuration of logical drive 1 (12 bytes of it came: a short
        # answer, whose record adds the bytes received and the bytes a whole
        # answer holds) and the identify data of drive 1 (not ready, after
        # its retries). A failed logical-drive read hides nothing else of the
        # controller: without its configuration logical drive 1 joins no
        # array and is shown below the controller (its logical unit report
        # names it), which also keeps the failure, and its drives are still
        # there; the block device the host shows for it is listed, tied to
        # nothing (the logical drive's information read stops at its
        # configuration, before its volume identifier), logical drive 0's
        # tied to it. The unit attention of the box clears when retried, and
        # a garbage answer is what the controller returned: neither is a
        # failed command.
        self.assertEqual(self.dravix("faults", "-kvr", "-f", "faults").code, 0)
        with zipfile.ZipFile(self.path("faults.zip")) as opened:
            root = ElementTree.fromstring(opened.read("KVRReport.xml"))
            volumes = dumpVolumes(opened.read("mirtapiDump.txt").decode("latin-1"))
        self.assertEqual({node: linked for node, (linked, _) in volumes.items()},
                         {"/dev/sda": ["AC:1961633729,LD:0"], "/dev/sdb": []})
        devices = {device.get("id"): device for device in root.iter("Device")}
        self.assertEqual([device.get("id") for device in root.iter("Device")],
                         ["FAC:2349687614", "AC:1961633729", "AC:1961633729,A:0", "AC:1961633729,LD:0",
                          "AC:1961633729,LD:1", "AC:1961633729,SE:CG4X000100"]
                         + ["AC:1961633729,PD:%d" % number for number in range(4)])

        def section(device, name):
            found = [item for item in devices[device].findall("MetaStructure") if item.get("id") == name]
            self.assertEqual(len(found), 1, (device, name))
            return found[0]

        def record(device, name):
            return [(field.get("id"), field.get("value"), field.get("statusLevel")) for field in section(device, name)]

        def failure(command, scsi, key, asc, ascq):
            return [(label, value, "Critical") for label, value in
                    (("Command Status", command), ("SCSI Status", scsi), ("Sense Key", key), ("ASC", asc),
                     ("ASCQ", ascq))]

        self.assertEqual(record("AC:1961633729,LD:0", "Logical Drive Status"),
                         failure("0x0001", "0x08", "0x00", "0x00", "0x00"))
        self.assertEqual(record("AC:1961633729,PD:1", "Physical Drive Status"),
                         failure("0x0001", "0x02", "0x02", "0x04", "0x01"))
        short = (failure("0x0002", "0x00", "0x00", "0x00", "0x00")
                 + [("Bytes Received", "0x0000000c", "Critical"), ("Bytes Needed", "0x00000400", "Critical")])
        self.assertEqual(record("AC:1961633729,LD:1", "Logical Drive Configuration"), short)
        self.assertEqual(record("AC:1961633729", "Logical Drive Configuration (Logical Drive 2)"), short)
        # The same reads of the other devices succeeded: sections of members.
        self.assertIsNotNone(section("AC:1961633729,LD:1", "Logical Drive Status").get("size"))
        for drive in (0, 2, 3):
            self.assertIsNotNone(section("AC:1961633729,PD:%d" % drive, "Physical Drive Status").get("size"))

    def notReadyMessages(self, xmlBytes):
        """The ids of the devices whose messages say they did not become ready."""
        root = ElementTree.fromstring(xmlBytes)
        return sorted({message.get("id") for message in root.iter("Message")
                       if message.get("message", "").startswith("Device not ready: ")})

    def test_devices_that_never_become_ready_cost_one_retry_window_in_all(self):
        # One window is 60 pauses of 2 s, what one command retried to its limit
        # waits, and the whole report operation has one, shared by every
        # device: once it is spent each command is sent once.
        sleeps = {"DRAVIX_MACHINE_SLEEPS": "1"}
        run = self.dravix("faults", "-kvr", "-f", "faults", env=sleeps)
        self.assertEqual((run.out, run.code), (HEADER, 0))
        self.assertEqual(self.retryPauses(run), 60)  # drive 1 and the box's unit attention share it
        contents = self.checkReportArchive("faults.zip")
        self.assertEqual(self.notReadyMessages(contents["KVRReport.xml"]), ["AC:1961633729,PD:1"])

        # Six drives that never become ready: one window, not six.
        def sixDrives(description):
            description["controllers"][0]["faults"] = [
                {"opcode": opcode, "parameter": "0x0%d000000" % drive, "kind": "notReady"}
                for drive in range(6) for opcode in ("0x15", "0xA0", "0xA6")]
        run = self.dravix(self.machine("array8", sixDrives), "-kvr", "-f", "six", env=sleeps)
        self.assertEqual((run.out, run.code), (HEADER, 0))
        self.assertEqual(self.retryPauses(run), 60)
        contents = self.checkReportArchive("six.zip")
        self.assertEqual([identity.split(",")[-1] for identity in self.notReadyMessages(contents["KVRReport.xml"])],
                         ["PD:%d" % drive for drive in range(6)])

        def threeDrives(description):
            description["controllers"][0]["faults"] = [
                {"opcode": "0x15", "parameter": "0x0%d000000" % drive, "kind": kind}
                for drive, kind in ((1, "notReady"), (3, "unitAttention"), (6, "notReady"))]
        run = self.dravix(self.machine("array8", threeDrives), "-kvr", "-f", "three", env=sleeps)
        self.assertEqual((run.out, run.code), (HEADER, 0))
        self.assertEqual(self.retryPauses(run), 60)
        contents = self.checkReportArchive("three.zip")
        self.assertEqual([identity.split(",")[-1] for identity in self.notReadyMessages(contents["KVRReport.xml"])],
                         ["PD:1", "PD:3", "PD:6"])

        # A controller that answers discovery's serial number inquiry and
        # identify, then only NOT READY: one window, and a report that says so.
        # The drives its identify data lists are there (no logical drive's
        # configuration could be read, so no drive has a role), each not ready
        # in its turn; no logical drive is, as nothing shows which numbers
        # hold the three it counts (its logical unit report answers NOT READY
        # too), and the controller records each number's unread
        # configuration; a real controller's report is read after those
        # configurations and answers as they do. The three block devices the
        # host shows for them are in the dump's node table (the dump writes no
        # section of the controller, whose reads failed, nor of its volumes).
        def stops(description):
            description["controllers"][0]["stopsAnswering"] = {"after": 2, "kind": "notReady"}
        run = self.dravix(self.machine("array8", stops), "-kvr", "-f", "stops", env=sleeps)
        self.assertEqual((run.out, run.code), (HEADER, 0))
        self.assertEqual(self.retryPauses(run), 60)
        # Its crash dump could not be read either: the archive says so.
        contents = self.checkReportArchive("stops.zip",
                                           REPORT_MEMBERS[:3] + ["LogReadFailures_slot_3.txt"] + REPORT_MEMBERS[3:])
        self.assertEqual(self.notReadyMessages(contents["KVRReport.xml"]),
                         ["AC:1961633729"] + ["AC:1961633729,PD:%d" % drive for drive in range(8)])
        self.assertEqual(contents["KVRReport.txt"].count(b"Logical Drive Configuration (Logical Drive "), 64)
        self.assertEqual(re.findall(r"^\s+Volume OS Name\s+:(\S+)$", contents["mirtapiDump.txt"].decode("latin-1"),
                                    re.M), ["/dev/sda", "/dev/sdb", "/dev/sdc"])
        self.assertTrue(contents["LogReadFailures_slot_3.txt"].startswith(b"Last crash dump not read: "))

    def test_unread_configurations_keep_the_logical_drives_the_unit_list_names(self):
        # The configuration reads of logical drives 0 to 2 and of number 5,
        # which holds none, answer busy every time; the controller's other
        # answers are whole. Four numbers unread for three missing drives: the
        # count places none of them, the logical unit report places 0 to 2.
        # Each is shown below the controller with its failed configuration
        # (no array: no configuration says which drives form one), number 5
        # is only the controller's record, and the host's block devices of
        # the three are listed.
        def unread(description):
            description["controllers"][0].setdefault("faults", []).extend(
                {"opcode": "0x50", "index": number, "kind": "busy"} for number in (0, 1, 2, 5))
        self.assertEqual(self.dravix(self.machine("array8", unread), "-kvr", "-f", "unread").code, 0)
        contents = self.checkReportArchive("unread.zip")
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        busy = [(label, value, "Critical") for label, value in
                (("Command Status", "0x0001"), ("SCSI Status", "0x08"), ("Sense Key", "0x00"), ("ASC", "0x00"),
                 ("ASCQ", "0x00"))]
        configurations = {}
        for device in root.iter("Device"):
            for item in device.findall("MetaStructure"):
                if item.get("id").startswith("Logical Drive Configuration"):
                    configurations[device.get("id") + " " + item.get("id")] = \
                        [(field.get("id"), field.get("value"), field.get("statusLevel")) for field in item]
        self.assertEqual(configurations,
                         {**{"AC:1961633729,LD:%d Logical Drive Configuration" % number: busy for number in range(3)},
                          **{"AC:1961633729 Logical Drive Configuration (Logical Drive %d)" % (number + 1): busy
                             for number in (0, 1, 2, 5)}})
        ids = [device.get("id") for device in root.iter("Device")]
        self.assertEqual([identity for identity in ids if ",LD:" in identity or ",A:" in identity],
                         ["AC:1961633729,LD:%d" % number for number in range(3)])
        self.assertEqual(sorted(dumpVolumes(contents["mirtapiDump.txt"].decode("latin-1"))),
                         ["/dev/sda", "/dev/sdb", "/dev/sdc"])

    def test_drive_whose_role_went_unread_keeps_what_its_role_forbids(self):
        # array8's logical drive 2 is being transformed: its original
        # configuration (55h) names drive 7, a transient data drive of array
        # B, which its current one does not. With that read failing every
        # time, drive 7, and drive 6 (unassigned), which it could name as
        # well, have no role the report can know: every member says so, their
        # status is undecided, and what a role could forbid stays refused with
        # the reason it gives: drive 7's operations are the clean machine's,
        # writing to it (Write Scsi Command) refused.
        self.assertEqual(self.dravix("array8", "-kvr", "-f", "clean").code, 0)
        clean = self.checkReportArchive("clean.zip")
        fault = {"DRAVIX_MACHINE_FAULT": "transport ciss /dev/sg0 0000000000000000 26010000000055040000"}
        self.assertEqual(self.dravix("array8", "-kvr", "-f", "unread", env=fault).code, 0)
        unread = self.checkReportArchive("unread.zip")
        drives = ["AC:1961633729,PD:%d" % number for number in (6, 7)]
        cleanBlock = dumpBlock(clean["mirtapiDump.txt"], drives[1])
        self.assertIn("\tTransient Data Drive : True\n", cleanBlock)
        self.assertIn("\tStatus : Transient Data Drive\n", cleanBlock)
        for drive in drives:
            block = dumpBlock(unread["mirtapiDump.txt"], drive) + "\n"
            self.assertIn("\tDrive Type : Unknown\n", block, drive)
            self.assertIn("\tStatus : Role Unknown\n", block, drive)
            self.assertNotIn("Transient Data Drive", block, drive)
            offered, refused = dumpOperations(unread["mirtapiDump.txt"], drive)
            self.assertNotIn("Write Scsi Command", offered, drive)
            self.assertEqual(refused.get("Write Scsi Command"), "Has Failed Physical Drive", drive)
        self.assertEqual(dumpOperations(unread["mirtapiDump.txt"], drives[1]),
                         dumpOperations(clean["mirtapiDump.txt"], drives[1]))
        # The report's members tell each drive's unknown role in its messages.
        told = b"Role unknown: a logical drive configuration of the controller could not be read"
        root = ElementTree.fromstring(unread["KVRReport.xml"])
        self.assertEqual(sorted({message.get("id") for message in root.iter("Message")
                                 if message.get("message", "").encode().startswith(told)}), drives)
        names = {device.get("id"): device.get("marketingName") for device in root.iter("Device")}
        for drive in drives:
            name = re.escape(names[drive].encode())
            self.assertRegex(unread["KVRReport.txt"], rb"(?m)^" + name + rb"\s+Warning\s+" + re.escape(told), drive)
            self.assertRegex(unread["KVRReport.htm"], rb"ScrollToKVRReportDevice\('" + re.escape(drive.encode()) +
                             rb"'\);\x22>" + name + rb"</a></td><td><B>Warning: &nbsp</B>" + re.escape(told), drive)
        for member in REPORT_MEMBERS[:4]:
            self.assertNotIn(told, clean[member], member)

    def test_device_that_answers_after_the_window_is_reported_as_it_is_now(self):
        # A device whose command answers NOT READY through the whole retry
        # window and then good data is reported as it is: every output equal
        # to that of the machine whose device was ready all along (names,
        # sizes, states; no not-ready or failed record), but for the note of
        # the tries it took, once in each output. Logical drive 1's identify
        # answers at its question (60, the box's unit attention took one
        # pause before it); the controller's identity read in its re-read
        # (61). A drive's are ComingUp's. A device that never answers
        # otherwise is still reported not ready, in one window.
        def notReady(fault, times):
            def change(description):
                faults = description["controllers"][0]["faults"]
                faults[:] = [kept for kept in faults if kept["kind"] != "notReady"]
                if times != 0:
                    added = {**fault, "kind": "notReady"}
                    faults.append(added if times is None else {**added, "times": times})
            return change

        drive = {"opcode": "0x15", "parameter": "0x01000000"}
        logical = {"opcode": "0x10", "index": 0}
        controller = {"opcode": "0x66", "parameter": 0}
        sleeps = {"DRAVIX_MACHINE_SLEEPS": "1"}
        self.assertEqual(self.dravix(self.machine("faults", notReady(drive, 0)), "-kvr", "-f", "ready").code, 0)
        ready = self.checkReportArchive("ready.zip")
        self.assertIn(("PhysicalDrive", "Physical Drive (1.2 TB SAS HDD) 1I:1:2"), self.devices(ready["KVRReport.xml"]))
        self.assertEqual(self.notReadyMessages(ready["KVRReport.xml"]), [])
        for name, fault, times in (("logical", logical, 60), ("controller", controller, 61)):
            with self.subTest(device=name, times=times):
                archive = "%s%d" % (name, times)
                run = self.dravix(self.machine("faults", notReady(fault, times)), "-kvr", "-f", archive, env=sleeps)
                self.assertEqual((run.out, run.code), (HEADER, 0))
                self.assertEqual(self.retryPauses(run), 60)
                late = self.checkReportArchive(archive + ".zip")
                for member in REPORT_MEMBERS[:4]:
                    self.assertEqual(earlierAnswers(late[member]), [times], member)
                    self.assertEqual(withoutEarlierAnswer(member, late[member]),
                                     withoutEarlierAnswer(member, ready[member]), member)
                # One story: a device that came up is not also not ready.
                self.assertNotIn(b"\tNot Ready : ", late["mirtapiDump.txt"])

        # Never up: each member says so of the device alone, with the sense
        # that made it not ready, the operation dump in its block's "Not
        # Ready" line, and no member says it came up (the controller's good
        # answers to its other reads do not make it one that came up). A
        # logical drive's reads but its identify answer, so its dump is the
        # ready machine's but for that line and its identify's record.
        sense = b"(sense key 02h, ASC 04h, ASCQ 01h)"
        noteLine = "\tNot Ready : Not ready %s when the retry window of 120 seconds was spent\n" % sense.decode()
        self.assertNotIn(b"\tNot Ready : ", ready["mirtapiDump.txt"])
        for fault, expected in ((drive, "AC:1961633729,PD:1"), (logical, "AC:1961633729,LD:0"),
                                (controller, "AC:1961633729")):
            with self.subTest(never=expected):
                run = self.dravix(self.machine("faults", notReady(fault, None)), "-kvr", "-f", "still", env=sleeps)
                self.assertEqual(self.retryPauses(run), 60)
                still = self.checkReportArchive("still.zip")
                self.assertEqual(self.notReadyMessages(still["KVRReport.xml"]), [expected])
                for member in REPORT_MEMBERS[:3]:
                    self.assertIn(b"Device not ready: it answered that it is not ready yet " + sense, still[member],
                                  member)
                dump = still["mirtapiDump.txt"]
                self.assertEqual(dump.count(noteLine.encode()), 1)
                self.assertIn(noteLine, dumpBlock(dump, expected) + "\n")
                self.assertEqual([line for line in dumpBlock(dump, expected).splitlines() if "came up" in line], [])
                for member in REPORT_MEMBERS[:4]:
                    self.assertEqual(earlierAnswers(still[member]), [], member)
                if fault is drive:
                    self.assertIn(("PhysicalDrive", "Physical Drive (Unknown) "),
                                  self.devices(still["KVRReport.xml"]))
                if fault is logical:
                    record = "\tIdentify Logical Drive Failure : Command Status 0x0001, SCSI Status 0x02, Sense Key " \
                             "0x02, ASC 0x04, ASCQ 0x01\n"
                    self.assertIn(record, dumpBlock(dump, expected) + "\n")
                    self.assertEqual(withoutNotReadyNote(dump.replace(record.encode(), b"")),
                                     withoutNotReadyNote(ready["mirtapiDump.txt"]))

    def test_drive_that_comes_up_in_its_own_section_keeps_no_message_made_before(self):
        # Drive 1's identify answers NOT READY 63 or 64 times: it is still not
        # ready when the controller's and the box's sections are made, and
        # answers at the first or the second identify of its own section,
        # where it is shown as it is. No section, in the archive or in a text
        # report, keeps the messages or the name made for it while it was not
        # ready: every device's messages are those of the machine whose drive
        # was ready all along. Its identify data section is that machine's
        # too, with a last line noting the tries it took. A drive that never
        # answers keeps them in the controller's, the box's and its own
        # section.
        notReady = driveOneNotReady

        def messages(xmlBytes):
            """Each device's (about, marketing name, message) in its own Errors."""
            root = ElementTree.fromstring(xmlBytes)
            return {device.get("id"): [(message.get("id"), message.get("marketingName"), message.get("message"))
                                       for errors in device.findall("Errors") for message in errors]
                    for device in root.iter("Device")}

        def identifyData(xmlBytes):
            """Drive 1's identify data section: (label, value, status) of each member."""
            root = ElementTree.fromstring(xmlBytes)
            return [[(item.get("id"), item.get("value"), item.get("statusLevel")) for item in section]
                    for device in root.iter("Device") if device.get("id") == "AC:1961633729,PD:1"
                    for section in device
                    if section.tag == "MetaStructure" and section.get("id") == "Physical Drive Status"]

        def report(times, name):
            machine = self.machine("faults", notReady(times))
            sleeps = {"DRAVIX_MACHINE_SLEEPS": "1"}
            self.assertEqual(self.dravix(machine, "-kvr", "-f", name, env=sleeps).code, 0)
            self.assertEqual(self.dravix(machine, "-kvr", "-txt", "-f", name + ".txt", env=sleeps).code, 0)
            with open(self.path(name + ".txt"), "rb") as text:
                return self.checkReportArchive(name + ".zip"), text.read()

        stale = "Physical Drive (Unknown) "
        ready, readyText = report(0, "ready")
        self.assertNotIn(stale.encode(), readyText)
        for times in (63, 64):
            with self.subTest(times=times):
                late, lateText = report(times, "late%d" % times)
                self.assertIn(("PhysicalDrive", "Physical Drive (1.2 TB SAS HDD) 1I:1:2"),
                              self.devices(late["KVRReport.xml"]))
                self.assertEqual(messages(late["KVRReport.xml"]), messages(ready["KVRReport.xml"]))
                note = [("Earlier Answer", "Not ready (sense key 02h, ASC 04h, ASCQ 01h) to %d tries before it came "
                                           "up" % times, None)]
                readyData = identifyData(ready["KVRReport.xml"])
                self.assertEqual(len(readyData), 1)
                self.assertEqual(identifyData(late["KVRReport.xml"]), [readyData[0] + note])
                for member in ("KVRReport.xml", "KVRReport.txt", "KVRReport.htm"):
                    self.assertNotIn(stale.encode(), late[member], member)
                    self.assertNotIn(b"Device not ready", late[member], member)
                for text in (stale.encode(), b"Device not ready", b"The physical drive has failed."):
                    self.assertNotIn(text, lateText)

        never, neverText = report(None, "never")
        about = {device: [text for identity, name, text in found if identity == "AC:1961633729,PD:1"]
                 for device, found in messages(never["KVRReport.xml"]).items()}
        for device in ("AC:1961633729", "AC:1961633729,SE:CG4X000100", "AC:1961633729,PD:1"):
            self.assertEqual([text.split(":")[0] for text in about[device]],
                             ["Device not ready", "The physical drive has failed."], device)
        self.assertIn(b"Device not ready", neverText)

    def test_lone_drive_that_comes_up_in_its_own_section_leaves_no_metadata_record(self):
        # The locked machine with its first drive alone, which answers its
        # identify NOT READY 63 times: no drive's metadata can be read with
        # the controller's sections, so the controller records that; the
        # drive comes up in its own section and the metadata is read again.
        # Then no member, the operation dump among them, keeps the record;
        # a drive that never comes up leaves it in all four.
        unread = "no drive's configuration metadata could be read"

        def loneDrive(times):
            def change(description):
                controller = description["controllers"][0]
                controller["drives"] = controller["drives"][:1]
                fault = {"opcode": "0x15", "parameter": "0x00000000", "kind": "notReady"}
                controller["faults"] = [fault if times is None else {**fault, "times": times}]
            return change

        for times, shown in ((63, False), (None, True)):
            with self.subTest(times=times):
                machine = self.machine("locked", loneDrive(times))
                name = "lone%s" % times
                self.assertEqual(self.dravix(machine, "-kvr", "-f", name, env={"DRAVIX_MACHINE_SLEEPS": "1"}).code, 0)
                members = self.checkReportArchive(name + ".zip")
                controller = dumpBlock(members["mirtapiDump.txt"], "AC:3846218061")
                self.assertEqual("\tConfiguration Data Failure : " in controller + "\n", shown, controller)
                for member in ("KVRReport.xml", "KVRReport.txt", "KVRReport.htm"):
                    self.assertEqual(unread.encode() in members[member].replace(b"&#x27;", b"'"), shown, member)

    def test_controller_found_coming_up_at_discovery_is_asked_once_more(self):
        # A controller answers its identify NOT READY N times. Within the
        # window (60) it answers at discovery; past it (61) discovery finds it
        # not ready and it answers the question it is asked before the device
        # sections: every output is the ready machine's, but for the note of
        # the tries it took (its identify section's last line, its attribute
        # in the operation dump). One that does
        # not answer then (62, never) stays a failed controller and is not
        # asked again: the operation dump, made after the report, shows no
        # controller either, not one that came up after the report said it
        # failed. On the fault machine the controller whose node does not
        # open stays as it is beside the one that came up: its failure says
        # nothing of coming up.
        def notReady(times):
            def change(description):
                fault = {"opcode": "0x11", "kind": "notReady"}
                description["controllers"][0].setdefault("faults", []).append(
                    fault if times is None else {**fault, "times": times})
            return change

        def dumpControllers(dump):
            """The working controllers of the dump (a failed one's block says it is)."""
            return ["%s in slot %s" % (name, slot) for name, slot, block in
                    re.findall(r"^Controller:    (.*)\tSlot:(.*)\n\nController Attributes\n-+\n((?:\t.*\n)*)",
                               dump.decode("latin-1"), re.MULTILINE)
                    if "\tType : Failed Array Controller\n" not in block]

        def reportControllers(xmlBytes):
            """The working controllers of the report, and the failure messages about failed ones."""
            root = ElementTree.fromstring(xmlBytes)
            working = [device.get("marketingName") for device in root.iter("Device")
                       if device.get("id", "").startswith("AC:") and "," not in device.get("id")]
            failed = sorted({(message.get("id"), message.get("message").split(".")[0]) for message in root.iter("Message")
                             if message.get("id", "").startswith("FAC:")})
            return working, failed

        comingUp = ("FAC:1961633729", "Controller communication failure error")
        nodeGone = ("FAC:2349687614", "Controller device node error")
        env = {"DRAVIX_MACHINE_SLEEPS": "1", "DRAVIX_MACHINE_OPCODE": "11"}
        ready = {}
        # (machine, times, reported whole, noted, identify commands sent)
        for machine, times, whole, sent in (("array8", 60, True, 61), ("array8", 61, True, 62),
                                            ("array8", 62, False, 62), ("array8", None, False, 62),
                                            ("faults", 61, True, 62)):
            with self.subTest(machine=machine, times=times):
                if machine not in ready:
                    self.assertEqual(self.dravix(machine, "-kvr", "-f", machine).code, 0)
                    ready[machine] = self.checkReportArchive(machine + ".zip")
                clean = ready[machine]
                name = dumpControllers(clean["mirtapiDump.txt"])
                others = reportControllers(clean["KVRReport.xml"])[1]
                self.assertEqual(len(name), 1)
                archive = "%s%s" % (machine, times)
                run = self.dravix(self.machine(machine, notReady(times)), "-kvr", "-f", archive, env=env)
                self.assertEqual((run.out, run.code), (HEADER, 0))
                self.assertEqual(self.retryPauses(run), 60)
                late = self.checkReportArchive(archive + ".zip")
                working, failures = reportControllers(late["KVRReport.xml"])
                self.assertEqual((working, failures), (name, others) if whole else ([], sorted(others + [comingUp])))
                self.assertEqual(dumpControllers(late["mirtapiDump.txt"]), working)
                self.assertEqual(len(re.findall(r"^controller 0 cdb 26 00 00 00 00 00 11 ", run.err, re.MULTILINE)),
                                 sent)
                for member in REPORT_MEMBERS[:4]:
                    self.assertEqual(earlierAnswers(late[member]), [times] if whole else [], member)
                    if whole:
                        self.assertEqual(withoutEarlierAnswer(member, late[member]),
                                         withoutEarlierAnswer(member, clean[member]), member)
                if machine == "faults":
                    self.assertEqual(others, [nodeGone])

    def test_controller_whose_node_does_not_open_is_reported_as_failed(self):
        def alone(description):
            description["controllers"] = description["controllers"][1:]
        run = self.dravix(self.machine("faults", alone), "-kvr", "-f", "gone")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        contents = self.checkReportArchive("gone.zip")
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        messages = [(message.get("severity"), message.get("message")) for message in root.iter("Message")]
        self.assertIn(("Critical", "Controller device node error. The controller's device node /dev/sg0 cannot be "
                                   "opened: No such device or address (error 6). Check that the controller's driver "
                                   "is loaded and its device node exists, then run the report again."), messages)
        self.assertIn(("ArrayController", "Vela Array K16i in slot UNKNOWN"), self.devices(contents["KVRReport.xml"]))


    def test_a_failed_read_leaves_unknown_what_it_alone_would_have_told(self):
        # One read failing every time, in each case: the report says what it
        # could not read, never what a sound device would. Each case names
        # the machine, the way and key of the failing command, the device it
        # addresses and its record (the section the report's members show,
        # the attribute of the operation dump's block); the messages added to
        # the clean run's and gone from it (every other message of every
        # device stays, in the XML, the page and the text); the operation
        # dump's values that the clean run holds and the run leaves unknown
        # (absent, or an unknown word); and those it keeps as they were, the
        # read that decides them having answered.
        controller, locked = "AC:1961633729", "AC:3846218061"
        drive = lambda number: "%s,PD:%d" % (controller, number)
        drives = ["%s,LD:%d" % (controller, number) for number in range(3)]
        sensors = ["%s,Sensor:%d" % (controller, number) for number in range(3)]
        pages = ("The controller's feature pages could not be read. The features they report are not known, and "
                 "the operations those features allow are not offered.")
        lockUnread = ("Whether the controller is locked could not be read. Operations a locked controller refuses "
                      "are not offered.")
        waitUnread = ("Whether the controller is waiting for its password to manage its self-encrypting drives could "
                      "not be read. Operations a waiting controller refuses are not offered.")
        lockedController = "The controller is locked because a valid password has not been entered."
        permanent = "The cache is permanently disabled."
        cacheUnread = "The cache status could not be read. Whether the cache is enabled or disabled is not known."
        communication = ("The controller did not respond correctly to configuration commands. A hardware failure "
                         "may have occurred.")
        failedDrive = "The physical drive has failed."
        powerUnread = ("The controller's power mode could not be read. Whether it has crossed a critical temperature "
                       "threshold and reduced its performance, or a new power mode was configured, is not known.")
        temperature = ("The controller has crossed a critical temperature threshold and performance has been reduced "
                       "to prevent damaging components.")
        accelerators = [(ld, name) for ld in drives for name in ("Array Accelerator", "Logical Drive Accelerator")]
        arraySpace = [("%s,A:1" % controller, name)
                      for name in ("Interface", "Free Blocks", "Percent Free", "Percent Used", "Alignment Size",
                                   "Total Blocks Per Physical Drive", "Total Kb Per Physical Drive")]
        cases = [
            {"what": "feature pages, busy", "machine": "array8", "fault": "busy 2600FFFF000061020000",
             "device": controller, "record": ("Sense Feature", "Sense Feature Failure"),
             "added": [(controller, pages), (controller, lockUnread), (controller, waitUnread)],
             "gone": [(controller, lockedController)],
             "unknown": [(controller, name) for name in
                         ("Cache Operations Supported", "Drive Erase Supported", "Parity Raid Supported",
                          "Power Mode Supported", "Ncq Supported", "Bmic Sensor Supported")],
             "kept": [(controller, name) for name in
                      ("Cache Status", "Cached Data Logical Drive Count", "Power Mode Warning Temperature",
                       "Power Mode Warning Changed Mode")] + accelerators +
                     [(drive(4), "Exinfo Supported"), (drive(5), "Exinfo Supported"),
                      (drive(5), "Exinfo Ssd Utilization"), (sensors[1], "Sensor Location")]},
            {"what": "feature pages, short", "machine": "array8", "fault": "short 2600FFFF000061020000",
             "device": controller, "record": ("Sense Feature", "Sense Feature Failure"),
             "added": [(controller, pages), (controller, lockUnread), (controller, waitUnread)],
             "gone": [(controller, lockedController)],
             "unknown": [(controller, "Cache Operations Supported")],
             "kept": [(controller, "Cache Status")] + accelerators},
            {"what": "subsystem information", "machine": "array8", "fault": "busy 26000000000066080000",
             "device": controller, "record": ("SubSystem Parameters", "Subsystem Parameters Failure"),
             "added": [(controller, communication)], "gone": [], "unknown": [],
             "kept": [(controller, "Cache Status"), (controller, "Cached Data Logical Drive Count")] + accelerators},
            {"what": "cache configuration status", "machine": "array8", "fault": "busy 260000000000C1020000",
             "device": controller, "record": ("Cache Config Status", "Cache Config Status Failure"),
             "added": [(controller, cacheUnread), (controller, communication)], "gone": [(controller, permanent)],
             "unknown": [(controller, "Cache Status")] + accelerators + [(controller, "Cached Data Logical Drive Count")],
             "kept": []},
            {"what": "boot password status", "machine": "locked", "fault": "busy 2600000000061E020000",
             "device": locked, "record": ("Encryption Boot Password Status", "Encryption Boot Password Status Failure"),
             "added": [(locked, lockUnread)], "gone": [(locked, lockedController)],
             "unknown": [(locked, "Encryption Controller Locked"), (locked, "Encryption Boot Password Set")],
             "kept": [(locked, "Encryption Feature Enabled Users")]},
            {"what": "local key cache attributes", "machine": "locked", "fault": "busy 2600000000011E020000",
             "device": locked,
             "record": ("Encryption Local Kek Cache Attributes", "Encryption Local Kek Cache Attributes Failure"),
             "added": [], "gone": [], "unknown": [(locked, "Encryption Local Key Cache Supported")],
             "kept": [(locked, "Encryption Controller Locked")]},
            {"what": "drive 2's identify", "machine": "array8", "fault": "busy 260002000000150C0000",
             "device": drive(2), "record": ("Physical Drive Status", "Physical Drive Status Failure"),
             "added": [(drive(2), failedDrive)], "gone": [], "unknown": arraySpace, "kept": []},
            {"what": "drive 3's identify", "machine": "array8", "fault": "busy 260003000000150C0000",
             "device": drive(3), "record": ("Physical Drive Status", "Physical Drive Status Failure"),
             "added": [(drive(3), failedDrive)], "gone": [], "unknown": arraySpace, "kept": []},
            {"what": "I2C information", "machine": "array8", "fault": "busy 26000001000080010000",
             "device": controller, "record": ("I2c Info", "I2c Info Failure"), "added": [], "gone": [],
             "unknown": [(controller, "Controller I2c %s" % name) for name in
                         ("Enabled", "Get Supported", "Set Supported")], "kept": []},
            {"what": "power mode", "machine": "array8", "fault": "busy 260000000001EE001100",
             "device": controller, "record": ("Get Power Mode", "Get Power Mode Failure"),
             "added": [(controller, powerUnread)],
             "gone": [(controller, temperature), (controller, "A new power mode was configured.")],
             "unknown": [(controller, "Power Mode %s" % name) for name in
                         ("Warning Temperature", "Warning Changed Mode", "Configured", "Operational")],
             "kept": [(controller, "Power Mode Default"), (controller, "Power Consumption")]},
            {"what": "managed self-encrypting drive status", "machine": "array8", "fault": "busy 260000000002E8004000",
             "device": controller, "record": ("Sed Management Status", "Sed Management Status Failure"),
             "added": [(controller, waitUnread)], "gone": [],
             "unknown": [(controller, "Controller Managed Sed %s" % name) for name in
                         ("Waiting On Controller Password", "Rekeying")] +
                        [("%s,A:%d" % (controller, number), "Status") for number in range(2)],
             "kept": [(controller, "Controller Managed Sed Master Key Identifier"),
                      (controller, "Controller Managed Sed Controller Password Set")]},
            {"what": "sensor information, short", "machine": "array8", "fault": "short 2600000000007805EC01",
             "device": controller, "record": ("Sensor Information", "Sensor Info Failure"), "added": [], "gone": [],
             "unknown": [(sensor, name) for sensor in sensors
                         for name in ("Sensor Current Value", "Sensor Max Value Since Power On")] +
                        [(sensors[1], "Sensor Location"), (sensors[2], "Sensor Location")], "kept": []},
        ]
        self.assertEqual(len(cases), 12)
        clean = {}
        for case in cases:
            with self.subTest(case["what"]):
                machine = case["machine"]
                if machine not in clean:
                    self.assertEqual(self.dravix(machine, "-kvr", "-f", "clean-" + machine).code, 0)
                    clean[machine] = self.checkReportArchive("clean-%s.zip" % machine)
                way, key = case["fault"].split(" ")
                fault = {"DRAVIX_MACHINE_FAULT": "%s ciss /dev/sg0 0000000000000000 %s" % (way, key)}
                self.assertEqual(self.dravix(machine, "-kvr", "-f", "unread", env=fault).code, 0)
                run = self.checkReportArchive("unread.zip")
                before, after = clean[machine], run
                # The record, in all four members.
                section, attribute = case["record"]
                self.assertEqual(reportRecords(before, case["device"], section, attribute), [False] * 4)
                self.assertEqual(reportRecords(after, case["device"], section, attribute), [True] * 4,
                                 "XML, text, page, dump")
                # The messages: those added and gone, and no other.
                cleanMessages, runMessages = reportMessages(before["KVRReport.xml"]), reportMessages(after["KVRReport.xml"])
                self.assertEqual((sorted(runMessages - cleanMessages), sorted(cleanMessages - runMessages)),
                                 (sorted(case["added"]), sorted(case["gone"])))
                for member in ("KVRReport.txt", "KVRReport.htm"):
                    shown = lambda text: (text if member.endswith(".txt") else htmlText(text)).encode()
                    for _, text in case["added"]:
                        self.assertIn(shown(text), after[member], member)
                    for _, text in case["gone"]:
                        self.assertNotIn(shown(text), after[member], member)
                # The values: unknown, or the clean run's.
                for identity, name in case["unknown"] + case["kept"]:
                    cleanValue = dumpAttributes(before["mirtapiDump.txt"], identity).get(name)
                    runValue = dumpAttributes(after["mirtapiDump.txt"], identity).get(name)
                    self.assertNotIn(cleanValue, (None, "Unknown", "Not Read"), (identity, name))
                    if (identity, name) in case["kept"]:
                        self.assertEqual(runValue, cleanValue, (identity, name))
                    else:
                        self.assertIn(runValue, (None, "Unknown", "Not Read"), (identity, name, cleanValue))
                # A drive without a size is of unknown size, never of none.
                for member in REPORT_MEMBERS[:4]:
                    self.assertNotIn(b"(0 GB)", after[member], member)

    def test_a_failed_read_of_a_host_adapters_drive_leaves_unknown_what_it_alone_would_have_told(self):
        # The host side's reads the CI samples may not take, one failing every
        # time in each case, on the host-adapter machine: each names the
        # failing command, the drive it reads (by its id in the operation
        # dump), the dump's values the clean run holds and the run leaves
        # unknown (absent, or an unknown word) and those it keeps as they
        # were, the messages added to the drive's and gone from them (every
        # other message of the report stays), and the words of its name the
        # run must not show.
        sataSsd, worn = "NONVAPD:2372662386", "NONVAPD:3317703886"
        csmi = "busy csmi /dev/mpt2ctl:CSMIDEVID:0 CC770018 500C0F0000010004 "
        wear = ["Exinfo Supported", "Exinfo Ssd Utilization", "Exinfo Power On Hours"]
        wearUnread = ("The SSD wear information could not be read. Its wear, and whether it nears its wear-out or "
                      "is predicted to fail, are not known.")
        cases = [
            {"what": "the SATA SSD's page list: its bus unknown, not SAS; not read as a SAS drive",
             "fault": csmi + "120100006000", "device": sataSsd,
             "unknown": ["Interface", "Protocol", "Exinfo Supported Log Page List"] + wear,
             "kept": ["Serial Number", "Wwid", "Media Type", "Total Blocks"], "added": [], "gone": [],
             "unnamed": ["SAS"]},
            {"what": "its page B1h: its medium unknown, not a hard disk",
             "fault": csmi + "1201B1004000", "device": sataSsd,
             "unknown": ["Interface", "Media Type"] + wear, "kept": ["Protocol", "Serial Number"],
             "added": [], "gone": [], "unnamed": ["HDD", "SSD"]},
            {"what": "its READ CAPACITY: its size unknown, not 0",
             "fault": csmi + "25000000000000000000", "device": sataSsd,
             "unknown": ["Total Blocks", "Total Kb", "Block Size", "Marketing Blocks"],
             "kept": ["Interface", "Exinfo Supported"], "added": [], "gone": [], "unnamed": ["0 GB", "480 GB"]},
            {"what": "its log directory: whether it reports its wear unknown, not FALSE",
             "fault": csmi + "85092E00000001000000000000002F00", "device": sataSsd,
             "unknown": wear, "kept": ["Interface"], "added": [(sataSsd, wearUnread)], "gone": [], "unnamed": []},
            {"what": "its solid state statistics: its utilization and the warning it decides unknown",
             "fault": csmi + "85092E00000001000400070000002F00", "device": sataSsd,
             "unknown": ["Exinfo Ssd Utilization", "Exinfo Has Utilization Warning"],
             "kept": ["Exinfo Supported", "Exinfo Power On Hours"], "added": [(sataSsd, wearUnread)], "gone": [],
             "unnamed": []},
            {"what": "the worn NVMe drive's health log: its wear, warnings and status unknown, said so",
             "fault": "nvmeStatus nvme /dev/nvme0 02 FFFFFFFF 007F0002", "device": worn,
             "unknown": wear + ["Status", "Warning Device Reliability Degraded"], "kept": ["Interface"],
             "added": [(worn, wearUnread)],
             "gone": [(worn, "SSD has less than 5% of usage remaining before wearout. It has less than an estimated "
                             "56 days before it reaches the maximum usage limit and should be replaced as soon as "
                             "possible."),
                      (worn, "Device reliability has been degraded due to significant media related errors or any "
                             "internal error that degrades the device's reliabiity."),
                      (worn, "Physical drive status: Predictive failure. This physical drive is predicted to fail "
                             "soon.")],
             "unnamed": []},
        ]
        unknown = re.compile(r"(?<![A-Za-z])(Unknown|Not Read)(?![A-Za-z])", re.I)
        self.assertEqual(self.dravix("hba", "-kvr", "-f", "clean").code, 0)
        before = self.checkReportArchive("clean.zip")
        names = {device.get("id"): device.get("marketingName")
                 for device in ElementTree.fromstring(before["KVRReport.xml"]).iter("Device")}
        for case in cases:
            with self.subTest(case["what"]):
                self.assertEqual(self.dravix("hba", "-kvr", "-f", "unread",
                                             env={"DRAVIX_MACHINE_FAULT": case["fault"]}).code, 0)
                after = self.checkReportArchive("unread.zip")
                identity = case["device"]
                cleanValues = dumpAttributes(before["mirtapiDump.txt"], identity)
                runValues = dumpAttributes(after["mirtapiDump.txt"], identity)
                for name in case["unknown"] + case["kept"]:
                    self.assertNotIn(cleanValues.get(name), (None, "Unknown", "Not Read"), name)
                    if name in case["kept"]:
                        self.assertEqual(runValues.get(name), cleanValues[name], name)
                    else:
                        self.assertTrue(runValues.get(name) is None or unknown.search(runValues[name]),
                                        (name, cleanValues[name], runValues.get(name)))
                cleanMessages = reportMessages(before["KVRReport.xml"])
                runMessages = reportMessages(after["KVRReport.xml"])
                self.assertEqual((sorted(runMessages - cleanMessages), sorted(cleanMessages - runMessages)),
                                 (sorted(case["added"]), sorted(case["gone"])))
                name = [device.get("marketingName") for device in
                        ElementTree.fromstring(after["KVRReport.xml"]).iter("Device") if device.get("id") == identity]
                self.assertEqual(len(name), 1)
                for word in case["unnamed"]:
                    self.assertNotIn(word, name[0], names[identity])

    def test_claimed_unit_counts_do_not_size_the_report(self):
        # The fault machine's controller alone, claiming 65,535 logical and
        # 65,535 physical units for its 4 drives: the run holds no more than
        # twice the heap of the same controller with ordinary counts.
        def counts(logical, physical):
            def change(description):
                controller = description["controllers"][0]
                description["controllers"] = [controller]
                controller["faults"] = []
                controller["maxLogicalUnits"] = logical
                controller["maxPhysicalUnits"] = physical
            return change

        def heap(change, name):
            run = self.dravix(self.machine("faults", change), "-kvr", "-f", name, env={"DRAVIX_MACHINE_HEAP": "1"})
            self.assertEqual((run.out, run.code), (HEADER, 0))
            found = re.search(r"^heap peak (\d+) bytes$", run.err, re.MULTILINE)
            if found is None:
                self.skipTest("this build does not count the heap")
            self.checkReportArchive(name + ".zip")
            return int(found.group(1))

        self.assertLess(heap(counts(65535, 65535), "claimed"), 2 * heap(counts(64, 128), "ordinary"))

    def test_each_devices_failed_read_keeps_its_record_in_every_member(self):
        # A read of each kind of device, failing every time, and one the
        # diagnostic sections alone make: its record, the failed command's
        # status fields, is in the XML, the text, the page and the device's
        # block of the operation dump, as the clean run's is nowhere. Each
        # case: the machine, the failing command, the device, the section and
        # the dump's attribute.
        controller = "AC:1961633729"
        cases = [
            ("a drive's mode pages", "array8", "transport ciss /dev/sg0 0000000000000301 5A003F00000000FC0000",
             controller + ",PD:3", "Mode Sense 10", "Mode Sense 10 Failure"),
            ("a drive's statistics since factory", "array8",
             "busy ciss /dev/sg0 0000000000000000 260000000200A0020000", controller + ",PD:0",
             "Monitor and Performance Statistics (Since Factory)", "Sense Mnp Statistics Mnp Since Factory Failure"),
            ("a logical drive's serial number page", "array8", "busy ciss /dev/sg0 0100004000000000 12018000FF00",
             controller + ",LD:1", "VPD Page 80 - Serial Number", "Vpd Page 80 Failure"),
            ("the tape drive's identify", "array8", "busy ciss /dev/sg0 0000000000000000 260040000000150C0000",
             controller + ",TD:64", "Physical Drive Status", "Physical Drive Status Failure"),
            ("an enclosure's subcomponent versions", "array8",
             "busy ciss /dev/sg0 0000000000001201 3C01D00000000000A400", controller + ",SE:CG8A000210",
             "Subcomponent Versions", "Subcomponent Versions Failure"),
            ("the controller's identify: a failed controller", "array8",
             "busy ciss /dev/sg0 0000000000000000 26000000000011040000", "FAC:1961633729", "Identify Controller",
             "Identify Controller Failure"),
            ("a CSMI adapter's driver information", "hba", "transport csmi /dev/mpt2ctl:CSMIDEVID:0 CC770001",
             "HBA:4166875301:", "Csmi Driver Info", "Csmi Driver Info Failure"),
            ("an NVMe drive's health log", "hba", "transport nvme /dev/nvme0 02 FFFFFFFF 007F0002",
             "NONVAPD:3317703886", "Nvme Smart Health Log", "Nvme Smart Health Log Failure"),
        ]
        clean = {}
        for what, machine, fault, identity, section, attribute in cases:
            with self.subTest(what):
                if machine not in clean:
                    self.assertEqual(self.dravix(machine, "-kvr", "-f", "clean-" + machine).code, 0)
                    clean[machine] = self.checkReportArchive("clean-%s.zip" % machine)
                run = self.dravix(machine, "-kvr", "-f", "failed", env={"DRAVIX_MACHINE_FAULT": fault})
                self.assertEqual((run.out, run.code), (HEADER, 0))
                contents = self.checkReportArchive("failed.zip")
                # (a failed controller is the working one of the clean run)
                if any(d.get("id") == identity for d in ElementTree.fromstring(clean[machine]["KVRReport.xml"]).iter()):
                    self.assertEqual(reportRecords(clean[machine], identity, section, attribute), [False] * 4)
                self.assertEqual(reportRecords(contents, identity, section, attribute), [True] * 4,
                                 "XML, text, page, dump")


# The note a device that came up late carries in every member, and the
# same member without it (the page without the note's row, its rows'
# striping, which the row shifts, left out).
EARLIER_ANSWER = re.compile(rb"Not ready \(sense key 02h, ASC 04h, ASCQ 01h\) to (\d+) tr(?:y|ies) before it came up")


def driveOneNotReady(times):
    """A change of the faults machine: drive 1's identify answers NOT READY
    `times` times (None: every time, 0: never) and then its data."""
    def change(description):
        faults = description["controllers"][0]["faults"]
        faults[:] = [kept for kept in faults if kept["kind"] != "notReady"]
        if times != 0:
            fault = {"opcode": "0x15", "parameter": "0x01000000", "kind": "notReady"}
            faults.append(fault if times is None else {**fault, "times": times})
    return change


def withoutEarlierAnswer(name, data):
    if name.endswith(".htm"):
        data = re.sub(rb'<tr(?: class="altRowColor")?><td width="20%">Earlier Answer</td>.*?</tr>', b"", data)
        return data.replace(b' class="altRowColor"', b"")
    return b"".join(line for line in data.splitlines(True) if not EARLIER_ANSWER.search(line))


def withoutNotReadyNote(dump):
    """The operation dump without the "Not Ready" lines of devices never up."""
    return b"".join(line for line in dump.splitlines(True) if not line.startswith(b"\tNot Ready : "))


def earlierAnswers(data):
    """The try counts of the notes a member carries."""
    return [int(tries) for tries in EARLIER_ANSWER.findall(data)]


def dumpOperations(dump, identity):
    """The operations the operation dump lists for the device with that unique
    id: the offered ones' names, and the refused ones' names with their
    reasons."""
    text = dump.decode("latin-1")
    at = text.index("\tUnique Id : %s\n" % identity)
    start = text.index(" Supported Operations\n", at)
    end = min(found for found in (text.find("\tDevice Associations\n", start), text.find("\nController: ", start),
                                  len(text)) if found >= 0)
    offered, refused = [], {}
    section = text[start:end]
    supported, _, unsupported = section.partition("\tUnsupported Operations\n")
    for line in supported.splitlines():
        if line.startswith("\t\t") and not line.startswith(("\t\t\t", "\t\t.")) and line.strip():
            offered.append(line.strip())
    for line in unsupported.splitlines():
        if line.startswith("\t\t") and not line.startswith("\t\t\t") and " :\t" in line:
            name, _, reason = line.strip().partition(" :\t")
            refused[name] = reason
    return offered, refused


def dumpBlock(dump, identity):
    """The operation dump's attribute block of the device with that unique id."""
    text = dump.decode("latin-1")
    at = text.index("\tUnique Id : %s\n" % identity)
    return text[text.rindex("\n\n", 0, at) + 2:text.index("\n\n", at)]


def dumpAttributes(dump, identity):
    """The operation dump's attributes of the device with that unique id, by
    their readable names."""
    attributes = {}
    for line in dumpBlock(dump, identity).splitlines():
        name, separator, value = line.partition(" : ")
        if separator and line.startswith("\t") and not line.startswith("\t\t"):
            attributes[name[1:]] = value
    return attributes


def htmlText(text):
    """A text as the report page writes it."""
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;").replace('"', "&quot;")
            .replace("'", "&#x27;"))


def reportMessages(xmlBytes):
    """Every (device id, message) of the XML report's status messages."""
    root = ElementTree.fromstring(xmlBytes)
    return {(message.get("id"), message.get("message")) for message in root.iter("Message")}


def reportRecords(members, identity, section, attribute):
    """Whether each of the XML, the text, the page and the operation dump
    holds the failure record of `section` of the device with that id: a
    structure of the device (not of one below it) that lists status
    fields, in the text and the page the section under the device's name
    listing them, in the dump the device's attribute `attribute` holding
    them."""
    fields = (b"Command Status", b"Low Level Status")
    root = ElementTree.fromstring(members["KVRReport.xml"])
    device = [found for found in root.iter("Device") if found.get("id") == identity][0]
    name = device.get("marketingName").strip()
    xml = any(structure.get("id") == section and len(structure) and structure[0].get("id").encode() in fields
              for structure in device.findall("MetaStructure"))
    text = re.search(re.escape(name.encode()) + rb"\s*: " + re.escape(section.encode()) + rb"\r?\n\r?\n\s+(" +
                     b"|".join(fields) + rb")\b", members["KVRReport.txt"]) is not None
    page = re.search(rb"ScrollToKVRReportDevice\('" + re.escape(identity.encode()) + rb"'\);\">\[ " +
                     re.escape(htmlText(name).encode()) + rb"\s*\]</a>&#160;&#8594;&#160;" +
                     re.escape(htmlText(section).encode()) + rb"</th></tr>\s*<tr[^>]*><td[^>]*>(" +
                     b"|".join(fields) + rb")<", members["KVRReport.htm"]) is not None
    value = dumpAttributes(members["mirtapiDump.txt"], identity).get(attribute, "")
    return [xml, text, page, value.startswith(("Command Status", "Low Level Status"))]


class ComingUp(Case):
    """A drive slow to come up, as each member of one archive shows it."""

    MEMBERS = ["KVRReport.xml", "KVRReport.txt", "KVRReport.htm", "mirtapiDump.txt"]
    DRIVE = "AC:1961633729,PD:1"

    def report(self, times, name):
        """The faults machine's archive with drive 1's identify answering NOT
        READY `times` times (None: every time) and then its data; its members
        and the run."""
        run = self.dravix(self.machine("faults", driveOneNotReady(times)), "-kvr", "-f", name,
                          env={"DRAVIX_MACHINE_SLEEPS": "1", "DRAVIX_MACHINE_OPCODE": "15"})
        self.assertEqual((run.out, run.code), (HEADER, 0))
        self.assertLessEqual(self.retryPauses(run), 60)
        return self.checkReportArchive(name + ".zip"), run

    def test_every_member_shows_the_drive_as_its_last_answer_says(self):
        # The report operation's retry window is 60 pauses (the box's unit
        # attention takes one): within it the first identify answers (1,
        # 59); past it each question is asked once, and the drive answers
        # the first one asked after its last NOT READY: the array's read in
        # discovery (60), the question asked before the device sections
        # (61), the controller's configuration metadata read (62), the
        # identify of its own section (63) or that identify asked again
        # (64). Whatever the number, every member shows the drive as the
        # ready machine's does, and its section, in each member, says how
        # many tries answered NOT READY before it came up. Once the sections
        # are made a drive still not ready is asked nothing more (65, as
        # never): every member shows it failed, the operation dump too.
        ready, _ = self.report(0, "ready")
        for member in self.MEMBERS:
            self.assertEqual(earlierAnswers(ready[member]), [], member)
        never, _ = self.report(None, "never")
        cases = [(1, True), (59, True), (60, True), (61, True), (62, True), (63, True), (64, True), (65, False),
                 (None, False)]
        self.assertEqual(len(cases), 9)
        for times, comesUp in cases:
            with self.subTest(times=times):
                late, run = self.report(times, "late%s" % times) if times is not None else (never, None)
                for member in self.MEMBERS:
                    if comesUp:
                        self.assertEqual(earlierAnswers(late[member]), [times], member)
                        self.assertEqual(withoutEarlierAnswer(member, late[member]),
                                         withoutEarlierAnswer(member, ready[member]), member)
                    else:
                        self.assertEqual(earlierAnswers(late[member]), [], member)
                        self.assertEqual(late[member], never[member], member)
                if run is not None:
                    # One more identify than the drive answered NOT READY,
                    # when it came up: nothing is asked after its answer.
                    sent = len(re.findall(r"^controller 0 cdb 26 00 01 00 00 00 15 ", run.err, re.MULTILINE))
                    self.assertEqual(sent, times + 1 if comesUp else 65)
        # Never up: failed in every member.
        self.assertIn(("PhysicalDrive", "Physical Drive (Unknown) "), self.devices(never["KVRReport.xml"]))
        self.assertIn(b"The physical drive has failed.", never["KVRReport.txt"])
        self.assertIn(b"The physical drive has failed.", never["KVRReport.htm"])
        self.assertIn("\tStatus : Failed\n", dumpBlock(never["mirtapiDump.txt"], self.DRIVE))
        self.assertIn("\tStatus : Ok\n", dumpBlock(ready["mirtapiDump.txt"], self.DRIVE))


class NotRead(Case):
    """A read that was not sent, and a failure, each say so in words."""

    LIST_HEADER = "ciss /dev/sg0 0000000000000000 C30200000000000000080000"
    LIST = "ciss /dev/sg0 0000000000000000 C30200000000000001400000"

    def test_reads_of_units_the_unit_list_gave_no_address(self):
        # The eight-drive machine's physical unit list fails (its header or
        # the list itself): the drives, the enclosure processors and the
        # external box have no unit address, and no read that needs one is
        # sent. Each such read's record says so and why; the controller's
        # configuration metadata, which no drive could give, keeps its
        # section as a record naming the drives; no record anywhere is all
        # zeros without a text.
        unread = [("Low Level Status", "0x00000059", "Critical"),
                  ("Not Read", "the physical unit list gave no address for this unit", "Critical")]
        drives = ["Mode Sense 10", "VPD Page 80 - Serial Number", "VPD Page 83 - Array Information",
                  "VelaArray Configuration Metadata"]
        expected = ([("AC:1961633729,PD:%d" % drive, title) for drive in range(8) for title in drives]
                    + [("AC:1961633729,PD:%d" % drive, "Workload Information (Log Page 00h)")
                       for drive in (0, 1, 2, 3, 5, 6, 7)]
                    + [("AC:1961633729,PD:4", "Workload Information (Log 00h Page 00h)"),
                       ("AC:1961633729,SE:CG8A000210", "Subcomponent Versions"),
                       ("AC:1961633729,S:18", "Subcomponent Versions"),
                       ("AC:1961633729,S:19", "Hardware Revisions")])
        for kind, key in (("commandStatus", self.LIST_HEADER), ("transport", self.LIST)):
            with self.subTest(kind=kind, key=key):
                run = self.dravix("array8", "-kvr", "-f", "unlisted",
                                  env={"DRAVIX_MACHINE_FAULT": "%s %s" % (kind, key)})
                self.assertEqual((run.out, run.code), (HEADER, 0))
                contents = self.checkReportArchive("unlisted.zip")
                root = ElementTree.fromstring(contents["KVRReport.xml"])
                records = {}
                for device in root.iter("Device"):
                    for section in device.findall("MetaStructure"):
                        fields = [(field.get("id"), field.get("value"), field.get("statusLevel")) for field in section]
                        if ("Not Read", "the physical unit list gave no address for this unit", "Critical") in fields:
                            records[(device.get("id"), section.get("id"))] = fields
                self.assertEqual(sorted(records), sorted(expected))
                for where, fields in records.items():
                    self.assertEqual(fields, unread, where)
                metadata = [section for device in root.iter("Device") if device.get("id") == "AC:1961633729"
                            for section in device.findall("MetaStructure")
                            if section.get("id") == "VelaArray Configuration Metadata"]
                self.assertEqual([[(field.get("id"), field.get("value")) for field in section] for section in metadata],
                                 [[("Device Number", "0x0000 0x0001 0x0002 0x0003 0x0004 0x0005 0x0006 0x0007"),
                                   ("Not Read", "no drive's configuration metadata could be read; each drive's "
                                                "section gives its failure")]])
                self.assertEqual(report_checks.empty_records({"KVRReport.xml": contents["KVRReport.xml"],
                                                              "KVRReport.txt": contents["KVRReport.txt"]}), [])

    def test_reads_not_sent_after_an_earlier_one_failed(self):
        # The three backplane discovery protocol sets share one outcome: a
        # set that fails leaves the later ones unsent, and their records say
        # why. A SATA drive's ATA log read whose controller refuses it shows
        # the controller's command status.
        cases = [
            ("transport ciss /dev/sg0 0000000000000000 26000000000083006200", "AC:1961633729",
             "Backplane Discovery Protocol Data",
             [[("Low Level Status", "0x00000005")],
              [("Not Read", "an earlier backplane discovery protocol read failed")],
              [("Not Read", "an earlier backplane discovery protocol read failed")]]),
            ("commandStatus ciss /dev/sg0 0000000000000401 85092E00000001000000000000002F00", "AC:1961633729,PD:4",
             "Workload Information (Log 00h Page 00h)",
             [[("Command Status", "0x0006"), ("SCSI Status", "0x00"), ("Sense Key", "0x00"), ("ASC", "0x00"),
               ("ASCQ", "0x00")]]),
        ]
        for fault, identity, title, expected in cases:
            with self.subTest(fault=fault):
                run = self.dravix("array8", "-kvr", "-f", "failed", env={"DRAVIX_MACHINE_FAULT": fault})
                self.assertEqual((run.out, run.code), (HEADER, 0))
                contents = self.checkReportArchive("failed.zip")
                root = ElementTree.fromstring(contents["KVRReport.xml"])
                found = [[(field.get("id"), field.get("value")) for field in section]
                         for device in root.iter("Device") if device.get("id") == identity
                         for section in device.findall("MetaStructure") if section.get("id") == title]
                self.assertEqual(found, expected)
                self.assertEqual(report_checks.empty_records({"KVRReport.xml": contents["KVRReport.xml"],
                                                              "KVRReport.txt": contents["KVRReport.txt"]}), [])


class Interrupted(Case):
    """A run that a signal ends, caught or not, leaves nothing of its simulated
    machine behind (MachineFolder.h): once its output has ended, the files of
    the machine's system tree are gone, and the run ended by the signal."""

    def test_the_machine_goes_with_the_run(self):
        def defaults():
            # The signals as a user's shell leaves them (a background job's
            # SIGINT may be ignored), and no core file.
            for number in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT):
                signal.signal(number, signal.SIG_DFL)
            resource.setrlimit(resource.RLIMIT_CORE, (0, 0))

        for stop in (None, signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGQUIT, signal.SIGABRT,
                     signal.SIGKILL):
            name = "end" if stop is None else stop.name
            with self.subTest(signal=name):
                scratch = self.path("tmp-" + name)
                os.mkdir(scratch)
                # A report of a large machine lasts seconds: a signal comes mid-run.
                machine, arguments = ("array8", []) if stop is None else ("large1", ["-kvr", "-f", name])
                with subprocess.Popen([LAUNCHER, os.path.join(MACHINES, machine + ".json"), *arguments],
                                      cwd=self.dir, env={**os.environ, "TMPDIR": scratch}, stdout=subprocess.PIPE,
                                      stderr=subprocess.PIPE, preexec_fn=defaults) as run:
                    try:
                        if stop is not None:
                            # The machine's tree is there and the run goes on.
                            def tree():
                                return glob.glob(os.path.join(scratch, "*", "sys")) + \
                                    glob.glob(os.path.join(scratch, "*", "*", "sys"))
                            deadline = time.monotonic() + RUN_LIMIT
                            while not tree() and run.poll() is None and time.monotonic() < deadline:
                                time.sleep(0.05)
                            time.sleep(0.3)
                            self.assertTrue(tree())
                            self.assertIsNone(run.poll())
                            run.send_signal(stop)
                        _, err = run.communicate(timeout=RUN_LIMIT)
                    finally:
                        if run.poll() is None:
                            run.kill()
                self.assertEqual(run.returncode, 0 if stop is None else -stop, err.decode("latin-1"))
                self.assertEqual(os.listdir(scratch), [])


class HostileStrings(Case):
    """Device strings with hostile bytes break none of the outputs."""

    def test_outputs_stay_well_formed(self):
        run = self.dravix("hostile", "-kvr", "-f", "hostile")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        contents = self.checkReportArchive("hostile.zip")
        self.assertIn(("HBA", 'Dravsim <SAS> & "HBA": Identify Controller'), self.devices(contents["KVRReport.xml"]))
        # The drives' unit serial numbers as their pages hold them (NUL,
        # markup, quotes, ampersands), read back from the well-formed XML.
        root = ElementTree.fromstring(contents["KVRReport.xml"])
        serials = []
        for device in root.iter("Device"):
            if device.get("deviceType") == "PhysicalDrive":
                for section in device.findall("MetaStructure"):
                    if section.get("id") == "VPD Page 80 - Serial Number":
                        serials.extend(field.get("value") for field in section)
        self.assertEqual(len(serials), 2, serials)
        self.assertTrue(serials[0].startswith("SN"), serials)
        self.assertEqual(serials[1], "\"'&amp;")
        run = self.dravix("hostile", "-ssd", "-f", "ssd")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        contents = self.checkArchive("ssd.zip", SSD_MEMBERS)
        with open(self.path("ssd.js"), "wb") as out:
            out.write(contents["VelaSSDWearGaugeReport.js"])
        code, output = self.tool("node", self.path("ssd.js"))
        self.assertEqual(code, 0, output)
        run = self.dravix("hostile", "-kvr", "-txt", "-f", "hostile.txt")
        self.assertEqual((run.out, run.code), (HEADER, 0))
        code, output = self.tool(SCANNER, self.path("hostile.txt"))
        self.assertEqual(code, 0, output)

    # Control characters a writer may put in its own line ends and layout.
    LAYOUT = {"\r", "\n", "\t"}

    def assertShownCleaned(self, name, data, crlf):
        """data is UTF-8 without a control character but the writer's own
        line ends (CR LF only with crlf) and tabs: no device text came
        through unreplaced."""
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError as error:
            self.fail("%s: %s" % (name, error))
        controls = sorted({"%02X" % ord(c) for c in text
                           if (ord(c) < 0x20 or 0x7F <= ord(c) <= 0x9F) and c not in self.LAYOUT})
        self.assertEqual(controls, [], name)
        self.assertNotIn("\x1b", text, name)
        self.assertEqual(re.findall(r"\r(?!\n)", text), [], name)
        if crlf:
            self.assertEqual(re.findall(r"(?<!\r)\n", text), [], name)

    def test_device_text_reaches_no_output_unreplaced(self):
        """CR LF, a clear-screen sequence and bytes that are not UTF-8 in a
        SEP's product, an NVMe serial and the controller's serial number come
        out replaced in every output and on the console; the adapter named
        like a controller's identify section adds no controller to the
        controller information or the event logs."""
        outputs = {}
        for arguments in (["-kvr", "-f", "hostile"], ["-ssd", "-f", "ssd"], ["-kvr", "-txt"], ["-ctrlinfo"],
                          ["-eventlog"], []):
            run = self.dravix("hostile", *arguments)
            self.assertEqual(run.code, 0, arguments)
            out = run.out.encode("latin-1")
            if arguments == ["-kvr", "-txt"]:
                # The text follows the progress line's own carriage return.
                self.assertTrue(out.startswith(HEADER.encode() + b"\n\n\r"), out[:80])
                out = out[len(HEADER) + 3:]
            outputs[" ".join(arguments) or "listing"] = out
        for archive in ("hostile.zip", "ssd.zip"):
            with zipfile.ZipFile(self.path(archive)) as opened:
                for member in opened.namelist():
                    if member.endswith((".txt", ".htm", ".xml", ".js")):
                        outputs[member + " of " + archive] = opened.read(member)
        for name, data in outputs.items():
            with self.subTest(output=name):
                self.assertShownCleaned(name, data, name.startswith(("KVRReport.txt", "VelaSSDWearGaugeReport.txt")))
        replaced = "\ufffd".encode("utf-8")
        # The NVMe controller's serial in its name, on section heading lines.
        self.assertIn(b"SN" + replaced * 3 + b"[2J<&>\"" + replaced + b"(", outputs["-kvr -txt"])
        self.assertIn(b"\nController Serial Number: SN" + replaced + b"[2J" + replaced * 2 + b"<&>\"",
                      outputs["-ctrlinfo"])

        listing = outputs["-ctrlinfo"].decode("utf-8").split("\n\nController List:\n\n", 1)[1]
        names = [line for line in listing.splitlines()
                 if line and not line.startswith(("Device(s) ", "Controller Serial Number:"))]
        self.assertEqual(names, ["Vela Array K8i in slot 6"])
        events = json.loads(outputs["-eventlog"][len(HEADER) + 2:])
        self.assertEqual([controller["Name"] for controller in events["RISData"]["ControllerList"]],
                         ["Vela Array K8i in slot 6"])


class LargeMachine(Case):
    """The large machine in its light form (one controller of the four)."""

    def test_large_controller(self):
        """Every drive carries the controller's metadata region and a
        workload log: the controller's last section groups all 238 drives
        under the one image, and each drive's last section is its workload."""
        run = self.dravix("large1", "-kvr", "-f", "large", limit=LARGE_RUN_LIMIT)
        self.assertEqual((run.out, run.code), (HEADER, 0))
        # No refusal or zero section the description does not explain, and
        # each drive's facts the same on every road of the archive.
        with zipfile.ZipFile(self.path("large.zip")) as archive:
            failing = report_checks.archive_failures(MACHINES, "large1",
                                                     {member: archive.read(member) for member in archive.namelist()})
        self.assertEqual(failing, [], "\n" + "\n".join(failing))
        self.assertEqual(golden.archive_problems(os.path.join(HERE, "golden"), "large1", "kvr", self.path("large.zip"),
                                                 "report.zip"), [])
        contents = self.checkReportArchive("large.zip")
        types = [kind for kind, _ in self.devices(contents["KVRReport.xml"])]
        self.assertEqual(types.count("ArrayController"), 1)
        self.assertEqual(types.count("StorageEnclosure"), 8)
        self.assertEqual(types.count("PhysicalDrive"), 238)
        self.assertEqual(types.count("LogicalDrive"), 64)

        root = ElementTree.fromstring(contents["KVRReport.xml"])
        found = {device.get("id"): [child for child in device if child.tag == "MetaStructure"]
                 for device in root.iter("Device")}
        controller = next(key for key in found if key.startswith("AC:") and "," not in key)
        metadata = found[controller][-1]
        self.assertEqual(metadata.get("id"), "VelaArray Configuration Metadata")
        numbers = next(child for child in metadata if child.get("id") == "Device Number")
        self.assertEqual([dict((cell.get("id"), cell.get("value")) for cell in row)["Position"] for row in numbers],
                         [str(number) for number in range(238)])
        fields = dict((child.get("id"), child.get("value")) for child in metadata if child.tag == "MetaProperty")
        self.assertEqual(fields["RIS Signature"], "KVSD_RIS")
        image = bytes.fromhex(fields["RIS Hex Dump"])
        self.assertEqual((len(image), image[4192:4208], image[0x2020:0x2022]),
                         (163840, b"LGCTL1000001    ", b"\x00\x03"))
        drives = [key for key in found if ",PD:" in key]
        self.assertEqual(len(drives), 238)
        workloads = set()
        for drive in drives:
            self.assertEqual(found[drive][-1].get("id"), "Workload Information", drive)
            workloads.add(tuple((child.get("id"), child.get("value")) for child in found[drive][-1]
                                if child.get("id") in ("Power-on Hours", "Total LBA Read", "Total LBA Written",
                                                       "Workload Rating (TB/Yr)", "Month(s) of Operation",
                                                       "Total Combined Read/Write Bytes (TB)")))
        self.assertEqual(workloads, {(("Power-on Hours", "17520"), ("Total LBA Read", "4000000000"),
                                      ("Total LBA Written", "6000000000"), ("Workload Rating (TB/Yr)", "365"),
                                      ("Month(s) of Operation", "24.000000"),
                                      ("Total Combined Read/Write Bytes (TB)", "5.120000"))})


CHROMIUM = next((path for path in ("/usr/bin/chromium", "/usr/bin/chromium-browser") if os.access(path, os.X_OK)),
                None)
PROBES = os.path.join(HERE, "..", "browser")


class Browser(Case):
    """The whole report's HTML page and the SSD page of simulated machines in
    headless Chromium: a screenshot, no script or console error, every device
    link brings its device to the top."""

    def page(self, machine, command, member):
        run = self.dravix(machine, command, "-f", "pages")
        self.assertEqual(run.code, 0)
        with zipfile.ZipFile(self.path("pages.zip")) as opened:
            return opened.read(member).decode("latin-1")

    def chromium(self, name, *options):
        command = [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-dev-shm-usage", "--user-data-dir=" + self.path("profile"), "--window-size=1200,900",
                   "--virtual-time-budget=5000", *options, "file://" + self.path(name)]
        done = subprocess.run(command, cwd=self.dir, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
        return done.returncode, done.stdout.decode("utf-8", "replace")

    def probe(self, page, name, probe):
        """The probe's lines from the page with the error recorder and the probe added."""
        def script(file):
            with open(file, encoding="utf-8") as text:
                return '<script type="text/javascript">\n' + text.read() + "</script>\n"
        head = page.find("<head>") + len("<head>")
        body = page.rfind("</body>")
        probed = page[:head] + "\n" + script(os.path.join(PROBES, "probe_errors.js")) + page[head:body] + \
            script(probe) + page[body:]
        with open(self.path(name), "w", encoding="latin-1") as out:
            out.write(probed)
        code, dom = self.chromium(name, "--dump-dom")
        self.assertEqual(code, 0)
        found = re.search(r'<pre id="probe-results">(.*?)</pre>', dom, re.S)
        self.assertIsNotNone(found, dom[-2000:])
        text = found.group(1)
        for entity, character in (("&lt;", "<"), ("&gt;", ">"), ("&quot;", '"'), ("&amp;", "&")):
            text = text.replace(entity, character)
        return text.split("\n")

    def screenshot(self, page, name):
        with open(self.path(name), "w", encoding="latin-1") as out:
            out.write(page)
        code, _ = self.chromium(name, "--screenshot=" + self.path(name + ".png"))
        self.assertEqual(code, 0)
        with open(self.path(name + ".png"), "rb") as png:
            self.assertEqual(png.read(8), b"\x89PNG\r\n\x1a\n")

    def test_report_page(self):
        for machine in ("array8", "hostile"):
            with self.subTest(machine=machine):
                page = self.page(machine, "-kvr", "KVRReport.htm")
                self.screenshot(page, "report.htm")
                lines = self.probe(page, "probed.htm", os.path.join(HERE, "probe_report.js"))
                self.assertEqual([line for line in lines if not line.startswith("device links clicked: ")], [])
                clicked = int(lines[-1].split(": ")[1])
                self.assertGreater(clicked, 0)

    def test_ssd_page(self):
        """The SSD page of each machine with SSDs shows every SSD with the wear
        its logs hold, where it is, and the worn one among those to replace."""
        wanted = {
            "hba": ("1.6 TB NVMe SSD (SN: NVM0000C1)", "3.00%", [
                "summary Total SATA SSDs = 1", "summary Total NVMe SSDs = 2", "summary Total SSDs = 3",
                "details (Usage Remaining: 92%) 480 GB SATA SSD (SN: SATA0000B2): Power On Hours = 9120",
                "details (Usage Remaining: 98%) 256 GB NVMe SSD (SN: NVM0000C2): Current Temperature = 33\u00b0C"]),
            "array8": ("1200 GB SATA SSD at Port 1I : Box 1 : Bay 5", "4.00%", [
                "summary Total SAS SSDs = 1", "summary Total SATA SSDs = 1", "summary Total SSDs = 2",
                "details (Usage Remaining: 88%) 1200 GB SAS SSD at Port 1I : Box 1 : Bay 6: "
                "SSD Utilization = 12.50%"]),
        }
        for machine, (worn, remaining, more) in wanted.items():
            with self.subTest(machine=machine):
                page = self.page(machine, "-ssd", "VelaSSDWearGaugeReport.htm")
                self.screenshot(page, "ssd.htm")
                with zipfile.ZipFile(self.path("pages.zip")) as opened:
                    with open(self.path("VelaSSDWearGaugeReport.js"), "wb") as out:
                        out.write(opened.read("VelaSSDWearGaugeReport.js"))
                lines = self.probe(page, "probed.htm", os.path.join(PROBES, "probe_ssd.js"))
                self.assertEqual([line for line in lines if line.startswith("ERROR")], [])
                label = "(Usage Remaining: %s) %s" % (remaining, worn)
                for line in more + ["details %s: SSD Wear Status = %s" % (label, WEAROUT_MESSAGE),
                                    "summary " + worn.split(" at ")[0] + " on "]:
                    self.assertTrue(any(found.startswith(line) for found in lines), (line, lines))


if __name__ == "__main__":
    LAUNCHER, SCANNER, MACHINES = sys.argv[1:4]
    if sys.argv[4:] == ["Browser"] and CHROMIUM is None:
        print("browser: SKIPPED: chromium is not installed (./scripts/run-tests.sh installs it when the browser "
              "label runs)")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0], *sys.argv[4:]], verbosity=2)
