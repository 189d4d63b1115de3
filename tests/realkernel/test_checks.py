#!/usr/bin/env python3
"""The bed's host-side checks against a recorded guest run (sample-results.txt,
from the stock kernel): the recording passes, and each way the guest's view
can differ from what QEMU was given makes the check that should catch it fail."""

import base64
import io
import os
import re
import sys
import tempfile
import time
import unittest
import zipfile

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import bed  # noqa: E402
import program_checks  # noqa: E402
import test_devices  # noqa: E402

PROGRAMS = ["realkernel_probe=/unused", "realkernel_discovery=/unused", "realkernel_iterators=/unused",
            "realkernel_commands=/unused", "realkernel_host=/unused", "realkernel_drive_readers=/unused",
            "realkernel_drive_pages=/unused", "realkernel_passthrough=/unused"]

with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "sample-results.txt")) as f:
    SAMPLE = f.read()


def failures(text, programs=PROGRAMS):
    check = test_devices.Checks(out=io.StringIO())
    test_devices.check_all(check, bed.sections(text), programs)
    return check.failed


def nvme_list_without_namespace_2(text):
    # Drops the whole JSON object of /dev/nvme1n2 from the nvme list section.
    return re.sub(r'\{\s*"NameSpace":2,.*?\},\s*', "", text, count=1, flags=re.S)


# Device names vary from boot to boot: those of the recording.
SAMPLE_INVENTORY = test_devices.Inventory(bed.sections(SAMPLE))


def disk(serial, key="block"):
    return SAMPLE_INVENTORY.by_serial(serial)[0][key]


DEBUG_HOST = next(n for n, name in SAMPLE_INVENTORY.hosts.items() if name == "scsi_debug")
DEBUG_DISK = next(d["block"] for d in SAMPLE_INVENTORY.scsi if d["driver"] == "scsi_debug")
DEBUG_LUN = next(d for d in SAMPLE_INVENTORY.scsi if d["driver"] == "scsi_debug")


def pages_disk(serial):
    """How the page reader's checks name the disk of that serial."""
    d = SAMPLE_INVENTORY.by_serial(serial)[0]
    return f"program realkernel_drive_pages: {d['driver']} disk {d['hctl']} (/dev/{d['block']})"


def pages_line(node, command):
    """The marker of the page reader's line for that disk and command."""
    return f'{{"node":"{node}","command":"{command}"'


def first_log_sense_lun():
    """The SCSI address of the first LUN whose LOG SENSE the recording shows answered."""
    sg = re.search(r'"node":"/dev/(sg\d+)","via":"sg","command":"log-sense","ok":true', SAMPLE).group(1)
    return next(d["hctl"] for d in SAMPLE_INVENTORY.scsi if d["sg"] == sg)


def in_section(name, old, new):
    """A change of the first `old` inside the section `name` only."""
    def change(text):
        begin = text.index(f"@@@ BEGIN {name}\n")
        end = text.index(f"@@@ END {name} ", begin)
        return text[:begin] + text[begin:end].replace(old, new, 1) + text[end:]
    return change


def in_line(marker, old, new):
    """A change of `old` in the first line holding both `marker` and `old`."""
    def change(text):
        lines = text.split("\n")
        at = next(i for i, line in enumerate(lines) if marker in line and old in line)
        lines[at] = lines[at].replace(old, new, 1)
        return "\n".join(lines)
    return change


def first_reader_disk(command):
    """The driver and SCSI address of the disk the first "command" line of the drive readers names."""
    sg = re.search(rf'"node":"/dev/(sg\d+)","command":"{command}"', SAMPLE).group(1)
    d = next(d for d in SAMPLE_INVENTORY.scsi if d["sg"] == sg)
    return f"{d['driver']} {d['hctl']}"


def kernel_message(line, program=PROGRAMS[-1].split("=")[0]):
    """A kernel message logged while the program ran (the recording runs
    dravix after the programs listed here)."""
    return lambda text: re.sub(rf"^(<\d+>\[[ \d.]+\] bed: program {re.escape(program)})$",
                               lambda m: f"{m.group(1)}\n{line}", text, count=1, flags=re.M)


def volume_unlinked(identity_end):
    """A tampering: the host program's volume whose identity ends so lists no link."""
    def tamper(text):
        return re.sub(r'^(\{"kind":"volume",[^\n]*?"unique":"[^"]*' + re.escape(identity_end) + r'","links":)\[[^]]*\]',
                      r"\1[]", text, count=1, flags=re.M)
    return tamper


ITERATORS = "program realkernel_iterators"
PASSTHROUGH = "program realkernel_passthrough"


def passthrough_line(kind, serial):
    """The marker of the pass-through program's line of that kind for the disk of that serial."""
    return f'"kind":"{kind}","node":"/dev/{disk(serial)}"'


def identify_word_changed(serial):
    """A tampering: the first IDENTIFY word the ATA operation returned for that disk, plus one."""
    def tamper(text):
        marker = re.escape(passthrough_line("ata-identify", serial))
        return re.sub(marker + r'([^\n]*?"words":\[)(\d+)', lambda m: m.group(0)[:-len(m.group(2))] +
                      str(int(m.group(2)) + 1), text, count=1)
    return tamper

# (what differs, old text, new text or function, the check that must fail;
# None: a difference that must pass)
TAMPERED = [
    ("a SATA serial", "Unit serial number: DRVSATA0001", "Unit serial number: DRVSATA0009",
     "SATA disk DRVSATA0001: one SCSI device with serial DRVSATA0001"),
    ("the ATA model behind SAT", "Device Model:     DRAVIX SATA DISK A1", "Device Model:     DRAVIX SATA DISK",
     "SATA disk DRVSATA0001: ATA IDENTIFY model (smartctl)"),
    ("a SCSI product", "Product identification: SAS DISK A", "Product identification: SAS DISK Z",
     "mptsas1068 disk DRVSAS0001: INQUIRY product"),
    ("the SAS address", "sas:0x5000c50000000001", "sas:0x5000c50000000002",
     "mptsas1068 disk DRVSAS0001: lsscsi shows SAS address 0x5000c50000000001"),
    ("a capacity", f"block {disk('DRVVS0001')} sectors=614400", f"block {disk('DRVVS0001')} sectors=614399",
     "virtio-scsi-pci disk DRVVS0001: capacity"),
    ("a host's driver", "proc_name=megaraid_sas", "proc_name=megaraid",
     "megasas disk DRVMR0001: driver"),
    ("the scsi_debug host", "proc_name=scsi_debug", "proc_name=other", "scsi_debug: LUN count"),
    ("an NVMe namespace", nvme_list_without_namespace_2, None,
     "NVMe controller DRVNVME0002: namespaces and sizes (nvme list)"),
    ("an NVMe serial", '"sn":"DRVNVME0001', '"sn":"DRVNVME0003',
     "NVMe controller DRVNVME0001: Identify Controller serial and model (nvme id-ctrl)"),
    ("devices that never appeared", "@@@ END settle rc=0", "@@@ END settle rc=1",
     "guest: every expected device appeared"),
    ("a SCSI host the probe missed", f"host {DEBUG_HOST} scsi_debug\n", "",
     "program realkernel_probe: SCSI hosts and drivers as sysfs shows them"),
    ("a driver's warning while a program ran",
     kernel_message("<4>[   25.000000] sd 0:0:0:0: [sda] tag#0 FAILED Result: hostbyte=DID_ERROR"), None,
     f"program {PROGRAMS[-1].split('=')[0]}: the kernel logged no warning or error while it ran"),
    ("the emulator's timing complaint taken for a program's fault",
     kernel_message("<4>[   25.000000] hrtimer: interrupt took 15203930 ns"), None, None),
    ("a failing guest program", "@@@ END program realkernel_probe rc=0", "@@@ END program realkernel_probe rc=1",
     "program realkernel_probe: ran in the guest and exited 0"),
    # What the project's discovery found.
    ("a PCI id decoded wrong", "  00 PCI Vendor/Device ID   : 80862922", "  00 PCI Vendor/Device ID   : 80862923",
     "program realkernel_discovery: PCI adapter 0000:00:1f.2 (ahci) as sysfs shows it"),
    ("a SCSI host discovery missed",
     f"  16 Volume OS Name         : host{DEBUG_HOST}", "  16 Volume OS Name         : host99",
     "program realkernel_discovery: only the SCSI hosts without a PCI function listed on their own"),
    ("the MegaRAID adapter taken for a RAID controller", "adapter other 4", "adapter raid 4",
     "program realkernel_discovery: no RAID or CSMI adapter"),
    ("a volume's serial number", "  06 Serial Number          : DRVVS0001", "  06 Serial Number          : DRVVS0009",
     f"program realkernel_discovery: virtio-scsi-pci disk DRVVS0001: volume /dev/{disk('DRVVS0001')} fields"),
    ("an extent's offset", "extent number=1 offset=1048576", "extent number=1 offset=1048064",
     "program realkernel_discovery: extents of the partitioned disk (its swap partition and its mounted one)"),
    ("a volume's geometry unlike the kernel's",
     in_section("program realkernel_discovery", " heads=64 sectors=32", " heads=16 sectors=32"), None,
     "program realkernel_discovery: every volume's geometry as fdisk reports it"),
    ("no PCI ID database in the guest", "  17 OS Description         : Virtio SCSI\n", "",
     "program realkernel_discovery: PCI adapter 0000:00:04.0 (virtio-pci) described as lspci names it"),
    ("the MegaRAID adapter without its name", "  17 OS Description         : MegaRAID SAS 1078\n", "",
     "program realkernel_discovery: the MegaRAID adapter's description names it MegaRAID"),
    # What the command layer's iterators found.
    ("an adapter the iterator describes otherwise",
     in_section(ITERATORS, f"  16 Volume OS Name         : host{DEBUG_HOST}", "  16 Volume OS Name         : host99"),
     None,
     "program realkernel_iterators: the four adapter lists as discovery gave them"),
    ("an extent the iterator reports otherwise",
     in_section(ITERATORS, "extent number=1 offset=1048576", "extent number=1 offset=1048064"), None,
     "program realkernel_iterators: volumes of every adapter and their extents as discovery gave them"),
    ("a physical device found behind a generic adapter",
     in_section(ITERATORS, "masked 4 logical0=1 physical0=0", "masked 4 logical0=1 physical0=1"), None,
     "program realkernel_iterators: asking each adapter for physical device 0 finds none"),
    ("a cached adapter list unlike the first", "cached adapters same=1", "cached adapters same=0",
     "program realkernel_iterators: a second adapter iterator gives the same lists from the command cache"),
    # What the project's commands brought back.
    ("a command refused on the bsg road",
     f'"node":"/dev/bsg/{disk("DRVSATA0001", "hctl")}","via":"bsg","command":"inquiry","ok":true',
     f'"node":"/dev/bsg/{disk("DRVSATA0001", "hctl")}","via":"bsg","command":"inquiry","ok":false',
     f"program realkernel_commands: SATA disk DRVSATA0001 through bsg /dev/bsg/{disk('DRVSATA0001', 'hctl')}: "
     "every command GOOD"),
    ("a capacity decoded wrong", '"lastBlock":614399', '"lastBlock":614398',
     "program realkernel_commands: virtio-scsi-pci disk DRVVS0001 through its volume: INQUIRY, serial and "
     "capacities as sg_inq and sysfs show them"),
    ("an ATA model decoded wrong", '"model":"DRAVIX SATA DISK A1', '"model":"DRAVIX SATA DISK A9',
     f"program realkernel_commands: SATA disk DRVSATA0001: ATA IDENTIFY through /dev/{disk('DRVSATA0001')} "
     "as QEMU and smartctl give it"),
    ("a command reaching the MegaRAID adapter itself",
     '"node":"adapter /sys/devices/pci0000:00/0000:00:06.0","via":"adapter","command":"inquiry","ok":false',
     '"node":"adapter /sys/devices/pci0000:00/0000:00:06.0","via":"adapter","command":"inquiry","ok":true',
     "program realkernel_commands: INQUIRY addressed to the MegaRAID adapter itself is refused"),
    ("an NVMe namespace the project missed", '"nsids":[1,2]', '"nsids":[1]',
     "program realkernel_commands: NVMe controller DRVNVME0002: active namespaces"),
    ("a log page list decoded wrong", '"command":"log-sense","ok":true,"status":0,"lowLevelStatus":0,"pages":[0,13,47]',
     '"command":"log-sense","ok":true,"status":0,"lowLevelStatus":0,"pages":[0,13]',
     f"program realkernel_commands: scsi_debug LUN {first_log_sense_lun()}: LOG SENSE as sg_logs saw it "
     "(exit status 0)"),
    ("an NVMe refusal with the DNR bit kept", '"command":"log-page-c0","ok":false,"nvmeStatus":0,"lowLevelStatus":2}',
     '"command":"log-page-c0","ok":false,"nvmeStatus":0,"lowLevelStatus":16386}',
     "program realkernel_commands: NVMe controller DRVNVME0002: the refused log page's status as nvme get-log "
     "reports it"),
    ("an NVMe temperature decoded wrong", '"temperature":323,"availableSpare"', '"temperature":300,"availableSpare"',
     "program realkernel_commands: NVMe controller DRVNVME0002: health log as nvme smart-log reads it"),
    # What host-side discovery found.
    ("a SATA solid state disk taken for a rotating one",
     '"ATTR_NAME_MARKETING_BLOCKS":"4404020","ATTR_NAME_MEDIA_TYPE":"ATTR_VALUE_MEDIA_TYPE_SSD"',
     '"ATTR_NAME_MARKETING_BLOCKS":"4404020","ATTR_NAME_MEDIA_TYPE":"ATTR_VALUE_MEDIA_TYPE_HDD"',
     "program realkernel_host: SATA disk DRVSATA0001 as QEMU was given it"),
    ("an NVMe namespace with another's block size",
     '"ATTR_NAME_BLOCK_SIZE":"4096","ATTR_NAME_CURRENT_TEMPERATURE":"50","ATTR_NAME_DEVICE_NODE_NAME":"/dev/nvme1n2"',
     '"ATTR_NAME_BLOCK_SIZE":"512","ATTR_NAME_CURRENT_TEMPERATURE":"50","ATTR_NAME_DEVICE_NODE_NAME":"/dev/nvme1n2"',
     "program realkernel_host: NVMe DRVNVME0002 namespace 2: size and block size as nvme id-ns prints them"),
    ("an NVMe temperature read wrong from the health log",
     '"ATTR_NAME_BLOCK_SIZE":"4096","ATTR_NAME_CURRENT_TEMPERATURE":"50","ATTR_NAME_DEVICE_NODE_NAME":"/dev/nvme1n2"',
     '"ATTR_NAME_BLOCK_SIZE":"4096","ATTR_NAME_CURRENT_TEMPERATURE":"49","ATTR_NAME_DEVICE_NODE_NAME":"/dev/nvme1n2"',
     "program realkernel_host: NVMe DRVNVME0002 namespace 2: wear and temperature as nvme smart-log shows them"),
    ("a supported log page missed by the SAS log reader",
     f'"node":"/dev/{DEBUG_DISK}","driver":"scsi_debug","kept":true,"sasLogPages":"00 0d 2f "',
     f'"node":"/dev/{DEBUG_DISK}","driver":"scsi_debug","kept":true,"sasLogPages":"00 0d "',
     f"program realkernel_host: SSD wear read on scsi_debug disk /dev/{DEBUG_DISK}: the SAS log reader's "
     "supported-page list as sg_logs lists the pages"),
    ("the MegaRAID adapter refused with another comment",
     "MIRTAPI doesn't know how to talk to MegaRAID controllers", "MIRTAPI doesn't know how to talk to PERC controllers",
     "program realkernel_host: adapter 0000:00:06.0 (MegaRAID) refuses drive discovery, no drive"),
    ("a SCSI disk's drive with another serial", '"ATTR_NAME_SERIAL_NUMBER":"DRVSAS0001"',
     '"ATTR_NAME_SERIAL_NUMBER":"DRVSAS0009"',
     "program realkernel_host: adapter 0000:00:05.0 (mptsas): a drive per SCSI disk, each with its identity"),
    ("a volume's blocks counted in its own block size", '"ATTR_NAME_USEABLE_BLOCKS":"409600"',
     '"ATTR_NAME_USEABLE_BLOCKS":"51200"',
     "program realkernel_host: every volume's blocks (sysfs size) and block size (sysfs logical block size)"),
    ("the mounted partition's extent without its mount point",
     '"ATTR_NAME_DISK_EXTENT_MOUNT_POINT":"/mnt/dravix-data"', '"ATTR_NAME_DISK_EXTENT_MOUNT_POINT":""',
     "program realkernel_host: the extents of every volume: the partitioned LUN's two, the swap LUN's whole disk"),
    ("a volume of a disk with a world wide name left unlinked", volume_unlinked("SV:5000C50000000001"), None,
     "program realkernel_host: each volume of a disk with an identity linked to its drive, no other volume linked"),
    ("a volume of a disk without a world wide name left unlinked", volume_unlinked("VSN_DRVVS0001"), None,
     "program realkernel_host: each volume of a disk with an identity linked to its drive, no other volume linked"),
    ("the 4096-byte disk without its mark",
     in_line('"kind":"sas"', '"ATTR_NAME_INTERFACE":"ATTR_VALUE_INTERFACE_SAS_4K"',
             '"ATTR_NAME_INTERFACE":"ATTR_VALUE_INTERFACE_SAS"'), None,
     'program realkernel_host: SAS reader: the 4096-byte disk DRVVS0002 is "_4K"'),
    # What the drive-level readers and server discovery found.
    ("a write among the readers' commands", '"sas-status","status":"-","eraseStatus":"-","pattern":"-","percent":999,'
     '"trace":"030000002000"', '"sas-status","status":"-","eraseStatus":"-","pattern":"-","percent":999,'
     '"trace":"2A0000002000"',
     f"program realkernel_drive_readers: {first_reader_disk('sas-status')}: the readers' command trace holds "
     "only reads"),
    ("a sanitize method the tools do not show", '"command":"sas-capability","flags":"000000"',
     '"command":"sas-capability","flags":"110000"',
     f"program realkernel_drive_readers: {first_reader_disk('sas-capability')}: SAS sanitize capability as sg_vpd "
     "and sg_opcodes show it"),
    ("the ATA registers lost from the kernel's fixed-format sense", '"registers":"04 00 00 00 00 00 00 80 00 00 41"',
     '"registers":"00 00 00 00 00 00 00 00 00 00 00"',
     f"program realkernel_drive_readers: {first_reader_disk('sata-status-registers')}: SANITIZE STATUS EXT, "
     "which QEMU lacks, comes back aborted (ABRT, ERR) in the registers decoded from the kernel's fixed-format sense"),
    ("a block past FFFFFFFFh read with READ(10)", '"trace":"2800FFFFFFF800000800 88000000000100000000000000080000',
     '"trace":"2800FFFFFFF800000800 28000000000000000800',
     "program realkernel_drive_readers: the record at block 0xfffffff8: read in 8-block commands, READ(16) for the "
     "blocks past FFFFFFFFh"),
    ("a record's serial read wrong", '"serial":"DRVCTRL2"', '"serial":"DRVCTRL9"',
     "program realkernel_drive_readers: the record at block 0x100001000: valid, with the serial, index, box and bay "
     "written"),
    ("the damaged record taken as valid", '"first":8192,"blocks":48,"read":true,"valid":false',
     '"first":8192,"blocks":48,"read":true,"valid":true',
     "program realkernel_drive_readers: the record at block 0x2000 (damaged): read, and not valid"),
    # What the drive dump's page readers and the usage-log read found.
    ("a unit serial number dumped wrong",
     in_line(pages_line(f"/dev/{disk('DRVSAS0001')}", "vpd-80"), "DRVSAS0001", "DRVSAS0009"), None,
     f"{pages_disk('DRVSAS0001')}: VPD_PAGE_80 holds the unit serial number sg_vpd reads, its page length as size"),
    ("a designator's bytes dumped wrong",
     in_line(pages_line(f"/dev/{disk('DRVSATA0001')}", "vpd-83"), "0x50 0x00 0xC5 0x00 0xA0",
             "0x50 0x00 0xC5 0x00 0xA1"),
     None, f"{pages_disk('DRVSATA0001')}: VPD_PAGE_83 holds each designator sg_vpd reads, decoded"),
    ("a designator's association decoded wrong",
     in_line(pages_line(f"/dev/{DEBUG_DISK}", "vpd-83"), "bAssociation\\u0009Port", "bAssociation\\u0009SCSI Target"),
     None, f"program realkernel_drive_pages: scsi_debug disk {DEBUG_LUN['hctl']} (/dev/{DEBUG_DISK}): VPD_PAGE_83 "
     "holds each designator sg_vpd reads, decoded"),
    ("a mode page byte sg_modes reads otherwise",
     in_section(f"sg_modes {disk('DRVVS0001', 'sg')}", " 00     00 ", " 00     01 "), None,
     f"{pages_disk('DRVVS0001')}: MODE_SENSE_10 holds the header, block descriptors and each page sg_modes reads"),
    ("a usage-log page the drive does not list",
     in_line(pages_line(f"/dev/{DEBUG_DISK}", "usage-logs"), '"trace":"4D000000000000010000"',
             '"trace":"4D000000000000010000 4D003600000000010400"'), None,
     f"program realkernel_drive_pages: scsi_debug disk {DEBUG_LUN['hctl']} (/dev/{DEBUG_DISK}): usage logs: only "
     "pages sg_logs lists ([0, 13, 47]) asked after the list, each once"),
    ("a usage value published for a disk refusing LOG SENSE",
     in_line(pages_line(f"/dev/{disk('DRVSAS0001')}", "usage-logs"), '"attributes":[]',
             '"attributes":["ATTR_NAME_WLL_POWER_ON_HOURS=0"]'), None,
     f"{pages_disk('DRVSAS0001')}: usage logs: LOG SENSE refused as sg_logs saw it: nothing more asked, no value "
     "published"),
    ("a log read after the refused log directory",
     in_line(pages_line(f"/dev/{disk('DRVSATA0002')}", "usage-logs"), '"trace":"85092E00000001000000000000002F00"',
             '"trace":"85092E00000001000000000000002F00 85092E00000001000400010000002F00"'), None,
     f"{pages_disk('DRVSATA0002')}: usage logs: READ LOG EXT refused as sg_sat_read_gplog saw it (exit status 11): "
     "nothing more asked, no value published"),
    # What the pass-through operations sent and brought back.
    ("a raw INQUIRY answered CHECK CONDITION",
     in_line(passthrough_line("inquiry", "DRVVS0001"), '"scsiStatus":"0"', '"scsiStatus":"2"'), None,
     f"{PASSTHROUGH}: /dev/{disk('DRVVS0001')}: raw INQUIRY through the read SCSI operation answers GOOD"),
    ("an IDENTIFY word the ATA operation returned otherwise", identify_word_changed("DRVSATA0001"), None,
     f"{PASSTHROUGH}: /dev/{disk('DRVSATA0001')}: raw IDENTIFY DEVICE as sg_sat_identify shows it"),
    ("no REQUEST SENSE after the refused LOG SENSE",
     in_line(passthrough_line("log-sense", "DRVVS0001"), '"trace":"4D00400000000000FC00 030000008000"',
             '"trace":"4D00400000000000FC00"'), None,
     f"{PASSTHROUGH}: /dev/{disk('DRVVS0001')}: raw LOG SENSE: a REQUEST SENSE of 128 bytes follows it, nothing "
     "else is sent"),
    ("the refusal in the record's own sense published in place of the REQUEST SENSE's answer",
     in_line(passthrough_line("log-sense", "DRVVS0002"), '"asc":"37"', '"asc":"32"'), None,
     f"{PASSTHROUGH}: /dev/{disk('DRVVS0002')}: raw LOG SENSE: the following REQUEST SENSE's key, ASC and ASCQ "
     "published"),
    ("the refusal published at a LUN other than 0, whose REQUEST SENSE answers otherwise",
     in_line(passthrough_line("log-sense", "DRVVS0002"), '"asc":"37"', '"asc":"32"'), None,
     f"{PASSTHROUGH}: /dev/{disk('DRVVS0002')}: raw LOG SENSE at a LUN other than 0: the REQUEST SENSE's answer "
     "published, not the refusal in the record's own sense"),
    ("the server's product name unlike the firmware's", '"ATTR_NAME_PRODUCT_NAME":"DRAVIX RACK 9"',
     '"ATTR_NAME_PRODUCT_NAME":"DRAVIX RACK 8"',
     "program realkernel_drive_readers: the server's identity and attributes as /sys/class/dmi/id shows them"),
]


# The report dravix wrote in the recorded guest.
with zipfile.ZipFile(io.BytesIO(base64.b64decode(SAMPLE_INVENTORY.output("file dravix-report.zip")))) as archive:
    SAMPLE_REPORT = archive.read("KVRReport.xml").decode("utf-8")


def report_failures(xml):
    check = test_devices.Checks(out=io.StringIO())
    program_checks.check_report_sections(check, SAMPLE_INVENTORY, xml.encode("utf-8"))
    return check.failed


REPORT = "program dravix: KVRReport.xml"

# (what differs in the report, old text, new text, the check that must fail)
TAMPERED_REPORT = [
    ("a drive's serial number", 'id="Serial Number" size="11" type="char []" value="DRVSATA0002"',
     'id="Serial Number" size="11" type="char []" value="DRVSATA0009"',
     f"{REPORT}: each drive's Physical Drive Info carries the serial, model, block size and capacity QEMU gave it"),
    ("a 4096-byte namespace shown with 512-byte blocks", 'id="Logical Block Size" size="4" type="char []" value="4096"',
     'id="Logical Block Size" size="3" type="char []" value="512"',
     f"{REPORT}: each drive's Physical Drive Info carries the serial, model, block size and capacity QEMU gave it"),
    ("the SATA solid-state disk's wear gauge supported", 'id="Supported" size="5" type="char []" value="FALSE"',
     'id="Supported" size="4" type="char []" value="TRUE"',
     f"{REPORT}: an SSD Wear Gauge after the drive information of each solid-state drive only, \"Supported\" as the "
     "drive answers the wear logs"),
    ("an NVMe adapter of another type", 'id="Adapter Type" size="4" type="char []" value="NVMe"',
     'id="Adapter Type" size="11" type="char []" value="Generic HBA"',
     f"{REPORT}: each NVMe adapter's Host Bus Adapter Info says \"Adapter Type\" \"NVMe\""),
    ("a usage-log section for a disk refusing the reads", '<MetaStructure id="SSD Wear Gauge">',
     '<MetaStructure id="Workload Information"/><MetaStructure id="SSD Wear Gauge">',
     f"{REPORT}: no drive has a Workload Information section"),
    ("an NVMe drive's percentage used unlike nvme smart-log", 'id="Utilization" size="1" type="char []" value="0"',
     'id="Utilization" size="1" type="char []" value="7"',
     f"{REPORT}: each NVMe drive's wear gauge as nvme smart-log read it"),
    ("an NVMe drive's temperature unlike nvme smart-log", 'id="Current Temperature" size="2" type="char []" value="50"',
     'id="Current Temperature" size="2" type="char []" value="51"',
     f"{REPORT}: each NVMe drive's wear gauge as nvme smart-log read it"),
    ("an adapter at another PCI function", 'id="PCI Function" size="1" type="char []" value="2"',
     'id="PCI Function" size="1" type="char []" value="3"',
     f"{REPORT}: the adapters one for one with lspci's storage functions and the SCSI hosts without one"),
]


class ChecksTest(unittest.TestCase):
    def test_recorded_run_passes(self):
        self.assertEqual(failures(SAMPLE), [])

    def test_each_difference_fails_its_check(self):
        for what, old, new, check in TAMPERED:
            with self.subTest(what):
                if callable(old):
                    text = old(SAMPLE)
                else:
                    self.assertIn(old, SAMPLE)
                    text = SAMPLE.replace(old, new, 1)
                self.assertNotEqual(text, SAMPLE)
                if check is None:
                    self.assertEqual(failures(text), [])
                else:
                    self.assertIn(check, failures(text))

    def test_report_sections(self):
        self.assertEqual(report_failures(SAMPLE_REPORT), [])
        for what, old, new, check in TAMPERED_REPORT:
            with self.subTest(what):
                self.assertIn(old, SAMPLE_REPORT)
                self.assertIn(check, report_failures(SAMPLE_REPORT.replace(old, new, 1)))

    def test_program_that_never_ran_fails(self):
        self.assertIn("program missing: ran in the guest and exited 0",
                      failures(SAMPLE, PROGRAMS + ["missing=/unused"]))


class BootLimitsTest(unittest.TestCase):
    """The bed's guards around one boot: the initramfs must fit the guest's
    memory, and a guest that stops printing is killed at once."""

    def test_initramfs_must_fit_the_guest_memory(self):
        mib = bed.MIB
        for size, memory, fits in ((160 * mib, 1024, True),   # the test tree's size with 1 GiB
                                   (256 * mib, 1024, True),   # just fits: 2 x 256 + the reserve
                                   (256 * mib + 1, 1024, False),
                                   (548 * mib, 1024, False),  # a tree with debugging information
                                   (548 * mib, 2048, True)):
            with self.subTest(size=size, memory=memory):
                if fits:
                    self.assertIn(f"guest memory {memory} MiB", bed.check_memory(size, memory))
                else:
                    with self.assertRaisesRegex(bed.BootFailed, "does not fit the guest's"):
                        bed.check_memory(size, memory)

    def boot(self, script, silence_limit, time_limit=60):
        with tempfile.TemporaryDirectory() as work:
            results = os.path.join(work, "results.txt")
            started = time.monotonic()
            try:
                return bed.boot(work, time_limit, silence_limit, ["sh", "-c", script, "sh", results])
            finally:
                self.elapsed = time.monotonic() - started

    def test_silent_guest_is_killed_at_the_silence_limit(self):
        with self.assertRaises(bed.BootFailed) as failed:
            self.boot("printf 'Booting from ROM..'; sleep 60", silence_limit=1)
        self.assertLess(self.elapsed, 30)
        self.assertIn("the guest printed nothing for 1 s", str(failed.exception))
        self.assertIn("Booting from ROM..", str(failed.exception))

    def test_output_on_the_results_port_counts_as_a_sign_of_life(self):
        # A quiet console and a section every half second: runs well past the
        # silence limit.
        text = self.boot('i=0; while [ $i -lt 14 ]; do echo "@@@ BEGIN $i" >>"$1"; sleep 0.5; i=$((i+1)); done;'
                         ' echo "@@@ DONE uptime 7" >>"$1"', silence_limit=5)
        self.assertIn("@@@ DONE", text)
        self.assertGreater(self.elapsed, 5)

    def test_emulator_killed_by_a_signal_fails_at_once_and_says_so(self):
        # Before the script began and within it: one start each, the signal
        # named, and what the emulator printed last shown.
        for script, unfinished in (('', "none"), ('echo "@@@ BEGIN one" >>"$1";', "['one']")):
            with self.subTest(unfinished=unfinished), tempfile.TemporaryDirectory() as marks:
                starts = os.path.join(marks, "starts")
                with self.assertRaises(bed.BootFailed) as failed:
                    self.boot(f'echo started >>{starts}; {script} echo "qemu: fatal: last words"; kill -SEGV $$',
                              silence_limit=30)
                message = str(failed.exception)
                self.assertIn("QEMU killed by signal 11 (SIGSEGV)", message)
                self.assertIn(f"unfinished sections: {unfinished}", message)
                self.assertIn("qemu: fatal: last words", message.split("--- console tail ---")[1])
                with open(starts) as f:
                    self.assertEqual(f.read(), "started\n")

    def test_guest_past_the_time_limit_says_so(self):
        with self.assertRaisesRegex(bed.BootFailed, "time limit of 1 s reached"):
            self.boot('while :; do echo tick >>"$1"; sleep 0.2; done', silence_limit=30, time_limit=1)


if __name__ == "__main__":
    unittest.main()
