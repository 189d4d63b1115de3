#include "storage/devices/logical/LogicalDrive.h"

#include <cstring>

#include "common/containers/List.h"
#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"
#include "storage/vocabulary/StorageVolumeVocabulary.h"
#include "storage/vocabulary/controller/ArrayControllerVocabulary.h"

namespace Schema {

namespace LD = Interface::StorageMod::LogicalDrive;
namespace AC = Interface::StorageMod::ArrayController;
namespace MIRT = Interface::MIRTMod;

LogicalDrive::LogicalDrive(unsigned short const& number, std::string const& deviceInfo)
    : ConcreteSCSIDevice(deviceInfo), ConcreteLogicalIODevice(deviceInfo)
{
    Receive(Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE)));
    Receive(Core::Attribute(LD::ATTR_NAME_DRIVE_NUMBER, Core::AttributeValue(std::to_string(number))));
}

unsigned short LogicalDrive::logicalDriveNumber() const
{
    return Conversion::toNumber<unsigned short>(getValueFor(LD::ATTR_NAME_DRIVE_NUMBER));
}

unsigned short LogicalDrive::logicalDriveBlockSize() const
{
    return Conversion::toNumber<unsigned short>(getValueFor(LD::ATTR_NAME_BLOCK_SIZE));
}

bool LogicalDrive::isLogicalDriveInUse() const
{
    namespace SV = Interface::StorageMod::StorageVolume;
    AssociationPtr const association = getAssociation(SV::ASSOCIATION_STORAGE_VOLUME_DEVICE);
    if (!association || association->beginDevice() == association->endDevice()) {
        return false;
    }
    DevicePtr const volume = *association->beginDevice();
    return volume && volume->hasAttributeAndIs(SV::ATTR_NAME_VOLUME_IN_USE, SV::ATTR_VALUE_VOLUME_IN_USE_TRUE);
}

bool LogicalDrive::IsStatusOK(LogicalDrive const* drive)
{
    if (drive == nullptr) {
        return false;
    }
    static char const* const unusable[] = {
        LD::ATTR_VALUE_STATUS_FAILED,
        LD::ATTR_VALUE_STATUS_NOT_CONFIGURED,
        LD::ATTR_VALUE_STATUS_WRONG_DRIVE_REPLACED,
        LD::ATTR_VALUE_STATUS_NOT_YET_AVAILABLE,
        LD::ATTR_VALUE_STATUS_DRIVE_IMPROPERLY_CONNECTED,
        LD::ATTR_VALUE_STATUS_EJECTED,
        LD::ATTR_VALUE_STATUS_ERASE_IN_PROGRESS,
        LD::ATTR_VALUE_STATUS_RPI_IN_PROGRESS,
    };
    std::string const status = drive->getValueFor(LD::ATTR_NAME_STATUS);
    for (char const* state : unusable) {
        if (status == state) {
            return false;
        }
    }
    return true;
}

bool LogicalDrive::hasBadSEDStatus() const
{
    std::string const status = getValueFor(LD::ATTR_NAME_STATUS);
    return status == LD::ATTR_VALUE_STATUS_SED_LOCKED || status == LD::ATTR_VALUE_STATUS_SED_QUAL_IN_PROGRESS ||
           status == LD::ATTR_VALUE_STATUS_SED_QUAL_FAILED;
}

void LogicalDrive::AddState(std::string const& state)
{
    using StateList = Common::list<Core::AttributeValue>;
    StateList states;
    if (hasAttribute(LD::ATTR_NAME_STATE)) {
        Core::AttributeValue const current = getPublicValueFor(LD::ATTR_NAME_STATE);
        if (current.value.type() == typeid(StateList)) {
            states = current.getAs<StateList>();
        }
    }
    states.push_back(Core::AttributeValue(state));
    Receive(Core::Attribute(LD::ATTR_NAME_STATE, Core::AttributeValue(states)));
}

bool LogicalDrive::supportsDrivesBeyond2TiB(Core::Device& device)
{
    // The storage system when it is an array controller, else the first
    // array controller below the storage system.
    DevicePtr const controller = arrayControllerBelowFinder(storageSystemFinder(device.getDevicePtr()));
    return controller && controller->hasAttributeAndIs(AC::ATTR_NAME_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED,
                                                       AC::ATTR_VALUE_GREATER_THAN_2TIB_PHYSICAL_DRIVES_SUPPORTED_TRUE);
}

void LogicalDrive::ReadDataOffsetAndBlocksPerDrive(Core::Device& device,
                                                   Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& config,
                                                   std::uint64_t& dataOffset, std::uint64_t& blocksPerDrive)
{
    _LOGICAL_DRIVE_CONFIG const* const structure = config.get();
    dataOffset = structure->dwDataOffset;
    blocksPerDrive = structure->dwBlocksPerDrive;

    if (supportsDrivesBeyond2TiB(device)) {
        if (dataOffset == 0xFFFFFFFFULL) {
            dataOffset = structure->qwExtendedOffsetToData;
        }
        if (blocksPerDrive == 0xFFFFFFFFULL) {
            blocksPerDrive = structure->qwExtendedBlocksPerDrive;
        }
    }
}

std::string LogicalDrive::toStringImpl() const
{
    std::string identity;
    if (DevicePtr const owner = pParent()) {
        if (DevicePtr const storageSystem = storageSystemFinder(owner)) {
            identity = storageSystem->toString() + ",LD:" + getValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
        }
    }
    if (identity.empty()) {
        identity = getValueFor(LD::ATTR_NAME_DRIVE_NUMBER);
    }
    return identity;
}

bool LogicalDrive::operator==(Core::Device const& other) const
{
    return other.hasAttributeAndIs(MIRT::Device::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE) &&
           other.hasSameValueFor(LD::ATTR_NAME_DRIVE_NUMBER, *this);
}

Core::OperationReturn LogicalDrive::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
