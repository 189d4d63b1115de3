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
(MINIMUM_COMMANDS), and its report show the controller or CSMI adapter
each command's node stands for (a CSMI node: the adapter its controller
number names, by its PCI address). Then, for each command and each of its
ways, one run of `dravix -kvr` on the machine with that command failing so
every time it is sent (DRAVIX_MACHINE_FAULT).

Every run must send the failing command, end by itself, without a crash or
a sanitizer report, with exit code 0 and nothing but the version header on
the console (a report that could be made: README), and an archive that
`dravix -val`, zipfile and an XML parser accept; it may pause for retries no
longer than the clean run plus one retry window (60 pauses of 2 s); a
controller's own command (26h, 27h) whose answer said its device is coming
up (not ready, unit attention) is not sent again once the report's answers
stand (after the device sections: docs/failures.md), if it was sent
before; and,
for every way but garbage (an answer that merely looks wrong) and a short
answer that is whole all the same (it lost no byte: an answer of 8 bytes or
fewer; or the 8 bytes kept are all the command's answer holds,
WHOLE_WHEN_SHORT) and a fault the machine's clean run already holds,
every time (clean_faults: its record is the clean run's), the device
the command addresses must carry a failure record of its own in
KVRReport.xml that the clean run's report does not hold: below that
device's element (not inside a device below it), a structure with a
failed-status property, or a message of the device's own, and among them
the failed command's record, a structure of failed statuses, which
KVRReport.txt and mirtapiDump.txt hold too (a message alone is none) (a
CSMI pass-through addresses the drive of its SAS address: one whose
identification pages failed shows none, and is the clean run's drive of
that address by its id or serial number; an enclosure processor, the one
its id ends in, whose records its adapter keeps, named by that address). Where the
failure keeps the device out of the report (the command that finds it) or
takes its node away, the owner of the node (the controller, the adapter)
must carry that record instead. A controller's log that could not be read
is recorded in the archive's LogReadFailures member of its slot, written
after the device sections: for a command to the controller itself, that
member counts as its record (a clean run has none). A storage volume (a
block device the operating system lists), which only mirtapiDump.txt
shows, is addressed by the commands to its node (volume discovery's
inquiries) and carries its record there: an attribute of its block named
"... Failure" that the clean block lacks, also when its node vanished
(the node is the volume's alone); a volume that is not listed leaves it
with its adapter (unrecorded). Every failure record of the XML, each
structure of failed statuses of every device (the clean run's too), is
in the text report, as the device's section of the same name listing the
same fields, and in mirtapiDump.txt, as a value of a record's name
(RECORD_NAMES, "... Failure") in the device's block listing them
(unplaced_records): one record, in every member.

Every run, in every way, garbage included, must also keep what the clean
report shows beyond the addressed device (losses), in each member that
lists devices (MEMBERS): KVRReport.xml (its Device elements by id and
their structures), KVRReport.htm (its links to a device and to a device's
section), KVRReport.txt (its section headings: the device's path of
marketing names, as the XML nests them, and the section's name) and
mirtapiDump.txt (its device tree: each device's block by its Unique Id,
with its associations, "NAME: ID"; and the system's table of nodes). Each
device of the clean member must still be there (a controller that turned
failed is gone), with each of its clean sections, none of them turned into
a failure record (one that was a record may become another: is_record; a
record that names what it asked beside the section's name stands for that
section, turned). An array is known by what it holds, not by its letter
(an unread configuration re-letters the others): the logical drives below
it and the drives its dump associations name, but for its transient
drives, which only an original configuration (55h) names (matched_arrays). A host
adapter and a drive behind one are known by what identifies them
(matched_hosts): the adapter by its PCI address, the drive by its SAS
address or world wide name, else its serial number, as the XML or its
dump block shows them; their ids are made of what the road that found
them read (a CSMI adapter its configuration does not pair is a plain
one; a disk is found by its adapter's CSMI walk or by the block device
its host lists, and a SATA disk's world wide name is its port's over
CSMI, its own through its block device), and a failure may send them
down the other road. Every
member's ids, a device's parts the dump shows under its id ("ID,SV:..."),
and the dump's associations, are read with the run's arrays, adapters
and drives under their clean ids. The addressed device is not counted
(what it lost is its failure), nor what only the dump shows of an
addressed unit (a drive's phys, a logical drive's mirror groups: its own
answers' parts), nor, when the node vanished, the node's owner and
everything below it; a device below the addressed one is counted (the
drives of a lost logical drive are lost), and so are a controller's own
devices of the dump (its ports, its drive cages, an adapter's storage
volumes, each found by a discovery of its own). A run may lose what an entry of
SOLE_SOURCES names for its command: the commands whose answer is the only
source of a device (Identify Controller: when it fails, the controller is
a failed controller, without the devices below it); and what an entry of
SHARED_SOURCES names: the commands whose answer is one of the sources of
another device's sections (the physical-LUN report gives the addresses the
drives' pass-through reads go to).

Every run but garbage (and a short answer that is whole) must also show
of each device both runs show, the addressed one included, what the
clean run shows (value_changes), in each member: every attribute of its
dump block and each of its operations, supported or refused with its
reason (dump_values); its XML device type and marketing name and every
property of its structures, with its decoded value and status level, a
table's entries by their first property (xml_values); and the messages
each member shows of it (its status: the XML's, the page's error reports,
the text report's consolidated error report). A read that failed tells
nothing, so what it alone told may only become unknown (UNKNOWN_WORDS) or
no longer be shown, a failure record may appear (a structure of failed
statuses, a value of a record's own name: RECORD_NAMES), a message may come
that names the state it could not read (UNREAD_WORDS), and where one comes
the device's messages may go that the unread state made; an operation may
be refused or go (a failed read closes: docs/failures.md); never another
value (a value read, defaulted or derived as if the read were sound, a
message gone, an operation offered that was refused): passes. Beyond
that, a value changes only where a table names the rule that derives it
from that failure, and the run holds the failure record the entry names
(a record its clean device lacks): DERIVED_VALUES, for the value the rule
gives it, and CLAIM_SOURCES, for a claim that may only claim less
(closes: an operation refused or gone, a role, type or status no longer
shown or shown unknown, a status no longer OK, a message more): a logical
drive's configuration (50h) and original configuration (55h) for the
drives' roles, its status (12h) for its array's status, a drive's
identify (15h) for its array's. A claim (is_claim: the dump's "Drive
Type", "Transient Data Drive", "Is Active Spare", "Logical Drive Type",
"Type" and "Status", the XML's device type, an operation, a message) of a
device beyond the addressed one changes only where CLAIM_SOURCES names
it. Two clean runs of a machine show the same bytes; a value that differs
all the same, though no failure decides it, is named in VARYING with the
reason.

A run whose failure changes what discovery finds (a device more or less in
any member, an array holding otherwise, a controller's or adapter's status,
which discovery below it heeds), but for the vanishing node, must be one of
the commands finds_devices takes, which CI's sample always takes.

Failures the report does not record yet are listed in KNOWN_GAPS; the runs
they cover must hold in every other way. An entry of KNOWN_GAPS,
SOLE_SOURCES, SHARED_SOURCES, CLAIM_SOURCES or DERIVED_VALUES that no
longer covers a failing run (a changed value) makes the test fail when
every command is taken, so that the lists only shrink.

  fault_injection.py LAUNCHER MACHINES [--machine NAME ...] [--sample [MACHINE=]N ...] [--only REGEX] [--jobs J]
                     [--failures FILE]

--machine (repeatable; default: every machine of MINIMUM_COMMANDS) picks
the machines. --sample N takes, of each machine, the commands whose
failure may change what discovery finds (finds_devices: identify, unit
lists, each logical drive's configuration, status and original
configuration, bus parameters, the feature pages and sensor information,
the activation status, the controller's status reads, inquiries, topology; of those that take one
road, whose runs differ only in the unit they address, the first and the
last: road) and N more spread evenly over its list (the first one always),
each with every way, and of each keyed read's road (keyed_read) the first
and the last in KEYED_WAYS; MACHINE=N sets it for one machine (repeatable);
without it, every command. --only REGEX keeps the runs whose "WAY KEY"
it matches (searched, as the KNOWN_GAPS patterns are). --jobs J runs J at
a time, and beside them up to 4J of a machine whose clean run already
waits out a retry window and of the ways that wait for retries (not ready,
unit attention): they sleep most of their time. The exit code is 0 when every
run holds; each run that does not is printed with its reasons, naming the
command and the device (a value: the member, the device, the value's name,
clean value -> run value). --failures FILE writes each such run to FILE as
well, one JSON object a line: its machine, way and key, its other reasons
and each value it shows otherwise ([member, device, name, clean, run]).
"""

import argparse
import collections
import concurrent.futures
import html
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
    "array8": 465,
    "dualhba": 83,
    "faults": 126,
    "gaps": 59,
    "hba": 74,
    "hostadapters": 400,
}
# Failures the report does not record yet, by machine: a pattern over
# "WAY KEY" of the runs it covers, and what is missing. A run they cover
# still has to hold in every other way. Each entry must still cover a run
# that fails when every command is taken: once the product records those
# failures, the entry goes (the list only shrinks).
KNOWN_GAPS = {
    "array8": [],
    "dualhba": [],
    "faults": [],
    "gaps": [],
    "hba": [],
    "hostadapters": [],
}
# The commands whose answer is the only source of devices, by machine: a
# pattern over "WAY KEY" of the runs, one over what they may lose in any
# member (searched over "PARENT/LOSS": the clean parent's id, "/", and the
# device id, or the id and one section gone, "ID (SECTION)"), and why
# nothing else finds it. Each entry must still cover a loss when every
# command is taken (the list only shrinks).
IDENTIFY_CONTROLLER = (r"^\S+ ciss \S+ 0{16} 26000000000011040000$", r"^AC:1961633729[,/]",
                       "Identify Controller: when it fails, the controller is a failed controller, without the "
                       "devices below it")
PHYSICAL_LUNS = (r"^\S+ ciss \S+ 0{16} C302", r",TD:\d+$",
                 "the controller's physical-LUN report is the only list of its tape drives (its SEPs and expanders "
                 "are also listed by their boxes, its drives by the drive map)")
PORTS = (r"^\S+ ciss \S+ 0{16} 26000000000066080000$", r",Port:\d+( \(.*\))?$|: AC:\d+,Port:\d+\)$",
         "the subsystem information is the only list of the controller's ports (the dump's; their associations "
         "name what each connects)")
REMOTE_VOLUME = (r"^\S+ ciss \S+ 0{16} C201", r"/RV:\w+,V:\d+$",
                 "the controller's logical-LUN report is the only list of the remote volume the dump shows below it")
SOLE_SOURCES = {
    "array8": [
        IDENTIFY_CONTROLLER,
        PHYSICAL_LUNS,
        (r"^\S+ ciss \S+ 0{16} 2600FFFF000061020000$", r",Sensor:\d+$",
         "the feature pages (61h) are the only source of the controller's sensor support (page 4/1: the identify "
         "data's flag is read only on a controller without feature pages): unread, sensor discovery reads no "
         "sensors"),
        (r"^\S+ ciss \S+ 0{16} 2600000000007805EC01$", r",Sensor:\d+$",
         "the sensor information (78h, index high byte 1) is the only source of the controller's sensors (the "
         "dump's): each record is one"),
        (r"^\S+ ciss \S+ 0{16} 26010000000055040000$", r" \(Transient Data Drive: [^()]*\)$",
         "logical drive 2's original configuration (55h) is the only source of its array's transient drive (drive "
         "7, which it is moving off): unread, the array and the drive name each other no more"),
        (r"^\S+ ciss \S+ 0{16} 26010000000050040000$", r",A:1$",
         "array B holds logical drive 2 alone: the controller reports no arrays, they are the groups of its logical "
         "drives' configurations (50h), so that configuration is the array's only source"),
        (r"^\S+ ciss \S+ 0{16} 26000000000065060000$", r",SE:CG8A000100$|,DC:0:0:1I$",
         "box 0's bus parameters are the only source of its enclosure, whose identifier is the serial number they "
         "hold, and of its drive cage (the dump's) (the drives, SEP and expander in it are found otherwise)"),
        (r"^\S+ ciss \S+ 0{16} 26000000000165060000$", r",SE:CG8A000210$|,DC:1:0:2E$",
         "box 1's bus parameters are the only source of its enclosure, whose identifier is the serial number they "
         "hold, and of its drive cage (the dump's) (the SEPs in it are found otherwise)"),
        PORTS,
        REMOTE_VOLUME,
        (r"^garbage ciss \S+ 0{16} 260000000003D4001000$", r"^AC:1961633729[,/]|^/RV:\w+,V:\d+$",
         "the online firmware activation status (D4h) alone says whether an activation runs: an answer that names "
         "none of the states that let discovery through (not running, not enabled, delaying, pending initiation) "
         "says one runs, and a running activation stops the discovery of every device below the controller (a "
         "garbage answer claims one, as a controller flushing for its activation answers)"),
    ],
    "faults": [
        IDENTIFY_CONTROLLER,
        (r"^\S+ ciss \S+ 0{16} 26000000000050040000$", r",A:0$",
         "array A holds logical drive 1 alone: the controller reports no arrays, they are the groups of its logical "
         "drives' configurations (50h), so that configuration is the array's only source"),
        (r"^\S+ ciss \S+ 0{16} 26000000000065060000$", r",SE:CG4X000100$|,DC:0:0:1I$",
         "box 0's bus parameters are the only source of its enclosure, whose identifier is the serial number they "
         "hold, and of its drive cage (the dump's) (the drives in it are found otherwise)"),
        PORTS,
        REMOTE_VOLUME,
    ],
    "gaps": [
        IDENTIFY_CONTROLLER,
        (r"^\S+ ciss \S+ 0{16} 26000000000050040000$", r",A:0$",
         "array A holds logical drive 1 (number 0) alone: the controller reports no arrays, they are the groups of "
         "its logical drives' configurations (50h), so that configuration is the array's only source"),
        (r"^\S+ ciss \S+ 0{16} 26020000000050040000$", r",A:1$",
         "array B holds logical drive 3 (number 2) alone: the controller reports no arrays, they are the groups of "
         "its logical drives' configurations (50h), so that configuration is the array's only source"),
        (r"^\S+ ciss \S+ 0{16} 26000000000065060000$", r",SE:CG7A000100$|,DC:0:0:1I$",
         "box 0's bus parameters are the only source of its enclosure, whose identifier is the serial number they "
         "hold, and of its drive cage (the dump's) (the drives in it are found otherwise)"),
        PORTS,
        REMOTE_VOLUME,
    ],
    "dualhba": [],
    "hba": [
        (r"^\S+ csmi \S+ CC7700(02|14)$", r",SE?:500C0F0002010006$|/NONVAPD:4045595213$",
         "the controller configuration pairs the node with its adapter, the phy information starts its topology "
         "walk: an adapter left unpaired, or whose phys are unknown, walks no topology, which alone finds the "
         "enclosure processor and so its enclosure, and the disk the host does not list (neither has a block "
         "device)"),
        (r"^\S+ csmi \S+ CC770017 500C0F0001010006 (00|10 01)$", r",SE?:500C0F0002010006$",
         "the expander's REPORT GENERAL and the DISCOVER of its phy 1 are the only road to the enclosure processor "
         "behind it, and so to its enclosure (its phy 0, an empty bay, leads nowhere)"),
        (r"^\S+ csmi \S+ CC770018 500C0F0002010006 12000000(74|60)00$", r",SE:500C0F0002010006$",
         "the SEP's standard INQUIRY is the only source of its enclosure: the topology walk's (116 bytes) tells it is "
         "an enclosure processor, enclosure discovery's (96 bytes) makes the enclosure (a SEP that does not answer "
         "it stands for none)"),
    ],
    "hostadapters": [],
}
# The commands whose answer is one of the sources of another device's
# sections, by machine, as SOLE_SOURCES lists them: a section that may turn
# into a failure record (named "ID (SECTION (failed))") or go when the
# command fails. Each entry must still cover a loss when every command is
# taken (the list only shrinks).
UNREAD_ROLES = (r"^\S+ ciss \S+ 0{16} 26[0-9A-F]{2}0000000050040000$",
                r"^/AC:\d+ \(Unassigned Physical Drive: [^)]*\)$",
                "every logical drive's configuration (50h) is a source of which drives are unassigned: with one "
                "unread, a drive no read configuration names could be that logical drive's, so its role is unknown "
                "and the controller lists it as unassigned no more")
UNIT_ADDRESSES = (r"^\S+ ciss \S+ 0{16} C302",
                  r",PD:\d+ \((Mode Sense 10|VPD Page 8[03] - [^()]*|Workload Information) \(failed\)\)$|"
                  r",SE:\w+ \(Subcomponent Versions \(failed\)\)$|,S:\d+ \(Hardware Revisions \(failed\)\)$",
                  "the physical-LUN report gives the addresses of the units behind the controller that the "
                  "pass-through reads go to: without it the drives' MODE SENSE(10), VPD 80h and 83h and a SATA "
                  "SSD's workload log, and the SEPs' subcomponent versions and hardware revisions, are failure "
                  "records")


def unpaired_sata_volumes(*serials, number=None, adapter="HBA:4166875301:"):
    """The CSMI controller configuration's entry, for the SATA disks of the
    adapter that have no world wide name (their serial numbers): of the
    adapter of that CSMI device number, whose clean id is `adapter`, where a
    machine has several."""
    volumes = "|".join(serials)
    command = r"^\S+ csmi \S+ CC770002$" if number is None else r"^\S+ csmi \S+:CSMIDEVID:%d CC770002$" % number
    return (command,
            r"^%s/(NONVAPD:\d+ \(Storage Volume Device: %s,SV:VSN_(%s)\)|"
            r"%s,SV:VSN_(%s) \(Storage Volume Device: NONVAPD:\d+\))$" % (adapter, adapter, volumes, adapter, volumes),
            "the controller configuration pairs the CSMI node with its adapter, whose SATA disks CSMI then reads as "
            "SCSI units, their model led by the vendor (\"ATA\") the block devices' model holds too: an unpaired "
            "adapter is a plain one, its SATA disks read through their block devices by ATA IDENTIFY, whose model "
            "lacks the vendor, so a volume is tied to its disk by the world wide name alone, which a cheap SATA "
            "disk's identify data do not hold (%s): its volume names none either%s"
            % (", ".join(serials), "" if number is None else " (the adapter of CSMI device number %d)" % number))


SHARED_SOURCES = {
    "array8": [
        UNREAD_ROLES,
        UNIT_ADDRESSES,
        (r"^\S+ ciss \S+ 0{16} 2600FFFF000061020000$", r",PD:\d+ \(Extended Drive Data\)$",
         "the feature pages (61h) are the only source of the controller's extended drive data support (page 6/1 bit "
         "7): unread, no drive's extended data (84h) is read"),
        (r"^\S+ ciss \S+ (0{16} 260012000000150C0000|0{12}1201 3C01)",
         r",SE:CG8A000210 \(Subcomponent Versions( \(failed\))?\)$",
         "box 2's subcomponent versions are read through its SEP, unit 18: its identify names the products whose "
         "versions are read, its READ BUFFER answer holds them"),
    ],
    "faults": [
        UNIT_ADDRESSES,
    ],
    "gaps": [
        UNIT_ADDRESSES,
    ],
    "dualhba": [unpaired_sata_volumes("SATA0000E2", number=1, adapter="HBA:2405058611:")],
    "hba": [unpaired_sata_volumes("SATA0000B1")],
    "hostadapters": [unpaired_sata_volumes("SATA000016", "SATA000020")],
}
# The reads that are the only source of a claim about another device (its
# role, status or an operation its role decides), by machine: a pattern
# over "WAY KEY" of the runs, one over the claim ("ID (CLAIM)": the
# device's clean id and the claim's name), one over the failure record
# the run must hold for it ("DEVICE/STRUCTURE": a record the clean run's
# device lacks), and why. A claim an entry covers may only change as
# closes allows (less claimed: unknown, refused, not shown), and only
# beside that record. Each entry must still cover a changed claim when
# every command is taken (the list only shrinks).
UNREAD_CONFIGURATION = (r"^\S+ ciss \S+ 0{16} 26[0-9A-F]{2}0000000050040000$", r",PD:\d+ \(|^AC:\d+ \(message ",
                        r"^AC:\d+/Logical Drive Configuration \(Logical Drive \d+\)",
                        "every logical drive's configuration (50h) is a source of every drive's role: with one unread, "
                        "a drive no read configuration names could be that logical drive's, so its role, and what its "
                        "role decides, is unknown (and the controller may say so)")
UNREAD_ORIGINAL = (r"^\S+ ciss \S+ 0{16} 26[0-9A-F]{2}0000000055040000$", r",PD:\d+ \(|^AC:\d+ \(message ",
                   r"^AC:\d+/Original Logical Drive Configuration \(Logical Drive \d+\)",
                   "a logical drive's original configuration (55h) is the source of its transient drives' role, and of "
                   "whether a drive no configuration names is one: unread, their role, and what it decides, is "
                   "unknown (and the controller may say so)")
UNREAD_STATUS = (r"^\S+ ciss \S+ 0{16} 26[0-9A-F]{2}0000000012[0-9A-F]{6}$",
                 r",(A:\d+ \(Status|PD:\d+ \(Is Active Spare)\)$", r",LD:\d+/Logical Drive Status$",
                 "a logical drive's status (12h) is a source of its array's status and of whether its spares are "
                 "active")
UNREAD_ACTIVATION = (r"^\S+ ciss \S+ 0{16} 260000000003D4001000$", r"\(operation [^()]*\)$",
                     r"^AC:\d+/Ofa Initiate Status Data$",
                     "the controller's online firmware activation status (D4h) is the source of what an activation "
                     "refuses: unread, what it refuses even while it is pending is refused (docs/failures.md)")
UNREAD_LOCK = (r"^\S+ ciss \S+ 0{16} (2600000000061E020000|260000000002E8004000)$",
               r",A:\d+ \(Status\)$|\(operation [^()]*\)$", r"^AC:\d+/",
               "the boot password status (1Eh) and the managed-SED status (E8h) are the sources of whether the "
               "controller is locked or waiting on its password: unread, what a locked or waiting controller refuses "
               "is refused, and an array whose status hangs on that state has none (docs/failures.md)")
UNREAD_DRIVE = (r"^\S+ ciss \S+ 0{16} 2600[0-9A-F]{2}000000150C00[0-9A-F]{2}$",
                r",A:\d+ \((Status|operation [^()]*)\)$", r",PD:\d+/Physical Drive Status$",
                "a drive whose identify (15h) fails is shown failed (docs/failures.md), so its array has a failed "
                "drive, and refuses what that forbids")
UNREAD_PAGES = (r"^\S+ ciss \S+ 0{16} 2600FFFF000061020000$", r" \(operation [^()]*\)$|,A:\d+ \(Status\)$",
                r"^AC:\d+/Sense Feature$",
                "the feature pages (61h) say whether the controller activates firmware online, encrypts and manages "
                "self-encrypting drives: unread, an activation may be under way, the controller may be locked or wait "
                "for its password (docs/failures.md), so what they refuse is refused on every device below it, and an "
                "array's status that hangs on them is undecided")
CLAIM_SOURCES = {
    "array8": [UNREAD_CONFIGURATION, UNREAD_ORIGINAL, UNREAD_STATUS, UNREAD_ACTIVATION, UNREAD_LOCK, UNREAD_PAGES],
    "dualhba": [],
    "faults": [UNREAD_CONFIGURATION],
    "gaps": [UNREAD_CONFIGURATION, UNREAD_STATUS, UNREAD_DRIVE],
    "hba": [],
    "hostadapters": [],
}
# The values a rule of docs/failures.md derives from a failed read, by
# machine, as CLAIM_SOURCES names claims: a pattern over "WAY KEY" of the
# runs, one over the value ("ID (NAME)": the device's clean id and the
# value's name), one over the failure record the run must hold for it,
# and the rule. A value an entry covers may take what the rule gives it,
# beside that record. Each entry must still cover a changed value when
# every command is taken (the list only shrinks).
FAILED_DRIVE = (r"^\S+ ciss \S+ 0{16} 2600[0-9A-F]{2}000000150C00[0-9A-F]{2}$",
                r",PD:\d+ \((Status|message Critical: The physical drive has failed\.)\)$|"
                r"^AC:\d+ \((Data|Spare|Unassigned|Unknown Role) Physical Drive Count\)$",
                r",PD:\d+/Physical Drive Status$",
                "a physical drive whose identify (15h) fails is shown failed, in the role its logical drive's "
                "configuration gives it, and so counted (one its identify said is unsupported for RAID is counted in "
                "that role, or as of unknown role where that configuration went unread); where the failed drive's "
                "message comes, the messages its identify made go")
RELETTERED = (r"^\S+ ciss \S+ 0{16} 26[0-9A-F]{2}0000000050040000$",
              r",A:\d+ \((Array Label|Array Number|marketing name)\)$",
              r"^AC:\d+/Logical Drive Configuration \(Logical Drive \d+\)",
              "arrays are lettered (numbered) in the order their logical drives' configurations (50h) are read: with "
              "one unread, the arrays after it take the letters of those before")
FAILED_CONTROLLER = (r"^\S+ ciss \S+ 0{16} 2600000000(0064020|0066080|00701C0|0072001|00C1020)000$",
                     r"^AC:\d+ \((Status|Controller State|message Critical: The controller did not respond "
                     r"correctly to configuration commands\. A hardware failure may have occurred\.)\)$",
                     r"^AC:\d+/",
                     "a controller whose status reads (parameters 64h, subsystem 66h, surface 70h, monitoring 72h, "
                     "cache C1h) fail is shown not working, with those failures")
UNKNOWN_ROLES = (r"^\S+ ciss \S+ 0{16} 26[0-9A-F]{2}00000000(50|55)040000$",
                 r"^AC:\d+ \((Data|Spare|Unassigned|Unknown Role) Physical Drive Count\)$",
                 r"^AC:\d+/(Original )?Logical Drive Configuration \(Logical Drive \d+\)",
                 "the drives a logical drive's configuration (50h) or original configuration (55h) could have named "
                 "when it fails are of unknown role: the controller counts them as drives of unknown role")
UNREAD_METADATA = (r"^\S+ ciss \S+ ([0-9A-F]{16} 28|0{16} 2600[0-9A-F]{2}000000150C00[0-9A-F]{2}$)",
                   r"^AC:\d+ \(VelaArray Configuration Metadata / Device Number\)$",
                   r",PD:\d+/VelaArray Configuration Metadata$",
                   "the controller's configuration metadata is read from its drives: a drive whose read of it fails, "
                   "or whose identify, which says where it lies, fails, holds that failure, and is not among the "
                   "drives the controller's copy was read from")
UNPAIRED_ADAPTER = (r"^\S+ csmi \S+ CC770002$",
                    r"^HBA:\d+: \((Host Bus Adapter Info / )?Adapter Type\)$|"
                    r"^NONVAPD:\d+ \((Physical Drive Info / )?(Drive Model|WWID|Wwid)\)$",
                    r"^HBA:\d+:/",
                    "a CSMI adapter whose configuration request fails is a plain adapter, the drives its host lists "
                    "found through their block devices: a SATA disk's model as its identify data give it (without "
                    "the vendor its CSMI inquiry leads it with), its world wide name its own (over CSMI, its port's)")
NVME_NOT_NATIVE = (r"^\S+ nvme \S+ 06 00000000 00000001$",
                   r"^HBA:\d+: \(Nvme Data Extraction Method\)$",
                   r"^NONVAPD:\d+/Identify Controller$",
                   "an NVMe adapter's data extraction method says how the report read its drives: none natively "
                   "when a drive's Identify Controller fails (the drive is then read through SCSI)")
DERIVED_VALUES = {
    "array8": [FAILED_DRIVE, FAILED_CONTROLLER, UNKNOWN_ROLES, UNREAD_METADATA, RELETTERED],
    "dualhba": [UNPAIRED_ADAPTER],
    "faults": [FAILED_DRIVE, FAILED_CONTROLLER, UNKNOWN_ROLES, UNREAD_METADATA],
    "gaps": [FAILED_DRIVE, FAILED_CONTROLLER, UNKNOWN_ROLES, UNREAD_METADATA, RELETTERED],
    "hba": [UNPAIRED_ADAPTER, NVME_NOT_NATIVE],
    "hostadapters": [UNPAIRED_ADAPTER, NVME_NOT_NATIVE],
}
# The words a value shows when it is not known (a failed read leaves what
# it alone told so, or not shown), as words of the value.
UNKNOWN_WORDS = ("Unknown", "Not Read")
UNKNOWN = re.compile(r"(?<![A-Za-z])(%s)(?![A-Za-z])" % "|".join(UNKNOWN_WORDS), re.I)
# What a message says of a state it could not read: its own words, or a
# device's that never came up (docs/failures.md).
UNREAD_WORDS = ("could not be read", "it answered that it is not ready yet")
UNREAD = re.compile("|".join(re.escape(w) for w in UNREAD_WORDS), re.I)
# The names of the values that are failure records, an attribute of the
# dump or a property of the XML: a page a storage volume's discovery could
# not read ("... Failure"), a device not ready when the retry window was
# spent, one that came up after tries (docs/failures.md).
RECORD_NAMES = ("Not Ready", "Earlier Answer")
RECORD_ENDING = " Failure"


# The values that differ from the clean run's though the failed read did
# not decide them: a pattern over "MEMBER ID (NAME)", and why. Each
# machine's clean report is made twice, and a value that differs between
# the two fails the test unless named here; none does (the simulated clock
# and devices answer alike each time, times and counters included).
VARYING = []


def is_record_name(name):
    """Whether a value's name is a record's own (RECORD_NAMES, RECORD_ENDING)."""
    return name in RECORD_NAMES or name.endswith(RECORD_ENDING)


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
WAITING_JOBS = 4
# The ways whose runs wait out the retry rule's pauses (a fiftieth of their
# time: some 2 s a run), sleeping most of it.
WAITING_WAYS = {"notReady", "unitAttention"}
# The ways CI takes of a keyed read's road (keyed_read) where it does not
# take the command whole: those that wait for retries, and BUSY, which is
# not retried and whose failure the read's device must record.
KEYED_WAYS = WAITING_WAYS | {"busy"}
RUN_LIMIT = 600
COMMAND_LINE = re.compile(r"^command ([^\t\n]+)\t([^\t\n]+)\t([^\t\n]+)$", re.M)
SENT_LINE = re.compile(r"^fault sent (\d+) times$", re.M)
SENT_STOOD_LINE = re.compile(r"^fault sent (\d+) times once the answers stood$", re.M)
SHORTENED_LINE = re.compile(r"^fault shortened (\d+) answers$", re.M)
PAUSE_LINE = re.compile(r"^slept (\d+) x 2000 ms$", re.M)
SANITIZER = re.compile(r"ERROR: (Address|Leak|Undefined)Sanitizer|runtime error:")

# Controller commands (26h reads and 27h writes through the RAID driver's
# pass-through to the controller itself) that address one unit: the
# physical unit in CDB byte 2, the logical drive in the index (bytes 1 and 9).
PHYSICAL_UNIT_OPCODES = {0x15, 0x84, 0x92, 0xA0, 0xA6}
LOGICAL_DRIVE_OPCODES = {0x10, 0x12, 0x50, 0x5D}


# Controller commands (26h reads) whose failure marks the controller not OK.
STATUS_READS = {0x64, 0x66, 0x70, 0x72, 0xC1}


NOT_RECORDED = "no failure recorded"
UNPLACED = "a record in the XML alone"
LOST = "lost beyond the addressed device: "
SHOWN = "shows otherwise than the clean run: "
UNSAMPLED = "changed what discovery finds, but CI's sample does not take the command (finds_devices)"


def is_controller_command(key):
    """Whether the command is a controller's own (a 26h read or 27h write
    through the RAID driver's pass-through to the controller itself)."""
    words = key.split()
    return words[0] == "ciss" and re.fullmatch(r"0{16}", words[2]) is not None and words[3][:2] in ("26", "27")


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


XML = "KVRReport.xml"
PAGE = "KVRReport.htm"
TEXT = "KVRReport.txt"
DUMP = "mirtapiDump.txt"
# The members that list devices, in the order a run's losses are named.
MEMBERS = (XML, PAGE, TEXT, DUMP)
PAGE_DEVICE = re.compile(r"ScrollToKVRReportDevice\('([^']*)'\)")
PAGE_SECTION = re.compile(r"ScrollToKVRReportDeviceSection\('([^']*)','([^']*)'\)")
TRANSIENT = "Transient Data Drive: "
DUMP_BLOCK_END = re.compile(r"^={64,}$", re.M)
DUMP_UNIQUE_ID = re.compile(r"^\tUnique Id : (.*)$", re.M)
DUMP_STATUS = re.compile(r"^\tStatus : (.*)$", re.M)
DUMP_WWID = re.compile(r"^\tWwid : (.*)$", re.M)
DUMP_SERIAL = re.compile(r"^\tSerial Number : (.*)$", re.M)
DUMP_VOLUME = re.compile(r"^\tType : Storage Volume$", re.M)
DUMP_ACCESS_NAME = re.compile(r"^\tDrive Access Name : (.*)$", re.M)
DUMP_FAILURE = re.compile(r"^\t[^\t\n]* Failure : .*$", re.M)
DUMP_ASSOCIATIONS = re.compile(r"^\tDevice Associations\n\t-+\n((?:\t\t.*\n)*)", re.M)
PROP_TABLE = "\n***********************************************************\n\t\t\tProp Table\n"
PROP_ENTRY_END = re.compile(r"^\*{20,}$", re.M)
PROP_BASE_ID = re.compile(r"^ *Device Base ID *:(.*)$", re.M)


def device_paths(root):
    """Each device path of the XML tree (the marketing names from the top
    down, joined with " : ", as the text report names a device) and the
    ids of the devices it names, in the tree's order."""
    paths = {}

    def walk(element, path):
        for child in element:
            if child.tag == "Device":
                named = path + [child.get("marketingName", "")]
                paths.setdefault(" : ".join(named), []).append(child.get("id"))
                walk(child, named)
            else:
                walk(child, path)
    walk(root, [])
    return paths


def text_sections(text, root):
    """The sections of the text report by device id, and what each holds
    (by id, a count of (NAME, BODY): the section's name and its lines up to
    the first empty one, squeezed). A section's heading stands between
    empty lines: its device's path, " : " and its name. A path several
    devices share (two adapters of one model) names them in the tree's
    order, one run of headings each (a name met again in a run begins the
    next); a heading no device of the XML names is kept under "?" and the
    heading."""
    paths = device_paths(root)
    lines = text.splitlines()
    found = {}
    bodies = {}
    runs = {}
    headings = []
    last = identity = None
    for index in range(1, len(lines) - 1):
        line = lines[index]
        if not line or line[0] == " " or lines[index - 1] or lines[index + 1] or " : " not in line:
            continue
        path = None
        start = line.find(" : ")
        while start >= 0:
            if line[:start] in paths:
                path = line[:start]
            start = line.find(" : ", start + 1)
        if path is None:
            found.setdefault("?" + line, set())
            headings.append((index, None, None))
            last = None
            continue
        ids = paths[path]
        title = line[len(path) + 3:]
        if path != last or title in found.get(identity, ()):
            runs[path] = runs.get(path, -1) + 1
        last = path
        number = 0 if len(ids) == 1 else runs[path]
        identity = ids[number] if number < len(ids) else "?%s #%d" % (path, number)
        found.setdefault(identity, set()).add(title)
        headings.append((index, identity, title))
    for index, identity, title in headings:
        if identity is not None:
            # (a record's lines end at the first empty line, where a
            # section's table may go on and the next device's report begin)
            end = index + 2
            while end < len(lines) and lines[end]:
                end += 1
            bodies.setdefault(identity, collections.Counter())[(title, squeezed("".join(lines[index + 2:end])))] += 1
    return found, bodies


def page_sections(page):
    """The devices of the report page by id, with the names of their
    sections: its links to a device and to a device's section."""
    found = {}
    for identity in PAGE_DEVICE.findall(page):
        found.setdefault(html.unescape(identity), set())
    for identity, section in PAGE_SECTION.findall(page):
        found.setdefault(html.unescape(identity), set()).add(html.unescape(section))
    return found


def dump_devices(dump):
    """The device tree of the operation dump, by id: each device's block
    (up to the next line of "=") holds its attributes ("\tUnique Id : ID",
    "\tStatus : ..."), then its associations (the association's name after
    two tabs, each id it names after three), as "NAME: ID"; and the status
    of each; and the controller or adapter each is shown below (a block
    of its own begins with "Controller Attributes"); what identifies each
    drive behind a host adapter ("NONVAPD:" ids: disk_keys of its "Wwid"
    and "Serial Number") and each storage volume (its node, "Drive Access
    Name"); and each storage volume's failure records, its attributes
    named "... Failure" (a page its discovery could not read), by its
    node. The system's table that follows (Prop Table) lists the nodes
    found, by their base id, as "node BASE-ID"."""
    head, _, table = dump.partition(PROP_TABLE)
    found = {}
    claims = {}
    statuses = {}
    tops = {}
    hosts = {}
    volumes = {}
    top = None
    for block in DUMP_BLOCK_END.split(head):
        identity = DUMP_UNIQUE_ID.search(block)
        if identity is None:
            continue
        identity = html.unescape(identity.group(1))
        if "\nController Attributes\n" in block:
            top = identity
        tops[identity] = top
        associations = set()
        listed = DUMP_ASSOCIATIONS.search(block)
        name = None
        for line in (listed.group(1).split("\n") if listed else []):
            if line.startswith("\t\t\t"):
                associations.add("%s: %s" % (name, line[3:]))
            elif line:
                name = line[2:]
        found[identity] = associations
        claims[identity] = dump_values(block)
        status = DUMP_STATUS.search(block)
        statuses[identity] = status.group(1) if status else None
        if identity.startswith("NONVAPD:"):
            wwid, serial = DUMP_WWID.search(block), DUMP_SERIAL.search(block)
            hosts[identity] = disk_keys(html.unescape(wwid.group(1)) if wwid else "",
                                        html.unescape(serial.group(1)) if serial else "")
        access = DUMP_ACCESS_NAME.search(block)
        if DUMP_VOLUME.search(block) and access:
            node = html.unescape(access.group(1))
            hosts[identity] = ("volume " + node,)
            volumes[node] = identity, set(DUMP_FAILURE.findall(block))
    for entry in PROP_ENTRY_END.split(table):
        base = PROP_BASE_ID.search(entry)
        if base is not None:
            found["node " + base.group(1)] = set()
    return found, claims, statuses, tops, hosts, volumes


def disk_keys(wwid, serial):
    """What identifies a disk: its SAS address or world wide name, and its
    serial number (a road may read another name: a SATA disk's WWID over
    CSMI is its port's, through its block device its own), each it shows,
    in that order."""
    wwid, serial = wwid.strip(), serial.strip()
    return (("WWID " + wwid.upper(),) if wwid.strip("0") else ()) + (("serial " + serial,) if serial else ())


# What each device is said to be, do and allow: its role, type and
# status (the dump's attributes of these names) and its operations.
CLAIM_ATTRIBUTES = ("Type", "Status", "Drive Type", "Transient Data Drive", "Is Active Spare", "Logical Drive Type")
DUMP_ATTRIBUTE = re.compile(r"^\t([^\t\n:][^\t\n]*?) : (.*)$", re.M)
DUMP_OPERATIONS = re.compile(r"^\t[^\t\n]*Supported Operations\n\t-+\n((?:\t\t.*\n|[ \t]+\S.*\n|\n(?=\t\t))*)", re.M)
DUMP_CONTROLLER_OPERATIONS = re.compile(r"^\tController: .*Supported Operations$", re.M)
DUMP_REFUSED = re.compile(r"^\tUnsupported Operations\n\t-+\n((?:\t\t.*\n)*)", re.M)
PAGE_MESSAGE = re.compile(r"<tr><td nowrap>(.*?)</td><td><B>([^<]*?): &nbsp</B>(.*?)</td></tr>")
TEXT_MESSAGE = re.compile(r"^   Controller: (.*)\n(?:       Device: (.*)\n)?     Severity: (.*)\n      Message: (.*)$", re.M)
SUPPORTED = "supported"


def dump_values(block):
    """What a device's dump block shows (by name): each of its attributes
    (a name shown twice: "NAME #2"), and each of its operations,
    "operation NAME": supported, or "refused: REASON" (with its comment).
    (The block of a controller's or adapter's last device ends with the
    controller's operations once more, which its own block lists.)"""
    values = {}
    block = DUMP_CONTROLLER_OPERATIONS.split(block, 1)[0]
    for name, value in DUMP_ATTRIBUTE.findall(block.split("Supported Operations\n", 1)[0]):
        values[occurrence(values, html.unescape(name))] = html.unescape(value)
    offered = DUMP_OPERATIONS.search(block)
    for line in (offered.group(1).split("\n") if offered else []):
        if line.startswith("\t\t") and not line.startswith("\t\t\t") and not line.startswith("\t\t.."):
            values["operation " + html.unescape(line[2:])] = SUPPORTED
    refused = DUMP_REFUSED.search(block)
    name = None
    for line in (refused.group(1).split("\n") if refused else []):
        if line.startswith("\t\t\tComment: ") and name is not None:
            values[name] += " (%s)" % html.unescape(line[len("\t\t\tComment: "):])
        elif line.startswith("\t\t") and not line.startswith("\t\t\t") and " :\t" in line:
            operation, _, reason = line[2:].partition(" :\t")
            name = "operation " + html.unescape(operation)
            values[name] = "refused: " + html.unescape(reason)
    return values


def occurrence(taken, name):
    """The name a value is kept under among those `taken`: its own, or for
    the n-th of that name, "NAME #n"."""
    key, count = name, 1
    while key in taken:
        count += 1
        key = "%s #%d" % (name, count)
    return key


def xml_values(root):
    """What the XML shows of each device (by name): its type and marketing
    name, each message that names it (its status), "message SEVERITY:
    TEXT", and each property of its structures (xml_properties: a
    structure shown twice is "NAME #2"); and, by device, the names of
    those that lie in a failure record (is_record, is_record_name)."""
    values = {}
    recorded = {}
    for device in root.iter("Device"):
        shown = values.setdefault(device.get("id"), {})
        shown["type"] = device.get("deviceType", "")
        shown["marketing name"] = device.get("marketingName", "")
        records = recorded.setdefault(device.get("id"), set())
        structures = {}
        for structure in device.findall("MetaStructure"):
            name = structure.get("id", "")
            structures[name] = structures.get(name, 0) + 1
            prefix = "%s%s / " % (name, "" if structures[name] == 1 else " #%d" % structures[name])
            xml_properties(structure, prefix, shown, records, is_record(structure))
    for message in root.iter("Message"):
        values.setdefault(message.get("id"), {})[
            "message %s: %s" % (message.get("severity"), message.get("message"))] = "shown"
    return values, recorded


def property_id(name):
    """The id of the property a value of xml_properties is of."""
    return re.sub(r"( #\d+)?( \((decoded|status)\))?$", "", name.rsplit(" / ", 1)[-1])


# What a property shows beside its value: its decoded value and its
# status level (a warning or a failed status).
PROPERTY_FACETS = (("value", ""), ("metaValue", " (decoded)"), ("statusLevel", " (status)"))


def xml_properties(structure, prefix, found, records, record):
    """Each property of an XML structure into `found` by name, PREFIX and
    its id (the n-th of an id: "ID #n"), and each facet it shows
    (PROPERTY_FACETS: "ID (decoded)", "ID (status)"); a table's entries (a
    property structure's), each by its first property ("ID [FIRST=VALUE]
    / ..."). The names of a failure record's (`record`) and of a record's
    own values (is_record_name) go into `records` too."""
    names = {}
    for item in structure:
        tag = item.tag
        if tag != "MetaProperty" and tag != "MetaPropertyStructure":
            continue
        attributes = item.attrib
        identity = attributes.get("id", "")
        count = names[identity] = names.get(identity, 0) + 1
        name = prefix + identity if count == 1 else "%s%s #%d" % (prefix, identity, count)
        own = record or is_record_name(identity)
        for facet, suffix in PROPERTY_FACETS:
            value = attributes.get(facet)
            if value is not None:
                found[name + suffix] = value
                if own:
                    records.add(name + suffix)
        if tag == "MetaProperty":
            continue
        entries = {}
        for entry in item.findall("MetaStructure"):
            first = entry.find("MetaProperty")
            label = "" if first is None else "%s=%s" % (first.get("id", ""), first.get("value", ""))
            entries[label] = entries.get(label, 0) + 1
            label += "" if entries[label] == 1 else " #%d" % entries[label]
            xml_properties(entry, "%s [%s] / " % (name, label), found, records, record)


def page_claims(page):
    """What the page claims of each device: each message of its error
    reports, by the device its row links to last."""
    claims = {}
    for links, severity, text in PAGE_MESSAGE.findall(page):
        named = PAGE_DEVICE.findall(links)
        if named:
            claims.setdefault(html.unescape(named[-1]), {})[
                "message %s: %s" % (html.unescape(severity), html.unescape(text))] = "shown"
    return claims


def text_claims(text, root):
    """What the text report claims of each device: each message of its
    consolidated error report, by the device its controller and device
    names name in the XML (a name that names several: "?" and the
    names); and the ids of the devices each such shared name names, in
    the tree's order (the report names a device by what was read of it:
    two drives whose identify went unread are both "Physical Drive
    (Unknown)")."""
    named = {}
    shared = {}
    for top in root:
        if top.tag != "Device":
            continue
        for device in top.iter("Device"):
            key = (top.get("marketingName", ""), None if device is top else device.get("marketingName", ""))
            if key in named:
                shared.setdefault("?%s : %s" % key, [named[key]] if not named[key].startswith("?") else [])
                shared["?%s : %s" % key].append(device.get("id"))
            named[key] = device.get("id") if key not in named else "?%s : %s" % key
    claims = {}
    # (the report's head, before its first controller's report)
    head = text[text.find("\nConsolidated Error Report:"):].split("\nReport for ", 1)[0]
    for controller, device, severity, message in TEXT_MESSAGE.findall(head.replace("\r\n", "\n")):
        key = (controller, device or None)
        identity = named.get(key, "?%s : %s" % key)
        claims.setdefault(identity, {})["message %s: %s" % (severity, message)] = "shown"
    return claims, shared


def xml_hosts(root):
    """What identifies each host adapter and each drive behind one the XML
    shows, from its own structures (failure records left out): an
    adapter's PCI address ("PCI Bus", "PCI Device", "PCI Function"), a
    drive's disk_keys of its WWID and Serial Number."""
    found = {}
    for device in root.iter("Device"):
        kind = device.get("deviceType")
        if kind not in ("HBA", "NonVelaArrayPhysicalDrive"):
            continue
        values = {p.get("id"): p.get("value", "") for s in device.findall("MetaStructure")
                  for p in s.iter("MetaProperty") if p.get("statusLevel") is None}
        if kind == "NonVelaArrayPhysicalDrive":
            found[device.get("id")] = disk_keys(values.get("WWID", ""), values.get("Serial Number", ""))
            continue
        pci = tuple(values.get("PCI " + part, "") for part in ("Bus", "Device", "Function"))
        found[device.get("id")] = ("PCI %s:%s.%s" % pci,) if all(pci) else ()
    return found


class Report:
    """What a report archive lists: its XML tree, and in each member that
    lists devices (MEMBERS) the devices by id with their sections (the
    dump: its associations); each device's failure records in the XML, the
    text report and the dump (records: xml_records, text_sections' bodies,
    the dump's record values); the status of each device the dump shows;
    each array by what it holds (the logical drives below it in the XML,
    the ids its dump associations name); what identifies each host
    adapter, each drive behind one and each storage volume (hosts, by id:
    xml_hosts, else the dump's); each storage volume's id and failure
    records by its node (volumes: dump_devices); and the devices each name
    the text report's messages share stands for (shared_names:
    text_claims)."""

    def __init__(self, archive):
        with zipfile.ZipFile(archive) as opened:
            members = {name: opened.read(name) for name in MEMBERS}
        self.root = ElementTree.fromstring(members[XML])
        page, text, dump_text = (members[m].decode("utf-8", "replace") for m in (PAGE, TEXT, DUMP))
        text_listed, text_bodies = text_sections(text, self.root)
        self.devices = devices(self.root)
        self.parents = {child.get("id"): parent.get("id") for parent in self.root.iter("Device")
                        for child in parent if child.tag == "Device"}
        dump, dump_shown, self.statuses, self.tops, hosts, self.volumes = dump_devices(dump_text)
        # (the XML's first, the dump's for a drive the XML does not show or
        # shows without either)
        self.hosts = {**hosts, **{i: k for i, k in xml_hosts(self.root).items() if k}}
        self.listed = {
            XML: {identity: {s.get("id") for s in device.findall("MetaStructure")}
                  for identity, device in self.devices.items()},
            PAGE: page_sections(page),
            TEXT: text_listed,
            DUMP: dump,
        }
        xml_shown, xml_recorded = xml_values(self.root)
        text_shown, self.shared_names = text_claims(text, self.root)
        self.values = {
            XML: xml_shown,
            PAGE: page_claims(page),
            TEXT: text_shown,
            DUMP: dump_shown,
        }
        # (the dump's records are attributes of their own names)
        self.recorded = {
            XML: xml_recorded,
            DUMP: {i: {n for n in shown if is_record_name(re.sub(r" #\d+$", "", n))}
                   for i, shown in dump_shown.items()},
        }
        # (each device's failure records as each member holds them)
        self.records = {
            XML: xml_records(self.root),
            TEXT: text_bodies,
            DUMP: {i: collections.Counter(v for n, v in shown.items() if is_record_name(re.sub(r" #\d+$", "", n)))
                   for i, shown in dump_shown.items()},
        }
        # (but its transient drives, which only its logical drives'
        # original configurations name: an unread one leaves them unknown)
        self.arrays = {identity: frozenset(d.get("id") for d in device.iter("Device") if d is not device) |
                       frozenset(a.split(": ", 1)[1] for a in dump.get(identity, ()) if not a.startswith(TRANSIENT))
                       for identity, device in self.devices.items() if device.get("deviceType") == "Array"}

    def parent(self, identity):
        """The id of what a device is below: its XML parent, or for a device
        only the dump shows, the device whose id it extends ("AC:1,Port:0":
        "AC:1"), else the controller or adapter it is shown below."""
        if identity in self.devices:
            return self.parents.get(identity, "")
        extended = identity.rpartition(",")[0]
        if extended in self.listed[DUMP] or extended in self.devices:
            return extended
        top = self.tops.get(identity)
        return top if top != identity and top is not None else ""

    def found(self, parts, names=None):
        """What discovery found: every device any member lists (an array by
        what it holds) but the parts of the addressed units that only the
        dump shows (a drive's phys, read from its own answers: ids that
        extend one of `parts`), and the status of each controller and
        adapter; ids as `names` renames them (renamed)."""
        names = names or {}

        def found_as(identity):
            held = self.arrays.get(identity)
            return renamed(identity, names) if held is None else frozenset(renamed(d, names) for d in held)
        return {found_as(i) for listed in self.listed.values() for i in listed
                if i in self.devices or not any(i.startswith(p + ",") for p in parts)}, \
            {renamed(i, names): s for i, s in self.statuses.items() if i in self.devices and i not in self.parents}


def squeezed(text):
    """A text without its blanks, in lower case: the text report wraps a
    long value, the XML writes hexadecimal digits in lower case, the dump
    in upper case."""
    return "".join(text.split()).lower()


def xml_records(root):
    """Each device's failure records in the XML, by id: a count of (NAME,
    FIELDS), each structure of its own that is a record (is_record) by its
    id and its properties' ids and values, in order."""
    return {d.get("id"): collections.Counter(
        (s.get("id", ""), tuple((p.get("id", ""), p.get("value", "")) for p in s.iter("MetaProperty")))
        for s in d.findall("MetaStructure") if is_record(s)) for d in root.iter("Device")}


def lists_fields(value, fields):
    """Whether a dump record's value lists the XML record's fields, each
    name followed by its value, in order."""
    text, at = squeezed(value), 0
    for part in (squeezed(p) for field in fields for p in field):
        at = text.find(part, at)
        if at < 0:
            return False
        at += len(part)
    return True


def unplaced_records(report, clean=None, names=None):
    """The failure records the XML holds (beyond those of the clean run's
    device, under the id `names` gives it) that the text report or the
    operation dump does not hold too, each as (MEMBER, DEVICE, NAME): the
    text report holds a record as a section of its device of the same name
    listing the same fields, the dump as a value of a record's own name
    (RECORD_NAMES, "... Failure") in the device's block that lists them
    (lists_fields); each record of the XML takes one of each."""
    names = names or {}
    missing = []
    for identity, held in sorted(report.records[XML].items()):
        clean_id = renamed(identity, names)
        new = held - (clean.records[XML].get(clean_id, collections.Counter()) if clean else collections.Counter())
        if not new:
            continue
        texts, dumps = (report.records[m].get(identity, collections.Counter()) -
                        (clean.records[m].get(clean_id, collections.Counter()) if clean else collections.Counter())
                        for m in (TEXT, DUMP))
        for name, fields in sorted(new.elements()):
            shown = (name, squeezed("".join(p for field in fields for p in field)))
            if texts[shown] > 0:
                texts[shown] -= 1
            else:
                missing.append((TEXT, clean_id, name))
            value = next((v for v in sorted(dumps) if dumps[v] > 0 and lists_fields(v, fields)), None)
            if value is not None:
                dumps[value] -= 1
            else:
                missing.append((DUMP, clean_id, name))
    return missing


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
    if addressee.startswith("sas "):
        # The device of that SAS address; a drive whose WWID went unread
        # (its identification pages failed) by the id or the serial number
        # of the clean run's drive of that address.
        wwid = addressee[4:]
        clean_id, serial = description.get("sasDrives", {}).get(wwid, (None, None))
        keys = xml_hosts(root)

        def unnamed(device):
            shown = keys.get(device.get("id"))
            return shown is not None and not any(k.startswith("WWID ") for k in shown) and \
                (device.get("id") == clean_id or serial is not None and "serial " + serial in shown)
        # (an enclosure processor: by the address its id ends in)
        return [d for d in found.values() if any(p.get("id") == "WWID" and p.get("value") == wwid
                                                 for s in d.findall("MetaStructure") for p in s) or unnamed(d) or
                d.get("deviceType") == "SEP" and d.get("id", "").upper().endswith(",S:" + wwid.upper())], \
            "the drive at SAS address " + wwid
    node = addressee[5:] if addressee.startswith("node ") else key.split()[1]
    if node.startswith("/dev/nvme"):
        number = int(re.match(r"/dev/nvme(\d+)", node).group(1))
        serial = next(n.get("serial") for n in description.get("nvme", []) if n.get("number", 0) == number)
        drives = [d for d in found.values() if d.get("marketingName", "").endswith("(SN: %s)" % serial)]
        parents = {child: parent for parent in root.iter() for child in parent}
        return drives + [parents[d] for d in drives if parents.get(d) is not None and parents[d].tag == "Device"], \
            "NVMe drive %s (%s)" % (serial, node)
    if key.startswith("csmi ") and addressee.startswith("node "):
        # The adapter its CSMI device number names (the machine's N-th CSMI
        # adapter), by its PCI address; without a number, every one.
        adapters = [a for a in description.get("hostAdapters", []) if a.get("csmi")]
        number = re.search(r":CSMIDEVID:(\d+)$", node)
        if number:
            adapters = adapters[int(number.group(1)):int(number.group(1)) + 1]
        pcis = {"PCI %d:%d.%d" % tuple(int(p, 16) for p in re.split(r"[:.]", a.get("pci", "0000:05:00.0"))[1:])
                for a in adapters}
        # (an adapter's keys: its PCI address, as xml_hosts gives it)
        keys = xml_hosts(root)
        return [d for d in found.values() if d.get("deviceType") == "HBA" and pcis & set(keys.get(d.get("id"), ()))], \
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


def addressed_volume(report, addressee):
    """The id of the storage volume whose node the command went to (volume
    discovery's inquiries; the dump alone shows volumes), or None."""
    held = report.volumes.get(addressee[5:]) if addressee.startswith("node ") else None
    return held[0] if held else None


def owner(root, description, key):
    """The Device elements of what owns the node the command went through
    (the controller, the adapter, the NVMe drive), and a text naming it."""
    node = key.split()[1]
    return addressed(root, description, " ".join(key.split()[:2]), "node " + node)


def unrecorded(report, clean_report, description, key, addressee, kind, names=None):
    """Why the failure is not recorded as it should be; None when it is.
    The device the command addresses must carry a new record of its own
    (beside those of the clean run's device, under the id `names` gives
    it); where the failure keeps it out of the report (the command that
    finds it) or takes its node away, the owner of the node must instead.
    A storage volume, which the dump alone shows, carries its records in
    its dump block (a failure attribute the clean block lacks); its node
    stands for it alone, so it carries them also when the node vanished,
    and its adapter when it is not listed."""
    root = report.root
    clean = clean_report.devices
    names = names or {}

    def recorded(elements):
        return any(own_records(e) - own_records(clean.get(renamed(e.get("id"), names), ElementTree.Element("Device")))
                   for e in elements)

    def placed(elements):
        # (a record of the failed read's own, which every member holds:
        # unplaced_records; a message alone is none)
        return any(report.records[XML].get(e.get("id"), collections.Counter()) -
                   clean_report.records[XML].get(renamed(e.get("id"), names), collections.Counter())
                   for e in elements)

    volume = addressed_volume(clean_report, addressee)
    if volume is not None:
        node = addressee[5:]
        now = report.volumes.get(node)
        if now is not None and now[1] - clean_report.volumes[node][1]:
            return None
        if now is not None:
            return "no failure recorded on the storage volume %s (%s)" % (node, now[0])
        adapter = clean_report.parent(volume)
        run_ids = {clean_id: identity for identity, clean_id in names.items()}
        found = report.devices.get(run_ids.get(adapter, adapter))
        if found is not None and recorded([found]):
            return None
        return "no failure recorded: the storage volume %s is missing from the dump and its adapter %s carries " \
            "no record of it" % (node, adapter)

    elements, named = addressed(root, description, key, addressee)
    owners, owner_named = owner(root, description, key)
    if elements and recorded(elements) or (kind == "nodeGone" or not elements) and recorded(owners):
        if elements and placed(elements) or (kind == "nodeGone" or not elements) and placed(owners):
            return None
        return "no failure recorded in the text report and the operation dump under %s (%s): the XML holds a " \
            "message of it alone" % (named, ", ".join(e.get("id") for e in elements or owners))
    # An enclosure processor behind a CSMI adapter keeps no records: its
    # adapter keeps them, named by its SAS address.
    unit = "(SAS address %s)" % addressee[4:]
    if elements and all(e.get("deviceType") == "SEP" for e in elements) and any(
            r[0] == "structure" and unit in r[1] for o in owners
            for r in own_records(o) - own_records(clean.get(renamed(o.get("id"), names), ElementTree.Element("Device")))):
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


def matched_hosts(report, clean):
    """The clean report's id of each host adapter, drive behind one and
    storage volume of the run that a clean device of another id is, by what
    identifies them (Report.hosts: an adapter's PCI address, a drive's
    disk, a volume's node): their ids are made of what the road that found
    them read (a CSMI adapter its configuration does not pair is a plain
    one; a disk is found by its adapter's CSMI walk or by the block device
    its host lists; a volume's holds the serial number its own inquiry
    reads, else a checksum of what was read), and a failure may change it.
    A device is its clean namesake by the first of its keys a clean device
    has (a disk: its WWID, else its serial number). A key two devices of a
    report share identifies neither; a clean id the run gives a device of
    its own is not taken by another."""
    def by_key(hosts):
        shared = collections.Counter(k for keys in hosts.values() for k in set(keys))
        return {k: i for i, keys in hosts.items() for k in keys if shared[k] == 1}
    before = by_key(clean.hosts)
    after = by_key(report.hosts)
    names = {}
    for identity, keys in report.hosts.items():
        found = [before[k] for k in keys if k in before and after.get(k) == identity]
        if found and found[0] != identity:
            names[identity] = found[0]
    kept = set(report.hosts) - set(names)
    return {i: clean_id for i, clean_id in names.items() if clean_id not in kept}


def renamed(identity, names):
    """The id under its clean name (`names`: run id to clean id), a
    device's part that only the dump shows ("HBA:1:,SV:VSN_A1",
    "HBA:1:,SV:VSN_A1,DE:1") with it."""
    if identity in names:
        return names[identity]
    parts = identity.split(",")
    for count in range(len(parts) - 1, 0, -1):
        head = ",".join(parts[:count])
        if head in names:
            return ",".join([names[head]] + parts[count:])
    return identity


def matched_arrays(report, clean, spared, hosts):
    """The clean report's id of each array of the run that holds what a
    clean array held (arrays are lettered in the order their logical drives
    were read, so one unread configuration re-letters the others): the
    same devices (the run's drives under the clean ids `hosts` gives
    them) but for the spared ones, which may leave an array but not join
    one; an array that matches none gets an id of its own ("new ID")."""
    def parts(held):
        return frozenset(d for d in held if not spared(d)), frozenset(d for d in held if spared(d))
    before = [(i, parts(held)) for i, held in sorted(clean.arrays.items())]
    names = {}
    for identity, held in sorted(report.arrays.items()):
        kept, addressed_now = parts({renamed(d, hosts) for d in held})
        match = next((i for i, (k, a) in before if k == kept and addressed_now <= a and i not in names.values()), None)
        names[identity] = match or "new " + identity
    return names


def translated(listed, names, associations):
    """A member's devices with the run's arrays, host adapters, drives and
    volumes under their clean ids (`names`: run id to clean id), in the
    device ids and in what the dump's associations name ("NAME: ID")."""
    found = {}
    for identity, sections in listed.items():
        if associations and names:
            sections = {"%s: %s" % (name, renamed(other, names))
                        for name, other in (s.split(": ", 1) for s in sections)}
        found[renamed(identity, names)] = sections
    return found


def sparing(report, clean, description, key, addressee, kind, hosts):
    """What the run's comparison with the clean run leaves out (the
    module's rule): a test of a clean id, true for the device the command
    addresses and what only the dump shows of it, and when the node
    vanished, the node's owner and everything below it; the clean id
    of each of the run's arrays, host adapters, drives behind one and
    storage volumes that another id names (`hosts`: matched_hosts;
    matched_arrays); and a test of a clean id, true for what a vanished
    node took along (its owner and everything below it)."""
    spared = {e.get("id") for tree in (clean.root, report.root)
              for e in addressed(tree, description, key, addressee)[0]}
    volumes = {v for v in (addressed_volume(clean, addressee), addressed_volume(report, addressee)) if v}
    spared |= volumes | {renamed(i, hosts) for i in spared | volumes}
    # (what only the dump shows of an addressed unit, its phys or mirror
    # groups, is read from its own answers; a controller's ports and drive
    # cages are each found by a discovery of their own)
    units = {i for i in spared if i in clean.parents or i in report.parents}
    owned = set()
    below = set()
    if kind == "nodeGone":
        owners = owner(clean.root, description, key)[0]
        owned = {d.get("id") for o in owners for d in o.iter("Device")}
        # (a storage volume's node is the volume's own)
        below = {o.get("id") for o in owners} | {renamed(v, hosts) for v in volumes}
    spared |= {i.replace("FAC:", "AC:", 1) for i in spared} | {i.replace("AC:", "FAC:", 1) for i in spared}
    owned |= {i.replace("FAC:", "AC:", 1) for i in owned} | {i.replace("AC:", "FAC:", 1) for i in owned}
    below |= {i.replace("FAC:", "AC:", 1) for i in below} | {i.replace("AC:", "FAC:", 1) for i in below}

    def is_gone(identity):
        return identity in owned or clean.tops.get(identity) in below or \
            any(identity.startswith(o + ",") for o in below)

    def is_spared(identity):
        return identity in spared or is_gone(identity) or \
            identity not in clean.devices and any(identity.startswith(u + ",") for u in units)
    return is_spared, {**hosts, **matched_arrays(report, clean, is_spared, hosts)}, is_gone


def losses(report, clean, is_spared, names):
    """What the run lost beyond the device the command addresses, in each
    member that lists devices, as triples of the member, the clean
    parent's id and the loss: a device id (it is missing), or an id and
    one clean section it lost, "ID (SECTION)" ("ID (SECTION (failed))": it
    turned into a failure record; the dump's sections are its
    associations, "NAME: ID"). `is_spared` and `names` as sparing gives
    them."""
    run_ids = {clean_id: identity for identity, clean_id in names.items()}
    lost = []
    for member in MEMBERS:
        after = translated(report.listed[member], names, member == DUMP)
        for identity, sections in clean.listed[member].items():
            if is_spared(identity):
                continue
            above = clean.parent(identity)
            now = after.get(identity)
            if now is None:
                lost.append((member, above, identity))
                continue
            for section in sorted(sections - now):
                # (an association with a device the run lost is that loss)
                if member == DUMP and (is_spared(section.split(": ", 1)[1]) or
                                       section.split(": ", 1)[1] in clean.listed[DUMP] and
                                       section.split(": ", 1)[1] not in after):
                    continue
                # A failed read's record names what it asked beside the
                # section's name ("Workload Information (Log 00h Page 00h)").
                # (the text report names the record so too; what it holds is
                # read from the XML, where it is a record)
                record = any(s.get("id").startswith(section + " (") and is_record(s)
                             for s in report.devices[run_ids.get(identity, identity)].findall("MetaStructure")) \
                    if member == XML else member == TEXT and any(s.startswith(section + " (") for s in now)
                lost.append((member, above, "%s (%s%s)" % (identity, section, " (failed)" if record else "")))
            if member == XML:
                run = report.devices[run_ids.get(identity, identity)]
                kept = {s.get("id"): s for s in run.findall("MetaStructure")}
                for section in clean.devices[identity].findall("MetaStructure"):
                    there = kept.get(section.get("id"))
                    if there is not None and not is_record(section) and \
                            failed_properties(there) - failed_properties(section):
                        lost.append((member, above, "%s (%s (failed))" % (identity, section.get("id"))))
    return lost


def closes(claim, before, after):
    """Whether a claim changed only as a failed read may change it: it
    claims less (an operation refused or no longer offered, a role, type
    or status no longer shown or shown unknown, a message more), never
    more (an operation offered that was refused, a value read, a message
    gone)."""
    if claim.startswith("operation "):
        return after != SUPPORTED
    if claim.startswith("message "):
        return before is None
    # (a status may also turn from OK to another)
    return after is None or UNKNOWN.search(after) is not None or claim == "Status" and before == "Ok"


def is_claim(member, name):
    """Whether a value is one of a device's claims: its role, type or
    status (CLAIM_ATTRIBUTES, the XML's device type), an operation or a
    message."""
    return name.startswith(("message ", "operation ")) or member == DUMP and name in CLAIM_ATTRIBUTES or \
        member == XML and name == "type"


Change = collections.namedtuple("Change", "member identity name before after own recorded unread rerecorded")


def rerecorded_devices(report, clean, names):
    """The clean ids of the devices that hold, in the run's XML, a failure
    record their clean device does not (own_records: a structure of failed
    statuses, as new_records; a read that failed otherwise than in the
    clean run)."""
    empty = ElementTree.Element("Device")
    return {renamed(i, names) for i, device in report.devices.items()
            if any(r[0] == "structure" for r in own_records(device) -
                   own_records(clean.devices.get(renamed(i, names), empty)))}


def shared_text_changes(report, clean, names, is_spared, is_gone, rerecorded):
    """The text report's messages of each name the run's devices share (a
    name that tells them apart no more, as "Physical Drive (Unknown)" of
    two drives whose identify went unread), compared as one set with the
    clean run's messages of those devices: Change tuples as value_changes
    makes them, a message gone for each device the clean run showed it of,
    a message come for each the run's XML shows it of (else for each of
    them); and the clean ids so compared."""
    changed = []
    taken = set()
    before_all = clean.values[TEXT]
    after_all = report.values[TEXT]
    xml_after = {renamed(i, names): v for i, v in report.values[XML].items()}
    for key, ids in report.shared_names.items():
        devices_named = [renamed(i, names) for i in ids if not is_gone(renamed(i, names))]
        if not devices_named:
            continue
        taken.update(devices_named)
        before = set(before_all.get(key, {}))
        for identity in devices_named:
            before |= set(before_all.get(identity, {}))
        after = set(after_all.get(key, {}))
        came = {}
        for name in sorted(after - before):
            came[name] = [i for i in devices_named if name in xml_after.get(i, {})] or devices_named
        for name in sorted((before | after) - (before & after)):
            if varying(TEXT, key, name):
                continue
            if name in before:
                owners = [i for i in devices_named if name in before_all.get(i, {})] or devices_named
                for identity in owners:
                    unread = any(UNREAD.search(n) and identity in who for n, who in came.items())
                    changed.append(Change(TEXT, identity, name, "shown", None, is_spared(identity), False, unread,
                                          identity in rerecorded))
            else:
                for identity in came[name]:
                    changed.append(Change(TEXT, identity, name, None, "shown", is_spared(identity), False,
                                          UNREAD.search(name) is not None, identity in rerecorded))
    return changed, taken


def value_changes(report, clean, is_spared, names, is_gone):
    """Each value the run shows otherwise than the clean run, of each device
    both show in a member (`is_spared`, `names` and `is_gone` as sparing
    gives them), but what a vanished node took along (every later command
    to it failed, not the command alone) and the values VARYING names:
    Change tuples of the member, the device's clean id, the value's name,
    its clean value and the run's (None: not shown), whether the device is
    the addressed one (or spared with it), whether the run's value lies in
    a failure record (Report.recorded) where the clean one, if any, did
    too, whether the device gained, in that member, a message that names a
    state it could not read (UNREAD), and whether it holds a failure record
    its clean device does not (rerecorded_devices). The text report's
    messages of a name the run's devices share are compared as one set
    (shared_text_changes)."""
    changed = []
    rerecorded = rerecorded_devices(report, clean, names)
    shared, taken = shared_text_changes(report, clean, names, is_spared, is_gone, rerecorded)
    changed += shared
    for member in MEMBERS:
        after = {renamed(i, names): v for i, v in report.values[member].items()}
        shown = set(after) | {renamed(i, names) for i in report.listed[member]}
        recorded = {renamed(i, names): r for i, r in report.recorded.get(member, {}).items()}
        # (a record may become another)
        was_recorded = clean.recorded.get(member, {})
        for identity, before in clean.values[member].items():
            if identity not in shown or identity.startswith("?") or is_gone(identity) or \
                    member == TEXT and identity in taken:
                continue
            now = after.get(identity, {})
            # (an id the run shows is the clean one of its device)
            if member == DUMP and "Unique Id" in now:
                now = {**now, "Unique Id": renamed(now["Unique Id"], names)}
            if now == before:
                continue
            differing = sorted(n for n in before.keys() | now.keys()
                               if before.get(n) != now.get(n) and not varying(member, identity, n))
            unread = any(n not in before and n.startswith("message ") and UNREAD.search(n) for n in differing)
            for name in differing:
                record = name in recorded.get(identity, ()) and (
                    name not in before or name in was_recorded.get(identity, ()))
                changed.append(Change(member, identity, name, before.get(name), now.get(name),
                                      is_spared(identity), record, unread, identity in rerecorded))
    return changed


def varying(member, identity, name):
    """Whether the value is one that VARYING names."""
    return any(re.search(pattern, "%s %s (%s)" % (member, identity, name)) for pattern, _ in VARYING)


def passes(change):
    """Whether a value changed as a failed read may change what it alone
    told: a value no longer shown or shown unknown (UNKNOWN), a value of a
    failure record that appeared (or of a record that became another), a
    message more that names a state it
    could not read (UNREAD), a message gone where one that does so came,
    a message gone that itself names a state its device could not read
    where the device's record became another (the read failed otherwise:
    a drive that answered no more than not ready), an operation refused or
    no longer offered (a failed read closes: docs/failures.md), a device's
    name that lost words (lost_words: the parts a failed read told, "1.2
    TB", "(SN: ...)"); never another value, nor a message gone or an
    operation offered otherwise."""
    if change.name.startswith("message "):
        if change.before is None:
            return UNREAD.search(change.name) is not None
        return change.unread or change.rerecorded and UNREAD.search(change.name) is not None
    if change.name.startswith("operation "):
        return change.after != SUPPORTED
    return change.after is None or UNKNOWN.search(change.after) is not None or change.recorded or \
        is_name(change.member, change.name) and change.before is not None and lost_words(change.before, change.after)


# The XML's values that name a device by what was read of it: its
# marketing name, and the properties that show another device's.
NAME_PROPERTIES = ("Device", "Association")


def is_name(member, name):
    """Whether a value is a device's name (NAME_PROPERTIES)."""
    return member == XML and (name == "marketing name" or property_id(name) in NAME_PROPERTIES)


def lost_words(before, after):
    """Whether a name only lost words (what a failed read told of the
    device: its size, its serial number), in order, and gained none."""
    words = iter(re.findall(r"[^\s()]+", before))
    return all(word in words for word in re.findall(r"[^\s()]+", after))


def new_records(report, clean, names):
    """The run's failure records the clean run's device does not hold, as
    "DEVICE/STRUCTURE" (the device's clean id)."""
    empty = ElementTree.Element("Device")
    return {"%s/%s" % (renamed(i, names), r[1]) for i, device in report.devices.items()
            for r in own_records(device) - own_records(clean.devices.get(renamed(i, names), empty))
            if r[0] == "structure"}


def sas_drives(clean_root):
    """The id and serial number of each drive behind a host adapter the
    clean report shows, by its SAS address (its WWID)."""
    found = {}
    for identity, keys in xml_hosts(clean_root).items():
        wwid = next((k[5:] for k in keys if k.startswith("WWID ")), None)
        if wwid:
            found[wwid] = identity, next((k[7:] for k in keys if k.startswith("serial ")), None)
    return found


def controller_node(description, index):
    """The node of the machine's controller `index`: the SCSI generic nodes
    are numbered as the host makes them, each controller's, then one for
    each of its configured logical drives (those whose configuration names
    drives)."""
    taken = 0
    for item in description.get("controllers", [])[:index]:
        configured = [d for d in item.get("logicalDrives", []) if d.get("assigned", len(d.get("data", []))) != 0]
        taken += 1 + len(configured) + int(item.get("generate", {}).get("logicalDrives", 0))
    return "/dev/sg%d" % taken


def controller_nodes(description, clean_root):
    """The unique id of the controller behind each array controller node
    (controller_node), by the slot the clean report names."""
    nodes = {}
    for index, item in enumerate(description.get("controllers", [])):
        for device in clean_root.iter("Device"):
            identity = device.get("id", "")
            if identity.startswith("AC:") and "," not in identity and \
                    device.get("marketingName", "").endswith(" in slot %s" % item.get("slot")):
                nodes[controller_node(description, index)] = identity[3:]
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
                found.add("^%s ciss %s 0{16} 26%02X%08X%02X[0-9A-F]{4}%02X$" % (
                    fault["kind"], controller_node(description, number), index & 0xFF, parameter,
                    int(str(fault["opcode"]), 0), index >> 8))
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
        report = Report(os.path.join(work, "report.zip"))
        unplaced = unplaced_records(report)
        if unplaced:
            raise RuntimeError("the clean report's failure records are not in every member: %s" % "; ".join(
                "%s/%s not in %s" % (identity, name, member) for member, identity, name in unplaced))
        unnamed = [i for i in report.listed[TEXT] if i.startswith("?")]
        empty = [member for member in MEMBERS if not report.listed[member]]
        if unnamed or empty:
            raise RuntimeError("the clean report's members list no device (%s) or headings no device of the XML "
                               "names: %s" % (", ".join(empty), unnamed[:3]))
        return commands, pauses(stderr), report


def check(launcher, machines, description, command, kind, clean_pauses, clean):
    """The reasons a run does not hold but for what it lost and shows
    (empty: it holds), what it lost beyond the addressed device (losses),
    what it shows otherwise than the clean run (value_changes; none for an
    answer that arrived whole) with the failure records it holds that the
    clean run's devices lack (new_records), and whether
    discovery found otherwise than in the clean run (a device more or
    less, an array holding otherwise, a device's status; None when the node
    vanished, which changes it whatever the command)."""
    key, addressee, _ = command
    problems = []
    work = tempfile.mkdtemp(prefix="dravix-faults-")
    try:
        try:
            done = run(launcher, os.path.join(machines, description["name"] + ".json"), ["-kvr", "-f", "report"], work,
                       {"DRAVIX_MACHINE_SLEEPS": "1", "DRAVIX_MACHINE_FAULT": kind + " " + key})
        except subprocess.TimeoutExpired:
            return ["did not end within %d s" % RUN_LIMIT], [], ([], set()), None
        stderr = done.stderr.decode("latin-1")
        sent = SENT_LINE.search(stderr)
        if not sent or int(sent.group(1)) == 0:
            problems.append("the failing command was never sent")
        stood = SENT_STOOD_LINE.search(stderr)
        stood = int(stood.group(1)) if stood else 0
        if sent and kind in WAITING_WAYS and is_controller_command(key) and int(sent.group(1)) > stood > 0:
            problems.append("sent again once the report's answers stood (%d sends)" % stood)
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
            return problems + ["no archive"], [], ([], set()), None
        validation = run(launcher, os.path.join(machines, "empty.json"), ["-val", "-f", archive], work)
        if validation.returncode != 0:
            problems.append("dravix -val: %d" % validation.returncode)
        try:
            with zipfile.ZipFile(archive) as opened:
                damaged = opened.testzip()
            if damaged is not None:
                problems.append("damaged member " + damaged)
            report = Report(archive)
        except (zipfile.BadZipFile, ElementTree.ParseError, KeyError) as error:
            return problems + ["report unreadable: %s" % error], [], ([], set()), None
        shortened = SHORTENED_LINE.search(stderr)
        whole = kind == "short" and (shortened is not None and int(shortened.group(1)) == 0 or any(
            re.search(pattern, kind + " " + key) for pattern, _ in WHOLE_WHEN_SHORT.get(description["name"], [])))
        hosts = matched_hosts(report, clean)
        is_spared, names, is_gone = sparing(report, clean, description, key, addressee, kind, hosts)
        lost = losses(report, clean, is_spared, names)
        # (an answer that arrived whole claims what it holds)
        claimed = (value_changes(report, clean, is_spared, names, is_gone) if kind not in UNRECORDED and not whole
                   else [],
                   new_records(report, clean, names))
        for member, identity, name in unplaced_records(report, clean, names):
            problems.append("%s: the failure record %s/%s the XML holds is not in %s" % (UNPLACED, identity, name, member))
        parts = {e.get("id") for tree in (clean, report) for e in addressed(tree.root, description, key, addressee)[0]
                 if e.get("id") in tree.parents}
        parts |= {renamed(i, hosts) for i in parts}
        changed = None if kind == "nodeGone" else report.found(parts, hosts) != clean.found(parts)
        same = any(re.search(pattern, kind + " " + key) for pattern in clean_faults(description))
        if kind not in UNRECORDED and not whole and not same:
            reason = unrecorded(report, clean, description, key, addressee, kind, hosts)
            if reason and not unit_suffixes(addressee, key) and log_read_failures(archive):
                reason = None  # the controller's log read, recorded in the archive
            if reason:
                problems.append(reason)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return problems, lost, claimed, changed


def finds_devices(key, clean_root, outside=frozenset()):
    """Whether the command is one of those whose answer decides what discovery
    finds (its scans and walks send them): a controller's identify (11h),
    its unit lists (C2h, C3h REPORT LUNS), each logical drive's
    configuration (50h), status (12h: a rapid parity initialisation keeps it
    out of an array, its active spares and failed drives are its array's)
    and original configuration (55h: its transient drives), box bus
    parameters (65h), the inquiry (92h) of a unit the controller lists
    beside its drives and the identify (15h) of such a unit (`outside`:
    (node, unit) of each the clean run sent 92h to: a tape drive, a disk
    outside the drive map) or of one that is no physical drive (a SEP, an
    expander, a tape drive, an external controller), the sensor information
    (78h: each record a sensor) and the feature pages that announce it
    (61h: page 4/1, which sensor discovery heeds); the online firmware
    activation status (D4h, 3: a running activation stops discovery below
    the controller); the status reads whose failure marks the
    controller not OK, which discovery below it heeds (controller parameters
    64h, subsystem information 66h, surface status 70h, monitoring status
    72h, cache configuration status C1h); the SCSI generic INQUIRY of a node
    and the ATA IDENTIFY a SATA disk's block device is read by; over CSMI,
    the INQUIRY of a disk or a SEP and the unit serial number page of a SEP
    (its enclosure's name), an adapter's own requests and its SMP requests
    (the topology); NVMe identify. Left out: the reads that decide only the
    addressed unit's own parts (a drive's identify, its phys; a logical
    drive's mirror pairs, its mirror groups), which the rule does not count,
    and those that decide only with another failing (a disk's page list,
    identification page and READ CAPACITY: the disk is kept by its name or
    its capacity). A run whose failure changes what discovery finds fails
    when its command is none of these (CI's sample takes these)."""
    words = key.split()
    if words[0] == "scsi":
        cdb = bytes.fromhex(words[2])
        return cdb[0] == 0x12 or cdb[0] == 0x85 and len(cdb) == 16 and cdb[14] == 0xEC
    if words[0] == "nvme":
        return words[2] == "06"
    if words[0] == "csmi":
        if len(words) == 3 or words[2] == "CC770017":
            return True
        sep = words[3] in csmi_seps(clean_root)
        return words[2] == "CC770018" and (words[4].startswith("1200") or sep and words[4].startswith("120180"))
    cdb = bytes.fromhex(words[-1])
    if cdb[0] in (0xC2, 0xC3):
        return True
    if cdb[0] != 0x26 or len(cdb) < 10:
        return False
    if cdb[6] == 0x92:
        return True
    if cdb[6] == 0x15:
        return (words[1], cdb[2]) in outside or not any(
            d.get("id", "").endswith(",PD:%d" % cdb[2]) for d in clean_root.iter("Device"))
    if cdb[6] == 0xD4:
        return cdb[2:6] == bytes([0, 0, 0, 3])
    return cdb[6] in (0x11, 0x12, 0x50, 0x55, 0x61, 0x65, 0x78) or cdb[6] in STATUS_READS


def csmi_seps(clean_root):
    """The SAS addresses of the enclosure processors behind a CSMI adapter
    the clean report shows (a SEP's id ends in ",S:" and its address)."""
    return {d.get("id").rpartition(",S:")[2].upper() for d in clean_root.iter("Device")
            if d.get("deviceType") == "SEP" and d.get("id", "").startswith("HBA:") and ",S:" in d.get("id")}


def outside_units(commands):
    """The units a clean run's discovery found beside the drive map, as
    finds_devices takes them: (node, unit) of each the inquiry (92h) went
    to."""
    found = set()
    for key, _, _ in commands:
        words = key.split()
        if words[0] == "ciss":
            cdb = bytes.fromhex(words[-1])
            if len(cdb) >= 10 and cdb[0] == 0x26 and cdb[6] == 0x92:
                found.add((words[1], cdb[2]))
    return frozenset(found)


def road(key, clean_root):
    """The road a command takes when its runs differ only in the unit it
    addresses, or None: a logical drive configuration read (50h) of a number
    that holds no logical drive in the clean report (between configured
    logical drives, or past them, where the scan reads on while a
    configuration went unread), by node; an INQUIRY to a block device, by
    its page; an INQUIRY over CSMI to a disk behind the adapter (not a SEP:
    csmi_seps), by node and page."""
    words = key.split()
    if words[0] == "scsi" and re.fullmatch(r"/dev/sd[a-z]+", words[1]):
        return ("scsi", "/dev/sd", words[2])
    if words[0] == "csmi" and len(words) > 4 and words[2] == "CC770018":
        # (a SEP's inquiry finds its enclosure: a road of its own)
        return None if words[3] in csmi_seps(clean_root) else ("csmi", words[1], words[2], words[4])
    if words[0] != "ciss" or not re.fullmatch(r"0{16}", words[2]):
        return None
    cdb = bytes.fromhex(words[-1])
    if len(cdb) < 10 or cdb[0] != 0x26 or cdb[6] != 0x50:
        return None
    number = cdb[1] | cdb[9] << 8
    if any(d.get("id", "").endswith(",LD:%d" % number) for d in clean_root.iter("Device")):
        return None
    return ("ciss", words[1], "50h of a number without a logical drive")


def keyed_read(key):
    """The road of a controller read whose key holds more than the unit it
    addresses (a selector, sub-command or second byte: the sensor
    information's byte 9, a drive's extended data or statistics selector,
    a sub-command's parameter), or None. Once the report's answers stand,
    its answer stands by that key: a form that fills its key only at the
    send asks again. Its road: the read without its unit (a physical unit's
    byte 2 and high byte, a logical drive's bytes 1 and 9), whose runs
    differ only in the unit addressed."""
    if not is_controller_command(key) or key.split()[3][:2] != "26":
        return None
    cdb = bytearray.fromhex(key.split()[3])
    if len(cdb) < 10:
        return None
    units = (2, 9) if cdb[6] in PHYSICAL_UNIT_OPCODES else (1, 9) if cdb[6] in LOGICAL_DRIVE_OPCODES else ()
    for at in units:
        cdb[at] = 0
    if not any(cdb[1:6]) and cdb[9] == 0:
        return None
    return key.split()[1], cdb.hex()


def sample(commands, count, clean_root):
    """Every command that finds devices and `count` more spread evenly over
    the list (the first one always), in the list's order. Of the commands
    that find devices along one road (road: their runs differ only in the
    unit addressed), the first and the last. And of each keyed read's road
    (keyed_read), the first and the last, in KEYED_WAYS (the ways that
    wait for retries, not ready and unit attention: what stands by its
    key; and a way whose failure must leave its record), where not taken
    whole."""
    if count is None or count >= len(commands):
        return commands
    step = len(commands) / count if count else 0
    spread = {int(i * step) for i in range(count)}
    outside = outside_units(commands)
    roads = {}
    keyed = {}
    for index, command in enumerate(commands):
        way = road(command[0], clean_root)
        if way is not None and finds_devices(command[0], clean_root, outside):
            roads.setdefault(way, []).append(index)
        way = keyed_read(command[0])
        if way is not None:
            keyed.setdefault(way, []).append(index)
    ends = {i for indexes in roads.values() for i in (indexes[0], indexes[-1])}
    kept = {i for indexes in roads.values() for i in indexes} - ends
    waiting = {i for indexes in keyed.values() for i in (indexes[0], indexes[-1])}

    def whole(index, command):
        return index in spread or finds_devices(command[0], clean_root, outside) and index not in kept
    return [c if whole(i, c) else (c[0], c[1], [k for k in c[2] if k in KEYED_WAYS])
            for i, c in enumerate(commands) if whole(i, c) or i in waiting]


def sample_count(text):
    """--sample's value: N, or MACHINE=N for one machine."""
    name, _, count = text.rpartition("=")
    return name or None, int(count)


def allowed(table, name, kind, key, lost):
    """The losses of a run that no entry of the table (SOLE_SOURCES,
    SHARED_SOURCES) covers, and the indexes of the entries that covered
    one. An entry's second pattern is searched over "PARENT/LOSS": the clean
    parent's id, "/" and the loss."""
    entries = [(i, e) for i, e in enumerate(table.get(name, [])) if re.search(e[0], kind + " " + key)]
    covers = {i: [item for item in lost if re.search(e[1], "%s/%s" % item[1:])] for i, e in entries}
    left = [item for item in lost if not any(item in items for items in covers.values())]
    return left, {i for i, items in covers.items() if items}


def allowed_changes(name, kind, key, changes, records):
    """The changed values of a run that neither pass (passes) nor an entry
    of CLAIM_SOURCES or DERIVED_VALUES covers, and the indexes of the
    entries of each that covered one (by the table's id): an entry covers a
    change of a value it names in a run that holds the record it names, a
    CLAIM_SOURCES entry one that closes; a DERIVED_VALUES entry that covers
    a message come to a device covers the device's messages gone too. A
    claim of a device beyond the addressed one (is_claim) only an entry
    covers."""
    entries = [(table, i, e) for table in (CLAIM_SOURCES, DERIVED_VALUES) for i, e in enumerate(table.get(name, []))
               if re.search(e[0], kind + " " + key) and any(re.search(e[2], record) for record in records)]
    left = []
    used = {id(CLAIM_SOURCES): set(), id(DERIVED_VALUES): set()}
    # Where a message a rule derives came (a drive whose identify failed is
    # failed), the device's messages that the unread read made may go, as
    # where a message that says what could not be read came (passes): by
    # device, the entries that derived one.
    derived = {}
    for change in changes:
        if change.name.startswith("message ") and change.before is None:
            for table, i, e in entries:
                if table is DERIVED_VALUES and re.search(e[1], "%s (%s)" % (change.identity, change.name)):
                    derived.setdefault(change.identity, {})[(id(table), i)] = (table, i)
    for change in changes:
        if (change.own or not is_claim(change.member, change.name)) and passes(change):
            continue
        covering = [(table, i) for table, i, e in entries
                    if (table is DERIVED_VALUES or closes(change.name, change.before, change.after)) and
                    re.search(e[1], "%s (%s)" % (change.identity, change.name))]
        if not covering and change.name.startswith("message ") and change.after is None:
            covering = list(derived.get(change.identity, {}).values())
        for table, i in covering:
            used[id(table)].add(i)
        if not covering:
            left.append(change)
    return left, used


VALUE_SHOWN = 80


def shown_value(value):
    """A value as a run's line shows it: "not shown", quoted where blanks
    lead or trail it or it is empty, a long one (a structure's hex dump) by
    its start and length."""
    if value is None:
        return "not shown"
    if len(value) > VALUE_SHOWN:
        return "%r... (%d characters)" % (value[:VALUE_SHOWN // 2], len(value))
    return repr(value) if value != value.strip() or not value else value


def named_changes(changes):
    """The changed values as a run's line names them: by member, each
    device once with its values, "NAME: CLEAN -> RUN"."""
    named = []
    for member in MEMBERS:
        by_device = {}
        for change in (c for c in changes if c.member == member):
            by_device.setdefault(change.identity, []).append(
                "%s: %s -> %s" % (change.name, shown_value(change.before), shown_value(change.after)))
        if by_device:
            named.append("%s: %s" % (member, ", ".join("%s (%s)" % (i, "; ".join(c)) for i, c in by_device.items())))
    return "; ".join(named)


def named_losses(lost):
    """The losses as a run's line names them: by member, each device once
    with the sections it lost."""
    named = []
    for member in MEMBERS:
        devices_lost = {}
        for _, _, loss in (item for item in lost if item[0] == member):
            identity, _, section = loss.partition(" (")
            devices_lost.setdefault(identity, []).extend([section[:-1]] if section else [])
        if devices_lost:
            named.append("%s: %s" % (member, ", ".join(
                "%s (%s)" % (i, ", ".join(s)) if s else i for i, s in devices_lost.items())))
    return "; ".join(named)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("launcher")
    parser.add_argument("machines")
    parser.add_argument("--machine", action="append", choices=sorted(MINIMUM_COMMANDS))
    parser.add_argument("--sample", action="append", type=sample_count, default=[])
    parser.add_argument("--only", type=re.compile)
    parser.add_argument("--show-gaps", action="store_true", help="print each run a known gap covers")
    parser.add_argument("--jobs", type=int, default=max(1, min(6, len(os.sched_getaffinity(0)))))
    parser.add_argument("--failures", type=argparse.FileType("w", encoding="utf-8"),
                        help="write each run that does not hold to this file, one JSON object a line: its machine, "
                             "way and key, its reasons but the values, and each value shown otherwise")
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
        commands, clean_pauses, clean = clean_run(launcher, machine)
        # (what differs between two clean runs is a value VARYING must name)
        differing = value_changes(clean_run(launcher, machine)[2], clean, lambda _: False, {}, lambda _: False)
        if differing:
            raise RuntimeError("%s: two clean runs differ: %s" % (name, named_changes(differing)))
        description["controllerNodes"] = controller_nodes(description, clean.root)
        description["outsideUnits"] = outside_units(commands)
        description["sasDrives"] = sas_drives(clean.root)
        unknown = {key.split()[1] for key, _, _ in commands if key.startswith("ciss ")} - \
            set(description["controllerNodes"])
        if unknown:
            raise RuntimeError("%s: no answering controller in the clean report for %s" % (name, sorted(unknown)))
        # (each CSMI node's adapter, which carries the records of what the
        # node loses and whose devices a vanished node takes along)
        unpaired = sorted(node for node in {key.split()[1] for key, _, _ in commands if key.startswith("csmi ")}
                          if not addressed(clean.root, description, "csmi " + node, "node " + node)[0])
        if unpaired:
            raise RuntimeError("%s: no CSMI adapter in the clean report for %s" % (name, unpaired))
        if len(commands) < MINIMUM_COMMANDS[name]:
            print("%s: the clean run lists %d distinct commands, fewer than the %d the machine is known to receive" %
                  (name, len(commands), MINIMUM_COMMANDS[name]), flush=True)
            short_lists += 1
        counts = dict(options.sample)
        chosen = sample(commands, counts.get(name, counts.get(None)), clean.root)
        taken = [(description, command, kind, clean_pauses, clean) for command in chosen for kind in command[2]
                 if options.only is None or options.only.search(kind + " " + command[0])]
        print("%s: %d distinct commands, %d taken, %d runs (clean run: %d retry pauses)" %
              (name, len(commands), len(chosen), len(taken), clean_pauses), flush=True)
        cases += taken
    failed = 0
    tables = ((KNOWN_GAPS, "known gap", "the report records it now"),
              (SOLE_SOURCES, "sole source", "no run loses what it names"),
              (SHARED_SOURCES, "shared source", "no run loses what it names"),
              (CLAIM_SOURCES, "claim source", "no run's claim changes as it names"),
              (DERIVED_VALUES, "derived value", "no run's value changes as it names"))
    counted = {id(table): {(name, index): 0 for name in table for index in range(len(table[name]))}
               for table, _, _ in tables}
    covered = counted[id(KNOWN_GAPS)]
    # The runs of a machine whose clean run already waits out a retry window
    # (the faults machine's drive that never comes ready), and those of the
    # ways that wait (WAITING_WAYS), sleep most of their time: they run
    # beside the others, more at a time.
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool, \
            concurrent.futures.ThreadPoolExecutor(options.jobs * WAITING_JOBS) as waiting:
        results = (future.result() for future in [
            (waiting if case[3] >= WINDOW_PAUSES or case[2] in WAITING_WAYS else pool).submit(
                check, launcher, machines, *case)
            for case in cases])
        for (description, command, kind, _, clean), (problems, lost, claimed, changed) in zip(cases, results):
            name = description["name"]
            for table in (SOLE_SOURCES, SHARED_SOURCES):
                lost, used = allowed(table, name, kind, command[0], lost)
                for index in used:
                    counted[id(table)][(name, index)] += 1
            if lost:
                problems = problems + [LOST + named_losses(lost)]
            shown, used = allowed_changes(name, kind, command[0], *claimed)
            for table, indexes in used.items():
                for index in indexes:
                    counted[table][(name, index)] += 1
            if shown:
                problems = problems + [SHOWN + named_changes(shown)]
            if changed and not finds_devices(command[0], clean.root, description["outsideUnits"]):
                problems = problems + [UNSAMPLED]
            gap = known_gap(name, kind, command[0]) if all(p.startswith(NOT_RECORDED) for p in problems) else None
            if problems and gap is not None:
                covered[(name, gap)] += 1
                if options.show_gaps:
                    print("%s: %s %s: (known gap) %s" % (name, kind, command[0], "; ".join(problems)), flush=True)
            elif problems:
                failed += 1
                print("%s: %s %s: %s" % (name, kind, command[0], "; ".join(problems)), flush=True)
                if options.failures:
                    print(json.dumps({"machine": name, "way": kind, "key": command[0],
                                      "problems": [p for p in problems if not p.startswith(SHOWN)],
                                      "values": [[c.member, c.identity, c.name, shown_value(c.before),
                                                  shown_value(c.after)] for c in shown]}),
                          file=options.failures, flush=True)
    stale = 0
    taken_machines = {case[0]["name"] for case in cases}
    for table, what, gone in tables:
        for (name, index), count in sorted(counted[id(table)].items()):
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
