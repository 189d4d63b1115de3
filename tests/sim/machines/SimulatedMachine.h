#pragma once

// A whole simulated machine read from a description file (JSON): RAID
// controllers with their drives, logical drives, boxes, SEPs, expanders and
// tapes; host bus adapters with SAS and SATA disks; NVMe adapters with their
// namespaces; faults injected into chosen controller commands. Loading it
// installs the simulated platform for the program, as long as the machine
// lives. Test-only: the end-to-end launcher and the benchmark run the real
// front end on it.
//
// The file (every field optional unless said; numbers may be JSON numbers or
// hexadecimal texts such as "0x1101"):
//
// { "controllers": [ {
//     "pci": "0000:03:00.0", "device": "0x0A02", "subsystemDevice": "0x1101",
//     "slot": 3, "firmware": "1.50", "vendorId": "...", "productId": "...",
//     "serial": "...",  // its unit serial number page; default: its drives' metadata's, else made from its slot
//     "maxPhysicalUnits": 128, "maxLogicalUnits": 64,
//     "drives": [ { "number": 0, "model": "...", "serial": "...", "firmware": "...",
//                   "blocks": 1000000, "port": "1I", "box": 1, "bay": 1,
//                   "nonDisk": false, "pathPresent": 0, "pathFailed": 0,
//                   "interface": "sas" | "sata", "ssd": false,   // no rotation
//                   "wear": { "percentUsed": 96.5, "powerOnHours": 20000, "tripped": false },
//                             // the controller's wear gauge of the drive (identify physical drive)
//                   "errorsLogged": 3,  // medium errors in its error log (A6h); default none
//                   "extendedData": { "sku": "...", "partNumber": "..." },
//                             // the controller's extended data of it (84h; 13 characters each), which its
//                             // identify data announce; read where the controller's page 6/1 announces them
//                   "workload": {},  // a SATA drive's workload log (ATA log B6h, {"rating": TB a year});
//                                    // a SAS drive's page 36h: {"hours", "rating", "used", "read", "written"}
//                   "refuses": ["statistics"] } ],  // the controller keeps no monitoring statistics of it
//     "logicalDrives": [ { "number": 0, "raid": "1", "data": [0, 1], "spares": [4],
//                          "assigned": 2,  // the drives it says it is built on; default: its data drives
//                          "blocksPerDrive": 1000000, "status": 0 } ],
//                          // each one configured (assigned drives) listed by the controller's logical
//                          // unit report and shown on its host: a SCSI unit, block device (sda ...,
//                          // past the host adapters' disks' names) and sg node (sim/controllers/
//                          // SimulatedLogicalVolumes.h)
//     "boxes": [ { "parameter": 0, "bays": 8, "installed": [0, 1], "vendor": "...",
//                  "product": "...", "serial": "...", "box": 1, "port": "1I",
//                  "connectionFlags": 2, "sepNumbers": [18], "sepTypes": [4] } ],
//     "seps": [ { "index": 300, "vendor": "...", "product": "...", "serial": "...",
//                 "firmware": "...", "box": 1, "port": "1I",
//                 "boxIndex": 1,            // in the box of that index (default FFh: none)
//                 "versions": [ [0, "1.20"] ] | "chipRevision": 2 } ],
//                             // its manufacturing inquiry (READ BUFFER D0h): subcomponent
//                             // records [type, "revision"], or the chip revision record
//     "expanders": [ ...as seps... ],
//     "tapes": [ { "number": 9, "vendor": "...", "product": "...", "serial": "...",
//                  "revision": "..." } ],
//     "generate": { "drives": 238, "boxes": 8, "logicalDrives": 64 },
//     "console": [ "line\n" ],  // console text; then it has nothing more to report
//     "cacheStatus": { "32": [4] },  // bytes written over the cache configuration status (C1h)
//     "parameters": { "121": [1] },  // bytes written over the controller parameters (64h)
//     "maintenance": { "13": [1] },  // bytes written over the maintenance record (17h)
//     "eraseProgress": { "16": [24] },  // the drive erase progress (E5h): answered only when given
//     "outOfBand": [1, 11, 80, 0, 2, 24, 81, 0],  // the out-of-band interface settings (80h), active then pending
//     "backplane": { "0": { "0": [2, 6] } },  // backplane discovery protocol sets (83h) by selector (0, 1, 3)
//     "firmwareActivation": { "1": { "1": [129] } },  // activation reads (D4h) by sub-command (3 status, 1 validate)
//     "identify": { "292": [1] },  // bytes written over the Identify Controller (11h) answer, last
//     "hbaFirmwareRevision": "...", "hbaOptionRomRevision": "...",  // 66h texts, up to 16 bytes
//     "debugLogs": { "1": "...", "2": "bytes:00ff" },  // the debug logs (77h) by log type
//     "failed": false,        // identify controller fails: a controller that does not answer
//     "nodeGone": false,      // the controller's node is gone (opening it fails)
//     "physicalLunsFault": "busy",  // the physical unit list (C3h) answers as that fault kind every time
//     "stopsAnswering": { "after": 1, "kind": "notReady", "size": 512 },
//                             // after that many commands every command answers as the fault kind says
//     "featurePages": [ { "page": 5, "subpage": 1, "body": [27, 0], "length": 2 (default: the body's) } ],
//                             // answered by the feature-pages command (61h), which the identify data announce
//     "power": { "boardPower": 25, "operational": 4, "configured": 2, "warnings": "0x06",
//                "thresholds": 0, "default": 4 },  // EDh and EEh answers
//     "faults": [ { "opcode": "0x12", "parameter": 0, "index": 0, "times": 0 (every time),
//                   "size": 512 (of a garbage answer),
//                   "kind": "busy" | "unitAttention" | "notReady" | "short" | "garbage" | "flashError"
//                           | "nodeGone" (the node vanishes when the command reaches it: it and every later
//                             ioctl fail with ENODEV, opens with ENOENT) } ]
//   } ],
//   "hostAdapters": [ { "pci": "0000:05:00.0", "device": "0x00a7", "driver": "ahci", "description": "...",
//       "csmi": false,    // a CSMI adapter (its disks are read as SAS disks); its host lists
//                         // each disk all the same (SCSI device, block device, SCSI generic node)
//       "enclosure": { "product": "...", "serial": "...", "firmware": "...", "emptyBays": 1 },
//                         // behind a CSMI adapter, on the phy after its disks: an expander whose first
//                         // phys lead to empty bays and its virtual phy to the enclosure's processor
//       "disks": [ { "block": "sda", "target": 0, "sata": true, "vendor": "ATA",
//                    "hidden": false,  // behind a CSMI adapter: a disk its host lists not (no block
//                                      // "block", SCSI device or generic node), which CSMI alone reaches
//                    "model": "...", "serial": "...", "firmware": "...", "blocks": 1000000,
//                    "ssd": false,   // no rotation (page B1h, and IDENTIFY word 217 of a SATA disk)
//                    "worldWideName": true,  // false: a SATA disk without one (IDENTIFY words 108-111
//                                            // zero; page 83h names it by vendor, model and serial);
//                                            // a number ("0x5000C0F00A000000"): the name it has
//                    "wear": { "percentUsed": 12, "powerOnHours": 8000 } } ] } ],
//                             // a SATA disk's device statistics (log 04h); each disk's page 83h names
//                             // its world wide name and, behind a CSMI adapter, its port's SAS address
//   "nvme": [ { "pci": "0000:06:00.0", "device": "0x00b1", "number": 0, "serial": "...", "model": "...",
//               "description": "...",  // its line in the PCI ID database; none: the vendor's name alone
//               "firmware": "...", "namespaces": [ { "id": 1, "blocks": 1000000 } ],
//               "health": { "criticalWarning": 0, "temperature": 310, "percentUsed": 3, "powerOnHours": 5000 } } ]
//                             // its SMART / health log (temperature in kelvin); without it none answers
// }
//
// No two disks of a machine share a world wide name (its drives', host
// adapters' disks' and their ports', NVMe namespaces' EUI-64): a machine
// whose disks do is an error naming both.
//
// What a description leaves unsaid a controller answers as one in service
// does (sim/controllers/DescribedServer.h): its identity, inquiry pages,
// backplane discovery protocol sets and start-up console lines, and each
// drive's temperatures, power-on hours (its workload log's, else 21,900),
// monitoring statistics, an empty error log and a SCSI side.
//
// "generate" adds drives 0..N-1 spread evenly over the boxes (each box one
// installed-map entry per drive it holds) and RAID 1 logical drives, each
// on the next two drives not yet used; names and serial numbers are
// numbered. Text fields are copied byte for byte (JSON escapes give NUL and
// other control bytes; "\u00ff" style escapes give UTF-8, so a test that
// wants invalid UTF-8 writes "bytes:" followed by hexadecimal digits).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/controllers/ControllerConsole.h"
#include "sim/controllers/SimulatedArrayController.h"
#include "sim/machines/SimulatedHostBusAdapters.h"
#include "sim/platform/Device.h"
#include "sim/platform/SimulatedPlatform.h"

namespace Sim {

class SimulatedMachine {
public:
    // Reads and installs the machine; null with `error` set when the file
    // cannot be read or describes something unknown.
    static std::unique_ptr<SimulatedMachine> Load(const std::string& path, std::string& error);
    static std::unique_ptr<SimulatedMachine> FromText(const std::string& text, std::string& error);

    SimulatedPlatform& Platform() { return m_platform; }
    // Every simulated device of the machine, in the order built.
    const std::vector<std::shared_ptr<Device>>& Devices() const { return m_devices; }
    const std::vector<std::shared_ptr<CissController>>& Controllers() const { return m_controllers; }

private:
    SimulatedMachine();
    bool Build(const std::string& text, std::string& error);

    SimulatedPlatform m_platform;
    SimulatedArrayControllers m_arrayControllers{m_platform};
    SimulatedHostBusAdapters m_hostAdapters{m_platform};
    std::vector<std::shared_ptr<Device>> m_devices;
    std::vector<std::shared_ptr<CissController>> m_controllers;
    std::vector<std::shared_ptr<ControllerConsole>> m_consoles;
};

}  // namespace Sim
