#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "command/structures/ControllerStructures.h"
#include "common/containers/CopyPtr.h"
#include "common/containers/SharedPtr.h"
#include "core/tree/Device.h"

class SCSIDevice;
class SCSIStatus;

namespace Schema {
class PhysicalDrive;
}

// The reserved information sector of one physical drive behind an array
// controller: the construction finds the area from the drive's Identify
// Physical Drive data (first block, length in blocks, block size), reads
// the whole area through the drive's own SCSI interface, and keeps it; the
// queries then only look at what was read (RISRecord.h says what they
// answer). Nothing is cached between objects: a new one reads again, and
// nothing is reported anywhere about a failed command.
//
// An area is not read at all for a drive of an external array (bXRBSupport
// non-zero), nor when it is larger than MAX_AREA_BYTES.
class RIS {
public:
    using IdentifyData = Common::copy_ptr<_PHYSICAL_DRIVE_STATUS>;

    static constexpr std::uint64_t MAX_AREA_BYTES = 16 * 1024 * 1024;
    static constexpr std::uint32_t LAST_READ10_BLOCK = 0xFFFFFFFF;

    // Reads the identify data and the area of the drive; a null drive reads
    // nothing.
    explicit RIS(Schema::PhysicalDrive* drive);
    // The same for a device, which only a physical drive has.
    explicit RIS(Common::shared_ptr<Core::Device> device);

    // The identify data, then ReadRIS.
    void Initialize();
    // Reads the area into memory (ReadArea); true when every read succeeded.
    // False, with nothing read, for a drive of an external array, an area
    // beyond MAX_AREA_BYTES or a block size of 0 with blocks to read.
    bool ReadRIS();
    bool IsValidRIS() const;

    // The drive's entry in the record's drive table: byte 0 of the area, or
    // 255 while no byte has been read.
    int GetDriveIndex() const;
    int GetBoxIndex() const;
    int GetBayInBox() const;
    std::string GetDeviceID() const;
    std::string GetCtrlSerialNumber() const;

    // The area's length in blocks (dwRISSize), and its first block
    // (qwRISStartingLBA, or 0 when the length is 0).
    static std::uint32_t getDataSize(IdentifyData const& identify);
    static std::uint64_t getDataLocation(IdentifyData const& identify);

    // Reads `blocks` blocks of `blockSize` bytes from block `location` of
    // `drive` into `area` (resized to the whole area, zero where nothing was
    // read): 8 blocks per command when the count is a multiple of 8, else
    // one; READ(10) for a command whose blocks all lie at or below
    // FFFFFFFFh, READ(16) otherwise; past the command cache. Stops at the
    // first failed read, whose status goes to `failed` when given. True when
    // every read succeeded (also when there were none). The caller bounds
    // the size.
    static bool ReadArea(SCSIDevice& drive, std::uint64_t location, std::uint64_t blocks, std::uint16_t blockSize,
                         std::vector<std::uint8_t>& area, SCSIStatus* failed = nullptr);

    std::uint8_t mDriveIndex = 255;
    Common::shared_ptr<Core::Device> mDevice;
    Schema::PhysicalDrive* mPhysicalDrive = nullptr;
    Common::shared_ptr<Core::Device> mStorageSystem;
    IdentifyData mPhysicalDriveStatus;
    // The area as read; absent until ReadRIS has read.
    std::optional<std::vector<std::uint8_t>> mRISData;
};
