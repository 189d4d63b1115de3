// Steps of the physical drive information read about how the drive is
// attached: connector mode and ports, sanitize capabilities, port, box and
// bay, and its redundant (multi-domain) paths.

#include <array>
#include <cstdio>

#include "common/containers/List.h"
#include "common/containers/Map.h"
#include "common/text/Strings.h"
#include "core/tree/DeviceFinder.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/drive/ReadPhysicalDriveInfo.h"
#include "storage/enclosure/ConnectorName.h"
#include "storage/operations/Sanitize.h"
#include "command/structures/StructureText.h"
#include "storage/vocabulary/controller/ArrayControllerDiscoveryVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerConnectivityVocabulary.h"
#include "storage/vocabulary/controller/ControllerIdentityVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/PortVocabulary.h"

namespace Operations {

namespace {

namespace PD = Interface::StorageMod::PhysicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace PT = Interface::StorageMod::Port;
using namespace LogicalDriveInfo;
using DevicePtr = ReadPhysicalDriveInfo::DevicePtr;

// Bounds both the walk over the redundant path maps, bits 0 to 7, and the active path number that
// publishLocation accepts as an index into the long connector names.
constexpr unsigned PATHS = 8;
// Entries of bConnectorInfo that publishPortInfo reads. The table of attribute names there is
// sized by it too, so a larger value needs a further name for each added entry.
constexpr unsigned CONNECTOR_PHYS = 4;
// Marks an unused entry of bConnectorInfo. Such an entry is still published as a raw number, but
// it is not looked up as a port and does not count as a connector.
constexpr std::uint8_t NO_CONNECTOR = 0xFF;
// Box or bay number that stands for an unknown place. Zero is not special: it is published as a
// number like the rest.
constexpr std::uint8_t UNKNOWN_LOCATION = 0xFF;

// Port mode by the drive's connector mode: RAID, HBA, mixed, then any other.
std::array<char const*, 4> const PORT_MODES = {
    PD::ATTR_VALUE_PORT_MODE_VELAARRAY,
    PD::ATTR_VALUE_PORT_MODE_HBA,
    PD::ATTR_VALUE_PORT_MODE_MIXED,
    PD::ATTR_VALUE_PORT_MODE_UNKNOWN,
};

// Keeps the index inside PORT_MODES whatever byte the drive reports: 0, 1 and 2 map to themselves,
// while 3, 7 or 255 give 3, the unknown entry. It relies on the unknown entry staying last, and a
// new mode has to go in before it at the index equal to its connector mode.
std::size_t portModeIndex(std::uint8_t connectorMode)
{
    return connectorMode < PORT_MODES.size() - 1 ? connectorMode : PORT_MODES.size() - 1;
}

// Controller drivers whose drives get no sanitize attributes.
char const* const DRIVERS_WITHOUT_SANITIZE[] = {"archba.sys", "aacraid"};

// One row of a table that turns a bool of the sanitize capability into an attribute. The member
// pointer lets one loop publish different flags, so a new flag needs a new row and no new code.
struct SanitizeFlag {
    // Points to a member of Capability, and is applied to the Sanitize object of the visit when
    // the row is published.
    bool DriveSanitize::Capability::*item;
    char const* name;
    char const* yes;
    char const* no;
};

// Published for a drive that supports erase, whatever its protocol. The lock flags sit in a table
// of their own because they have a further condition.
SanitizeFlag const SANITIZE_METHODS[] = {
    {&DriveSanitize::Capability::mCryptoScrambleSupported, PD::ATTR_NAME_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED,
     PD::ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_TRUE,
     PD::ATTR_VALUE_SANITIZE_METHOD_CRYPTO_SCRAMBLE_SUPPORTED_FALSE},
    {&DriveSanitize::Capability::mBlockEraseSupported, PD::ATTR_NAME_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED,
     PD::ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_TRUE,
     PD::ATTR_VALUE_SANITIZE_METHOD_BLOCK_ERASE_SUPPORTED_FALSE},
    {&DriveSanitize::Capability::mOverwriteSupported, PD::ATTR_NAME_SANITIZE_METHOD_OVERWRITE_SUPPORTED,
     PD::ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_TRUE, PD::ATTR_VALUE_SANITIZE_METHOD_OVERWRITE_SUPPORTED_FALSE},
    {&DriveSanitize::Capability::mUnrestrictedSupported, PD::ATTR_NAME_SANITIZE_UNRESTRICTED_SUPPORTED,
     PD::ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_TRUE, PD::ATTR_VALUE_SANITIZE_UNRESTRICTED_SUPPORTED_FALSE},
};

// Published for SATA drives alone, and then just if the controller supports at least one of the
// two locks.
SanitizeFlag const SANITIZE_LOCKS[] = {
    {&DriveSanitize::Capability::mFreezeLockSupported, PD::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED,
     PD::ATTR_VALUE_SANITIZE_LOCK_FREEZE_SUPPORTED_TRUE, PD::ATTR_VALUE_SANITIZE_LOCK_FREEZE_SUPPORTED_FALSE},
    {&DriveSanitize::Capability::mAntiFreezeLockSupported, PD::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED,
     PD::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED_TRUE, PD::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED_FALSE},
    {&DriveSanitize::Capability::mFreezeError, PD::ATTR_NAME_SANITIZE_LOCK_FREEZE_ERROR,
     PD::ATTR_VALUE_SANITIZE_LOCK_FREEZE_ERROR_TRUE, PD::ATTR_VALUE_SANITIZE_LOCK_FREEZE_ERROR_FALSE},
    {&DriveSanitize::Capability::mAntiFreezeError, PD::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_ERROR,
     PD::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_ERROR_TRUE, PD::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE_ERROR_FALSE},
};

// Turns the lock state into its attribute value. A state outside the three known ones gives the
// unknown text, so the caller has a value to publish in each case.
char const* lockState(std::uint32_t state)
{
    switch (state) {
    case DriveSanitize::LOCK_NONE: return PD::ATTR_VALUE_SANITIZE_LOCK_NONE;
    case DriveSanitize::LOCK_FREEZE: return PD::ATTR_VALUE_SANITIZE_LOCK_FREEZE;
    case DriveSanitize::LOCK_ANTIFREEZE: return PD::ATTR_VALUE_SANITIZE_LOCK_ANTIFREEZE;
    default: return PD::ATTR_VALUE_SANITIZE_LOCK_UNKNOWN;
    }
}

// Attribute names indexed by path number. They cover paths 0 to 3, so paths 4 to 7 appear in the
// path list but get no attribute of their own.
char const* const SINGLE_PATH_NAMES[] = {
    PD::ATTR_NAME_MULTI_DOMAIN_PATH_0,
    PD::ATTR_NAME_MULTI_DOMAIN_PATH_1,
    PD::ATTR_NAME_MULTI_DOMAIN_PATH_2,
    PD::ATTR_NAME_MULTI_DOMAIN_PATH_3,
};

// The port device of that connection number below the controller.
DevicePtr portOf(DevicePtr const& controller, std::uint8_t connection)
{
    // Without a controller there is nowhere to search from. The empty pointer is the same answer
    // the caller handles for a port that was not found.
    if (!controller) {
        return DevicePtr();
    }
    Core::DeviceFinder finder(controller);
    // Both attributes are needed: the type keeps the search to ports, and the connection number,
    // compared as text, picks the one port among them.
    finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, PT::ATTR_VALUE_TYPE_PORT);
    finder.AddAttribute(PT::ATTR_NAME_PORT_CONNECTION_NUMBER, unsignedText(connection));
    return finder.find(Core::DeviceFinder::DOWN);
}

// Tests one bit of a path map, counted from the lowest: for map 5 (binary 101), bits 0 and 2 are
// set and bit 1 is not. The bit number must be below the width of unsigned, which holds for the
// path numbers passed here.
bool bitSet(unsigned map, unsigned bit)
{
    return ((map >> bit) & 1u) != 0;
}

} // namespace

// Compares the drive's connector mode with the mode of the ports it hangs on, then derives drive
// type, boot connector and dual domain from those ports. It needs the identify data in the visit,
// and does nothing unless the controller supports mixed mode.
void ReadPhysicalDriveInfo::publishPortInfo(Visit& visit)
{
    if (!attributeIs(visit.controller, AC::ATTR_NAME_HBA_MIXED_MODE_SUPPORTED,
                     AC::ATTR_VALUE_HBA_MIXED_MODE_SUPPORTED_TRUE)) {
        return;
    }
    Schema::PhysicalDrive& drive = visit.drive;
    auto const& identify = *visit.identify;
    std::size_t const modeIndex = portModeIndex(identify.bConnectorMode);
    // Kept as text because it is compared below with the port's own mode attribute. The drive's
    // and the port's words for the same mode therefore have to stay equal, or matching ports would
    // count as a mismatch.
    std::string const driveMode = PORT_MODES[modeIndex];
    publish(drive, PD::ATTR_NAME_PORT_MODE, driveMode);
    char const* const phyNames[CONNECTOR_PHYS] = {PD::ATTR_NAME_DRIVE_CONNECTOR_PHY0, PD::ATTR_NAME_DRIVE_CONNECTOR_PHY1,
                                                  PD::ATTR_NAME_DRIVE_CONNECTOR_PHY2, PD::ATTR_NAME_DRIVE_CONNECTOR_PHY3};
    for (unsigned phy = 0; phy < CONNECTOR_PHYS; ++phy) {
        // The raw connection number is published for unused entries as well, so 255 can appear
        // here.
        publish(drive, phyNames[phy], static_cast<unsigned char>(identify.bConnectorInfo[phy]));
    }
    // Starts as true and is cleared by the first port that differs. A drive whose ports cannot be
    // found thus counts as matching.
    bool portsMatch = true;
    bool anyHba = false;
    bool anyPendingHba = false;
    bool onBootConnector = false;
    unsigned connectors = 0;
    for (unsigned phy = 0; phy < CONNECTOR_PHYS; ++phy) {
        std::uint8_t const connection = identify.bConnectorInfo[phy];
        if (connection != NO_CONNECTOR) {
            // Counted before the port is looked up, so a connector counts towards dual domain even
            // if no port device with its number is found.
            ++connectors;
            if (DevicePtr const port = portOf(visit.controller, connection)) {
                std::string const portMode = port->getValueFor(PT::ATTR_NAME_PORT_MODE);
                // The last index is the unknown mode. It has no port mode to be compared with, so
                // a drive of unknown mode cannot cause a mismatch.
                if (modeIndex < PORT_MODES.size() - 1 && portMode != driveMode) {
                    portsMatch = false;
                }
                anyHba = anyHba || portMode == PT::ATTR_VALUE_PORT_MODE_HBA;
                anyPendingHba = anyPendingHba ||
                                port->hasAttributeAndIs(PT::ATTR_NAME_PENDING_PORT_MODE, PT::ATTR_VALUE_PENDING_PORT_MODE_HBA);
                onBootConnector = onBootConnector || port->hasAttributeAndIsTrue(PT::ATTR_NAME_PORT_IS_BOOT_CONNECTOR);
            }
        }
        publishFlag(drive, PD::ATTR_NAME_DRIVE_PORTS_MATCH, portsMatch, PD::ATTR_VALUE_DRIVE_PORTS_MATCH_TRUE,
                    PD::ATTR_VALUE_DRIVE_PORTS_MATCH_FALSE);
    }
    // One port in HBA mode is enough, and the current mode goes before a pending one: with one
    // port in HBA mode and another pending, the type is HBA mode. If neither holds, this step
    // leaves the drive type alone. publishDriveKind writes the same attribute for an unknown
    // interface.
    if (anyHba) {
        publish(drive, PD::ATTR_NAME_DRIVE_TYPE, std::string(PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE));
    } else if (anyPendingHba) {
        publish(drive, PD::ATTR_NAME_DRIVE_TYPE, std::string(PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING));
    }
    publishFlag(drive, PD::ATTR_NAME_DRIVE_ON_BOOT_CONNECTOR, onBootConnector,
                PD::ATTR_VALUE_DRIVE_ON_BOOT_CONNECTOR_TRUE, PD::ATTR_VALUE_DRIVE_ON_BOOT_CONNECTOR_FALSE);
    // Two used connectors make the drive dual domain: entries 1, 2, 255, 255 count 2 and give
    // true, while 1, 255, 255, 255 count 1 and give false.
    publishFlag(drive, PD::ATTR_NAME_DRIVE_CONNECTOR_DUAL_DOMAIN, connectors >= 2,
                PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_TRUE, PD::ATTR_VALUE_DRIVE_CONNECTOR_DUAL_DOMAIN_FALSE);
}

// Reads the drive's sanitize capability and publishes it in stages: erase support first, then the
// methods, the SATA locks and the time estimates. publishDriveKind has to run before it, since the
// lock stage depends on the protocol stored in the visit.
void ReadPhysicalDriveInfo::publishSanitizeInfo(Visit& visit)
{
    Schema::PhysicalDrive& drive = visit.drive;
    // Stored in the visit ahead of the checks below, so the object is there for the rest of the
    // visit even when this step returns without publishing anything.
    visit.sanitize = std::make_shared<Sanitize>(drive);
    Sanitize const& sanitize = *visit.sanitize;
    for (char const* driver : DRIVERS_WITHOUT_SANITIZE) {
        if (attributeIs(visit.controller, AC::ATTR_NAME_DRIVER_NAME, driver)) {
            return;
        }
    }
    // Through the controller the capability is read from the identify
    // answer, directly it is asked by the protocol that answer gives: after
    // a failed identify neither says anything. A controller that offers
    // neither road says alone that the drive cannot be erased.
    if (!visit.identified && (sanitize.mControllerSanitizeSupported || sanitize.mDirectAccessSupported)) {
        return;
    }
    // A drive without erase support gets this single attribute. Methods, locks and times would say
    // nothing about it.
    if (!sanitize.mEraseSupported) {
        publish(drive, PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, std::string(PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_FALSE));
        return;
    }
    auto const& identify = *visit.identify;
    // The model is taken at the full width of its field, padding included, because the length is
    // given and no ending zero byte is looked for. The whitelist lookup gets that unshortened
    // text.
    std::string const model(identify.sDriveModel, sizeof identify.sDriveModel);
    publishFlag(drive, PD::ATTR_NAME_SANITIZE_WHITELISTED_DRIVE, sanitize.DriveIsInWhitelist(model),
                PD::ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_TRUE, PD::ATTR_VALUE_SANITIZE_WHITELISTED_DRIVE_FALSE);
    publish(drive, PD::ATTR_NAME_SANITIZE_ERASE_SUPPORTED, std::string(PD::ATTR_VALUE_SANITIZE_ERASE_SUPPORTED_TRUE));
    for (SanitizeFlag const& flag : SANITIZE_METHODS) {
        publishFlag(drive, flag.name, sanitize.*flag.item, flag.yes, flag.no);
    }
    // The lock attributes need a SATA drive and a controller with freeze or anti-freeze support.
    // One of the two is enough to publish the whole lock table, including the flags of the other
    // lock.
    if (visit.protocol == PD::ATTR_VALUE_PROTOCOL_SATA &&
        (attributeIsTrue(visit.controller, AC::ATTR_NAME_SANITIZE_LOCK_FREEZE_SUPPORTED) ||
         attributeIsTrue(visit.controller, AC::ATTR_NAME_SANITIZE_LOCK_ANTIFREEZE_SUPPORTED))) {
        for (SanitizeFlag const& flag : SANITIZE_LOCKS) {
            publishFlag(drive, flag.name, sanitize.*flag.item, flag.yes, flag.no);
        }
        publish(drive, PD::ATTR_NAME_SANITIZE_LOCK, std::string(lockState(sanitize.mLockState)));
    }
    // Zero is taken as no estimate, and the attribute is left out rather than published as a time
    // of 0.
    if (sanitize.mEstimatedEraseTime != 0) {
        publish(drive, PD::ATTR_NAME_SANITIZE_ESTIMATED_TIME, static_cast<unsigned short>(sanitize.mEstimatedEraseTime));
    }
    // Here both 0 and 0xFFFF are taken as no estimate. A value such as 2 is published as it is.
    if (sanitize.mCryptoScrambleEraseTime != 0 && sanitize.mCryptoScrambleEraseTime != 0xFFFF) {
        publish(drive, PD::ATTR_NAME_SANITIZE_CRYPTO_SCRAMBLE_ESTIMATED_TIME,
                static_cast<unsigned short>(sanitize.mCryptoScrambleEraseTime));
    }
}

// Publishes port, box and bay. The port name comes from the first source the storage system
// supports: the long box connector name, then the long name of the active path, and last the short
// physical port.
void ReadPhysicalDriveInfo::publishLocation(Visit& visit)
{
    Schema::PhysicalDrive& drive = visit.drive;
    auto const& identify = *visit.identify;
    std::string port;
    if (attributeIsTrue(visit.storageSystem, AC::ATTR_NAME_LONG_BOX_CONNECTOR_NAME_SUPPORTED)) {
        port = Common::Trim(fieldText(identify.bLongBoxConnectorName, sizeof identify.bLongBoxConnectorName));
    } else if (attributeIsTrue(visit.storageSystem, AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED)) {
        // A path number of 8 or more names no long name: the short port.
        ConnectorNameRule rule;
        rule.shortWhenLongEmpty = false;
        port = connectorName(identify.bActivePathNumber < PATHS, identify.bLongConnectorName,
                             identify.bActivePathNumber, identify.sPhysicalPort, SHORT_PORT_NAME_WIDTH, rule);
    }
    // The fallback for both branches above and for a system that supports neither. The long box
    // name is trimmed, so a blank one arrives empty; the other branch is not trimmed here, hence
    // the test for two blanks.
    if (port.empty() || port == "  ") {
        port = fieldText(identify.sPhysicalPort, SHORT_PORT_NAME_WIDTH);
    }
    // Two question marks in the port field stand for an unknown port and are replaced by the
    // vocabulary's own value.
    publish(drive, PD::ATTR_NAME_PORT, port == "??" ? std::string(PD::ATTR_VALUE_PORT_UNKNOWN) : port);
    publish(drive, PD::ATTR_NAME_BOX,
            identify.bPhysicalBox == UNKNOWN_LOCATION ? std::string(PD::ATTR_VALUE_BOX_UNKNOWN)
                                                      : unsignedText(identify.bPhysicalBox));
    publish(drive, PD::ATTR_NAME_BAY,
            identify.bPhysicalBay == UNKNOWN_LOCATION ? std::string(PD::ATTR_VALUE_BAY_UNKNOWN)
                                                      : unsignedText(identify.bPhysicalBay));
}

// Describes the drive's paths in three forms: a list with one entry per known path, the active
// path number with the path count, and one short text per present path among the first four. For
// example, present 3, failed 4 and active 1 give three entries in the order 1, 0, 2, of which path
// 2 has failed.
void ReadPhysicalDriveInfo::publishMultiDomainPaths(Visit& visit)
{
    if (!attributeIs(arrayControllerBelowFinder(visit.storageSystem), AC::ATTR_NAME_MULTI_PATH_SUPPORTED,
                     AC::ATTR_VALUE_MULTI_PATH_SUPPORTED_TRUE)) {
        return;
    }
    Schema::PhysicalDrive& drive = visit.drive;
    auto const& identify = *visit.identify;
    bool const longNames = attributeIsTrue(visit.storageSystem, AC::ATTR_NAME_LONG_CONNECTOR_NAMES_SUPPORTED);
    unsigned const present = identify.bRedundantPathPresentMap;
    unsigned const failed = identify.bRedundantPathFailureMap;
    unsigned const active = identify.bActivePathNumber;
    // The identify data hold a port and a box for each path but one bay, so the same bay text goes
    // into each entry.
    std::string const bay = unsignedText(identify.bPhysicalBay);
    // Two lists put the active path at the front while the others keep their rising order. If the
    // active number matches no known path, this list stays empty until the others are appended.
    Common::list<Core::AttributeValue> activeList;
    Common::list<Core::AttributeValue> otherList;
    unsigned total = 0;
    ConnectorNameRule rule;
    rule.shortWhenLongEmpty = false;
    for (unsigned path = 0; path < PATHS; ++path) {
        // A path counts if it is in either map. Testing the present map alone would drop a path
        // that is marked as failed and no longer as present.
        if (!bitSet(present | failed, path)) {
            continue;
        }
        ++total;
        Common::map<std::string, Core::AttributeValue> entry;
        // bMultiPathPort holds the short names one after another at a fixed width without
        // separators, so the name of a path starts at the width times its number.
        entry[PD::ATTR_NAME_PORT] = Core::AttributeValue(
            Common::Trim(connectorName(longNames, identify.bLongConnectorName, path,
                                       identify.bMultiPathPort + SHORT_PORT_NAME_WIDTH * path, SHORT_PORT_NAME_WIDTH, rule)));
        entry[PD::ATTR_NAME_BOX] = Core::AttributeValue(unsignedText(identify.bMultiPathBox[path]));
        entry[PD::ATTR_NAME_BAY] = Core::AttributeValue(bay);
        // The failure map decides alone: a path that is both present and failed is reported as
        // failed.
        entry[PD::ATTR_NAME_MULTI_DOMAIN_STATUS] = Core::AttributeValue(
            bitSet(failed, path) ? PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_PATH_FAILURE : PD::ATTR_VALUE_MULTI_DOMAIN_STATUS_OK);
        entry[PD::ATTR_NAME_IS_PATH_ACTIVE] =
            Core::AttributeValue(active == path ? PD::ATTR_VALUE_IS_PATH_ACTIVE_TRUE : PD::ATTR_VALUE_IS_PATH_ACTIVE_FALSE);
        (active == path ? activeList : otherList).push_back(Core::AttributeValue(entry));
    }
    for (Core::AttributeValue const& entry : otherList) {
        activeList.push_back(entry);
    }
    // The list's own text is that of its entries (empty for one entry): a
    // non-empty list is stored whatever its text.
    if (!activeList.empty()) {
        set(drive, PD::ATTR_NAME_MULTI_DOMAIN_PATHS, activeList);
    }
    publish(drive, PD::ATTR_NAME_MULTI_DOMAIN_PATH_ACTIVE_PATH, static_cast<unsigned char>(active));
    publish(drive, PD::ATTR_NAME_MULTI_DOMAIN_PATH_TOTAL_PATHS, static_cast<unsigned char>(total));
    for (unsigned path = 0; path < std::size(SINGLE_PATH_NAMES); ++path) {
        // Only the present map counts here, unlike in the list above, so a path known just from
        // the failure map gets no text. The text joins port, box and bay with colons: port 1I, box
        // 1 and bay 4 give 1I:1:4.
        if (bitSet(present, path)) {
            publish(drive, SINGLE_PATH_NAMES[path],
                    fieldText(identify.bMultiPathPort + SHORT_PORT_NAME_WIDTH * path, SHORT_PORT_NAME_WIDTH) + ":" +
                        unsignedText(identify.bMultiPathBox[path]) + ":" + bay);
        }
    }
}

} // namespace Operations
