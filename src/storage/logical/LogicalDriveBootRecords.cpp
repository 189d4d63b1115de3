// A logical drive's boot records as the operating system sees them, read
// and changed through the drive's own logical-I/O sender.

#include "common/text/Conversion.h"
#include "core/MIRTModVocabulary.h"
#include "core/tree/DeviceFinder.h"
#include "storage/devices/logical/LogicalDrive.h"
#include "storage/logical/BootRecord.h"
#include "storage/vocabulary/LogicalDriveVocabulary.h"

namespace Schema {

namespace LD = Interface::StorageMod::LogicalDrive;

namespace {

std::uint64_t totalBlocksOf(LogicalDrive const& drive)
{
    return Conversion::toNumber<std::uint64_t>(drive.getValueFor(LD::ATTR_NAME_TOTAL_BLOCKS));
}

} // namespace

bool LogicalDrive::DeleteMBR(LogicalDrive& drive)
{
    return BootRecord::invalidateMBR(drive, drive.logicalDriveBlockSize());
}

bool LogicalDrive::RestoreMBR(LogicalDrive& drive)
{
    return BootRecord::restoreMBR(drive, drive.logicalDriveBlockSize());
}

bool LogicalDrive::HasMBR(LogicalDrive& drive)
{
    return BootRecord::hasMBR(drive, drive.logicalDriveBlockSize());
}

bool LogicalDrive::DeleteGPT(LogicalDrive& drive)
{
    return BootRecord::invalidateGPT(drive, drive.logicalDriveBlockSize(), totalBlocksOf(drive));
}

bool LogicalDrive::ZeroGPT(DevicePtr device, unsigned short number,
                           Common::copy_ptr<_LOGICAL_DRIVE_CONFIG> const& /*config*/)
{
    Core::DeviceFinder finder(device);
    finder.AddAttribute(Interface::MIRTMod::Device::ATTR_NAME_TYPE, LD::ATTR_VALUE_TYPE_LOGICAL_DRIVE);
    finder.AddAttribute(LD::ATTR_NAME_DRIVE_NUMBER, std::to_string(number));
    auto* const drive = dynamic_cast<LogicalDrive*>(finder.find(Core::DeviceFinder::DOWN).get());
    if (drive == nullptr) {
        return true;
    }
    return BootRecord::invalidateGPT(*drive, drive->logicalDriveBlockSize(), totalBlocksOf(*drive), true);
}

} // namespace Schema
