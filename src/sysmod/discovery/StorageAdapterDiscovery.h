#pragma once

// Storage adapter discovery: which storage adapters the server has, in
// which mode each is driven and through which node commands reach it. Every
// adapter is described by a device-info string and sorted into one of four
// lists. Discovery only reads sysfs and asks the drivers (version, PCI
// information, INQUIRY, CSMI configuration); the one thing it may create is
// an aacraid control node that is missing or wrong. Calls run one at a time;
// the driver allow-list is filled once, by the first call.

#include <cstdint>
#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "sysmod/discovery/DeviceInfo.h"

class FMDirectory;

namespace Interface {
namespace SysMod {
namespace Discovery {

// The mode in which an adapter is driven; the predicate chooses it.
enum EnStorageAdapterType : std::int32_t {
    STORAGE_ADAPTER_RAID = 0,              // one of the maker's RAID drivers (CISS)
    STORAGE_ADAPTER_RAID_BSG_ONLY = 1,     // such a controller with only a bsg node: "MISSING_NODE"
    STORAGE_ADAPTER_AACRAID = 2,           // aacraid family (SIS)
    STORAGE_ADAPTER_PQI = 3,               // PQI family under "smartpqi"
    STORAGE_ADAPTER_PQI_SIS_DRIVER = 4,    // PQI family bound to the SIS driver: "BAD_DRIVER"
    STORAGE_ADAPTER_CSMI = 5,              // mpt2sas host bus adapter, through CSMI
    STORAGE_ADAPTER_NVME = 6,
    STORAGE_ADAPTER_GENERIC = 9,           // any other adapter; the default
};

using StorageAdapterDriverList = Common::map<std::string, EnStorageAdapterType>;

// Driver name -> mode. Empty until the first DiscoverStorageAdapters fills
// it; never changed afterwards.
extern StorageAdapterDriverList StorageAdapterDriverWhiteList;
// Drivers whose adapters predicates refuse. Nothing in the system fills it.
extern StorageAdapterDriverList StorageAdapterDriverBlackList;

// The caller's decision on each candidate adapter.
class StorageAdapterDiscoveryPredicate {
public:
    virtual ~StorageAdapterDiscoveryPredicate() = default;
    // `fields`: the candidate's device-info fields (0 to 4, 11 and 12 are
    // filled). True keeps the adapter, driven in `mode`. This base accepts
    // every adapter as a generic adapter (mode 9): without the controller
    // model data nothing is driven as a RAID controller.
    virtual bool CanDiscoverStorageAdapter(const Core::SysMod::DeviceInfoArray& fields, EnStorageAdapterType& mode);
};

// Walks the PCI functions (mass storage, and unassigned-class functions of
// a known driver or with a SCSI host, NVMe controller or block device below
// them), pairs the CSMI adapters with the mpt2sas control node, then adds
// the SCSI hosts the PCI pass does not cover: those of no listed PCI
// function (directly or through a virtio device). Appends to
// the four lists (never clears them), in discovery order: RAID controllers
// (and RAID candidates with a bsg-only node or the wrong driver), CSMI host
// bus adapters, NVMe controllers, all other adapters. Returns the entries
// the PCI and CSMI passes added to `nvmeDevices` and `otherAdapters`, plus
// one per SCSI host examined.
std::int32_t DiscoverStorageAdapters(Common::list<std::string>& raidControllers,
                                     Common::list<std::string>& csmiAdapters,
                                     Common::list<std::string>& nvmeDevices,
                                     Common::list<std::string>& otherAdapters,
                                     StorageAdapterDiscoveryPredicate& predicate);

// Finds the node through which the adapter below `directory` is commanded
// and writes it to field 4: a "tlrix" block node, the NVMe controller node,
// or the SCSI generic (sg, else bsg) node of its storage-array-controller
// device. True when a "tlrix" node or a SCSI generic node was found;
// always false for "nvme". Field 4 is left as it was when nothing is found
// (the NVMe search may leave "/dev/").
bool GetDeviceNodeName(FMDirectory& directory, const std::string& driverName, Core::SysMod::DeviceInfoArray& fields);

// The PCI ID database name for `idText` (vendor id then device id, eight
// hexadecimal digits, letter case as in the database): the device name,
// "Adapter: " and the vendor name when only the vendor is listed, or the
// empty text (no database, unlisted vendor, malformed id text).
std::string GetDeviceDescription(const std::string& idText);

// Decides whether an adapter the predicate called a RAID controller (modes
// 0, 2, 3) can be driven as one: opens its node and reads the driver version
// (field 13), PCI address (field 15) and unit serial number (field 6), or,
// for aacraid, makes its control node and reads the adapter information.
// Field 9 becomes "OK". True when it accepted: field 5 is then "UNKNOWN" and
// the adapter was appended to `raidControllers`. A RAID controller (modes 0
// and 3) whose node does not open is accepted too, as a controller that
// cannot be used: field 9 is NODE_OPEN_FAILED_STATUS, ":" and the open's
// errno in decimal, field 15 the function name without its colons. False for
// any other mode or a failed aacraid probe.
inline constexpr char NODE_OPEN_FAILED_STATUS[] = "NODE_OPEN_FAILED";
bool ProcessCandidateVelaArray(Core::SysMod::DeviceInfoArray& fields, Common::list<std::string>& raidControllers,
                               EnStorageAdapterType mode);

// Field 14: "NO" for "tlrix" adapters and when the driver offers no fast
// path attribute below `directory`, else "YES:ENABLED" or "YES:DISABLED".
void PublishDriverSPORVINSupport(FMDirectory& directory, Core::SysMod::DeviceInfoArray& fields);

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
