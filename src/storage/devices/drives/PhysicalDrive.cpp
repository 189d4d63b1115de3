#include "storage/devices/drives/PhysicalDrive.h"

#include <utility>

#include "core/MIRTModVocabulary.h"
#include "storage/devices/FailureOfCommand.h"
#include "storage/devices/StorageSystemIdentity.h"
#include "storage/vocabulary/PhysicalDriveVocabulary.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;
namespace PD = Interface::StorageMod::PhysicalDrive;

namespace {

// ATTR_NAME_DRIVE_TYPE of each drive type; a drive whose role is unknown
// says so. Null for a number that is no drive type.
char const* driveTypeText(PhysicalDrive::EnDriveType type)
{
    switch (type) {
    case PhysicalDrive::DRIVE_TYPE_DATA:
    case PhysicalDrive::DRIVE_TYPE_DATA_ALTERNATE:
        return PD::ATTR_VALUE_DRIVE_TYPE_DATA;
    case PhysicalDrive::DRIVE_TYPE_SPARE:
    case PhysicalDrive::DRIVE_TYPE_SPARE_ALTERNATE:
        return PD::ATTR_VALUE_DRIVE_TYPE_SPARE;
    case PhysicalDrive::DRIVE_TYPE_UNASSIGNED:
        return PD::ATTR_VALUE_DRIVE_TYPE_UNASSIGNED;
    case PhysicalDrive::DRIVE_TYPE_HBA_MODE:
        return PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE;
    case PhysicalDrive::DRIVE_TYPE_HBA_MODE_PENDING:
        return PD::ATTR_VALUE_DRIVE_TYPE_HBA_MODE_PENDING;
    case PhysicalDrive::DRIVE_TYPE_UNSUPPORTED_FOR_RAID:
        return PD::ATTR_VALUE_DRIVE_TYPE_UNSUPPORTED_FOR_RAID;
    case PhysicalDrive::DRIVE_TYPE_ROLE_UNKNOWN:
        return PD::ATTR_VALUE_DRIVE_TYPE_UNKNOWN;
    }
    return nullptr;
}

} // namespace

PhysicalDrive::PhysicalDrive(std::string const& deviceInfo, unsigned short driveNumber, EnDriveType driveType)
    : ConcreteSCSIDevice(deviceInfo), ConcreteATADevice(deviceInfo), m_driveNumber(driveNumber), m_driveType(driveType)
{
    AttributeSource::Receive(
        Core::Attribute(MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(PD::ATTR_VALUE_TYPE_PHYSICAL_DRIVE)));
    AttributeSource::Receive(
        Core::Attribute(PD::ATTR_NAME_DEVICE_NUMBER, Core::AttributeValue(std::to_string(driveNumber))));
    if (char const* typeText = driveTypeText(driveType)) {
        AttributeSource::Receive(Core::Attribute(PD::ATTR_NAME_DRIVE_TYPE, Core::AttributeValue(typeText)));
    }
}

std::string PhysicalDrive::toStringImpl() const
{
    return storageSystemIdentity(*this) + ",PD:" + getValueFor(PD::ATTR_NAME_DEVICE_NUMBER);
}

bool PhysicalDrive::operator==(Core::Device const& other) const
{
    PhysicalDrive const* drive = dynamic_cast<PhysicalDrive const*>(&other);
    return drive != nullptr && drive->m_driveNumber == m_driveNumber;
}

void PhysicalDrive::UpdateWith(DevicePtr device)
{
    AttributeSource::Clear();
    if (PhysicalDrive const* drive = dynamic_cast<PhysicalDrive const*>(device.get())) {
        m_driveType = drive->m_driveType;
    }
}

Core::OperationReturn PhysicalDrive::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

void PhysicalDrive::recordReadFailure(std::string structure, std::string variation, SCSIStatus const& status)
{
    m_readFailures.add(std::move(structure), std::move(variation), ::Storage::FailureOfCommand(status));
}

void PhysicalDrive::recordReadFailure(std::string structure, std::string variation,
                                      ::Storage::FindingFailures::Failure const& failure, bool dumpReadsItself)
{
    m_readFailures.add(std::move(structure), std::move(variation), failure, dumpReadsItself);
}

void PhysicalDrive::forgetReadFailures(std::string const& structure)
{
    m_readFailures.forget(structure);
}

} // namespace Schema
