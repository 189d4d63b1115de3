#pragma once

// Physical device discovery: the drives, tape drives, enclosure processors
// (SEP), expanders and external array controllers behind one adapter, each
// described by a device-info string. Behind a RAID controller from its
// extended REPORT PHYSICAL LUNS list; behind a CSMI host bus adapter by a
// SAS topology walk (phy information, SMP REPORT GENERAL and DISCOVER to
// every expander, INQUIRY to every end device); a masked drive is composed
// from its controller's string and its number without sending anything.
// Discovery only reads: nothing is written to any device. Every function
// runs on the caller's thread and keeps no state.

#include <cstdint>
#include <string>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "sysmod/csmi/CSMIAddress.h"
#include "sysmod/csmi/CSMIRecords.h"

namespace Core {
namespace SysMod {

class CSMICommandHandler;
class OpenDeviceNode;

// The CSMI description of one SAS device as seen on a phy (64 bytes).
struct CSMISASIdentify {
    std::uint8_t deviceType;  // 0x10 end device, 0x20 edge expander, 0x30 fanout expander
    std::uint8_t restricted;
    std::uint8_t initiatorPortProtocol;
    std::uint8_t targetPortProtocol;  // SATA 0x01, SMP 0x02, STP 0x04, SSP 0x08
    std::uint8_t restricted2[8];
    std::uint8_t sasAddress[8];
    std::uint8_t phyIdentifier;
    std::uint8_t signalClass;
    std::uint8_t reserved[6];
};
static_assert(sizeof(CSMISASIdentify) == 28);

struct CSMISASPhyEntity {
    CSMISASIdentify identify;
    std::uint8_t portIdentifier;
    std::uint8_t negotiatedLinkRate;
    std::uint8_t minimumLinkRate;
    std::uint8_t maximumLinkRate;
    std::uint8_t phyChangeCount;
    std::uint8_t autoDiscover;
    std::uint8_t phyFeatures;
    std::uint8_t reserved;
    CSMISASIdentify attached;
};
static_assert(sizeof(CSMISASPhyEntity) == 64);

constexpr std::uint8_t CSMI_SAS_PROTOCOL_SATA = 0x01;
constexpr std::uint8_t CSMI_SAS_PROTOCOL_SMP = 0x02;
constexpr std::uint8_t CSMI_SAS_PROTOCOL_STP = 0x04;
constexpr std::uint8_t CSMI_SAS_PROTOCOL_SSP = 0x08;
constexpr std::uint8_t CSMI_SAS_END_DEVICE = 0x10;
constexpr std::uint8_t CSMI_SAS_EDGE_EXPANDER_DEVICE = 0x20;
constexpr std::uint8_t CSMI_SAS_FANOUT_EXPANDER_DEVICE = 0x30;
constexpr std::size_t CSMI_MAX_PHYS = 32;

// The phy information request's buffer (2072 bytes).
struct CSMIPhyInfoBuffer {
    CSMIIoctlHeader header;
    std::uint8_t numberOfPhys;
    std::uint8_t reserved[3];
    CSMISASPhyEntity phy[CSMI_MAX_PHYS];
};
static_assert(sizeof(CSMIPhyInfoBuffer) == CSMI_PHY_INFO_BUFFER_SIZE);

// One device found by the SAS walk (20 bytes).
struct CSMIPhysicalDeviceInfo {
    std::uint8_t deviceCode;       // 0x10 direct access, 0x1D enclosure services, 0x20/0x30 expander
    std::uint8_t phyIdentifier;    // the adapter phy that leads to the device
    std::uint8_t sasAddress[8];
    std::uint8_t parentPhyIdentifier;
    std::uint8_t parentSasAddress[8];  // zero for a device on the adapter itself
    std::uint8_t attachIndex;          // phy of the parent expander, or the adapter phy
};
static_assert(sizeof(CSMIPhysicalDeviceInfo) == 20);

}  // namespace SysMod
}  // namespace Core

namespace Interface {
namespace SysMod {
namespace Discovery {

// Physical device kinds, the keys of the result map.
enum EnPhysicalDeviceType : std::uint16_t {
    PHYSICAL_DEVICE_DRIVE = 0,
    PHYSICAL_DEVICE_TAPE = 1,
    PHYSICAL_DEVICE_EXPANDER = 5,
    PHYSICAL_DEVICE_SEP = 6,
    PHYSICAL_DEVICE_EXTERNAL_CONTROLLER = 7,
};

// Kind -> device-info strings of that kind, in discovery order.
using PhysicalDeviceMap = Common::map<std::uint16_t, Common::list<std::string>>;
// The SAS walk's devices by AddressUniqueID; the first record of an address wins.
using CSMIWalkSet = Common::map<unsigned long long, Core::SysMod::CSMIPhysicalDeviceInfo>;

// The RAID-controller road when the adapter's Device Type is exactly
// "ARRAY_CONTROLLER", else the CSMI road. The map is emptied first. Returns
// the number of devices recorded.
int DiscoverUnmaskedPhysicalDevices(const std::string& adapterInfo, PhysicalDeviceMap& devices);

// The extended REPORT PHYSICAL LUNS list of a RAID controller, read twice
// (header, then the whole list). 0 and an empty map when either request
// fails or is not answered GOOD, or the list holds no entry. The list is
// bounded: only entries both answers report and the buffer holds are read.
int DiscoverVelaArrayPhysicalDevices(const std::string& adapterInfo, PhysicalDeviceMap& devices);

// The SAS topology walk behind a CSMI host bus adapter, through its node.
// 0 and an empty map when the node does not open or the phy information
// request fails; a failed REPORT GENERAL, DISCOVER or INQUIRY drops only
// that expander's subtree, that phy or that device.
int DiscoverCSMIPhysicalDevices(const std::string& adapterInfo, PhysicalDeviceMap& devices);

// Appends the device-info of drive `driveNumber` addressed through the
// controller (Protocol Type 9, "CISS:") to `devices`. False, and nothing
// appended, when the controller's Device Type is not "ARRAY_CONTROLLER".
// `kind` is not consulted.
bool DiscoverMaskedPhysicalDevice(const std::string& controllerInfo, unsigned short driveNumber,
                                  EnPhysicalDeviceType kind, Common::list<std::string>& devices);

// The walk's steps for one phy entity (the adapter's, or one built from a
// DISCOVER answer). An end device is recorded when its INQUIRY, answered
// GOOD with data, shows a direct-access or enclosure services device; an
// expander is recorded and then walked phy by phy, unless its address is
// already in the walk set.
void ProcessCSMIEndDevice(Core::SysMod::CSMICommandHandler& handler, const Core::SysMod::OpenDeviceNode& node,
                          const Core::SysMod::CSMISASPhyEntity* entity, bool hasParent,
                          const Core::SysMod::CSMIAddress* parent, CSMIWalkSet& walk, std::uint8_t attachIndex);
void ProcessCSMIExpander(Core::SysMod::CSMICommandHandler& handler, const Core::SysMod::OpenDeviceNode& node,
                         const Core::SysMod::CSMISASPhyEntity* entity, bool hasParent,
                         const Core::SysMod::CSMIAddress* parent, CSMIWalkSet& walk, std::uint8_t attachIndex);

// The walk-set key: the eight SAS address bytes read as a little-endian number.
unsigned long long AddressUniqueID(const Core::SysMod::CSMIPhysicalDeviceInfo& info);

}  // namespace Discovery
}  // namespace SysMod
}  // namespace Interface
