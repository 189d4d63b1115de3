#include "storage/devices/drives/NonVelaArrayPhysicalDrive.h"

#include "core/MIRTModVocabulary.h"
#include "storage/devices/Crc32.h"
#include "storage/vocabulary/NonVelaArrayPhysicalDriveVocabulary.h"
#include "sysmod/discovery/DeviceInfo.h"

namespace Schema {

namespace MIRT = Interface::MIRTMod;
namespace NonVAPD = Interface::StorageMod::NonVelaArrayPhysicalDrive;

namespace {

// The identifying text is checksummed as a zero-padded block of this size
// when it fits (the last byte always stays zero).
constexpr std::size_t KEY_BLOCK_SIZE = 1024;

std::string normalized(std::string const& deviceInfo)
{
    Core::SysMod::DeviceInfoArray fields;
    Core::SysMod::toPropertyTable(deviceInfo, fields);
    return Core::SysMod::toDeviceInfo(fields);
}

// A text of up to 1023 bytes counts as the 1024-byte zero-padded block; a
// longer one counts whole, so that drives differing past the block never
// share a key.
std::uint32_t keyChecksum(std::string const& text)
{
    if (text.size() < KEY_BLOCK_SIZE) {
        std::string block(text);
        block.resize(KEY_BLOCK_SIZE, '\0');
        return crc32(block);
    }
    return crc32(text);
}

} // namespace

NonVelaArrayPhysicalDrive::NonVelaArrayPhysicalDrive(std::string const& deviceInfo, std::string const& nvmeDeviceInfo)
    : ConcreteSCSIDevice(deviceInfo),
      ConcreteATADevice(deviceInfo),
      ConcreteCSMIDevice(deviceInfo),
      ConcreteNVMEDevice(nvmeDeviceInfo)
{
    AttributeSource::Receive(Core::Attribute(
        MIRT::Device::ATTR_NAME_TYPE, Core::AttributeValue(NonVAPD::ATTR_VALUE_TYPE_NON_VELAARRAY_PHYSICAL_DRIVE)));
    m_uniqueId = "NONVAPD:" + std::to_string(keyChecksum(normalized(deviceInfo) + normalized(nvmeDeviceInfo)));
}

std::string NonVelaArrayPhysicalDrive::toStringImpl() const
{
    return m_uniqueId;
}

bool NonVelaArrayPhysicalDrive::operator==(Core::Device const& other) const
{
    auto const* drive = dynamic_cast<NonVelaArrayPhysicalDrive const*>(&other);
    return drive != nullptr && drive->m_uniqueId == m_uniqueId;
}

std::string NonVelaArrayPhysicalDrive::childKey() const
{
    return m_uniqueId;
}

void NonVelaArrayPhysicalDrive::UpdateWith(DevicePtr device)
{
    AttributeSource::Clear();
    if (auto const* rediscovered = dynamic_cast<NonVelaArrayPhysicalDrive const*>(device.get())) {
        m_identityFailures = rediscovered->m_identityFailures;
        m_logicalUnitName = rediscovered->m_logicalUnitName;
    }
}

Core::OperationReturn NonVelaArrayPhysicalDrive::performImpl(Core::VisitorDevice& visitor)
{
    return dispatchVisit(visitor, *this);
}

} // namespace Schema
