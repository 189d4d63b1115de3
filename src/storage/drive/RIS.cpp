/*
 * Loads a drive's reserved area into memory and answers the queries from that copy. Both
 * constructors end in Initialize, which fetches the identify data first because ReadRIS takes the
 * area's place, length and block size from it. ReadArea does the transfer and uses no object
 * state. The queries wrap mRISData in a temporary RISRecord, and those on the drive table pass the
 * mDriveIndex that ReadRIS took from the same bytes.
 */
#include "storage/drive/RIS.h"

#include "command/scsi/BlockReadWrite.h"
#include "storage/devices/DeviceFinders.h"
#include "storage/devices/drives/PhysicalDrive.h"
#include "storage/drive/RISRecord.h"

namespace {

constexpr std::uint64_t BLOCKS_PER_READ = 8;

// The record only points into the vector, so it must not outlive mRISData or a new assignment to
// it. Absent data gives an empty record.
RISRecord recordOf(std::optional<std::vector<std::uint8_t>> const& data)
{
    return data ? RISRecord(data->data(), data->size()) : RISRecord(nullptr, 0);
}

} // namespace

RIS::RIS(Schema::PhysicalDrive* drive) : mPhysicalDrive(drive)
{
    if (drive == nullptr) {
        return;
    }
    mDevice = drive->getDevicePtr();
    mStorageSystem = storageSystemFinder(mDevice);
    Initialize();
}

// mDevice shares ownership, which keeps the raw mPhysicalDrive pointer valid. A null device, or
// one of another type, casts to null and leaves the defaults in place.
RIS::RIS(Common::shared_ptr<Core::Device> device)
    : mDevice(device), mPhysicalDrive(dynamic_cast<Schema::PhysicalDrive*>(device.get()))
{
    if (mPhysicalDrive == nullptr) {
        return;
    }
    mStorageSystem = storageSystemFinder(mDevice);
    Initialize();
}

void RIS::Initialize()
{
    // A failed read leaves the buffer as the command left it (zero): no area.
    Schema::PhysicalDrive::identifyPhysicalDrive(mDevice, *mPhysicalDrive, mPhysicalDrive->physicalDriveNumber(),
                                                 mPhysicalDriveStatus);
    ReadRIS();
}

std::uint32_t RIS::getDataSize(IdentifyData const& identify)
{
    return identify->dwRISSize;
}

std::uint64_t RIS::getDataLocation(IdentifyData const& identify)
{
    return identify->dwRISSize != 0 ? identify->qwRISStartingLBA : 0;
}

bool RIS::ReadRIS()
{
    if (mPhysicalDrive == nullptr || mPhysicalDriveStatus->bXRBSupport != 0) {
        return false;
    }
    std::uint64_t const blocks = getDataSize(mPhysicalDriveStatus);
    std::uint16_t const blockSize = mPhysicalDriveStatus->wLogicalBlockSize;
    // The product is formed in 64 bits, so a 32-bit count times a 16-bit size cannot overflow.
    // 32768 blocks of 512 bytes meet the limit exactly and pass; one block more is refused.
    if ((blocks != 0 && blockSize == 0) || blocks * blockSize > MAX_AREA_BYTES) {
        return false;
    }
    std::vector<std::uint8_t> area;
    bool const read = ReadArea(*mPhysicalDrive, getDataLocation(mPhysicalDriveStatus), blocks, blockSize, area);
    // Kept after a failed read too, with zeros from the failing command's blocks or later ones
    // that were never requested.
    mRISData = std::move(area);
    mDriveIndex = recordOf(mRISData).DriveIndex();
    return read;
}

bool RIS::ReadArea(SCSIDevice& drive, std::uint64_t location, std::uint64_t blocks, std::uint16_t blockSize,
                   std::vector<std::uint8_t>& area, SCSIStatus* failed)
{
    area.assign(blocks * blockSize, 0);
    // 16 blocks take two commands, 17 take seventeen. The chunk divides the count in both cases,
    // so the last command ends exactly at the end of the area.
    std::uint64_t const chunk = blocks % BLOCKS_PER_READ == 0 ? BLOCKS_PER_READ : 1;
    auto const bytes = static_cast<std::uint32_t>(chunk * blockSize);
    for (std::uint64_t done = 0; done < blocks; done += chunk) {
        std::uint64_t const address = location + done;
        std::uint8_t* const into = area.data() + done * blockSize;
        bool read = false;
        // The first test keeps the subtraction from wrapping. With 8 blocks per command, FFFFFFF8h
        // still fits READ(10), while FFFFFFF9h needs READ(16).
        if (address <= LAST_READ10_BLOCK && chunk - 1 <= LAST_READ10_BLOCK - address) {
            SCSIRead10 command(static_cast<std::uint32_t>(address), into, bytes, blockSize);
            command.NoCache(true);
            command.PassThrough(true);
            read = command(drive);
            if (!read && failed != nullptr) {
                *failed = command;
            }
        } else {
            SCSIRead16 command(address, into, bytes, blockSize);
            command.NoCache(true);
            command.PassThrough(true);
            read = command(drive);
            if (!read && failed != nullptr) {
                *failed = command;
            }
        }
        if (!read) {
            return false;
        }
    }
    return true;
}

bool RIS::IsValidRIS() const
{
    return recordOf(mRISData).IsValid();
}

int RIS::GetDriveIndex() const
{
    return mDriveIndex;
}

int RIS::GetBoxIndex() const
{
    return recordOf(mRISData).BoxIndex(mDriveIndex);
}

int RIS::GetBayInBox() const
{
    return recordOf(mRISData).BayInBox(mDriveIndex);
}

std::string RIS::GetDeviceID() const
{
    return recordOf(mRISData).DeviceID(mDriveIndex);
}

std::string RIS::GetCtrlSerialNumber() const
{
    return recordOf(mRISData).CtrlSerialNumber();
}
