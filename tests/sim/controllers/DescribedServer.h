#pragma once

// What a RAID controller of a machine description (SimulatedMachine)
// answers where the description says nothing, as such controllers and the
// drives behind them report on a server in service: identify data with its
// revisions, limits and clock, the controller's inquiry pages, and for
// every drive its temperatures, power-on hours, monitoring statistics, an
// error log and a SCSI side. Each drive's facts come from one description
// (DriveFacts), so every road that reads them agrees. The
// controller tests that describe a controller field by field do not use
// it: only the machine loader does.

#include <cstdint>
#include <string>

#include "sim/controllers/SimulatedArrayController.h"
#include "sim/targets/DriveData.h"

namespace Sim {

// The controller's identity where the description left it empty: hardware
// revision B, boot block and part number, the marketing revision, the
// transfer limit, a 1200 MHz clock, the build number and compile time, a
// PCIe 3.0 x8 link, both 32-bit drive maps, its configuration signature
// (made from its serial number, the same in its NVRAM; each logical
// drive's from the serial and the drive's number, the same in its
// configuration and the NVRAM), a board id of the 1024-byte NVRAM layout,
// controller flags (more than 7 drives a bus, big maps, SAS, volumes over
// 2 TiB), RAID 50, 60 and N-way mirroring among its features, its cache
// module (the cache status's size, batteries and write share, else a
// 4 GiB module without batteries, configured, all read cache, in the cache
// status too), the expander count, the option ROM (the firmware's
// revision and build), a firmware tag, a family id, no pending firmware
// but the running one, a fixed part of 560 bytes with the extended slot
// word, CPU revision, inactive ROM revision (the running one), stripe and strip
// limits, paths, spin-up, its PCI ids (the adapter's), its serial number
// (given, also in its subsystem information beside its slot, product id
// and the temperatures its ASIC and cache sensors read) and a
// NAA designator made from it, and a local NVRAM (43h) when it has none:
// the board id, configuration signatures (one per logical drive), memory
// state, bridge revision, NVRAM flags, the incarnation number, the PCI
// slot, eight enabled phys at 12 Gb/s, the controller's WWID and the
// checksum, in the layout the controller families share in their first
// 1024 bytes. Drives are numbered by bus, 32 a bus (drives per bus 20h,
// two targets of 16), and each box's bus map lists its drives and the tapes
// numbered on its bus (a box at bus b holds numbers 32b to 32b + 31, and
// its target t the 16 from 32b + 16t). Each logical drive gets inquiry
// pages of its own: a serial number of the controller's serial and its
// number, and the controller's designator with its number at the end.
// Each box lists the SEPs and expanders at its place (box and port) when it
// lists none, its SEPs as SGPIO over SMP, takes its first SEP's firmware as
// its revision and answers an enclosure services device's inquiry bytes.
void CompleteControllerIdentity(ArrayControllerDescription& description, const std::string& serialNumber);

// A drive behind the controller as one description (DriveFacts) that
// both its SCSI side and the controller's structures answer from: its
// identity, capacity and medium from its answers, power-on hours its own
// (its wear gauge's) or the use's, blocks read and written the use's when
// given, its unrecovered reads the errors its error log counts, the rest
// as a healthy drive of that age has them (Realistic; the
// controller's index and the drive's number keep WWIDs apart).
struct DriveUse {
    std::uint16_t hours = 0;       // power-on hours
    std::uint64_t blocksRead = 0;  // 0: as many as its hours give
    std::uint64_t blocksWritten = 0;
};
DriveFacts DriveBehindControllerFacts(const DriveAnswers& drive, unsigned controller, const DriveUse& use);

// Completes the drive from those facts: its Identify Physical Drive hours,
// rotation rate, temperatures (now, threshold, highest) and WWID; its
// monitoring statistics since the factory and since the controller's last
// reset (720 hours ago); an error log with nothing logged when it has
// none; and a SCSI side (made when it has none, else the SasDrive it has)
// described by the same facts. A target of another kind is left as it is.
void CompleteDrive(DriveAnswers& drive, unsigned controller, const DriveUse& use);

// The serial-attached error log (A6h, 1536 bytes) of a drive with nothing
// logged: entry size 20, 64 entries, the reference time.
std::vector<std::uint8_t> EmptyErrorLogImage();

}  // namespace Sim
