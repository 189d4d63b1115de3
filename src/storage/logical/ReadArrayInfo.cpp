// The array information read: its frame, the array status, the label and
// the array type.

#include "storage/logical/ReadArrayInfo.h"

#include <algorithm>

#include "command/structures/DriveMap.h"
#include "common/text/Conversion.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/logical/ReadLogicalDriveInfoSupport.h"
#include "storage/vocabulary/ArrayVocabulary.h"
#include "storage/vocabulary/AssociationVocabulary.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/PhysicalDriveInfoVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"
#include "storage/vocabulary/controller/ControllerAvailabilityVocabulary.h"

namespace Operations {

namespace {

namespace AR = Interface::StorageMod::Array;
namespace AC = Interface::StorageMod::ArrayController;
namespace LD = Interface::StorageMod::LogicalDrive;
namespace PD = Interface::StorageMod::PhysicalDrive;
using DevicePtr = Common::shared_ptr<Core::Device>;
using namespace LogicalDriveInfo;

bool anyBitSet(DriveMap const& map)
{
    for (std::uint64_t bit = 0; bit < map.size(); ++bit) {
        if (map.isSet(bit)) {
            return true;
        }
    }
    return false;
}

enum class Fact { No, Yes, Unknown };

// A controller state: true, unknown (its read failed), or neither.
Fact factOf(DevicePtr const& controller, char const* name, char const* unknown)
{
    if (attributeIsTrue(controller, name)) {
        return Fact::Yes;
    }
    return attributeIs(controller, name, unknown) ? Fact::Unknown : Fact::No;
}

// What the status rule looks at.
struct StatusFacts {
    // Each of the first two, and the spares' size, may be unknown: the
    // read that tells it failed.
    Fact sedWaiting = Fact::No;
    Fact controllerLocked = Fact::No;
    bool failedDrive = false;
    bool drivesIdentified = false;
    bool erasing = false;
    bool gaps = false;
    Fact sparesLargeEnough = Fact::Yes;
    bool initializing = false;
    bool sedQualification = false;
};

// The first condition that holds decides; one that is unknown where it
// would decide leaves the status undecided (null).
char const* arrayStatus(StatusFacts const& facts)
{
    if (facts.sedWaiting != Fact::No) {
        return facts.sedWaiting == Fact::Yes ? AR::ATTR_VALUE_STATUS_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD
                                             : nullptr;
    }
    if (facts.controllerLocked != Fact::No) {
        return facts.controllerLocked == Fact::Yes ? AR::ATTR_VALUE_STATUS_CBE_WAITING_ON_CONTROLLER_PASSWORD : nullptr;
    }
    if (facts.failedDrive || !facts.drivesIdentified) {
        return AR::ATTR_VALUE_STATUS_HAS_FAILED_PHYSICAL_DRIVE;
    }
    if (facts.erasing) {
        return AR::ATTR_VALUE_STATUS_HAS_ERASING_DRIVE;
    }
    if (facts.gaps) {
        return AR::ATTR_VALUE_STATUS_LOGICAL_DRIVES_NOT_CONTIGUOUS;
    }
    if (facts.sparesLargeEnough != Fact::Yes) {
        return facts.sparesLargeEnough == Fact::No ? AR::ATTR_VALUE_STATUS_SPARE_DRIVE_SIZE_TOO_SMALL : nullptr;
    }
    if (facts.initializing) {
        return AR::ATTR_VALUE_STATUS_HAS_INITIALIZING_LOGICAL_DRIVE;
    }
    if (facts.sedQualification) {
        return AR::ATTR_VALUE_STATUS_HAS_LOGICAL_DRIVE_WITH_SED_QUAL_STATUS;
    }
    return AR::ATTR_VALUE_STATUS_OK;
}

// "ATTR_NAME_ARRAY_DRIVE" of the first data drive, copied onto the array.
void copyArrayDrive(Schema::Array& array)
{
    if (!array.hasAssociation(AR::ASSOCIATION_DATA_DRIVE)) {
        return;
    }
    Common::shared_ptr<Core::DeviceAssociation> const drives = array.getAssociation(AR::ASSOCIATION_DATA_DRIVE);
    if (!drives || drives->beginDevice() == drives->endDevice()) {
        return;
    }
    DevicePtr const first = *drives->beginDevice();
    if (first) {
        publish(array, PD::ATTR_NAME_ARRAY_DRIVE, first->getValueFor(PD::ATTR_NAME_ARRAY_DRIVE));
    }
}

} // namespace

ReadArrayInfo::ReadArrayInfo() : Core::DeviceOperation(TYPE_MODIFIER_ALL) {}

std::string ReadArrayInfo::nameImpl() const
{
    return AR::OPERATION_READ_ARRAY_INFO;
}

int ReadArrayInfo::eTypeImpl() const
{
    return OPERATION_TYPE_READ;
}

Core::OperationReturn ReadArrayInfo::visit(Schema::Array& array)
{
    Core::OperationReturn result;
    ContextPtr const context = getOperationContext();
    if (context && context->isBottomUpReenumerateContext()) {
        publishArrayType(array);
        copyArrayDrive(array);
        return result;
    }

    DevicePtr const controller = arrayControllerFinder(array.getDevicePtr());
    bool erasing = false;
    bool initializing = false;
    bool sedQualification = false;
    bool const identified = publishCommonDriveSize(array, erasing, result);
    publishArrayNumber(array);
    publishLogicalDriveInfo(array, !identified, erasing, initializing, sedQualification, result);
    ArrayDrives const drives = drivesOf(array);
    bool const sparesLargeEnough = checkSpareDriveSize(array, drives.spares);
    // A spare whose identify failed has no size: whether it is large enough
    // is not known.
    bool const spareSizeUnread = std::any_of(drives.spares.begin(), drives.spares.end(), [](DevicePtr const& spare) {
        return !spare->hasAttribute(PD::ATTR_NAME_TOTAL_BLOCKS);
    });

    // A failed logical-drive command leaves no status at all: an earlier one
    // would describe a state this read could not confirm.
    array.Clear(AR::ATTR_NAME_STATUS);
    if (result) {
        StatusFacts const facts = {
            factOf(controller, AC::ATTR_NAME_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD,
                   AC::ATTR_VALUE_CONTROLLER_MANAGED_SED_WAITING_ON_CONTROLLER_PASSWORD_UNKNOWN),
            factOf(controller, AC::ATTR_NAME_ENCRYPTION_CONTROLLER_LOCKED, AC::ATTR_VALUE_ENCRYPTION_CONTROLLER_LOCKED_UNKNOWN),
            anyBitSet(array.failedDriveList()),
            identified,
            erasing,
            array.hasAttributeAndIs(AR::ATTR_NAME_ARRAY_HAS_GAPS, AR::ATTR_VALUE_ARRAY_HAS_GAPS_TRUE),
            !sparesLargeEnough ? Fact::No : spareSizeUnread ? Fact::Unknown : Fact::Yes,
            initializing,
            sedQualification,
        };
        if (char const* status = arrayStatus(facts)) {
            publish(array, AR::ATTR_NAME_STATUS, std::string(status));
        }
    }

    DevicePtr const storageSystem = storageSystemFinder(array.getDevicePtr());
    if (attributeIs(storageSystem, AC::ATTR_NAME_PREDICTIVE_SPARE_REBUILD,
                    AC::ATTR_VALUE_PREDICTIVE_SPARE_REBUILD_ENABLED)) {
        publishFlag(array, AR::ATTR_NAME_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD,
                    checkForPredictiveFailedDataDrive(drives.data),
                    AR::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_TRUE,
                    AR::ATTR_VALUE_HAS_FAILED_DRIVES_FROM_PREDICTIVE_SPARE_REBUILD_FALSE);
    }
    publishFlag(array, AR::ATTR_NAME_ARRAY_ON_BOOT_CONNECTOR, arrayIsOnBootconnector(drives.data),
                AR::ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_TRUE, AR::ATTR_VALUE_ARRAY_ON_BOOT_CONNECTOR_FALSE);
    copyArrayDrive(array);
    return result;
}

void ReadArrayInfo::publishArrayNumber(Schema::Array& array)
{
    if (!array.hasAttribute(AR::ATTR_NAME_ARRAY_NUMBER)) {
        return;
    }
    unsigned n = Conversion::toNumber<unsigned short>(array.getValueFor(AR::ATTR_NAME_ARRAY_NUMBER));
    std::string label;
    for (;;) {
        label.insert(label.begin(), static_cast<char>('A' + n % 26));
        if (n < 26) {
            break;
        }
        n = n / 26 - 1;
    }
    publish(array, AR::ATTR_NAME_ARRAY_LABEL, label);
}

void ReadArrayInfo::publishArrayType(Schema::Array& array)
{
    if (array.hasAttributeAndIs(AR::ATTR_NAME_ARRAY_TYPE, AR::ATTR_VALUE_ARRAY_TYPE_CACHE)) {
        return;
    }
    array.Clear(AR::ATTR_NAME_ARRAY_TYPE);

    std::string type = AR::ATTR_VALUE_ARRAY_TYPE_DATA;
    std::string const primary = AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_PRIMARY;
    std::string const backup = AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP;
    std::string const orphan = AR::ATTR_VALUE_ARRAY_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
    bool first = true;
    bool primarySeen = false;
    for (auto it = array.beginChild(); it != array.endChild(); ++it) {
        DevicePtr const child = *it;
        if (!child || !child->hasAttributeAndIs(Interface::MIRTMod::Device::ATTR_NAME_TYPE,
                                                LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)) {
            continue;
        }
        if (!child->hasAttribute(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE)) {
            type = AR::ATTR_VALUE_ARRAY_TYPE_DATA;
            break;
        }
        std::string const t = child->getValueFor(LD::ATTR_NAME_LOGICAL_DRIVE_TYPE);
        if (first) {
            if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA) {
                type = AR::ATTR_VALUE_ARRAY_TYPE_DATA;
            } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY) {
                type = primary;
                primarySeen = true;
            } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP) {
                type = backup;
            } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN) {
                type = orphan;
            } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_CACHE) {
                type = AR::ATTR_VALUE_ARRAY_TYPE_CACHE;
            }
        } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN) {
            type = orphan;
        } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP) {
            if (type != backup && type != orphan) {
                type = backup;
            }
        } else if (t == LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_PRIMARY) {
            if (type != primary && type != backup && type != orphan) {
                type = AR::ATTR_VALUE_ARRAY_TYPE_DATA;
                primarySeen = true;
            }
        }
        first = false;
    }

    Common::list<DevicePtr> const logicalDrives = logicalDriveFinder(array.getDevicePtr());
    bool repair = false;
    if (type == primary || type == backup) {
        if (!logicalDrives.empty()) {
            DevicePtr const peer = mirrorPeerLogicalDriveFinder(*logicalDrives.begin());
            DevicePtr const peerArray = peer ? peer->pParent() : DevicePtr();
            std::size_t const peerCount = peerArray ? logicalDriveFinder(peerArray).size() : 0;
            repair = peerCount != logicalDrives.size();
        }
    } else if (type == AR::ATTR_VALUE_ARRAY_TYPE_DATA && primarySeen) {
        repair = true;
    }
    if (repair) {
        char const* driveType = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_DATA;
        if (type == backup) {
            type = orphan;
            driveType = LD::ATTR_VALUE_LOGICAL_DRIVE_TYPE_SPLIT_MIRROR_SET_BACKUP_ORPHAN;
        } else {
            type = AR::ATTR_VALUE_ARRAY_TYPE_DATA;
        }
        for (DevicePtr const& drive : logicalDrives) {
            publish(*drive, LD::ATTR_NAME_LOGICAL_DRIVE_TYPE, std::string(driveType));
        }
    }
    publish(array, AR::ATTR_NAME_ARRAY_TYPE, type);
}

} // namespace Operations
